// Arbitrary bytes as an element's description and a text field's value through the CSV table:
// the table is read back by a parser of quoted fields, must hold the header and one row of ten
// fields, and no field may begin like a formula (=, +, -, @, a tab, a CR) unless it is a number.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "fuzz/report_fuzz.h"
#include "report/reports.h"

namespace hofblick {

namespace {

// The records of a CSV text (lines ended by LF), each a list of fields, quotes removed.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
    // Starts with one record holding one empty field, so records.back().back() exists before the
    // first character.
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Taken anew for each character, because adding a field or record can move the strings.
        std::string& field = records.back().back();
        if (quoted) {
            if (c != '"') {
                field.push_back(c);
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // A doubled quote inside quotes stands for one, and the extra step skips its
                // second half: "a""b" is read as a"b.
                field.push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\n') {
            records.emplace_back(1);
        } else {
            field.push_back(c);
        }
    }
    Check(!quoted);
    // An LF after the last row has already opened a record with one empty field; it is dropped, so
    // a,b and LF yield one record, not two.
    if (records.back().size() == 1 && records.back().front().empty()) records.pop_back();
    return records;
}

// Accepts an optional sign, digits and at most one separator followed by digits. -12,5 passes; a
// lone -, 5. and -1+2 fail, the last because characters remain after the digits.
bool IsNumber(std::string_view text) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    const std::size_t first = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == first) return false;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        const std::size_t decimals = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        if (i == decimals) return false;
    }
    return i == text.size();
}

std::string Without(std::string_view text, std::string_view characters) {
    std::string kept;
    for (char c : text) {
        if (characters.find(c) == std::string_view::npos) kept.push_back(c);
    }
    return kept;
}

}  // namespace

}  // namespace hofblick

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = bytes.find('\n');
    // Without an LF, cut is npos and the minimum is 80. CR and LF are removed because the text
    // must stay within one dictionary line.
    const std::string description =
        Without(bytes.substr(0, std::min<std::size_t>(cut, 80)), "\r\n");
    std::string value =
        cut == std::string_view::npos ? std::string() : Without(bytes.substr(cut + 1), "\r\n");
    // The definition gives the length two digits, so 99 bytes is the longest value; a blank then
    // replaces an empty value to keep the length at least 1.
    if (value.size() > 99) value.resize(99);
    if (value.empty()) value = " ";
    ElementDictionary dictionary;
    try {
        ParseElementDictionary("000001A  " + description + "\r\n000100A  " + description + "\r\n",
                               "Elemente.dat", dictionary);
    } catch (const ConversionError&) {
        return 0;
    }
    // Adding 100 and cutting the first digit pads to two places: 7 bytes give 107, then 07.
    const std::string length = std::to_string(100 + value.size()).substr(1);
    // Entity 100 gets one field, element 1, with the measured length and no decimals; the value
    // line then carries exactly that many bytes.
    const std::string adis = "DN00010000000001" + length + "0\r\nVN000100" + value + "\r\n";
    // The bytes are only borrowed, so adis must outlive file.
    const AdisFile file = ReadAdis(InputBytes::Borrowed(adis));
    const ReportInput input{file,    dictionary,  "eingabe.ads", FormatOptions{},
                            nullptr, &EmptyAded()};
    static const FuzzFolder folder("csv");
    const std::string output = (folder.path() / "tabelle.csv").string();
    try {
        ReportWriterFor(ReportKind::Csv)(input, output);
    } catch (const ConversionError&) {
        return 0;
    }
    std::ifstream in(output, std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto records = ParseCsv(table);
    Check(!records.empty());
    for (const auto& record : records) {
        // An unescaped quote or comma from the input would shift the field count.
        Check(record.size() == 10);
        for (const std::string& field : record) {
            if (field.empty()) continue;
            const char c = field.front();
            const bool formula =
                c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
            Check(!formula || IsNumber(field));
        }
    }
    return 0;
}

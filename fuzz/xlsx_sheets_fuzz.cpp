// Arbitrary bytes as the descriptions of sections and the values of their text fields through
// the .xlsx workbook, with sheets of 4 rows and 4 columns so that sections continue on further
// sheets: the writer either writes a workbook (a zip archive) or refuses it with its German
// message, and the folder holds exactly the workbook, or nothing, afterwards.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "fuzz/report_fuzz.h"
#include "report/xlsx_report.h"

using namespace hofblick;
namespace fs = std::filesystem;

// Lines of the input: for each of up to 8 sections, a description and then its values, one per
// line, for two text fields of 5 characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string dictionary = "000001A  Feld\r\n";
    std::string adis;
    for (int section = 0; section < 8 && !bytes.empty(); ++section) {
        const std::string entity = std::to_string(100100 + section);
        std::size_t cut = bytes.find('\n');
        std::string description(bytes.substr(0, std::min<std::size_t>(cut, 60)));
        for (char& c : description) {
            if (c == '\r') c = ' ';
        }
        bytes.remove_prefix(cut == std::string_view::npos ? bytes.size() : cut + 1);
        dictionary += entity + "A  " + description + "\r\n";
        adis += "DN" + entity + "00000001050" + "00000001050" + "\r\n";
        for (int line = 0; line < 6 && !bytes.empty(); ++line) {
            cut = bytes.find('\n');
            std::string value(bytes.substr(0, std::min<std::size_t>(cut, 10)));
            for (char& c : value) {
                if (c == '\r') c = ' ';
            }
            value.resize(10, ' ');
            bytes.remove_prefix(cut == std::string_view::npos ? bytes.size() : cut + 1);
            adis += "VN" + entity + value + "\r\n";
        }
    }
    ElementDictionary elements;
    try {
        ParseElementDictionary(dictionary, "Elemente.dat", elements);
    } catch (const ConversionError&) {
        return 0;
    }
    const AdisFile file = ReadAdis(InputBytes::Borrowed(adis));
    const ReportInput input{file,    elements,    "eingabe <&>.ads", FormatOptions{},
                            nullptr, &EmptyAded()};
    static const FuzzFolder folder("xlsx");
    const std::string output = (folder.path() / "mappe.xlsx").string();
    XlsxLimits limits;
    limits.rows = 4;
    limits.columns = 4;
    limits.sheets = 40;
    if (WrittenOrRefused(folder, [&] { WriteXlsxWorkbook(input, output, limits); })) {
        std::ifstream in(output, std::ios::binary);
        char magic[2] = {};
        in.read(magic, 2);
        Check(magic[0] == 'P' && magic[1] == 'K');
        fs::remove(output);
    }
    return 0;
}

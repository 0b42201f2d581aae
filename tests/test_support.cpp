// Helpers shared by the tests.
#include "tests/test_support.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "base/text_encoding.h"
#include "platform/file_names.h"

namespace hofblick {

namespace fs = std::filesystem;

// create_directory returns false when the folder already exists, and then another random number is
// tried, so two tests running at once never share a folder. Other errors throw, which keeps the
// loop from running forever.
TempDir::TempDir() {
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("hofblick-test-" + std::to_string(rd()));
        if (fs::create_directory(path_)) break;
    }
}

// The error_code form does not throw on a file that cannot be removed; an exception leaving a
// destructor would end the whole test program.
TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// Only puts the name together; nothing is created. The name may contain folders, as in
// "config/Hofblick/hofblick.conf".
std::string TempDir::File(std::string_view name) const {
    return Utf8Of(path_ / PathOf(std::string(name)));
}

std::string TempDir::Folder() const {
    return Utf8Of(path_) + "/";
}

std::vector<std::string> TempDir::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_)) {
        names.push_back(Utf8Of(entry.path().filename()));
    }
    // directory_iterator gives the entries in no fixed order, so tests could not compare the list
    // without sorting it. Entries of subfolders are not listed.
    std::sort(names.begin(), names.end());
    return names;
}

// Binary mode keeps CR LF as it is on Windows. A file that cannot be opened gives an empty string,
// just as an empty file does.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string ReadBytes(const std::string& file) {
    return ReadBytes(PathOf(file));
}

// Needed for string literals: they convert equally well to std::string and to a path, so without
// this overload the call would be ambiguous.
std::string ReadBytes(const char* file) {
    return ReadBytes(PathOf(file));
}

// Replaces what the file held. The stream closes on return, so the caller can read the file or
// start a program on it at once.
void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void WriteBytes(const std::string& file, std::string_view bytes) {
    WriteBytes(PathOf(file), bytes);
}

void WriteBytes(const char* file, std::string_view bytes) {
    WriteBytes(PathOf(file), bytes);
}

namespace {

// A template because callers pass an initializer list of views or a vector of them. The last line
// gets its CR LF too.
template <typename Lines>
std::string Windows1252Lines(const Lines& lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += EncodeWindows1252(line);
        text += "\r\n";
    }
    return text;
}

}  // namespace

ElementDictionary Dictionary(std::initializer_list<std::string_view> lines) {
    ElementDictionary dictionary;
    ParseElementDictionary(Windows1252Lines(lines), "Elemente.dat", dictionary);
    return dictionary;
}

AdisFile AdisOf(std::initializer_list<std::string_view> lines) {
    return ReadAdisBytes(Windows1252Lines(lines));
}

// The lines are UTF-8 already, so they skip the Windows-1252 encoding and go behind the byte order
// mark unchanged.
AdisFile Utf8AdisOf(std::initializer_list<std::string_view> lines) {
    std::string text = "\xEF\xBB\xBF";
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return ReadAdisBytes(text);
}

std::string AdisBytesOfLines(const std::vector<std::string>& lines, bool utf8) {
    std::string bytes = utf8 ? "\xEF\xBB\xBF" : "";
    for (const std::string& line : lines) bytes += (utf8 ? line : EncodeWindows1252(line)) + "\r\n";
    return bytes;
}

AdisFile AdisOfLines(const std::vector<std::string>& lines, bool utf8) {
    return ReadAdisBytes(AdisBytesOfLines(lines, utf8));
}

// Element 900005 with length 1 and no decimals gives "00900005010". The item keeps its 11
// characters only for elements of up to six digits, lengths from 0 to 99 and decimals from 0 to 9.
std::string DefinitionItem(std::uint32_t element, int length, int decimals) {
    char item[16];
    std::snprintf(item, sizeof item, "00%06u%02d%d", element, length, decimals);
    return item;
}

ElementDictionary ReportTestDictionary(std::initializer_list<std::string_view> more) {
    std::vector<std::string_view> lines = {
        "800005A  Stammdaten Rind", "900001M  Ohrmarke", "900002D  Geburtsdatum",
        "900003Z  Uhrzeit",         "900004N  Menge",    "900005C77Geschlecht",
        "900006S  Bulle",           "900007B  Betrieb",
    };
    // The lines of the caller follow the fixed ones, so the parser sees them last.
    lines.insert(lines.end(), more.begin(), more.end());
    ElementDictionary dictionary;
    ParseElementDictionary(Windows1252Lines(lines), "Elemente.dat", dictionary);
    return dictionary;
}

AdedFacts SexCodeFacts() {
    AdedFacts facts;
    // The 77 ties the element to the list filled below and matches the line "900005C77Geschlecht"
    // in ReportTestDictionary; change the two together.
    facts.AddElement(900005, AdedElement{1, 0, 77, false});
    facts.AddCode(77, "1", "männlich");
    facts.AddCode(77, "2", "weiblich");
    facts.AddCode(77, "3", "zwei\r\nZeilen, \"zitiert\"");
    facts.AddCode(77, "Blank", "ohne Angabe");
    return facts;
}

std::string SourcePath(std::string_view relative) {
    return std::string(HOFBLICK_SOURCE_DIR) + "/" + std::string(relative);
}

::testing::AssertionResult MatchesGolden(std::string_view actual, std::string_view goldenRelative) {
    const std::string path = SourcePath(goldenRelative);
    // A golden file that does not exist reads as empty, so the comparison fails for any output
    // that is not empty, and the .actual file then holds the bytes for a new golden file.
    const std::string expected = ReadBytes(path);
    if (actual == expected) return ::testing::AssertionSuccess();
    // The search stops at the end of the shorter text: for "abc" against "abcd" the offset is 3,
    // the length of the common start.
    std::size_t offset = 0;
    while (offset < actual.size() && offset < expected.size() &&
           actual[offset] == expected[offset]) {
        ++offset;
    }
    WriteBytes(path + ".actual", actual);
    return ::testing::AssertionFailure()
           << "differs from " << goldenRelative << " at byte offset " << offset << " (actual "
           << actual.size() << " bytes, expected " << expected.size() << "); actual bytes left in "
           << path << ".actual";
}

std::vector<std::string> EscapedFields(std::string_view line) {
    // Starting with one empty field means that an empty line gives one empty field, and a tab at
    // the end gives an empty last one.
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\\' && i + 1 < line.size()) {
            // Taking the escaped character here keeps it from being read again: two backslashes
            // and a t give a backslash and a t, not a tab. Other escaped characters stand for
            // themselves, and a single backslash at the end of the line is kept.
            const char e = line[++i];
            fields.back().push_back(e == 't' ? '\t' : e == 'n' ? '\n' : e == 'r' ? '\r' : e);
        } else if (c == '\t') {
            fields.emplace_back();
        } else {
            fields.back().push_back(c);
        }
    }
    return fields;
}

std::vector<std::vector<std::string>> EscapedLines(std::string_view output) {
    std::vector<std::vector<std::string>> lines;
    std::size_t start = 0;
    // A line break at the end adds no further line, but an empty line in between counts: "a\n\nc"
    // gives three lines, the second with one empty field.
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) end = output.size();
        lines.push_back(EscapedFields(output.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

void PrintTo(LomResult result, std::ostream* os) {
    *os << static_cast<int>(result);
    // Ok is printed as its bare number; other results add their message in quotes.
    if (result != LomResult::Ok) *os << " \"" << LomMessage(result) << '"';
}

void PrintTo(const LomEncoding& encoding, std::ostream* os) {
    PrintTo(encoding.result, os);
    *os << " number " << encoding.number;
}

}  // namespace hofblick

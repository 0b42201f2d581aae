// The public API of libhofblick, used as a program outside Hofblick uses it: through
// <hofblick/hofblick.h> only, linked against the shared library alone (no copy of the core).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hofblick/hofblick.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own per test, removed with everything in it.
class Folder {
  public:
    // mkdtemp replaces the six X in place with a unique ending and creates the folder, so it needs
    // a writable buffer, and the pattern holds the real name afterwards. If it fails, the
    // constructor throws and no destructor runs.
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "hofblick_library_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = pattern;
    }
    // The overload with an error code does not throw on a failed removal, which in a destructor
    // would end the whole test program.
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Only joins the names and creates nothing, so it also serves for paths that are meant to be
    // missing. The path is of use as long as the Folder lives.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Path() const { return path_.string(); }

  private:
    fs::path path_;
};

// Reads up to the end of the stream without asking for a size, which matters for files under
// /proc. A file that cannot be opened gives an empty string, so two missing files would compare as
// equal; callers that compare outputs also check that there is content.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next call reads it. Binary mode keeps CR LF as given.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Example(const std::string& name) {
    return std::string(HOFBLICK_SOURCE_DIR) + "/data/examples/" + name;
}

// One definition of six fields (code, date, time, number with two places, ear tag, text) and
// three value lines: good values, values that hold none, values that are none of their type.
const std::string kFixture =
    "DN880001"
    "00101008020"
    "00610007080"
    "00610026060"
    "00101009062"
    "00900080150"
    "00190008100\r\n"
    "VN880001"
    "01"
    "20240312"
    "064217"
    "-01250"
    "276000934127856"
    "Hallo     \r\n"
    "VN880001"
    "  "
    "????????"
    "      "
    "      "
    "               "
    "          \r\n"
    "VN880001"
    "99"
    "20241399"
    "256199"
    "12a456"
    "xyz            "
    "Welt      \r\n";

// The macros come from the header and LibraryVersion from the shared library that is loaded, so a
// header and a library of different versions show up here.
TEST(LibraryTest, VersionIsTheCompiledOne) {
    EXPECT_STREQ(hofblick::LibraryVersion(), HOFBLICK_VERSION);
    EXPECT_EQ(std::to_string(HOFBLICK_VERSION_MAJOR) + "." + std::to_string(HOFBLICK_VERSION_MINOR),
              HOFBLICK_VERSION);
}

// A definition item is 11 characters: 00101009062 is 00, element 101009, width 06 and 2 decimals.
// The description is not in the file but comes from the data files.
TEST(LibraryTest, SectionsDescribeTheirFields) {
    const hofblick::Document doc = hofblick::Document::FromBytes(kFixture);
    ASSERT_EQ(doc.Sections().size(), 1u);
    const hofblick::SectionInfo& section = doc.Sections()[0];
    EXPECT_EQ(section.entity, 880001u);
    EXPECT_EQ(section.status, hofblick::LineStatus::Normal);
    // Lines are numbered from 1 and the definition is the first, so the value lines are 2 to 4.
    EXPECT_EQ(section.definitionLine, 1u);
    EXPECT_EQ(section.valueLines, 3u);
    EXPECT_FALSE(doc.IsUtf8());
    EXPECT_EQ(doc.ValueLineCount(), 3u);
    struct Expected {
        std::uint32_t element;
        std::int32_t length, decimals;
        hofblick::FieldType type;
        std::string description;
    };
    const std::vector<Expected> expected = {
        {101008, 2, 0, hofblick::FieldType::Code, "Tierart"},
        {610007, 8, 0, hofblick::FieldType::Date, "Geburtsdatum"},
        {610026, 6, 0, hofblick::FieldType::Time, "Zeitpunkt des Transportbeginns"},
        {101009, 6, 2, hofblick::FieldType::Number, ""},
        {900080, 15, 0, hofblick::FieldType::EarTag, "Rind-ID"},
        {190008, 10, 0, hofblick::FieldType::Text, ""},
    };
    ASSERT_EQ(section.fields.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].element);
        const hofblick::FieldInfo& field = section.fields[i];
        EXPECT_EQ(field.element, expected[i].element);
        EXPECT_EQ(field.length, expected[i].length);
        EXPECT_EQ(field.decimals, expected[i].decimals);
        EXPECT_EQ(field.type, expected[i].type);
        // An empty description in the table means that the exact text is not fixed here; the check
        // below still demands that the field has one.
        if (!expected[i].description.empty()) {
            EXPECT_EQ(field.description, expected[i].description);
        }
        EXPECT_FALSE(field.description.empty());
    }
    // The two names differ in language: field types are named in German, the status words in
    // English.
    EXPECT_EQ(hofblick::FieldTypeName(hofblick::FieldType::Date), "Datum");
    EXPECT_EQ(hofblick::StatusWord(hofblick::LineStatus::Deletion), "Deletion");
}

TEST(LibraryTest, ValuesAreTyped) {
    const hofblick::Document doc = hofblick::Document::FromBytes(kFixture);
    std::vector<hofblick::Line> lines;
    // The visited lines are copied and read after the visit has ended, so the values in a copy
    // must not depend on the visit.
    doc.ForEachLine([&](const hofblick::Line& line) { lines.push_back(line); });
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].number, 2u);
    EXPECT_EQ(lines[2].number, 4u);
    EXPECT_EQ(lines[0].section, 0u);

    using hofblick::ValueType;
    struct Row {
        std::size_t line, field;
        ValueType type;
        std::string stored, text;
    };
    // "stored" is the field without its padding, "text" the normalised value. A value that breaks
    // its type keeps what was stored but becomes Empty with no text: 20241399 has month 13, 256199
    // has hour 25, and 12a456 is no number. An ear tag that is not one, such as xyz, falls back to
    // Text instead.
    const std::vector<Row> rows = {
        {0, 0, ValueType::Code, "01", "01"},
        {0, 1, ValueType::Date, "20240312", "2024-03-12"},
        {0, 2, ValueType::Time, "064217", "06:42:17"},
        {0, 3, ValueType::Number, "-01250", "-12.50"},
        {0, 4, ValueType::EarTag, "276000934127856", "276000934127856"},
        {0, 5, ValueType::Text, "Hallo", "Hallo"},
        {1, 0, ValueType::Empty, "", ""},
        {1, 1, ValueType::Empty, "????????", ""},
        {1, 2, ValueType::Empty, "", ""},
        {1, 3, ValueType::Empty, "", ""},
        {1, 4, ValueType::Empty, "", ""},
        {1, 5, ValueType::Empty, "", ""},
        {2, 0, ValueType::Code, "99", "99"},
        {2, 1, ValueType::Empty, "20241399", ""},
        {2, 2, ValueType::Empty, "256199", ""},
        {2, 3, ValueType::Empty, "12a456", ""},
        {2, 4, ValueType::Text, "xyz", "xyz"},
        {2, 5, ValueType::Text, "Welt", "Welt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "line " << row.line << " field " << row.field);
        const hofblick::Value& value = lines[row.line].values[row.field];
        EXPECT_EQ(value.type, row.type);
        EXPECT_EQ(value.stored, row.stored);
        EXPECT_EQ(value.text, row.text);
    }
    const std::vector<hofblick::Value>& good = lines[0].values;
    EXPECT_EQ(good[0].meaning, "Schwein");
    // A code without a known meaning is still a Code, with the meaning left unset rather than
    // empty.
    EXPECT_FALSE(lines[2].values[0].meaning.has_value());
    EXPECT_EQ(good[1].date.year, 2024);
    EXPECT_EQ(good[1].date.month, 3);
    EXPECT_EQ(good[1].date.day, 12);
    EXPECT_EQ(good[1].display, "12.03.2024");
    EXPECT_EQ(good[2].time.hour, 6);
    EXPECT_EQ(good[2].time.minute, 42);
    EXPECT_EQ(good[2].time.second, 17);
    // The stored -01250 has two implied decimals, so it is -12.5. The number of decimals is kept
    // beside it, because the double alone cannot tell -12.5 from the -12.50 expected as text.
    EXPECT_DOUBLE_EQ(good[3].number, -12.5);
    EXPECT_EQ(good[3].decimals, 2);
    // The display form replaces the country number 276 by DE, drops the two zeros after it and
    // groups the other ten digits as 2, 3 and 5.
    EXPECT_EQ(good[4].display, "DE 09 341 27856");
}

// Both lines fill the field of 10 characters, with 10 bytes in the first file and 11 in the
// second, since the ü takes two bytes in UTF-8. A width counted in bytes would cut the second one
// wrongly.
TEST(LibraryTest, TextsAreUtf8InBothEncodingsOfAFile) {
    const std::string definition =
        "DN880001"
        "00190008100\r\n";
    struct Case {
        std::string bytes;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {definition + "VN880001M\xFCller    \r\n", false},
        {"\xEF\xBB\xBF" + definition + "VN880001M\xC3\xBCller    \r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const hofblick::Document doc = hofblick::Document::FromBytes(c.bytes);
        EXPECT_EQ(doc.IsUtf8(), c.utf8);
        std::vector<std::string> texts;
        doc.ForEachLine([&](const hofblick::Line& line) {
            // The stored form is compared as well as the text: it is converted to UTF-8 too and is
            // not the raw bytes of the file.
            texts.push_back(line.values[0].stored);
            texts.push_back(line.values[0].text);
        });
        EXPECT_EQ(texts, (std::vector<std::string>{"M\xC3\xBCller", "M\xC3\xBCller"}));
    }
}

// "Łódź" in Windows-1250: read as detected (Windows-1252) its letters are others.
const std::string kLodz1250 =
    "DN880001"
    "00190008100\r\n"
    "VN880001\xA3\xF3\x64\x9F      \r\n";

TEST(LibraryTest, AFileIsReadInTheCodePageChosenForIt) {
    struct Case {
        std::string codePage;
        std::string name;  // of the code page read in
        std::string text;
    };
    // An empty name and AUTOMATISCH both leave the choice to detection, and names are accepted in
    // small letters but reported in capitals. The same four bytes A3 F3 64 9F separate the code
    // pages: 0x9F is Ÿ in Windows-1252, ź in Windows-1250 and the control character U+009F in
    // ISO-8859-15.
    const std::vector<Case> cases = {
        {"", "WINDOWS-1252", "\xC2\xA3\xC3\xB3\x64\xC5\xB8"},              // £ódŸ
        {"AUTOMATISCH", "WINDOWS-1252", "\xC2\xA3\xC3\xB3\x64\xC5\xB8"},   // £ódŸ
        {"windows-1250", "WINDOWS-1250", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},  // Łódź
        {"ISO-8859-15", "ISO-8859-15", "\xC2\xA3\xC3\xB3\x64\xC2\x9F"},
    };
    Folder folder;
    const std::string input = folder.File("lodz.ads");
    WriteBytes(input, kLodz1250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        hofblick::OpenOptions options;
        options.codePage = c.codePage;
        const hofblick::Document doc = hofblick::Document::Open(input, options);
        EXPECT_EQ(doc.CodePage(), c.name);
        EXPECT_FALSE(doc.IsUtf8());
        std::vector<std::string> texts;
        doc.ForEachLine([&](const hofblick::Line& line) { texts.push_back(line.values[0].text); });
        EXPECT_EQ(texts, std::vector<std::string>{c.text});
        EXPECT_EQ(hofblick::Document::FromBytes(kLodz1250, options).CodePage(), c.name);
        // The reports read the file in the same code page.
        const std::string written = folder.File("written.csv");
        // Write takes no options, so the document itself must remember the code page it was opened
        // with. The folder is shared by all rounds, and each round replaces the output of the one
        // before.
        doc.Write(hofblick::OutputKind::Csv, written);
        EXPECT_NE(ReadBytes(written).find(c.text), std::string::npos);
        const std::string converted = folder.File("converted.csv");
        hofblick::Convert(input, hofblick::OutputKind::Csv, converted, options);
        // Convert opens the input by itself and needs the options again; with the same ones its
        // output equals that of the opened document. The search above has already shown that the
        // file is not empty.
        EXPECT_EQ(ReadBytes(converted), ReadBytes(written));
    }
}

TEST(LibraryTest, OneSectionsLinesAndAnExceptionThroughTheVisit) {
    const hofblick::Document doc = hofblick::Document::Open(Example("milchleistung.ads"));
    std::uint64_t all = 0;
    // Each section is visited alone. The counts must match the section's own number of value
    // lines, and their sum that of the whole file, so no line is left out or given to two
    // sections.
    for (std::size_t s = 0; s < doc.Sections().size(); ++s) {
        std::uint64_t count = 0;
        doc.ForEachLine(s, [&](const hofblick::Line& line) {
            EXPECT_EQ(line.section, s);
            EXPECT_EQ(line.values.size(), doc.Sections()[s].fields.size());
            ++count;
        });
        EXPECT_EQ(count, doc.Sections()[s].valueLines);
        all += count;
    }
    EXPECT_EQ(all, doc.ValueLineCount());
    // The first index past the end must throw rather than visit nothing. This is a
    // std::out_of_range, not the library's own Error.
    EXPECT_THROW(doc.ForEachLine(doc.Sections().size(), [](const hofblick::Line&) {}),
                 std::out_of_range);
    // Stop is not derived from std::exception, so the test passes only if the library lets a
    // foreign exception through as it is and does not turn it into its Error.
    struct Stop {};
    EXPECT_THROW(doc.ForEachLine([](const hofblick::Line&) { throw Stop{}; }), Stop);
}

// A CSV table as RFC 4180 writes it: rows of fields.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // There is always a row that fields go to. A field is pushed only at a comma or a line feed,
    // so the text has to end with a line feed for its last field to count.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Must come before the test for a single quote: inside quotes a doubled one stands for
            // one character, so "a""b" gives a"b. The extra step of i skips the second quote,
            // which would otherwise end the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Commas and line feeds inside quotes are data and start no new field or row.
                field.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field.push_back(c);
        }
    }
    // The final line feed opens a row that gets no fields; without this the row count at the end
    // of ExpectValuesEqualCsv would be one too high.
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

// A text that the CSV table marks with an apostrophe, so that a spreadsheet does not run it.
std::string WithoutFormulaMark(const std::string& csv, const std::string& value) {
    // The mark is taken off only if the rest is exactly the expected value: '=A1 becomes =A1 when
    // =A1 is expected. Anything else is returned unchanged, so a real difference still fails and
    // is shown as it stands in the table. The size check comes first and guarantees that csv[0]
    // exists.
    if (csv.size() == value.size() + 1 && csv[0] == '\'' &&
        csv.compare(1, std::string::npos, value) == 0) {
        return value;
    }
    return csv;
}

std::string SixDigits(std::uint32_t number) {
    std::string text = std::to_string(number);
    // 7 becomes 000007. The condition is needed because the sizes are unsigned: for more than six
    // digits the subtraction would wrap to a huge count.
    return std::string(text.size() < 6 ? 6 - text.size() : 0, '0') + text;
}

// Every field of a file against the row that the CSV kind writes for it.
void ExpectValuesEqualCsv(const std::string& path) {
    SCOPED_TRACE(path);
    Folder folder;
    // The table and the visit come from the same document, so this compares two ways out of the
    // library, not the library with a fixed result.
    const hofblick::Document doc = hofblick::Document::Open(path);
    doc.Write(hofblick::OutputKind::Csv, folder.File("werte.csv"));
    const std::vector<std::vector<std::string>> rows =
        ParseCsv(ReadBytes(folder.File("werte.csv")));
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows[0][7], "wert");
    // Row 0 is the header. The index lives outside the visit because the table has one row per
    // field, running on from line to line in file order.
    std::size_t row = 1;
    doc.ForEachLine([&](const hofblick::Line& line) {
        const hofblick::SectionInfo& section = doc.Sections()[line.section];
        for (std::size_t j = 0; j < line.values.size(); ++j, ++row) {
            // Guards the access below. A failed ASSERT leaves only this call of the lambda, and
            // the visit goes on with the next line.
            ASSERT_LT(row, rows.size());
            const std::vector<std::string>& csv = rows[row];
            ASSERT_EQ(csv.size(), 10u);
            const hofblick::Value& value = line.values[j];
            SCOPED_TRACE(testing::Message() << "line " << line.number << " field " << j);
            EXPECT_EQ(csv[0], std::to_string(line.number));
            EXPECT_EQ(csv[1], SixDigits(section.entity));
            EXPECT_EQ(csv[2], section.description);
            EXPECT_EQ(csv[3], hofblick::StatusWord(line.status));
            EXPECT_EQ(csv[4], SixDigits(section.fields[j].element));
            EXPECT_EQ(csv[5], section.fields[j].description);
            EXPECT_EQ(WithoutFormulaMark(csv[6], value.stored), value.stored);
            EXPECT_EQ(WithoutFormulaMark(csv[7], value.text), value.text);
            EXPECT_EQ(WithoutFormulaMark(csv[8], value.display), value.display);
            // The table cannot tell a missing meaning from an empty one, so a missing one is
            // compared as empty text.
            EXPECT_EQ(csv[9], value.meaning.value_or(""));
            // Holds in both directions: an Empty value has no text, and a value of another type
            // has some.
            EXPECT_EQ(value.text.empty(), value.type == hofblick::ValueType::Empty);
        }
    });
    // Catches surplus rows, which the comparison inside the visit would never reach.
    EXPECT_EQ(row, rows.size());
}

TEST(LibraryTest, ValuesEqualTheCsvKindOnTheExamples) {
    for (const char* name : {"milchleistung.ads", "bestand.ads", "besamung.vit"}) {
        ExpectValuesEqualCsv(Example(name));
    }
}

// The generator runs through the shell, so the path is quoted. Its exit status must be 0 before
// the file is used, and its normal output is dropped.
TEST(LibraryTest, ValuesEqualTheCsvKindOnAGeneratedFile) {
    Folder folder;
    const std::string file = folder.File("erzeugt.ads");
    const std::string command = std::string(HOFBLICK_MAKE_ADIS) + " 2 '" + file + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ExpectValuesEqualCsv(file);
    ExpectValuesEqualCsv(Example("milchleistung.ads"));
}

TEST(LibraryTest, ALargeFileReadsTheSameBySectionAsInFileOrder) {
    // Large enough that a visit gives the input it has passed back to the system, which each
    // further visit reads again.
    Folder folder;
    const std::string file = folder.File("gross.ads");
    const std::string command = std::string(HOFBLICK_MAKE_ADIS) + " 24 '" + file + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const hofblick::Document doc = hofblick::Document::Open(file);
    // Reduces a line to its number and stored values, for instance 2|01|20240312, so that whole
    // sections can be compared as lists of strings.
    const auto signature = [](const hofblick::Line& line) {
        std::string text = std::to_string(line.number);
        for (const hofblick::Value& value : line.values) text += '|' + value.stored;
        return text;
    };
    // The visit in file order sorts the lines by their section index. The order within each
    // section stays, and this is the order that the visits by section must give.
    std::vector<std::vector<std::string>> inFileOrder(doc.Sections().size());
    doc.ForEachLine(
        [&](const hofblick::Line& line) { inFileOrder[line.section].push_back(signature(line)); });
    // The second round starts after every section has been visited once, so it also covers input
    // that was given back and has to be read again.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t s = 0; s < doc.Sections().size(); ++s) {
            std::vector<std::string> bySection;
            doc.ForEachLine(
                s, [&](const hofblick::Line& line) { bySection.push_back(signature(line)); });
            EXPECT_EQ(bySection, inFileOrder[s]) << s;
            EXPECT_EQ(bySection.size(), doc.Sections()[s].valueLines);
        }
    }
}

TEST(LibraryTest, FindingsOfTheCheck) {
    const hofblick::Document doc = hofblick::Document::FromBytes(kFixture);
    const std::vector<hofblick::CheckFinding> findings = doc.Findings();
    ASSERT_FALSE(findings.empty());
    // The check may report several things about the fixture; this picks the invalid date by its
    // title, which is part of what is being tested.
    const auto date = std::find_if(
        findings.begin(), findings.end(),
        [](const hofblick::CheckFinding& f) { return f.kindTitle == "Ungültiges Datum"; });
    ASSERT_NE(date, findings.end());
    EXPECT_EQ(date->line, 4u);
    // Columns count from 1 over the whole line: 8 characters of head and 2 of the code come before
    // the date, which therefore starts at 11.
    EXPECT_EQ(date->column, 11u);
    EXPECT_EQ(date->entity, 880001u);
    EXPECT_EQ(date->element, 610007u);
    EXPECT_EQ(date->severity, hofblick::FindingSeverity::Warning);
    EXPECT_EQ(hofblick::SeverityWord(date->severity), "Warnung");
    EXPECT_EQ(date->found, "20241399");
    EXPECT_FALSE(date->explanation.empty());
    // Lines in their order, the file as a whole (no header, no end line) after them.
    for (std::size_t i = 1; i < findings.size(); ++i) {
        const std::uint32_t before = findings[i - 1].line == 0 ? UINT32_MAX : findings[i - 1].line;
        const std::uint32_t after = findings[i].line == 0 ? UINT32_MAX : findings[i].line;
        EXPECT_LE(before, after);
    }
    EXPECT_EQ(findings.back().line, 0u);
}

// Set by a test that writes a workbook, which loads libxlsxwriter into this process for good.
bool workbookWritten = false;

TEST(LibraryTest, WritesEveryKindAsTheConversionDoes) {
    // Set before anything is written, so the flag holds even if this test stops halfway after the
    // library was loaded.
    workbookWritten = true;
    Folder folder;
    const std::string input = Example("bestand.ads");
    const hofblick::Document doc = hofblick::Document::Open(input);
    for (const char* name :
         {"HTML", "HTML-KOMPAKT", "EXCEL", "TEXT", "PRUEFBERICHT", "XLSX", "CSV", "JSON"}) {
        SCOPED_TRACE(name);
        const std::optional<hofblick::OutputKind> kind = hofblick::OutputKindNamed(name);
        ASSERT_TRUE(kind.has_value());
        const std::string mine = folder.File(std::string("dokument_") + name);
        const std::string batch = folder.File(std::string("umwandlung_") + name);
        doc.Write(*kind, mine);
        hofblick::Convert(input, *kind, batch);
        // The Excel kind adds .XLS to the name it is given, while the others write to the name as
        // it stands.
        const std::string suffix = *kind == hofblick::OutputKind::Excel ? ".XLS" : "";
        const std::string written = ReadBytes(mine + suffix);
        // Needed before the comparison, because ReadBytes gives an empty string for a missing file
        // and two of these would be equal.
        EXPECT_FALSE(written.empty());
        // A workbook is only checked for having content, not compared byte for byte.
        if (*kind != hofblick::OutputKind::Xlsx) {
            EXPECT_EQ(written, ReadBytes(batch + suffix));
        }
    }
    // The name of a kind is also accepted as the program's switch and in small letters; an unknown
    // name gives no kind rather than an error.
    EXPECT_EQ(hofblick::OutputKindNamed("/output=text"), hofblick::OutputKind::Text);
    EXPECT_FALSE(hofblick::OutputKindNamed("WORD").has_value());
}

// Whether libxlsxwriter is mapped into this process.
bool XlsxLibraryLoaded() {
    // On Linux this file lists the path of each library mapped into the process, so the name shows
    // up whether it was linked or loaded later.
    return ReadBytes("/proc/self/maps").find("libxlsxwriter") != std::string::npos;
}

// Reading a document and writing the other kinds never loads libxlsxwriter: the .xlsx writer is a
// module beside the data files that the first workbook loads, as the program does.
TEST(LibraryTest, OnlyAWorkbookLoadsTheXlsxLibrary) {
    // A library that stays mapped would make the first check fail for no reason. Tests run in the
    // order of their definition by default, so after WritesEveryKindAsTheConversionDoes in the
    // same process this one skips; its checks are made when it runs in a process of its own.
    if (workbookWritten) GTEST_SKIP() << "an earlier test of this process wrote a workbook";
    EXPECT_FALSE(XlsxLibraryLoaded());
    Folder folder;
    const std::string input = Example("bestand.ads");
    const hofblick::Document doc = hofblick::Document::Open(input);
    doc.Write(hofblick::OutputKind::Text, folder.File("bestand.txt"));
    hofblick::Convert(input, hofblick::OutputKind::Csv, folder.File("bestand.csv"));
    // Checked after both ways of writing, through a document and through Convert, and before the
    // workbook, so that a failure tells which step loaded the library.
    EXPECT_FALSE(XlsxLibraryLoaded());
    doc.Write(hofblick::OutputKind::Xlsx, folder.File("bestand.xlsx"));
    EXPECT_TRUE(XlsxLibraryLoaded());
    // An .xlsx file is a ZIP archive, which starts with these four bytes, so the module has not
    // just been loaded but has written a file.
    EXPECT_EQ(ReadBytes(folder.File("bestand.xlsx")).substr(0, 4), std::string("PK\x03\x04", 4));
}

TEST(LibraryTest, JsonIsWrittenBackAsTheSameAdisFile) {
    Folder folder;
    const std::string input = Example("milchleistung.ads");
    hofblick::Document::Open(input).Write(hofblick::OutputKind::Json, folder.File("m.json"));
    // The way back exists only through Convert. An opened document refuses the kind Adis, as the
    // test of the failures shows.
    hofblick::Convert(folder.File("m.json"), hofblick::OutputKind::Adis, folder.File("m.ads"));
    EXPECT_EQ(ReadBytes(folder.File("m.ads")), ReadBytes(input));
}

// Calls `work` and returns the Error it throws.
template <typename Work>
hofblick::Error ErrorOf(Work&& work) {
    // Only the library's own error is caught; another exception passes through and fails the test.
    // The error is returned by value, so it can be looked at after the handler has ended.
    try {
        work();
    } catch (const hofblick::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no hofblick::Error";
    // ADD_FAILURE records the failure but does not return, so a value is still needed. Its code
    // and empty message match none that the callers expect.
    return hofblick::Error(hofblick::Error::Code::Unexpected, "");
}

TEST(LibraryTest, FailuresAreOneErrorWithTheProgramsMessage) {
    using Code = hofblick::Error::Code;
    Folder folder;
    WriteBytes(folder.File("gepackt.ads"), std::string(64, '\x1f') + "\n" + std::string(64, 'x'));
    hofblick::Error e = ErrorOf([&] { hofblick::Document::Open(folder.File("fehlt.ads")); });
    EXPECT_EQ(e.code(), Code::AdisFileMissing);
    EXPECT_STREQ(e.what(), "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!");

    hofblick::OpenOptions empty;
    // The folder exists but has no data files yet. They are looked for in a fixed order, so
    // Elemente.dat is reported first and ADED.dat only once the other is there.
    empty.dataFolder = folder.Path();
    e = ErrorOf([&] { hofblick::Document::FromBytes(kFixture, empty); });
    EXPECT_EQ(e.code(), Code::DictionaryMissing);
    EXPECT_STREQ(e.what(), "Die Datei Elemente.dat ist nicht vorhanden!");

    WriteBytes(folder.File("Elemente.dat"), "900080M  Rind-ID\r\n");
    e = ErrorOf([&] { hofblick::Document::FromBytes(kFixture, empty); });
    EXPECT_EQ(e.code(), Code::AdedMissing);
    EXPECT_STREQ(e.what(), "Die Datei ADED.dat ist nicht vorhanden!");

    e = ErrorOf([] { hofblick::Document::FromBytes("Kein ADIS\r\n"); });
    EXPECT_EQ(e.code(), Code::NothingReadable);
    // rfind from position 0 tests only the beginning; what follows the first line of the message
    // is left open.
    EXPECT_EQ(std::string(e.what()).rfind("Die Datei konnte nicht gelesen werden.\r", 0), 0u);

    const std::string input = folder.File("kopie.ads");
    WriteBytes(input, kFixture);
    const hofblick::Document doc = hofblick::Document::Open(input);
    e = ErrorOf([&] { doc.Write(hofblick::OutputKind::Text, input); });
    EXPECT_EQ(e.code(), Code::OutputIsAdisFile);
    // Refusing is not enough: the input must still have its bytes, so the check has to come before
    // the output is opened.
    EXPECT_EQ(ReadBytes(input), kFixture);
    e = ErrorOf([&] { doc.Write(hofblick::OutputKind::Text, ""); });
    EXPECT_EQ(e.code(), Code::OutputNameMissing);
    e = ErrorOf([&] { doc.Write(hofblick::OutputKind::Text, folder.Path()); });
    EXPECT_EQ(e.code(), Code::OutputIsFolder);
    e = ErrorOf([&] { doc.Write(hofblick::OutputKind::Adis, folder.File("zurueck.ads")); });
    EXPECT_EQ(e.code(), Code::KindUnavailable);
    e = ErrorOf([&] { doc.Write(hofblick::OutputKind::Text, folder.File("fehlt/bericht.txt")); });
    EXPECT_EQ(e.code(), Code::OutputNotCreated);
    // A missing parent folder is an error and is not created on the way.
    EXPECT_FALSE(fs::exists(folder.File("fehlt")));
    // Only kopie.ads was written, not kopie.json. A missing JSON input is reported with the same
    // code as a missing ADIS file.
    e = ErrorOf([&] {
        hofblick::Convert(folder.File("kopie.json"), hofblick::OutputKind::Adis,
                          folder.File("zurueck.ads"));
    });
    EXPECT_EQ(e.code(), Code::AdisFileMissing);
    hofblick::OpenOptions latin9;
    latin9.codePage = "LATIN9";
    const std::string unknown =
        "Unbekannter Zeichensatz \xC2\xBBLATIN9\xC2\xAB.\rErlaubt sind /ZEICHENSATZ=WINDOWS-1252, "
        "ISO-8859-15, WINDOWS-1250, UTF-8 und AUTOMATISCH.";
    // An unknown code page must give the same error at each of the three entries that take
    // options, with the name repeated as it was given.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { hofblick::Document::Open(input, latin9); },
             [&] { hofblick::Document::FromBytes(kFixture, latin9); },
             [&] {
                 hofblick::Convert(input, hofblick::OutputKind::Text, folder.File("b.txt"), latin9);
             }}) {
        e = ErrorOf(call);
        EXPECT_EQ(e.code(), Code::UnknownCodePage);
        EXPECT_EQ(e.what(), unknown);
    }
    // The code page is refused before Convert creates its output.
    EXPECT_FALSE(fs::exists(folder.File("b.txt")));
    // An error is a std::runtime_error too, for callers that catch only those.
    EXPECT_THROW(hofblick::Document::Open(""), std::runtime_error);
}

TEST(LibraryTest, TheDataFolderCanBeGivenAndIsFoundBesideTheLibrary) {
    Folder folder;
    // The name is appended directly, so InstalledDataFolder has to end with a separator. Both
    // files are copied because a folder without either of them is refused.
    fs::copy_file(hofblick::InstalledDataFolder() + "Elemente.dat", folder.File("Elemente.dat"));
    fs::copy_file(hofblick::InstalledDataFolder() + "ADED.dat", folder.File("ADED.dat"));
    EXPECT_TRUE(
        fs::exists(fs::path(HOFBLICK_LIBRARY_FILE).parent_path() / "hofblick" / "Elemente.dat"));
    // Both sides are made canonical, so links and a trailing separator do not count as a
    // difference.
    EXPECT_EQ(fs::canonical(hofblick::InstalledDataFolder()),
              fs::canonical(fs::path(HOFBLICK_LIBRARY_FILE).parent_path() / "hofblick"));
    // An element that the own dictionary names differently.
    std::ofstream(folder.File("Elemente.dat"), std::ios::app) << "";
    std::string dictionary = ReadBytes(folder.File("Elemente.dat"));
    // Put in front of the copied lines, so it is read before anything they say about this element.
    // With the installed data the same field is called Tierart, which proves that the given folder
    // was used.
    dictionary = "101008C  Eigene Tierart\r\n" + dictionary;
    WriteBytes(folder.File("Elemente.dat"), dictionary);
    hofblick::OpenOptions options;
    options.dataFolder = folder.Path();
    const hofblick::Document doc = hofblick::Document::FromBytes(kFixture, options);
    EXPECT_EQ(doc.Sections()[0].fields[0].description, "Eigene Tierart");
}

}  // namespace

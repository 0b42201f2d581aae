// The Excel report: its cell map read back with an independent reader, one golden file, the
// header text, the output name and the worksheet limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "report/reports.h"
#include "tests/test_support.h"
#include "tests/xls_dump.h"

namespace hofblick {

namespace {

namespace fs = std::filesystem;

// Writes small and very large ADIS models through WriteExcelReport into temporary folders and
// checks the resulting files. Small reports are read back as cell maps or compared with a golden
// file; reports too long for that reader go through LabelCells, which walks the records itself.
// OneSection and WithoutFieldsAndValues give readable models, while GeneratedText and its callers
// build models around the sheet limits. The constant kDictionary is the default for WriteExcel,
// and the tests that fill the sheet pass an empty dictionary instead. The blanks around some of
// its descriptions are deliberate, since the reports must show them trimmed.
const ElementDictionary kDictionary = Dictionary({
    "800005A  Stammdaten Rind",
    "900001M  Ohrmarke  ",
    "900002D  Geburtsdatum",
    "000011A   Größe in €  ",
});

void WriteExcel(const AdisFile& file, const std::string& inputName, const std::string& output,
                const ElementDictionary& dictionary = kDictionary) {
    // The input name is only text for the page header, so no file of that name has to exist.
    WriteExcelReport(ReportInput{file, dictionary, inputName}, output);
}

// One section, two fields, three value lines (trimmed values, blank values).
AdisFile OneSection() {
    // The definition announces 15 characters for 900001 and 8 for 900002, so each value line
    // carries 23 after its entity number: "DE 01 234 56789" and "20230201" in the first. The last
    // line is blank throughout.
    return AdisOf({
        "DN8000050090000115000900002080",
        "VN800005DE 01 234 5678920230201",
        "VF800005  AT 123       20230302",
        "VD800005                       ",
    });
}

// A section without fields, then one without value lines, with numbers missing from the dictionary.
AdisFile WithoutFieldsAndValues() {
    // Entity 000123 announces no fields, so its value lines end after the number. The header
    // section 000011 has one field, 000777, ten characters wide.
    return AdisOf({"DN000123", "VN000123", "VS000123", "DH00001100000777100"});
}

struct ReportCase {
    const char* name;
    // A function instead of a finished model, so each file is built only when its case runs.
    AdisFile (*model)();
    std::vector<XlsCell> cells;  // every cell of the sheet, in row and column order
};

// Shows the sheet's layout: the contents list, an empty row, three rows about the section, an
// empty row, field numbers, field names, then the values. Two empty rows separate sections, so
// values ending in row 12 put the next section in row 15. Dates are rearranged from 20230201 to
// 01.02.2023; a blank date keeps just its dots, and other blank values still get an empty cell.
const ReportCase kReportCases[] = {
    {"one section with two fields and three value lines",
     &OneSection,
     {
         {1, 1, "Inhalt"},
         {2, 1, "800005"},
         {2, 2, "Stammdaten Rind"},
         {4, 1, "Status:"},
         {4, 2, "Normal"},
         {5, 1, "DDNr:"},
         {5, 2, "800005"},
         {6, 1, "Beschreibung:"},
         {6, 2, "Stammdaten Rind"},
         {8, 2, "900001"},
         {8, 3, "900002"},
         {9, 1, "Status"},
         {9, 2, "Ohrmarke"},
         {9, 3, "Geburtsdatum"},
         {10, 1, "Normal"},
         {10, 2, "DE 01 234 56789"},
         {10, 3, "01.02.2023"},
         {11, 1, "Faulty"},
         {11, 2, "AT 123"},
         {11, 3, "02.03.2023"},
         {12, 1, "Deletion"},
         {12, 2, ""},
         {12, 3, ".."},
     }},
    {"a section without fields, then one without value lines",
     &WithoutFieldsAndValues,
     {
         {1, 1, "Inhalt"},
         {2, 1, "000123"},
         {2, 2, "Unbekanntes Element"},
         {3, 1, "000011"},
         {3, 2, "Größe in €"},
         {5, 1, "Status:"},
         {5, 2, "Normal"},
         {6, 1, "DDNr:"},
         {6, 2, "000123"},
         {7, 1, "Beschreibung:"},
         {7, 2, "Unbekanntes Element"},
         {10, 1, "Status"},
         {11, 1, "Normal"},
         {12, 1, "Sync"},
         {15, 1, "Status:"},
         {15, 2, "Header"},
         {16, 1, "DDNr:"},
         {16, 2, "000011"},
         {17, 1, "Beschreibung:"},
         {17, 2, "Größe in €"},
         {19, 2, "000777"},
         {20, 1, "Status"},
         {20, 2, "Element unbekannt"},
     }},
    {"no sections", []() { return AdisFile(); }, {{1, 1, "Inhalt"}}},
};

TEST(ExcelReport, CellMapAsAReaderSeesIt) {
    for (const ReportCase& c : kReportCases) {
        TempDir dir;
        WriteExcel(c.model(), "milch.ads", dir.File("bericht.xls"));
        std::vector<XlsCell> cells;
        // Fills cells and ends the test if the workbook cannot be read, as a comparison would then
        // say nothing.
        ASSERT_XLS_CELLS_READ(dir.File("bericht.xls"), cells) << c.name;
        EXPECT_TRUE(SameCells(cells, c.cells)) << c.name;
    }
}

// xlrd refuses a whole workbook over one of these bytes; the labels carry "?" instead.
TEST(ExcelReport, BytesTheCodePageLeavesUndefinedBecomeQuestionMarks) {
    // The field is six characters wide: five undefined ones and an X, which shows that the
    // replacement keeps the length and the neighbouring text.
    const AdisFile file =
        AdisOf({"DN00001100000011060", "VN000011\u0081\u008D\u008F\u0090\u009DX"});
    TempDir dir;
    // The input name contains such a character as well, so the page header is covered by the same
    // read.
    WriteExcel(file, "milch\u0090.ads", dir.File("bericht.xls"));
    std::vector<XlsCell> cells;
    ASSERT_XLS_CELLS_READ(dir.File("bericht.xls"), cells);
    ASSERT_FALSE(cells.empty());
    // The only value line lands in row 10, and column 2 is the first field, since column 1 holds
    // the status.
    EXPECT_EQ(cells.back(), (XlsCell{10, 2, "?????X"}));
}

TEST(ExcelReport, SmallReportMatchesGolden) {
    // Adds to the familiar section a second one that has no fields but does have a value line.
    const AdisFile file = AdisOf({
        "DN8000050090000115000900002080",
        "VN800005DE 01 234 5678920230201",
        "VF800005  AT 123       20230302",
        "VD800005                       ",
        "DS000011",
        "VN000011",
    });
    TempDir dir;
    WriteExcel(file, "milch.ads", dir.File("klein.xls"));
    // Works on the bytes of the file, so it also notices changes that a cell map does not show,
    // such as in fonts or in the order of records.
    EXPECT_TRUE(
        MatchesGolden(ReadBytes(dir.File("klein.xls")), "tests/golden/excel_report_small.xls"));
}

// The HEADER record follows the start records (BOF, DIMENSIONS, CODEPAGE, FONT, XF: 52 bytes).
TEST(ExcelReport, PageHeaderNamesTheInputFile) {
    struct Case {
        std::string inputName;
        std::string headerText;  // UTF-8, as written (cut to 255 characters)
    };
    // Makes the cut fall among the umlauts. The fixed text has 23 characters and the name's first
    // part 201, which leaves room for 31 of the 99 umlauts within 255. Counting UTF-8 bytes
    // instead would cut too early and split a character.
    std::string longName = std::string(200, 'x') + "/";
    for (int i = 0; i < 99; ++i) longName += "ü";
    longName += ".ads";
    const Case cases[] = {
        {"milch.ads", "Daten der ADIS - Datei milch.ads"},
        {"/home/hof/Kühe €.ads", "Daten der ADIS - Datei /home/hof/Kühe €.ads"},
        {"", "Daten der ADIS - Datei "},
        {longName, std::string(CodePointPrefix("Daten der ADIS - Datei " + longName, 255))},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteExcel(OneSection(), c.inputName, dir.File("b.xls"));
        const std::string bytes = ReadBytes(dir.File("b.xls"));
        // One byte per character in this encoding, so the 255 characters allowed still fit the
        // one-byte count in the record.
        const std::string text = EncodeWindows1252(c.headerText);
        const std::size_t n = text.size();
        // The record is its number, a two-byte length with the low byte first, a one-byte
        // character count and the text. For "milch.ads" the text has 32 characters, so the length
        // is 33. The explicit size 2 is needed because the string would otherwise end at its zero
        // byte.
        const std::string expected = std::string("\x14\x00", 2) +
                                     static_cast<char>((n + 1) & 0xFF) +
                                     static_cast<char>((n + 1) >> 8) + static_cast<char>(n) + text;
        // Ensures that the substr below starts inside the file; beyond its end it would throw.
        ASSERT_GE(bytes.size(), 52 + expected.size()) << c.inputName;
        EXPECT_EQ(bytes.substr(52, expected.size()), expected) << c.inputName;
    }
}

TEST(ExcelReport, OutputNameGetsTheXlsExtension) {
    struct Case {
        const char* given;
        const char* written;
    };
    // A foreign extension is replaced and a missing one added, while an existing one counts in any
    // mix of cases and keeps its spelling.
    const Case cases[] = {
        {"bericht.txt", "bericht.XLS"},
        {"bericht", "bericht.XLS"},
        {"Bericht.Xls", "Bericht.Xls"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteExcel(OneSection(), "milch.ads", dir.File(c.given));
        EXPECT_TRUE(fs::exists(dir.File(c.written))) << c.given;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            names.push_back(entry.path().filename().string());
        }
        // The folder must hold this one file only, so neither a file under the given name nor a
        // temporary one may remain.
        EXPECT_EQ(names, std::vector<std::string>{c.written}) << c.given;
    }
}

TEST(ExcelReport, UncreatableFileRaises) {
    TempDir dir;
    // The folder "fehlt" is never created, so opening the output must fail.
    const std::string path = dir.File("fehlt/bericht.xls");
    try {
        WriteExcel(OneSection(), "milch.ads", path);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix. The reason that follows it is left open.
        EXPECT_EQ(
            std::string(e.what()).rfind("Datei \"" + path + "\" kann nicht erstellt werden. ", 0),
            0u)
            << e.what();
    }
}

// `sections` sections (entities 1, 2, …) with `fields` fields of four characters each and `lines`
// value lines holding "w0", "w1", … .
std::string GeneratedText(std::size_t sections, std::size_t lines, std::size_t fields) {
    std::string items;
    std::string values;
    char item[48];
    for (std::size_t j = 0; j < fields; ++j) {
        // Describes element j + 1 with width 04: for j = 0 this gives "00000001040".
        std::snprintf(item, sizeof item, "00%06zu040", j + 1);
        items += item;
        // Pads the number on the right to fill four characters, as in "w0  " or "w254". From j =
        // 1000 on the value would be wider than its definition says.
        std::snprintf(item, sizeof item, "w%-3zu", j);
        values += item;
    }
    std::string text;
    for (std::size_t s = 1; s <= sections; ++s) {
        std::snprintf(item, sizeof item, "%06zu", s);
        text += "DN" + std::string(item) + items + "\r\n";
        // Built once per section, because all its value lines are alike.
        const std::string line = "VN" + std::string(item) + values + "\r\n";
        for (std::size_t k = 0; k < lines; ++k) text += line;
    }
    return text;
}

AdisFile Generated(std::size_t sections, std::size_t lines, std::size_t fields) {
    // Goes through the real reader, so the generated text has to be valid ADIS with matching
    // widths.
    return ReadAdisBytes(GeneratedText(sections, lines, fields));
}

// One section without fields and with `lines` value lines, then a last section (entity 999999)
// with three fields and no value lines: its heads are its last rows.
AdisFile GeneratedThenHeads(std::size_t lines) {
    // The added definition holds the fields 000011, 000012 and 000013, each four characters wide.
    return ReadAdisBytes(GeneratedText(1, lines, 0) +
                         "DN999999000000110400000001204000000013040\r\n");
}

// Starts with a blank because it is appended directly to the sentence that names the limit.
const std::string kAdvice =
    " Die Excel-Arbeitsmappe (.xlsx) fasst die ganze Datei: Bitte wählen Sie diese oder den Text- "
    "oder HTML-Bericht.";

TEST(ExcelReport, TooLargeReportIsRefusedBeforeWriting) {
    struct Case {
        std::size_t sections, lines, fields;
        std::string message;
        bool headsLast = false;  // one section and lines, then a last section of heads only
    };
    // With S sections of L value lines each, the report ends in row S * (9 + L). That gives 1 * (9
    // + 65,527) = 65,536 and 2 * (9 + 32,759) = 65,536, just one row too many, while 7,282
    // sections of heads alone need 65,538. The extra last section adds 9 rows: 9 + 65,518 + 9 =
    // 65,536. In the last case the status column leaves room for 255 fields out of 256 columns.
    const Case cases[] = {
        {1, 65527, 0,
         "Der Bericht bräuchte 65.536 Zeilen; ein Excel-Arbeitsblatt fasst höchstens 65.535." +
             kAdvice},
        {2, 32759, 1,
         "Der Bericht bräuchte 65.536 Zeilen; ein Excel-Arbeitsblatt fasst höchstens 65.535." +
             kAdvice},
        {7282, 0, 0,
         "Der Bericht bräuchte 65.538 Zeilen; ein Excel-Arbeitsblatt fasst höchstens 65.535." +
             kAdvice},
        {1, 65518, 0,
         "Der Bericht bräuchte 65.536 Zeilen; ein Excel-Arbeitsblatt fasst höchstens 65.535." +
             kAdvice,
         true},
        {1, 2, 256,
         "Der Abschnitt 000001 hat 256 Felder; ein Excel-Arbeitsblatt fasst höchstens 255 Felder "
         "je Zeile." +
             kAdvice},
    };
    for (const Case& c : cases) {
        const AdisFile file =
            c.headsLast ? GeneratedThenHeads(c.lines) : Generated(c.sections, c.lines, c.fields);
        TempDir dir;
        // Stands for an earlier report, so that each case tries both to replace a file and to
        // create a new one.
        WriteBytes(dir.File("alt.xls"), "bisheriger Bericht");
        for (const char* name : {"alt.xls", "neu.xls"}) {
            try {
                WriteExcel(file, "gross.ads", dir.File(name));
                // Records the failure without leaving the test, so the remaining names and cases
                // still run.
                ADD_FAILURE() << "no error for " << c.sections << "/" << c.lines << "/" << c.fields;
            } catch (const ConversionError& e) {
                EXPECT_EQ(e.what(), c.message);
            }
        }
        EXPECT_EQ(ReadBytes(dir.File("alt.xls")), "bisheriger Bericht");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++entries;
        // Only the earlier report may be there: no "neu.xls" and no half-written temporary file.
        EXPECT_EQ(entries, 1u) << "a file was left behind";
    }
}

// The LABEL cells of a workbook, walking its records; fails unless the records fill the file
// exactly and end with EOF.
::testing::AssertionResult LabelCells(const std::string& bytes, std::vector<XlsCell>& cells) {
    // Reads two bytes with the low one first. The casts keep bytes from 80 upwards from turning
    // negative and spoiling the upper half; the caller sees to it that both bytes exist.
    const auto word = [&bytes](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                     static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    cells.clear();
    std::size_t at = 0;
    unsigned id = 0;
    while (at + 4 <= bytes.size()) {
        id = word(at);
        const unsigned length = word(at + 2);
        // Checked before the contents are used, so a wrong length is reported instead of being
        // followed out of the data.
        if (at + 4 + length > bytes.size()) {
            return ::testing::AssertionFailure() << "record at " << at << " overruns the file";
        }
        // A LABEL holds the row and column, counted from 0, three bytes that are not looked at, a
        // one-byte text length and the text. That makes 8 bytes plus the text, so "Status" needs a
        // length of 14. The cells are counted from 1, as in the other tests.
        if (id == 0x0004) {
            const std::size_t n = static_cast<unsigned char>(bytes[at + 11]);
            if (length != n + 8) return ::testing::AssertionFailure() << "bad LABEL at " << at;
            cells.push_back({static_cast<int>(word(at + 4)) + 1, static_cast<int>(word(at + 6)) + 1,
                             DecodeWindows1252(bytes.substr(at + 12, n))});
        }
        at += 4 + length;
    }
    // The loop also stops when one to three bytes are left over, which the first condition
    // catches. An empty file fails too, because id is then still 0.
    if (at != bytes.size() || id != 0x000A) {
        return ::testing::AssertionFailure() << "the records do not end with EOF at the file's end";
    }
    return ::testing::AssertionSuccess();
}

// A sheet this long is beyond xlrd, which stops at row 16384 in files of this kind; the records
// are read here instead.
TEST(ExcelReport, LongestReportFillsTheSheetToItsLastRows) {
    // Contents in rows 1 to 2, the block's head in rows 4 to 9 and 65526 value lines in rows 10 to
    // 65535, the last row of the sheet.
    TempDir dir;
    // The empty dictionary makes the descriptions "Unbekanntes Element" but does not change the
    // number of rows.
    WriteExcel(Generated(1, 65526, 0), "gross.ads", dir.File("lang.xls"), ElementDictionary());
    std::vector<XlsCell> cells;
    ASSERT_TRUE(LabelCells(ReadBytes(dir.File("lang.xls")), cells));
    // Ten cells precede the values: the heading, two for the contents entry, six for the section's
    // details and "Status". The assertion also protects the indexing below.
    ASSERT_EQ(cells.size(), 10u + 65526u);
    EXPECT_EQ(cells[9], (XlsCell{9, 1, "Status"}));
    EXPECT_EQ(cells.back(), (XlsCell{65535, 1, "Normal"}));
    for (std::size_t k = 0; k < 65526; ++k) {
        // With one cell per row from here on, index and row number are the same. Stopping at the
        // first mismatch avoids thousands of messages.
        ASSERT_EQ(cells[10 + k], (XlsCell{static_cast<int>(10 + k), 1, "Normal"})) << k;
    }
}

// The heads of a last section without value lines end on the sheet's last row: they stay in their
// columns there (the cursor cannot move below that row) instead of wrapping over the contents.
TEST(ExcelReport, HeadsOfALastSectionWithoutValuesFillTheLastRow) {
    // Contents in rows 1 to 3; the first block's heads in rows 5 to 10 and 65517 value lines in
    // rows 11 to 65527; the last block in rows 65530 to 65535.
    TempDir dir;
    WriteExcel(GeneratedThenHeads(65517), "gross.ads", dir.File("lang.xls"), ElementDictionary());
    std::vector<XlsCell> cells;
    ASSERT_TRUE(LabelCells(ReadBytes(dir.File("lang.xls")), cells));
    // Five cells for the contents, seven for the first head, one per value line, and 13 for the
    // last block: six details, "Status" and a number and a name for each of three fields.
    ASSERT_EQ(cells.size(), 5u + 7u + 65517u + 13u);
    const std::vector<XlsCell> contents(cells.begin(), cells.begin() + 5);
    EXPECT_TRUE(SameCells(contents, {{1, 1, "Inhalt"},
                                     {2, 1, "000001"},
                                     {2, 2, "Unbekanntes Element"},
                                     {3, 1, "999999"},
                                     {3, 2, "Unbekanntes Element"}}));
    // The last value line of the first block, still in its place two empty rows above the next
    // block.
    EXPECT_EQ(cells[5 + 7 + 65516], (XlsCell{65527, 1, "Normal"}));
    const std::vector<XlsCell> last(cells.end() - 13, cells.end());
    // LabelCells keeps the order of the records, so "Status" in row 65535 comes before the field
    // numbers of the row above it.
    EXPECT_TRUE(SameCells(last, {{65530, 1, "Status:"},
                                 {65530, 2, "Normal"},
                                 {65531, 1, "DDNr:"},
                                 {65531, 2, "999999"},
                                 {65532, 1, "Beschreibung:"},
                                 {65532, 2, "Unbekanntes Element"},
                                 {65535, 1, "Status"},
                                 {65534, 2, "000011"},
                                 {65535, 2, "Element unbekannt"},
                                 {65534, 3, "000012"},
                                 {65535, 3, "Element unbekannt"},
                                 {65534, 4, "000013"},
                                 {65535, 4, "Element unbekannt"}}));
}

TEST(ExcelReport, WidestSectionFillsAllColumns) {
    TempDir dir;
    // 255 fields and the status column use all 256 columns. With so few rows the independent
    // reader can be used again.
    WriteExcel(Generated(1, 2, 255), "breit.ads", dir.File("breit.xls"), ElementDictionary());
    std::vector<XlsCell> cells;
    ASSERT_XLS_CELLS_READ(dir.File("breit.xls"), cells);

    std::vector<XlsCell> expected = {
        {1, 1, "Inhalt"},  {2, 1, "000001"},        {2, 2, "Unbekanntes Element"},
        {4, 1, "Status:"}, {4, 2, "Normal"},        {5, 1, "DDNr:"},
        {5, 2, "000001"},  {6, 1, "Beschreibung:"}, {6, 2, "Unbekanntes Element"},
    };
    char number[8];
    for (int j = 0; j < 255; ++j) {
        std::snprintf(number, sizeof number, "%06d", j + 1);
        // The first field goes to column 2, so j = 254 reaches column 256.
        expected.push_back({8, j + 2, number});
    }
    expected.push_back({9, 1, "Status"});
    for (int j = 0; j < 255; ++j) expected.push_back({9, j + 2, "Element unbekannt"});
    for (int row : {10, 11}) {
        expected.push_back({row, 1, "Normal"});
        // The padding of the generated values is gone in the sheet: "w0  " is expected as "w0".
        for (int j = 0; j < 255; ++j)
            expected.push_back({row, j + 2, std::string("w").append(std::to_string(j))});
    }
    EXPECT_TRUE(SameCells(cells, expected));
}

}  // namespace

}  // namespace hofblick

// The CSV table, read back with Python's csv module: one row per field value in file order, the
// value of each element type in its columns, quoting, encoding and line ends, and texts that a
// spreadsheet program would take for formulas.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "base/text_encoding.h"
#include "report/number_text.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

namespace fs = std::filesystem;

using Row = std::vector<std::string>;

const ElementDictionary kDictionary = ReportTestDictionary({
    "800006A  Besamung, Kalbung",
    "900008A  Name \"Rufname\"",
});

// The rows of a CSV file as the csv module reads them.
::testing::AssertionResult ReadCsv(const std::string& path, std::vector<Row>& rows) {
    std::string output;
    const ::testing::AssertionResult read = RunPythonReader("csv_dump.py", path, "python3", output);
    if (!read) return read;
    rows = EscapedLines(output);
    return ::testing::AssertionSuccess();
}

std::string WriteCsv(const AdisFile& file, const TempDir& dir, const AdedFacts* facts) {
    const std::string path = dir.File("tabelle.csv");
    WriteCsvReport(ReportInput{file, kDictionary, "tiere.ads", {}, nullptr, facts}, path);
    return path;
}

// One field of a value line and the last four columns of its row.
struct FieldCase : FieldText {
    const char* rohwert;
    const char* wert;
    const char* anzeige;
    const char* bedeutung;
};

const FieldCase kFieldCases[] = {
    {900002, 8, 0, "20240313", "20240313", "2024-03-13", "13.03.2024", ""},
    {900002, 8, 0, "20240229", "20240229", "2024-02-29", "29.02.2024", ""},
    {900002, 8, 0, "20240231", "20240231", "", "31.02.2024", ""},  // no such day
    {900002, 8, 0, "00000101", "00000101", "", "01.01.0000", ""},  // no year 0
    {900002, 8, 0, "        ", "", "", "..", ""},
    {900002, 8, 0, "????????", "????????", "", "??.??.????", ""},
    {900003, 6, 0, "064217", "064217", "06:42:17", "06:42:17", ""},
    {900003, 6, 0, "246000", "246000", "", "24:60:00", ""},
    {900004, 6, 2, "001234", "001234", "12.34", "12,34", ""},
    {900004, 4, 3, "0005", "0005", "0.005", "0,005", ""},
    {900004, 6, 2, "-00123", "-00123", "-1.23", "-00123", ""},
    {900004, 20, 2, "12345678901234567890", "12345678901234567890", "123456789012345678.90",
     "123456789012345678,90", ""},
    {900004, 4, 1, "    ", "", "", "", ""},
    {900004, 4, 1, "??  ", "??", "", "??", ""},
    {900004, 4, 0, "12A4", "12A4", "", "12A4", ""},
    // A decimal sign written into the field gives the decimal places, whatever the definition.
    {900004, 4, 2, "0.00", "0.00", "0.00", "0.00", ""},
    {900004, 5, 0, "12,50", "12,50", "12.50", "12,50", ""},
    {900004, 5, 2, "-1.5.", "'-1.5.", "", "'-1.5.", ""},  // kept from formulas
    {900004, 5, 1, "  125", "125", "12.5", "12,5", ""},
    {900001, 15, 0, "276000934127856", "276000934127856", "276000934127856", "DE 09 341 27856", ""},
    {900001, 15, 0, "DE 09 341 27856", "DE 09 341 27856", "276000934127856", "DE 09 341 27856", ""},
    {900001, 15, 0, "XYZ            ", "XYZ", "XYZ", "XYZ", ""},
    // The 15-digit column keeps fifteen digits as stored, also where no national form prints
    // them: rejected by the codec, or read by it with a country prefix as the display reads them.
    {900001, 15, 0, "999000000000001", "999000000000001", "999000000000001", "999000000000001", ""},
    {900001, 15, 0, "401234561893456", "401234561893456", "401234561893456", "AT 123 456 189", ""},
    // Fourteen digits: a stored form gets its leading zero; other digits go through the codec.
    {900001, 14, 0, "40000123456189", "40000123456189", "040000123456189", "AT 123 456 189", ""},
    {900001, 14, 0, "10000012345678", "10000012345678", "100000012345678", "BG 12 345678", ""},
    {900005, 1, 0, "2", "2", "2", "2", "weiblich"},
    {900005, 2, 0, "01", "01", "01", "01", "männlich"},
    {900005, 1, 0, "9", "9", "9", "9", ""},
    {900005, 1, 0, "3", "3", "3", "3", "zwei\r\nZeilen, \"zitiert\""},
    {900005, 1, 0, " ", "", "", "", "ohne Angabe"},
    {900006, 6, 0, "000123", "000123", "000123", "123", ""},
    {900007, 12, 0, "091890341234", "091890341234", "091890341234", "091890341234", ""},
    {900008, 13, 0, "Hof \"Süd\", Öd", "Hof \"Süd\", Öd", "Hof \"Süd\", Öd", "Hof \"Süd\", Öd", ""},
    {777, 3, 0, "abc", "abc", "abc", "abc", ""},
};

}  // namespace

TEST(CsvReport, EachElementTypeInItsColumns) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8 file" : "Windows-1252 file");
        TempDir dir;
        const AdedFacts facts = SexCodeFacts();
        std::vector<Row> rows;
        ASSERT_TRUE(
            ReadCsv(WriteCsv(AdisOfLines(OneValueLine(kFieldCases), utf8), dir, &facts), rows));
        ASSERT_EQ(rows.size(), std::size(kFieldCases) + 1);
        EXPECT_EQ(rows[0], (Row{"zeile", "entitaet", "entitaet_name", "status", "element",
                                "element_name", "rohwert", "wert", "anzeige", "bedeutung"}));
        for (std::size_t i = 0; i < std::size(kFieldCases); ++i) {
            const FieldCase& c = kFieldCases[i];
            SCOPED_TRACE(c.raw);
            const Row& row = rows[i + 1];
            ASSERT_EQ(row.size(), 10u);
            EXPECT_EQ(row[0], "3");
            EXPECT_EQ(row[1], "800005");
            EXPECT_EQ(row[2], "Stammdaten Rind");
            EXPECT_EQ(row[3], "Normal");
            EXPECT_EQ(row[4], NumberText(c.element));
            const Element* element = kDictionary.Lookup(c.element);
            EXPECT_EQ(row[5], element ? element->description : "Element unbekannt");
            EXPECT_EQ((Row{row[6], row[7], row[8], row[9]}),
                      (Row{c.rohwert, c.wert, c.anzeige, c.bedeutung}));
        }
    }
}

TEST(CsvReport, BytesAreUtf8WithoutMarkAndRowsEndInLineFeeds) {
    TempDir dir;
    const AdedFacts facts = SexCodeFacts();
    const std::string bytes =
        ReadBytes(WriteCsv(AdisOfLines(OneValueLine(kFieldCases), false), dir, &facts));
    EXPECT_EQ(bytes.rfind("zeile,entitaet,entitaet_name,status,element,element_name,rohwert,"
                          "wert,anzeige,bedeutung\n",
                          0),
              0u);
    EXPECT_NE(bytes.find("Hof \"\"Süd\"\", Öd"), std::string::npos) << "UTF-8, quotes doubled";
    EXPECT_NE(bytes.find(",\"Name \"\"Rufname\"\"\","), std::string::npos);
    EXPECT_NE(bytes.find(",\"zwei\r\nZeilen, \"\"zitiert\"\"\"\n"), std::string::npos);
    // The one carriage return is the one inside the quoted meaning.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 1);
    EXPECT_EQ(bytes.back(), '\n');
}

TEST(CsvReport, RowsFollowTheFileAcrossSections) {
    TempDir dir;
    const AdisFile file = AdisOf({
        "DN80000500900002080",
        "VN80000520240101",
        "DN8000060090000306000900004042",
        "VS8000061200001234",
        "VN80000520240102",
        "VD80000520240103",
        "DN800007",
        "VN800007",
    });
    std::vector<Row> rows;
    ASSERT_TRUE(ReadCsv(WriteCsv(file, dir, nullptr), rows));
    std::vector<Row> seen;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        seen.push_back({rows[i][0], rows[i][1], rows[i][2], rows[i][3], rows[i][4], rows[i][7]});
    }
    const std::vector<Row> expected = {
        {"2", "800005", "Stammdaten Rind", "Normal", "900002", "2024-01-01"},
        {"4", "800006", "Besamung, Kalbung", "Sync", "900003", "12:00:00"},
        {"4", "800006", "Besamung, Kalbung", "Sync", "900004", "12.34"},
        {"5", "800005", "Stammdaten Rind", "Normal", "900002", "2024-01-02"},
        {"6", "800005", "Stammdaten Rind", "Deletion", "900002", "2024-01-03"},
        // A value line of a section without fields has no field value, and so no row.
    };
    EXPECT_EQ(seen, expected);
}

TEST(CsvReport, ALargeFileFormattedOnTwoThreadsKeepsItsOrder) {
    TempDir dir;
    std::vector<std::string> lines = {"DN8000050090000208000900004042", "DN80000600900003060"};
    for (int i = 0; i < 9000; ++i) {
        lines.push_back(i % 3 == 2 ? "VN800006" + std::to_string(100000 + i)
                                   : "VN80000520240101" + std::to_string(1000 + i % 9000));
    }
    std::vector<Row> rows;
    ASSERT_TRUE(ReadCsv(WriteCsv(AdisOfLines(lines, false), dir, nullptr), rows));
    ASSERT_EQ(rows.size(), 1u + 6000 * 2 + 3000);
    std::size_t row = 1;
    for (int i = 0; i < 9000; ++i) {
        const std::string line = std::to_string(i + 3);
        const int fields = i % 3 == 2 ? 1 : 2;
        for (int f = 0; f < fields; ++f, ++row) ASSERT_EQ(rows[row][0], line) << "row " << row;
    }
    EXPECT_EQ(rows[2][7], "10.00");
    EXPECT_EQ(rows.back()[6], "108999");
}

// Each row names its field's element and description (quoted where the text needs it), in a
// section whose heads are made once and in one so wide that they are made row by row.
TEST(CsvReport, EachRowNamesItsFieldInNarrowAndWideSections) {
    for (const std::size_t fields : {std::size_t{3}, std::size_t{4096}, std::size_t{4097}}) {
        SCOPED_TRACE(fields);
        TempDir dir;
        std::string definition = "DN800005";
        std::string values = "VN800005";
        for (std::size_t j = 0; j < fields; ++j) {
            definition += j % 2 == 0 ? "00800006010" : "00900008010";
            values += static_cast<char>('a' + j % 26);
        }
        std::vector<Row> rows;
        ASSERT_TRUE(ReadCsv(WriteCsv(AdisOf({definition, values}), dir, nullptr), rows));
        ASSERT_EQ(rows.size(), 1 + fields);
        for (std::size_t j = 0; j < fields; ++j) {
            const Row& row = rows[1 + j];
            ASSERT_GE(row.size(), 7u);
            EXPECT_EQ(row[4], j % 2 == 0 ? "800006" : "900008") << "field " << j;
            EXPECT_EQ(row[5], j % 2 == 0 ? "Besamung, Kalbung" : "Name \"Rufname\"") << "field " << j;
            EXPECT_EQ(row[6], std::string(1, static_cast<char>('a' + j % 26))) << "field " << j;
        }
    }
}

TEST(CsvReport, ACancelledTableLeavesAnExistingFileAsItWas) {
    StopAtOnce stop;
    TempDir dir;
    const std::string path = dir.File("tabelle.csv");
    WriteBytes(path, "alt");
    const AdisFile file = AdisOfLines(OneValueLine(kFieldCases), false);
    EXPECT_THROW(WriteCsvReport(ReportInput{file, kDictionary, "tiere.ads", {}, &stop}, path),
                 ConversionCancelled);
    EXPECT_EQ(ReadBytes(path), "alt");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

// A text that a spreadsheet program would run as a formula (a value, a description of the
// dictionary, a code's meaning) is written with a leading apostrophe, in every column; numbers,
// negative ones included, stay as they are. Through the built program, read back with Python.
TEST(CsvReport, TextsThatWouldBeFormulasGetALeadingApostrophe) {
    TempDir dir;
    const std::string program = dir.Folder() + "prog/";
    fs::create_directory(program);
    fs::copy_file(HOFBLICK_EXE, program + "hofblick");
    WriteBytes(program + "Elemente.dat",
               std::string("800005A  =Stammdaten\r\n900004N  Menge\r\n900005C77-Geschlecht\r\n"
                           "900008A  @Name\r\n"));
    WriteBytes(program + "ADED.dat",
               "HOFBLICK-ADED\t1\nE\t900005\t1\t0\t77\tN\nL\t77\t1\t=1+1\nL\t77\t2\tweiblich\n");
    struct Case {
        std::uint32_t element;
        int length;
        int decimals;
        std::string raw;  // as long as the field
        Row expected;     // rohwert, wert, anzeige, bedeutung
    };
    const auto text = [](std::string raw, std::string shown) {
        raw.resize(40, ' ');
        return Case{900008, 40, 0, raw, {shown, shown, shown, ""}};
    };
    const Case cases[] = {
        text("=HYPERLINK(\"http://x.example/\",\"Klick\")",
             "'=HYPERLINK(\"http://x.example/\",\"Klick\")"),
        text(" =2+2", "'=2+2"),  // trimmed first
        text("+49 171 1234567", "'+49 171 1234567"),
        text("-Rest", "'-Rest"),
        text("@SUMME(A1)", "'@SUMME(A1)"),
        text("-", "'-"),
        text("--1", "'--1"),
        text("-1e5", "'-1e5"),
        text("-12", "-12"),
        text("+7", "+7"),
        text("-1,5", "-1,5"),
        text("-0.25", "-0.25"),
        text("1+1", "1+1"),
        text("'schon", "'schon"),
        {900004, 6, 2, "-00123", {"-00123", "-1.23", "-00123", ""}},
        // A plus sign is no sign of a number field: no value, but no formula either.
        {900004, 6, 0, "+00042", {"+00042", "", "+00042", ""}},
        {900005, 1, 0, "1", {"1", "1", "1", "'=1+1"}},
        {900005, 1, 0, "2", {"2", "2", "2", "weiblich"}},
    };
    std::string adis = "DN800005";
    std::string values = "VN800005";
    for (const Case& c : cases) {
        adis += DefinitionItem(c.element, c.length, c.decimals);
        values += c.raw;
    }
    WriteBytes(dir.File("tiere.ads"), std::string(adis + "\r\n" + values + "\r\n"));
    std::string output;
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("tiere.ads"),
                           "/OUTFILE=" + dir.File("tabelle.csv"), "/OUTPUT=CSV"},
                          output, program + "hofblick"),
              0)
        << output;
    std::vector<Row> rows;
    ASSERT_TRUE(ReadCsv(dir.File("tabelle.csv"), rows));
    ASSERT_EQ(rows.size(), std::size(cases) + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.raw);
        const Row& row = rows[i + 1];
        ASSERT_EQ(row.size(), 10u);
        EXPECT_EQ(row[2], "'=Stammdaten");
        EXPECT_EQ(row[5], c.element == 900008   ? "'@Name"
                          : c.element == 900005 ? "'-Geschlecht"
                                                : "Menge");
        EXPECT_EQ((Row{row[6], row[7], row[8], row[9]}), c.expected);
    }
}

}  // namespace hofblick

// The JSON form read back by real readers: validated against hofblick-adis.schema.json with
// Python's jsonschema, its values read with Python's json module and with jq; and the shipped
// examples turned into JSON and back into the same bytes by the program itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adis/aded_facts.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

namespace fs = std::filesystem;

using Row = std::vector<std::string>;

const ElementDictionary kDictionary = ReportTestDictionary({"900008A  Name \"Rufname\""});

// One field of a value line and what a program reads of it.
struct FieldCase : FieldText {
    const char* wert;  // the JSON text of the typed value, as json.dumps writes it
    const char* ohrmarke;
    const char* bedeutung;
};

const FieldCase kFieldCases[] = {
    {900002, 8, 0, "20240313", "\"2024-03-13\"", "", ""},
    {900002, 8, 0, "        ", "null", "", ""},
    {900002, 8, 0, "????????", "null", "", ""},
    {900003, 6, 0, "064217", "\"06:42:17\"", "", ""},
    {900004, 6, 2, "001234", "12.34", "", ""},
    {900004, 6, 2, "-00123", "-1.23", "", ""},
    {900004, 4, 0, "0000", "0", "", ""},
    {900004, 20, 2, "12345678901234567890", "\"123456789012345678.90\"", "", ""},
    {900004, 4, 0, "12A4", "\"12A4\"", "", ""},
    {900001, 15, 0, "276000934127856", "\"276000934127856\"", "DE 09 341 27856", ""},
    {900005, 1, 0, "2", "\"2\"", "", "weiblich"},
    {900005, 1, 0, "3", "\"3\"", "", "zwei\r\nZeilen, \"zitiert\""},
    {900008, 13, 0, "Hof \"Süd\", Öd", "\"Hof \\\"Süd\\\", Öd\"", "", ""},
};

std::string WriteJson(const AdisFile& file, const TempDir& dir, const AdedFacts* facts) {
    const std::string path = dir.File("tiere.json");
    WriteJsonReport(ReportInput{file, kDictionary, "tiere.ads", {}, nullptr, facts}, path);
    return path;
}

}  // namespace

TEST(JsonReport, ValidatedByTheSchemaAndReadByPython) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8 file" : "Windows-1252 file");
        TempDir dir;
        const AdedFacts facts = SexCodeFacts();
        std::string output;
        ASSERT_TRUE(RunPythonReader(
            "json_dump.py", WriteJson(AdisOfLines(OneValueLine(kFieldCases), utf8), dir, &facts),
            "python3-jsonschema", output));
        const std::vector<Row> rows = EscapedLines(output);
        ASSERT_EQ(rows.size(), std::size(kFieldCases));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const FieldCase& c = kFieldCases[i];
            SCOPED_TRACE(c.raw);
            EXPECT_EQ(rows[i], (Row{"3", std::to_string(c.element), c.raw, c.wert, c.ohrmarke,
                                    c.bedeutung}));
        }
    }
}

TEST(JsonReport, ReadByJq) {
    TempDir dir;
    const std::string path = WriteJson(
        AdisOf({"CN800005 Kommentar", "DN80000500900002080", "VN80000520240101", "VN800009", "EN"}),
        dir, nullptr);
    std::string output;
    ASSERT_EQ(RunCommand("jq -r '.zeilen[] | [.zeile, .art, (.werte // [] | map(.wert) | "
                         "tostring), .zeilenende] | @json' " +
                             path,
                         output),
              0)
        << output << " (jq is in the Debian package jq)";
    EXPECT_EQ(output,
              "[1,\"kommentar\",\"[]\",null]\n"
              "[2,\"definition\",\"[]\",null]\n"
              "[3,\"werte\",\"[\\\"2024-01-01\\\"]\",null]\n"
              "[4,\"uebersprungen\",\"[]\",null]\n"
              "[5,\"ende\",\"[]\",null]\n");
}

// The program reads the file itself for the JSON form: in a UTF-8 file it cuts the fields by
// characters, as every other kind does, whatever it was given to start from.
TEST(JsonReport, FieldsOfAUtf8FileAreCutByCharactersThroughTheProgram) {
    TempDir dir;
    WriteBytes(dir.File("utf8.ads"), AdisBytesOfLines({"DN880001" + DefinitionItem(900008, 5, 0) +
                                                           DefinitionItem(900001, 3, 0),
                                                       "VN880001äöü12ABC"},
                                                      true));
    std::string output;
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("utf8.ads"),
                           "/OUTFILE=" + dir.File("utf8.json"), "/OUTPUT=JSON"},
                          output),
              0)
        << output;
    ASSERT_TRUE(
        RunPythonReader("json_dump.py", dir.File("utf8.json"), "python3-jsonschema", output));
    const std::vector<Row> rows = EscapedLines(output);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], "äöü12");
    EXPECT_EQ(rows[1][2], "ABC");
}

TEST(JsonReport, ShippedExamplesRoundTripThroughTheProgram) {
    for (const fs::directory_entry& entry : fs::directory_iterator(SourcePath("data/examples"))) {
        const std::string name = entry.path().filename().string();
        if (name == "README.md") continue;
        SCOPED_TRACE(name);
        TempDir dir;
        std::string output;
        ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + entry.path().string(),
                               "/OUTFILE=" + dir.File("a.json"), "/OUTPUT=JSON"},
                              output),
                  0)
            << output;
        ASSERT_TRUE(
            RunPythonReader("json_dump.py", dir.File("a.json"), "python3-jsonschema", output));
        ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("a.json"),
                               "/OUTFILE=" + dir.File("b.ads"), "/OUTPUT=ADIS"},
                              output),
                  0)
            << output;
        EXPECT_EQ(ReadBytes(dir.File("b.ads")), ReadBytes(entry.path()));
    }
}

}  // namespace hofblick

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

// The added entry has quotes in its description, so a description written to the JSON needs
// escaping. Only WriteJson hands this dictionary to the writer; the tests that run the program
// don't pass it.
const ElementDictionary kDictionary = ReportTestDictionary({"900008A  Name \"Rufname\""});

// One field of a value line and what a program reads of it.
struct FieldCase : FieldText {
    // A text value keeps its JSON quotes here, which tells "2" the text from 2 the number; null
    // stands for a field that is blank or filled with question marks.
    const char* wert;  // the JSON text of the typed value, as json.dumps writes it
    // The formatted ear tag, expected for the 900001 case and empty in the others.
    const char* ohrmarke;
    // The meaning of a coded value, which comes from the facts given to WriteJson; empty where
    // none is expected.
    const char* bedeutung;
};

// Each case starts with element, length, decimals and stored text. Implied decimals count only
// when the text has no separator: "001234" with 2 decimals is 12.34, but "0.00" with 2 stays 0.0,
// and "12,50" with 0 gives 12.5. A number of 20 digits comes as text, since a reader that holds
// numbers as doubles would lose its last digits; "12A4" is no number and stays as stored.
const FieldCase kFieldCases[] = {
    {900002, 8, 0, "20240313", "\"2024-03-13\"", "", ""},
    {900002, 8, 0, "00000101", "\"00000101\"", "", ""},  // no year 0: the text as stored
    {900002, 8, 0, "        ", "null", "", ""},
    {900002, 8, 0, "????????", "null", "", ""},
    {900003, 6, 0, "064217", "\"06:42:17\"", "", ""},
    {900004, 6, 2, "001234", "12.34", "", ""},
    {900004, 6, 2, "-00123", "-1.23", "", ""},
    {900004, 4, 0, "0000", "0", "", ""},
    {900004, 20, 2, "12345678901234567890", "\"123456789012345678.90\"", "", ""},
    {900004, 4, 0, "12A4", "\"12A4\"", "", ""},
    {900004, 4, 2, "0.00", "0.0", "", ""},
    {900004, 5, 0, "12,50", "12.5", "", ""},
    {900001, 15, 0, "276000934127856", "\"276000934127856\"", "DE 09 341 27856", ""},
    {900005, 1, 0, "2", "\"2\"", "", "weiblich"},
    {900005, 1, 0, "3", "\"3\"", "", "zwei\r\nZeilen, \"zitiert\""},
    {900008, 13, 0, "Hof \"Süd\", Öd", "\"Hof \\\"Süd\\\", Öd\"", "", ""},
};

// Returns the path so that a call can stand as the argument of a reader. The file name is fixed,
// so a second call with the same folder replaces the first result. `facts` may be null, as in the
// jq test.
std::string WriteJson(const AdisFile& file, const TempDir& dir, const AdedFacts* facts) {
    const std::string path = dir.File("tiere.json");
    WriteJsonReport(ReportInput{file, kDictionary, "tiere.ads", {}, nullptr, facts}, path);
    return path;
}

}  // namespace

// All the cases become fields of a single value line, so the rows come back in the order of
// kFieldCases and share the same first column. Both encodings must give the same rows, because the
// JSON holds characters and not the bytes of the source file.
TEST(JsonReport, ValidatedByTheSchemaAndReadByPython) {
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8 file" : "Windows-1252 file");
        TempDir dir;
        const AdedFacts facts = SexCodeFacts();
        std::string output;
        ASSERT_TRUE(RunPythonReader(
            "json_dump.py", WriteJson(AdisOfLines(OneValueLine(kFieldCases), utf8), dir, &facts),
            "python3-jsonschema", output));
        // The rows have to be escaped: one expected meaning contains a line break, which would
        // otherwise split its row in two.
        const std::vector<Row> rows = EscapedLines(output);
        // Stops the test on a wrong count, since the loop uses the index of a row to pick its
        // case.
        ASSERT_EQ(rows.size(), std::size(kFieldCases));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const FieldCase& c = kFieldCases[i];
            SCOPED_TRACE(c.raw);
            EXPECT_EQ(rows[i], (Row{"3", std::to_string(c.element), c.raw, c.wert, c.ohrmarke,
                                    c.bedeutung}));
        }
    }
}

// One line of each sort. VN800009 has no definition before it, so its fields cannot be cut and it
// is expected as "uebersprungen" rather than "werte".
TEST(JsonReport, ReadByJq) {
    TempDir dir;
    const std::string path = WriteJson(
        AdisOf({"CN800005 Kommentar", "DN80000500900002080", "VN80000520240101", "VN800009", "EN"}),
        dir, nullptr);
    std::string output;
    // `.werte // []` gives lines without values an empty array, so that map has something to work
    // on. tostring and @json then put each line of the file on one output line, and -r keeps jq
    // from quoting that text once more.
    ASSERT_EQ(RunCommand("jq -r '.zeilen[] | [.zeile, .art, (.werte // [] | map(.wert) | "
                         "tostring), .zeilenende] | @json' " +
                             path,
                         output),
              0)
        << output << " (jq is in the Debian package jq)";
    // The values are an array turned into text inside JSON, hence the doubly escaped quotes around
    // 2024-01-01.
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
    // The value part "äöü12ABC" has 8 characters but 11 bytes. A cut after 5 bytes would end in
    // the middle of the ü and shift the second field.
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
    // Column 2 is the stored text of the field, as in the rows of the schema test above.
    EXPECT_EQ(rows[0][2], "äöü12");
    EXPECT_EQ(rows[1][2], "ABC");
}

// A file that two programs wrote: the schema takes the "kodierung" of a line in the other code
// page, and each line's values are read in its own one, in a Windows-1252 and a UTF-8 file.
TEST(JsonReport, EachLineOfAMixedFileMatchesTheSchema) {
    // Both values fill the field of 6 characters: "Jörg  " takes 7 bytes in UTF-8, "Müller" 6 in
    // Windows-1252. Read in the wrong code page, the first would become "JÃ¶rg ", and the lone FC
    // byte of the second is not valid UTF-8.
    const std::string lines = "DN880001" + DefinitionItem(900008, 6, 0) +
                              "\r\nVN880001J\xC3\xB6rg  \r\nVN880001M\xFCller\r\n";
    // The same lines plain, after a UTF-8 byte order mark and after an empty line. Neither
    // addition may yield a row of its own, so two rows are expected each time.
    for (const std::string& bytes : {lines, "\xEF\xBB\xBF" + lines, "\r\n" + lines}) {
        SCOPED_TRACE(bytes.size());
        TempDir dir;
        WriteBytes(dir.File("gemischt.ads"), bytes);
        std::string output;
        ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("gemischt.ads"),
                               "/OUTFILE=" + dir.File("gemischt.json"), "/OUTPUT=JSON"},
                              output),
                  0)
            << output;
        ASSERT_TRUE(RunPythonReader("json_dump.py", dir.File("gemischt.json"), "python3-jsonschema",
                                    output));
        const std::vector<Row> rows = EscapedLines(output);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][2], "Jörg  ");
        EXPECT_EQ(rows[1][2], "Müller");
    }
}

// Takes whatever lies in the examples folder, so a new example is tested without a change here.
// The JSON is checked against the schema before it is turned back.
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

TEST(JsonReport, LongFieldsInBase36ThroughEveryKindAndBack) {
    // Field lengths over 99 in base 36, as some writers give them; the field after them is cut in
    // its right place in every kind, and the file comes back byte for byte.
    const std::string name(100, 'n');
    // The last character differs from the rest, so a field cut even one character short no longer
    // contains the whole note.
    const std::string note = std::string(369, 'b') + "!";
    // Fields of lengths 2S (100) and aa (370), then one of 8 characters.
    const std::string bytes = AdisBytesOfLines({"DH99000100900002080", "VH99000120240402",
                                                "DN880005009000082S000900011aa000900002080",
                                                "VN880005" + name + note + "20240313", "EN"});
    TempDir dir;
    WriteBytes(dir.File("lang.ads"), bytes);
    // The kind is also the file extension, which keeps the eight results apart in one folder. For
    // most kinds only the exit code is checked; the CSV, the check report and the JSON are read
    // again below.
    for (const char* kind :
         {"HTML", "HTML-KOMPAKT", "EXCEL", "TEXT", "PRUEFBERICHT", "XLSX", "CSV", "JSON"}) {
        SCOPED_TRACE(kind);
        std::string output;
        EXPECT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("lang.ads"),
                               "/OUTFILE=" + dir.File(std::string("bericht.") + kind),
                               std::string("/OUTPUT=") + kind},
                              output),
                  0)
            << output;
    }
    const std::string csv = ReadBytes(dir.File("bericht.CSV"));
    EXPECT_NE(csv.find(note), std::string::npos);
    // The date follows 470 characters of long fields, so it is whole only if both lengths were
    // read as base 36: 2S is 2*36+28 = 100, aa is 10*36+10 = 370.
    EXPECT_NE(csv.find(",900002,Version of ISO Data Dictionary,20240313,"), std::string::npos)
        << "the field after the long ones";
    const std::string check = ReadBytes(dir.File("bericht.PRUEFBERICHT"));
    EXPECT_NE(check.find("Feldlänge zur Basis 36"), std::string::npos);

    std::string output;
    ASSERT_TRUE(
        RunPythonReader("json_dump.py", dir.File("bericht.JSON"), "python3-jsonschema", output))
        << output;
    const std::string json = ReadBytes(dir.File("bericht.JSON"));
    // The JSON gives the length as a plain number, not in its base 36 spelling.
    EXPECT_NE(json.find("{\"element\":900011,\"laenge\":370,"), std::string::npos);
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("bericht.JSON"),
                           "/OUTFILE=" + dir.File("zurueck.ads"), "/OUTPUT=ADIS"},
                          output),
              0)
        << output;
    // The file spells one length "aa" in small letters, while lengths built from fields alone come
    // out in capitals, as below. The number 370 is therefore not enough to restore the line; its
    // own spelling must survive the JSON.
    EXPECT_EQ(ReadBytes(dir.File("zurueck.ads")), bytes);

    // A definition given by its fields alone gets its lengths over 99 in base 36; one that base
    // 36 cannot write in two characters that are not both digits is refused.
    const auto fromFields = [&](int length) {
        // The definition has no text of its own, so the program must build the line from status,
        // entity and fields.
        WriteBytes(dir.File("felder.json"),
                   "{\"format\":\"hofblick-adis\",\"version\":1,\"zeilen\":["
                   "{\"art\":\"definition\",\"status\":\"N\",\"entitaet\":880005,"
                   "\"felder\":[{\"element\":900008,\"laenge\":" +
                       std::to_string(length) + ",\"nachkommastellen\":0}]}]}");
        std::string message;
        const int code = RunHofblick({"/BATCH", "/INFILE=" + dir.File("felder.json"),
                                      "/OUTFILE=" + dir.File("felder.ads"), "/OUTPUT=ADIS"},
                                     message);
        // Success and refusal share one string, so a failed expectation shows the exit code and
        // message. The output file is read only on success, as an earlier call may have left one
        // under the same name.
        return code == 0 ? ReadBytes(dir.File("felder.ads"))
                         : "exit " + std::to_string(code) + ": " + message;
    };
    EXPECT_EQ(fromFields(100), "DN880005009000082S0\r\n");
    // 1295 is 35*36+35, the largest number that two base 36 characters can hold.
    EXPECT_EQ(fromFields(1295), "DN88000500900008ZZ0\r\n");
    // 108 is 3*36+0 and would be written "30", which reads as a decimal length of 30.
    EXPECT_NE(fromFields(108).find("lässt sich in ADIS nicht schreiben"), std::string::npos);
}

// These lines carry no values to cut, yet each must keep enough in the JSON to be written back
// exactly.
TEST(JsonReport, RequestAndOtherIsoLinesAreNamedAndComeBack) {
    const std::string bytes = AdisBytesOfLines(
        {"DH99000100900002080", "VH99000120240402", "RN8800050090008015000900042030", "SN880005",
         "TN", "DN880005009000801500", "VN880005276000934127856", "ZN"});
    TempDir dir;
    WriteBytes(dir.File("anfrage.ads"), bytes);
    std::string output;
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("anfrage.ads"),
                           "/OUTFILE=" + dir.File("anfrage.json"), "/OUTPUT=JSON"},
                          output),
              0)
        << output;
    ASSERT_TRUE(
        RunPythonReader("json_dump.py", dir.File("anfrage.json"), "python3-jsonschema", output))
        << output;
    const std::string json = ReadBytes(dir.File("anfrage.json"));
    // The requested elements are listed with their descriptions. The search ends inside the second
    // element, so only the first description is checked.
    EXPECT_NE(json.find("\"art\":\"uebersprungen\",\"grund\":\"andere_zeilenart\",\"zeilenart\":"
                        "\"anfrage\",\"entitaet\":880005,\"elemente\":[{\"element\":900080,"
                        "\"beschreibung\":\"Rind-ID\"},{\"element\":900042,"),
              std::string::npos)
        << json;
    // Only the presence of "text" is checked here; whether its content is right shows in the byte
    // comparison at the end.
    EXPECT_NE(json.find("\"zeilenart\":\"suche\",\"entitaet\":880005,\"text\""), std::string::npos);
    EXPECT_NE(json.find("\"zeilenart\":\"abschluss\",\"text\""), std::string::npos);
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("anfrage.json"),
                           "/OUTFILE=" + dir.File("zurueck.ads"), "/OUTPUT=ADIS"},
                          output),
              0)
        << output;
    EXPECT_EQ(ReadBytes(dir.File("zurueck.ads")), bytes);
}

}  // namespace hofblick

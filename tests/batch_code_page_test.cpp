// The code page of an ADIS file through the built program: detected UTF-8 without a byte order
// mark, "/ZEICHENSATZ=", and how each report kind writes what Windows-1252 lacks.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "adis/file_check.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

// A text element of ten characters under entity 000100.
const std::string kDictionary = "000100A  Tier\r\n800001A  Name\r\n";
const std::string kDefinition = "DN00010000800001100\r\n";

// An ADIS file with one value line holding `name` (ten characters of its code page).
std::string AdisWithName(std::string_view name) {
    return kDefinition + "VN000100" + std::string(name) + "\r\nZN\r\n";
}

// A program folder of its own (the program, a dictionary and ADED.dat), and the ADIS file.
class CodePage : public ::testing::Test {
  protected:
    CodePage() {
        fs::create_directory(program_);
        fs::copy_file(HOFBLICK_EXE, program_ + "hofblick");
        WriteBytes(program_ + "Elemente.dat", kDictionary);
        WriteBytes(program_ + "ADED.dat", "HOFBLICK-ADED\t1\n");
    }

    // Converts `adis` into `kind` with the further arguments; the report's bytes, or nothing
    // when the run failed (its line in `output_`).
    std::optional<std::string> Report(std::string_view adis, std::string_view kind,
                                      const std::vector<std::string>& more = {}) {
        WriteBytes(adisFile_, adis);
        const std::string report = dir_.File(kind == "EXCEL" ? "bericht.xls" : "bericht.out");
        fs::remove(report);
        std::vector<std::string> arguments = {"/BATCH", "/INFILE=" + adisFile_,
                                              "/OUTFILE=" + report,
                                              "/OUTPUT=" + std::string(kind)};
        arguments.insert(arguments.end(), more.begin(), more.end());
        exitCode_ = RunHofblick(arguments, output_, program_ + "hofblick");
        if (exitCode_ != 0) return std::nullopt;
        return ReadBytes(report);
    }

    TempDir dir_;
    std::string program_ = dir_.Folder() + "prog/";
    std::string adisFile_ = dir_.File("tiere.ads");
    std::string output_;
    int exitCode_ = -1;
};

// "Łódź" in Windows-1250, "€ ŠšŽžŒœŸ" in ISO-8859-15, "Jörg" and "Michał" in UTF-8.
const std::string kLodz1250 = "\xA3\xF3" "d\x9F      ";
const std::string kLatin9 = "\xA4\xA6\xA8\xB4\xB8\xBC\xBD\xBE  ";
const std::string kJoerg = "J\xC3\xB6rg      ";
const std::string kMichal = "Micha\xC5\x82    ";

}  // namespace

TEST_F(CodePage, EachKindWritesTheCharactersOfTheCodePage) {
    struct Case {
        std::string_view name;
        std::string adis;
        std::vector<std::string> switches;
        std::string_view kind;
        std::string expected;  // bytes that the report holds
    };
    const Case cases[] = {
        // Windows-1250: the UTF-8 kinds keep every character; HTML writes what Windows-1252
        // lacks as a character reference, text and .xls as "?".
        {"1250 csv", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"}, "CSV", "Łódź"},
        {"1250 json", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"}, "JSON",
         "\"kodierung\":\"windows-1250\""},
        {"1250 json text", AdisWithName(kLodz1250), {"/zeichensatz=windows-1250"}, "JSON",
         "Łódź"},
        {"1250 text", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"}, "TEXT",
         "?\xF3" "d?"},
        {"1250 html", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"}, "HTML",
         "&#321;\xF3" "d&#378;"},
        {"1250 compact html", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"},
         "HTML-KOMPAKT", "<td>&#321;\xF3" "d&#378;</td>"},
        {"1250 xls", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"}, "EXCEL",
         "?\xF3" "d?"},
        {"1250 check", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"}, "PRUEFBERICHT",
         "Windows-1250, eingestellt"},
        // ISO-8859-15: eight letters and the euro sign differ from Windows-1252, and Windows-1252
        // has them all at other bytes.
        {"latin9 csv", AdisWithName(kLatin9), {"/ZEICHENSATZ=ISO-8859-15"}, "CSV", "€ŠšŽžŒœŸ"},
        {"latin9 text", AdisWithName(kLatin9), {"/ZEICHENSATZ=ISO-8859-15"}, "TEXT",
         "\x80\x8A\x9A\x8E\x9E\x8C\x9C\x9F"},
        {"latin9 html", AdisWithName(kLatin9), {"/ZEICHENSATZ=ISO-8859-15"}, "HTML",
         "\x80\x8A\x9A\x8E\x9E\x8C\x9C\x9F"},
        {"latin9 unchosen", AdisWithName(kLatin9), {}, "CSV", "¤¦¨´¸¼½¾"},
        // UTF-8 without a byte order mark is detected; an umlaut takes one column.
        {"utf-8 csv", AdisWithName(kJoerg), {}, "CSV", "Jörg"},
        {"utf-8 text", AdisWithName(kJoerg), {}, "TEXT", "J\xF6rg\r\n"},
        {"utf-8 json", AdisWithName(kJoerg), {}, "JSON", "\"kodierung\":\"utf-8-ohne-bom\""},
        {"utf-8 check", AdisWithName(kJoerg), {}, "PRUEFBERICHT", "UTF-8 (ohne Byte-Order-Mark)"},
        {"utf-8 html", AdisWithName(kMichal), {}, "HTML", "Micha&#322;\r\n"},
        {"utf-8 bom html", "\xEF\xBB\xBF" + AdisWithName(kMichal), {}, "HTML-KOMPAKT",
         "<td>Micha&#322;</td>"},
        {"utf-8 text lacking", AdisWithName(kMichal), {}, "TEXT", "Micha?\r\n"},
        {"utf-8 xls lacking", AdisWithName(kMichal), {}, "EXCEL", "Micha?"},
        // A Ctrl-Z ends the file: what follows it does not count.
        {"utf-8 before ctrl-z", AdisWithName(kJoerg) + "\x1A\xFC\xFC", {}, "CSV", "Jörg"},
        // A chosen code page wins over the detected one; a line of valid UTF-8 with characters
        // of several bytes is still read as UTF-8 (see the mixed files below).
        {"chosen 1252", AdisWithName(kJoerg), {"/ZEICHENSATZ=WINDOWS-1252"}, "PRUEFBERICHT",
         "Windows-1252, eingestellt"},
        {"chosen 1252 utf-8 line", AdisWithName(kJoerg), {"/ZEICHENSATZ=WINDOWS-1252"}, "CSV",
         "Jörg"},
        {"chosen utf-8", AdisWithName(kJoerg), {"/ZEICHENSATZ=utf-8"}, "CSV", "Jörg"},
        {"automatic", AdisWithName(kJoerg), {"/ZEICHENSATZ=WINDOWS-1252", "/ZEICHENSATZ=Automatisch"},
         "CSV", "Jörg"},
        // One byte that is no UTF-8 makes the file Windows-1252.
        {"not utf-8", AdisWithName(kJoerg) + "CN000100\xFC\r\n", {}, "PRUEFBERICHT",
         "<td>Windows-1252</td>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> report = Report(c.adis, c.kind, c.switches);
        ASSERT_TRUE(report) << output_;
        EXPECT_NE(report->find(c.expected), std::string::npos) << *report;
    }
}

// Two programs appended to one file: "Jörg" in UTF-8 and "Müller" in Windows-1252. Each kind
// reads each value line in its own code page, in a Windows-1252 file and in a UTF-8 one.
const std::string kMixed = kDefinition + "VN000100" + kJoerg + "\r\nVN000100M\xFCller    \r\nZN\r\n";
const std::string kMixedUtf8 = "\xEF\xBB\xBF" + kMixed;

TEST_F(CodePage, AMixedFileIsReadLineByLineInEachKind) {
    struct Case {
        std::string_view name;
        std::string adis;
        std::vector<std::string> switches;
        std::string_view kind;
        std::vector<std::string> expected;  // bytes that the report holds
    };
    const Case cases[] = {
        {"csv", kMixed, {}, "CSV", {"Normal,800001,Name,Jörg,Jörg,Jörg,", "Müller,Müller"}},
        {"csv utf-8 file", kMixedUtf8, {}, "CSV", {",Jörg,Jörg,Jörg,", ",Müller,Müller,Müller,"}},
        {"csv chosen 1250", kMixed, {"/ZEICHENSATZ=WINDOWS-1250"}, "CSV", {"Jörg", "Müller"}},
        {"text", kMixed, {}, "TEXT", {"J\xF6rg\r\n", "M\xFCller\r\n"}},
        {"text utf-8 file", kMixedUtf8, {}, "TEXT", {"J\xF6rg\r\n", "M\xFCller\r\n"}},
        {"html", kMixed, {}, "HTML", {"J\xF6rg\r\n", "M\xFCller\r\n"}},
        {"compact html", kMixed, {}, "HTML-KOMPAKT", {"<td>J\xF6rg</td>", "<td>M\xFCller</td>"}},
        {"compact html utf-8 file", kMixedUtf8, {}, "HTML-KOMPAKT",
         {"<td>J\xF6rg</td>", "<td>M\xFCller</td>"}},
        {"xls", kMixed, {}, "EXCEL", {"J\xF6rg", "M\xFCller"}},
        {"json", kMixed, {}, "JSON",
         {"\"kodierung\":\"windows-1252\"", "{\"zeile\":2,\"art\":\"werte\",\"kodierung\":\"utf-8\"",
          "{\"roh\":\"Jörg      \"", "{\"roh\":\"Müller    \""}},
        {"json utf-8 file", kMixedUtf8, {}, "JSON",
         {"\"kodierung\":\"utf-8\"",
          "{\"zeile\":3,\"art\":\"werte\",\"kodierung\":\"windows-1252\"",
          "{\"roh\":\"Jörg      \"", "{\"roh\":\"Müller    \""}},
        {"check", kMixed, {}, "PRUEFBERICHT",
         {"<td>Windows-1252</td>", "Die Berichte lesen diese Zeile in UTF-8"}},
        {"check utf-8 file", kMixedUtf8, {}, "PRUEFBERICHT",
         {"UTF-8 (mit Byte-Order-Mark)", "Die Berichte lesen diese Zeile in Windows-1252.",
          "<code>VN000100Müller    </code>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> report = Report(c.adis, c.kind, c.switches);
        ASSERT_TRUE(report) << output_;
        for (const std::string& expected : c.expected) {
            EXPECT_NE(report->find(expected), std::string::npos) << expected << "\n" << *report;
        }
        if (c.kind != "PRUEFBERICHT") {  // which explains what the other code page would show
            EXPECT_EQ(report->find("Ã"), std::string::npos) << *report;
            EXPECT_EQ(report->find("\xEF\xBF\xBD"), std::string::npos) << *report;
        }
    }
}

TEST_F(CodePage, JsonOfEachCodePageGivesTheSameBytesBack) {
    struct Case {
        std::string_view name;
        std::string adis;
        std::vector<std::string> switches;
    };
    const Case cases[] = {
        {"utf-8 without byte order mark", "\r\n" + AdisWithName(kJoerg), {}},
        {"windows-1250", AdisWithName(kLodz1250), {"/ZEICHENSATZ=WINDOWS-1250"}},
        {"iso-8859-15", AdisWithName(kLatin9), {"/ZEICHENSATZ=ISO-8859-15"}},
        {"a utf-8 line in windows-1252", kMixed, {}},
        {"a windows-1252 line in utf-8", kMixedUtf8, {}},
        {"a utf-8 line in windows-1250", kMixed, {"/ZEICHENSATZ=WINDOWS-1250"}},
        {"a utf-8 line laid out from its values", kMixed + "VN000100Gr\xC3\xBC\xC3\x9F" "e     \r\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Report(c.adis, "JSON", c.switches)) << output_;
        const std::string json = dir_.File("tiere.json");
        fs::rename(dir_.File("bericht.out"), json);
        std::string output;
        ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + json,
                               "/OUTFILE=" + dir_.File("zurueck.ads"), "/OUTPUT=ADIS"},
                              output, program_ + "hofblick"),
                  0)
            << output;
        EXPECT_EQ(ReadBytes(dir_.File("zurueck.ads")), c.adis);
    }
}

TEST_F(CodePage, AnUnknownCodePageEndsTheRunWithItsLine) {
    for (const char* value : {"LATIN9", "", "WINDOWS-1251"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(Report(AdisWithName(kJoerg), "TEXT", {std::string("/ZEICHENSATZ=") + value}));
        EXPECT_EQ(exitCode_, 1);
        EXPECT_EQ(output_, "Unbekannter Zeichensatz »" + std::string(value) +
                               "«.\rErlaubt sind /ZEICHENSATZ=WINDOWS-1252, ISO-8859-15, "
                               "WINDOWS-1250, UTF-8 und AUTOMATISCH.\n");
        EXPECT_FALSE(fs::exists(dir_.File("bericht.out")));
    }
}

TEST_F(CodePage, AFolderRunReadsEachFileInTheChosenCodePage) {
    fs::create_directory(dir_.File("ein"));
    fs::create_directory(dir_.File("aus"));
    WriteBytes(dir_.File("ein/a.ads"), AdisWithName(kLodz1250));
    WriteBytes(dir_.File("ein/b.ads"), AdisWithName(kLodz1250));
    std::string output;
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir_.File("ein"), "/OUTFILE=" + dir_.File("aus"),
                           "/OUTPUT=CSV", "/ZEICHENSATZ=WINDOWS-1250"},
                          output, program_ + "hofblick"),
              0)
        << output;
    for (const char* name : {"aus/a.csv", "aus/b.csv"}) {
        EXPECT_NE(ReadBytes(dir_.File(name)).find("Łódź"), std::string::npos) << name;
    }
}

TEST_F(CodePage, TheCheckReportNamesTheLinesOfAnotherCodePage) {
    const std::string mixed = kDefinition + "VN000100" + kJoerg + "\r\nVN000100M\xFCller    \r\n" +
                              "CN000100Gr\xC3\xBC\xC3\x9F" "e\r\nZN\r\n";
    const std::optional<std::string> page = Report(mixed, "PRUEFBERICHT");
    ASSERT_TRUE(page) << output_;
    EXPECT_NE(page->find("Zeile in einem anderen Zeichensatz"), std::string::npos);
    EXPECT_NE(page->find("Die Zeile ist in UTF-8 geschrieben, die übrige Datei in Windows-1252. "
                         "Die Berichte lesen diese Zeile in UTF-8: »ö« erscheint dort so, nicht "
                         "als »Ã¶«."),
              std::string::npos)
        << *page;

    struct Case {
        std::string_view name;
        std::string bytes;
        std::optional<TextEncoding> codePage;
        std::vector<std::uint32_t> lines;     // of the findings
        std::vector<std::uint32_t> columns;
    };
    const ElementDictionary dictionary = ReadElementDictionary(program_);
    const AdedFacts aded = ReadAdedFacts(program_);
    const Case cases[] = {
        {"utf-8 lines in windows-1252", mixed, std::nullopt, {2, 4}, {10, 11}},
        {"a windows-1252 line in utf-8", "\xEF\xBB\xBF" + mixed, std::nullopt, {3}, {10}},
        {"chosen utf-8", mixed, TextEncoding::Utf8, {3}, {10}},
        {"chosen windows-1250", mixed, TextEncoding::Windows1250, {2, 4}, {10, 11}},
        {"one code page", AdisWithName(kLodz1250), std::nullopt, {}, {}},
        {"utf-8 throughout", AdisWithName(kJoerg), std::nullopt, {}, {}},
        {"a bad line", kDefinition + "X\xC3\xB6\r\nVN000100M\xFCller    \r\n", std::nullopt, {2},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileCheck check =
            CheckAdisBytes(InputBytes::FromString(c.bytes), dictionary, aded, nullptr, c.codePage);
        std::vector<std::uint32_t> lines;
        std::vector<std::uint32_t> columns;
        for (const Finding& f :
             check.findings[static_cast<std::size_t>(FindingKind::OtherCodePage)]) {
            lines.push_back(f.line);
            columns.push_back(f.column);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(columns, c.columns);
    }
}

// German Windows-1252 text practically never forms UTF-8 sequences: the example files and
// generated files of several seeds are all detected as Windows-1252, and the same files in UTF-8
// as UTF-8.
TEST(CodePageDetection, GermanWindows1252FilesAreNotTakenForUtf8) {
    TempDir dir;
    std::vector<std::string> files;
    for (const char* example : {"milchleistung.ads", "bestand.ads", "besamung.vit"}) {
        files.push_back(SourcePath(std::string("data/examples/") + example));
    }
    for (int seed = 1; seed <= 8; ++seed) {
        const std::string file = dir.File("erzeugt" + std::to_string(seed) + ".ads");
        ASSERT_EQ(std::system(("'" + std::string(HOFBLICK_MAKE_ADIS) + "' 0.5 '" + file + "' " +
                               std::to_string(seed) + " '" + SourcePath("data/Elemente.dat") +
                               "' >/dev/null")
                                  .c_str()),
                  0);
        files.push_back(file);
    }
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string bytes = ReadBytes(file);
        ASSERT_FALSE(IsAscii(bytes)) << "the file has umlauts";
        EXPECT_EQ(DetectTextEncoding(bytes), TextEncoding::Windows1252);
        EXPECT_EQ(DetectTextEncoding(DecodeWindows1252(bytes)), TextEncoding::Utf8);
    }
}

}  // namespace hofblick

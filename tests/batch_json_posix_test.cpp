// The built program writing ADIS files from JSON documents (/OUTPUT=ADIS) as a user runs it: over
// a folder or a pattern of documents, and with hostile documents (nested without end, holding
// texts of hundreds of megabytes, contradicting themselves) under a limit of its address space.
// Each bad document ends with the German message and exit 1, leaves no file, and a run over many
// documents goes on with the next.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/system_errors.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

// The program run with `arguments`, its address space limited to `addressSpace` bytes (0: no
// limit).
ProgramRun RunProgram(const std::vector<std::string>& arguments, const TempDir& dir,
                      rlim_t addressSpace = 0) {
    const std::string outputFile = dir.File("ausgabe.txt");
    const pid_t child = ::fork();
    if (child == 0) {
        if (addressSpace != 0) {
            const rlimit limit{addressSpace, addressSpace};
            if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
        }
        if (std::freopen(outputFile.c_str(), "w", stdout) == nullptr) ::_exit(126);
        if (::dup2(::fileno(stdout), 2) < 0) ::_exit(126);
        std::vector<char*> argv{const_cast<char*>(HOFBLICK_EXE)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(HOFBLICK_EXE, argv.data());
        ::_exit(127);
    }
    ProgramRun run;
    int status = 0;
    if (::waitpid(child, &status, 0) == child) {
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.output = ReadBytes(outputFile);
    fs::remove(outputFile);
    return run;
}

ProgramRun ConvertToAdis(const std::string& input, const std::string& output, const TempDir& dir,
                         rlim_t addressSpace = 0) {
    return RunProgram({"/BATCH", "/INFILE=" + input, "/OUTFILE=" + output, "/OUTPUT=ADIS"}, dir,
                      addressSpace);
}

const std::string kMessageStart = "Die JSON-Datei kann nicht als ADIS-Datei geschrieben werden.\r";

// A document of one comment line with the text `text`.
std::string CommentDocument(std::string_view text) {
    return "{\"format\":\"hofblick-adis\",\"version\":1,\"zeilen\":[{\"art\":\"kommentar\","
           "\"text\":\"" +
           std::string(text) + "\"}]}";
}

// A document of `lines` (JSON objects separated by commas).
std::string Document(std::string_view lines) {
    return R"({"format":"hofblick-adis","version":1,"kodierung":"windows-1252","zeilen":[)" +
           std::string(lines) + "]}";
}

// The definition of entity 1: element 2, 4 digits with 1 decimal; element 3, a text of 3.
constexpr std::string_view kDefinitionText =
    "DN00000100000002041"
    "00000003030";
const std::string kDefinition =
    R"({"art":"definition","status":"N","entitaet":1,"text":")" + std::string(kDefinitionText) +
    R"(","felder":[{"element":2,"laenge":4,"nachkommastellen":1,"typ":"zahl"},)"
    R"({"element":3,"laenge":3,"nachkommastellen":0,"typ":"text"}]})";

// A value line of entity 1 from its values.
std::string ValuesOfEntity1(std::string_view values) {
    return R"({"art":"werte","status":"N","entitaet":1,"werte":[)" + std::string(values) + "]}";
}

// Address space limits make no sense where a sanitizer reserves its shadow memory.
bool SanitizerBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace

// A folder of documents: the ".json" files are converted, the ADIS files beside them are left.
TEST(BatchJson, AFolderGivesItsJsonDocuments) {
    const TempDir dir;
    fs::create_directory(dir.File("ein"));
    fs::create_directory(dir.File("aus"));
    WriteBytes(dir.File("ein/a.json"), CommentDocument("CN a"));
    WriteBytes(dir.File("ein/B.JSON"), CommentDocument("CN b"));
    WriteBytes(dir.File("ein/c.ads"), "CN c\r\n");
    WriteBytes(dir.File("ein/d.vit"), "CN d\r\n");
    const ProgramRun run = ConvertToAdis(dir.File("ein"), dir.File("aus"), dir);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "2 von 2 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n");
    EXPECT_EQ(ReadBytes(dir.File("aus/a.ads")), "CN a\r\n");
    EXPECT_EQ(ReadBytes(dir.File("aus/B.ads")), "CN b\r\n");
    EXPECT_EQ(fs::exists(dir.File("aus/c.ads")), false);
}

// A document that cannot be opened is named as a JSON file, with the system's reason; nothing is
// written.
TEST(BatchJson, ADocumentThatCannotBeOpenedIsNamedWithTheReason) {
    const TempDir dir;
    const std::string input = dir.File("gesperrt.json");
    ASSERT_TRUE(MakeUnopenableFile(input));
    const ProgramRun run = ConvertToAdis(input, dir.File("herde.ads"), dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "Die JSON-Datei \"" + input + "\" kann nicht gelesen werden. " +
                              GermanSystemReason(EACCES) + "\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"gesperrt.json"});
}

// A document nested 60,000 levels deep in a value that the writer ignores fails alone, naming
// where it nests too deep; the other documents of a pattern run are converted.
TEST(BatchJson, ADeepDocumentFailsAloneInAPatternRun) {
    const TempDir dir;
    fs::create_directory(dir.File("aus"));
    WriteBytes(dir.File("a.json"), "{\"x\":" + std::string(60000, '[') + std::string(60000, ']') +
                                       ",\"zeilen\":[{\"art\":\"kommentar\",\"text\":\"CN\"}]}");
    WriteBytes(dir.File("b.json"), CommentDocument("CN b"));
    const ProgramRun run = ConvertToAdis(dir.File("*.json"), dir.File("aus"), dir);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, dir.File("a.json") + ": " + kMessageStart +
                              "JSON-Zeile 1, Spalte 70: Listen und Objekte sind tiefer als 64 "
                              "Ebenen ineinander verschachtelt.\n"
                              "1 von 2 ADIS-Dateien umgewandelt, 1 fehlgeschlagen.\n");
    EXPECT_EQ(ReadBytes(dir.File("aus/b.ads")), "CN b\r\n");
    EXPECT_EQ(fs::exists(dir.File("aus/a.ads")), false);
}

// A string of 160 MB, as a line's text, as an ignored value or as a key, is refused while it is
// read: with 200 MiB of room beside the document, the program ends with the message on the
// length, not out of memory or with a crash.
TEST(BatchJson, AHugeStringIsRefusedAsItIsRead) {
    if (SanitizerBuild()) GTEST_SKIP() << "a sanitizer build cannot run under an address limit";
    const std::string huge(160u << 20, 'x');
    const struct {
        const char* name;
        std::string json;
    } cases[] = {
        {"text", CommentDocument("C" + huge)},
        {"ignored value", "{\"beschreibung\":\"" + huge + "\"," + CommentDocument("CN").substr(1)},
        {"key", "{\"" + huge + "\":1," + CommentDocument("CN").substr(1)},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File("gross.json"), c.json);
        const ProgramRun run = ConvertToAdis(dir.File("gross.json"), dir.File("gross.ads"), dir,
                                             static_cast<rlim_t>(c.json.size() + (200u << 20)));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.output.starts_with(kMessageStart + "JSON-Zeile 1, Spalte ")) << run.output;
        EXPECT_TRUE(run.output.ends_with(
            ": Der Text ist länger, als eine ADIS-Zeile sein kann (16 MiB).\n"))
            << run.output;
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"gross.json"});
    }
}

// A document that needs more memory than there is ends with the message on memory.
TEST(BatchJson, LackOfMemoryGivesItsMessage) {
    if (SanitizerBuild()) GTEST_SKIP() << "a sanitizer build cannot run under an address limit";
    const TempDir dir;
    const std::string json = CommentDocument("C" + std::string(40u << 20, 'x'));
    WriteBytes(dir.File("lang.json"), json);
    const ProgramRun run = ConvertToAdis(dir.File("lang.json"), dir.File("lang.ads"), dir,
                                         static_cast<rlim_t>(json.size() + (40u << 20)));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, std::string(kMsgOutOfMemory) + "\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"lang.json"});
}

// A document that contradicts itself, or that no ADIS file can stand for, is refused naming the
// place and the field, and leaves no file.
TEST(BatchJson, ADocumentThatContradictsItselfIsRefused) {
    const std::string definition = std::string(kDefinitionText);
    const struct {
        std::string json;
        const char* message;  // after the first line
    } cases[] = {
        {Document(R"({"art":"definition","status":"N","entitaet":2,"text":")" + definition +
                  R"("}")"),
         "JSON-Zeile 1, Spalte 121, Feld /zeilen/0/entitaet: Die Entität 000002 widerspricht dem "
         "Text der Zeile, der die Entität 000001 nennt."},
        {Document(R"({"art":"definition","status":"S","text":")" + definition + R"("}")"),
         "JSON-Zeile 1, Spalte 108, Feld /zeilen/0/status: Der Status S widerspricht dem Text "
         "der Zeile, der den Status „N“ hat."},
        {Document(R"({"art":"werte","text":")" + definition + R"("}")"),
         "JSON-Zeile 1, Spalte 130, Feld /zeilen/0/text: Eine Zeile der Art \"werte\" muss "
         "mit „V“ beginnen."},
        {Document(R"({"art":"definition","text":")" + definition +
                  R"(","felder":[{"element":2,"laenge":5,"nachkommastellen":1}]}")"),
         "JSON-Zeile 1, Spalte 193, Feld /zeilen/0/felder: Die Liste nennt 1 Feld, der Text "
         "der Zeile 2 Felder."},
        {Document(R"({"art":"definition","text":")" + definition +
                  R"(","felder":[{"element":2,"laenge":4,"nachkommastellen":1},)"
                  R"({"element":3,"laenge":3,"nachkommastellen":1}]}")"),
         "JSON-Zeile 1, Spalte 193, Feld /zeilen/0/felder/1: Das Feld (Element 000003, Länge "
         "3, Nachkommastellen 1) widerspricht dem Text der Zeile (Element 000003, Länge 3, "
         "Nachkommastellen 0)."},
        {Document(kDefinition + R"(,{"art":"werte","entitaet":2,"text":"VN000001123abc"})"),
         "JSON-Zeile 1, Spalte 319, Feld /zeilen/1/entitaet: Die Entität 000002 widerspricht "
         "dem Text der Zeile, der die Entität 000001 nennt."},
        {Document(""), "JSON-Zeile 1, Spalte 77, Feld /zeilen: Die Liste enthält keine Zeile."},
        {R"({"format":"anders","zeilen":[{"art":"kommentar","text":"CN"}]})",
         "JSON-Zeile 1, Spalte 19, Feld /format: Erwartet wird \"hofblick-adis\"."},
        {R"({"format":"hofblick-adis","version":2,"zeilen":[{"art":"kommentar","text":"CN"}]})",
         "JSON-Zeile 1, Spalte 38, Feld /version: Erwartet wird die Version 1; eine andere "
         "kennt dieses Programm nicht."},
        {R"({"version":"1","zeilen":[{"art":"kommentar","text":"CN"}]})",
         "JSON-Zeile 1, Spalte 15, Feld /version: Erwartet wird die Version 1; eine andere "
         "kennt dieses Programm nicht."},
        {R"({"version":{},"zeilen":[{"art":"kommentar","text":"CN"}]})",
         "JSON-Zeile 1, Spalte 13, Feld /version: Erwartet wird die Version 1; eine andere "
         "kennt dieses Programm nicht."},
        {R"({"kodierung":"utf-8","kodierung":"utf-8","zeilen":[{"art":"kommentar","text":"CN"}]})",
         "JSON-Zeile 1, Spalte 33, Feld /kodierung: Das Feld steht zweimal in seinem Objekt."},
        {Document(R"({"art":"kommentar","text":"CN","text":"CS"})"),
         "JSON-Zeile 1, Spalte 113, Feld /zeilen/0/text: Das Feld steht zweimal in seinem "
         "Objekt."},
        {Document(R"({"art":"kommentar","text":"CN","text_hex":"434E"})"),
         "JSON-Zeile 1, Spalte 124, Feld /zeilen/0/text_hex: Neben \"text\" darf \"text_hex\" "
         "nicht stehen."},
        {Document(R"({"art":"kommentar","text":"CN \udc00"})"),
         "JSON-Zeile 1, Spalte 113: Ein Surrogat (\\uD800 bis \\uDFFF) ohne sein "
         "Gegenstück ist kein Zeichen."},
        {Document(R"({"art":"kommentar","text":"CN \ud800"})"),
         "JSON-Zeile 1, Spalte 106: Ein Surrogat (\\uD800 bis \\uDFFF) ohne sein "
         "Gegenstück ist kein Zeichen."},
        {Document(R"({"art":"kommentar","text":["CN"]})"),
         "JSON-Zeile 1, Spalte 103, Feld /zeilen/0/text: Der Wert muss ein Text sein."},
        {Document(kDefinition + "," + ValuesOfEntity1(R"({"wert":1e999999999999})")),
         "JSON-Zeile 1, Spalte 350: Die Zahl hat mehr Stellen, als ein Feld einer ADIS-Datei "
         "fassen kann."},
        {Document(kDefinition + "," + ValuesOfEntity1(R"({"wert":2.5e-1})")),
         "JSON-Zeile 1, Spalte 356, Feld /zeilen/1/werte/0/wert: Die Zahl 2.5e-1 hat mehr "
         "Nachkommastellen, als das Feld von Element 000002 hat (1)."},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        WriteBytes(dir.File("in.json"), c.json);
        const ProgramRun run = ConvertToAdis(dir.File("in.json"), dir.File("out.ads"), dir);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.output, kMessageStart + c.message + "\n");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.json"});
    }
}

// What converts exactly is written: numbers with an exponent or with zeros after the point, and
// a preamble before "kodierung" (after the byte order mark, where it stands in the file).
TEST(BatchJson, WritesWhatConvertsExactly) {
    const auto Number = [](std::string_view number) {
        return ValuesOfEntity1(R"({"wert":)" + std::string(number) + "}");
    };
    const struct {
        std::string json;
        std::string adis;
    } cases[] = {
        {Document(kDefinition + "," + Number("1e1") + "," + Number("1.5E+1") + "," +
                  Number("5E-1") + "," + Number("-1.20e1") + "," + Number("-0.0e-7")),
         std::string(kDefinitionText) +
             "\r\nVN0000010100   \r\nVN0000010150   \r\nVN0000010005   \r\n"
             "VN000001-120   \r\nVN0000010000   \r\n"},
        {R"({"zeilen":[{"art":"definition","status":"N","entitaet":1e0,"felder":[)"
         R"({"element":2.0,"laenge":0.4e1,"nachkommastellen":1}]},)"
         R"({"art":"werte","status":"N","entitaet":10e-1,"werte":[{"wert":0e99}]}]})",
         "DN00000100000002041\r\nVN0000010000\r\n"},
        {R"({"vorspann":"\r\n","kodierung":"utf-8","zeilen":[{"art":"kommentar","text":"CN ä"}]})",
         "\xEF\xBB\xBF\r\nCN \xC3\xA4\r\n"},
    };
    const TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        WriteBytes(dir.File("in.json"), c.json);
        const ProgramRun run = ConvertToAdis(dir.File("in.json"), dir.File("out.ads"), dir);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadBytes(dir.File("out.ads")), c.adis);
        fs::remove(dir.File("out.ads"));
    }
}

}  // namespace hofblick

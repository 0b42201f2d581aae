// The built program writing ADIS files from JSON documents (/OUTPUT=ADIS) as a user runs it: over
// a folder or a pattern of documents, and with hostile documents (nested without end, holding
// texts of hundreds of megabytes, contradicting themselves) under a limit of its address space.
// Each bad document ends with the German message and exit 1, leaves no file, and a run over many
// documents goes on with the next.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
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
                              "JSON-Zeile 1, Spalte 69: Listen und Objekte sind tiefer als 64 "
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
        const ProgramRun run =
            ConvertToAdis(dir.File("gross.json"), dir.File("gross.ads"), dir,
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

}  // namespace hofblick

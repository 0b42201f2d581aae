// Output files on every system: whole or nothing for regular targets, long names, folders
// refused, positioned access; and scratch files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/error.h"
#include "platform/output_file.h"
#include "platform/scratch_file.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

using Temporary = OutputFile::Temporary;

}  // namespace

// Every writer words an output that cannot be made or written alike.
TEST(OutputFile, AnOutputErrorIsWordedOnce) {
    const struct {
        ErrorCode code;
        const char* reason;
        const char* message;
    } cases[] = {
        {ErrorCode::OutputNotCreated, "Zugriff verweigert.",
         "Datei \"a.txt\" kann nicht erstellt werden. Zugriff verweigert."},
        {ErrorCode::OutputNotWritten, "Der Datenträger ist voll.",
         "Datei \"a.txt\" kann nicht geschrieben werden. Der Datenträger ist voll."},
        {ErrorCode::OutputNotWritten, "", "Datei \"a.txt\" kann nicht geschrieben werden."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputErrorMessage("a.txt", c.code, c.reason), c.message) << c.message;
    }
}

TEST(OutputFile, AFailureOrAnAbandonedFileLeavesTheTargetAsItWas) {
    for (const Temporary temporary : {Temporary::Unnamed, Temporary::Named}) {
        TempDir dir;
        const std::string path = dir.File("bericht.txt");
        WriteBytes(path, "alt");
        {
            OutputFile file(path, temporary);
            file.Write(std::string(3u << 20, 'x'));
        }
        EXPECT_EQ(ErrorOf([&] {
                      OutputFile file(path, temporary);
                      file.Write("neu");
                      file.SetCommitCheck(
                          [] { throw ConversionError(ErrorCode::Unexpected, "geprüft"); });
                      file.Commit();
                  }),
                  "geprüft");
        EXPECT_EQ(ReadBytes(path), "alt");
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
    }
}

// Names up to the longest a folder allows, whose temporary names must fit as well.
TEST(OutputFile, LongNamesUpToTheLimitAreWritten) {
    for (const Temporary temporary : {Temporary::Unnamed, Temporary::Named}) {
        for (const std::size_t length : {247u, 248u, 250u, 255u}) {
            for (const bool exists : {false, true}) {
                SCOPED_TRACE(std::to_string(length) + (exists ? " replaced" : " new") +
                             (temporary == Temporary::Named ? ", named" : ", unnamed"));
                TempDir dir;
                // A character of two bytes where a shortened temporary name may be cut.
                const std::string name = std::string(length - 6, 'k') + "ü.ads";
                ASSERT_EQ(name.size(), length);
                if (exists) WriteBytes(dir.File(name), "alt");
                OutputFile file(dir.File(name), temporary);
                file.Write("neu");
                file.Commit();
                EXPECT_EQ(ReadBytes(dir.File(name)), "neu");
                EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
            }
        }
    }
}

TEST(OutputFile, FoldersAreRefused) {
    TempDir dir;
    fs::create_directory(dir.File("ordner"));
    for (const std::string& path : {dir.File("ordner"), dir.File("ordner/"), dir.File("neu/"),
                                    dir.File("ordner/."), dir.File("ordner/..")}) {
        EXPECT_EQ(ErrorOf([&] { OutputFile file(path); }),
                  "Datei \"" + path +
                      "\" kann nicht erstellt werden. Der Name bezeichnet einen "
                      "Ordner.")
            << path;
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ordner"});
    EXPECT_TRUE(fs::is_empty(dir.File("ordner")));
}

// With positioned access bytes may be written anywhere, before or beyond the end, and read back
// before the commit; a library that writes by name reaches the same file through ReopenPath.
TEST(OutputFile, PositionedAccessWritesAnywhereAndReadsBack) {
    for (const Temporary temporary :
         {Temporary::Unnamed, Temporary::Named, Temporary::Reopenable}) {
        TempDir dir;
        const std::string path = dir.File("mappe.bin");
        WriteBytes(path, "alt");
        OutputFile file(path, temporary, OutputFile::Access::Positioned);
        file.Write("hallo");
        file.WriteAt(0, "H");
        file.WriteAt(8, "!");
        file.Write("?");
        char back[16] = {};
        EXPECT_EQ(file.ReadAt(0, back, sizeof back), 10u);
        EXPECT_EQ(std::string(back, 10), std::string("Hallo\0\0\0!?", 10));
        if (temporary == Temporary::Reopenable) {
            const std::string reopen = file.ReopenPath();
            ASSERT_FALSE(reopen.empty());
            std::FILE* library = std::fopen(reopen.c_str(), "r+b");
            ASSERT_NE(library, nullptr);
            std::fseek(library, 10, SEEK_SET);
            std::fputs("+Bibliothek", library);
            std::fclose(library);
        } else {
            EXPECT_EQ(file.ReopenPath(), "");
        }
        EXPECT_EQ(ReadBytes(path), "alt") << "nothing before the commit";
        file.Commit();
        EXPECT_EQ(ReadBytes(path), std::string("Hallo\0\0\0!?", 10) +
                                       (temporary == Temporary::Reopenable ? "+Bibliothek" : ""));
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"mappe.bin"});
    }
}

// The size is what the file holds: bytes still buffered, a gap before a byte written beyond the
// end, and what a library wrote by name further on, which this object never saw.
TEST(OutputFile, SizeIsWhatTheFileHolds) {
    for (const Temporary temporary :
         {Temporary::Unnamed, Temporary::Named, Temporary::Reopenable}) {
        SCOPED_TRACE(static_cast<int>(temporary));
        TempDir dir;
        OutputFile file(dir.File("mappe.bin"), temporary, OutputFile::Access::Positioned);
        EXPECT_EQ(file.Size(), 0u);
        file.Write("hallo");
        EXPECT_EQ(file.Size(), 5u);
        file.WriteAt(8, "!");
        EXPECT_EQ(file.Size(), 9u);
        file.WriteAt(0, "H");
        EXPECT_EQ(file.Size(), 9u);
        const std::string byName =
            temporary == Temporary::Named ? file.TemporaryPath() : file.ReopenPath();
        if (!byName.empty()) {
            std::FILE* library = std::fopen(byName.c_str(), "r+b");
            ASSERT_NE(library, nullptr);
            std::fseek(library, 20, SEEK_SET);
            std::fputs("+", library);
            std::fclose(library);
            EXPECT_EQ(file.Size(), 21u);
        }
    }
    TempDir dir;
    OutputFile sequential(dir.File("bericht.txt"));
    sequential.Write("abc");
    EXPECT_EQ(sequential.Size(), 3u);
}

TEST(ScratchFile, SizeIsWhatTheFileHolds) {
    ScratchFile scratch("bericht.xlsx");
    EXPECT_EQ(scratch.Size(), 0u);
    scratch.WriteAt(4, "welt");
    EXPECT_EQ(scratch.Size(), 8u);
    if (const std::optional<std::string> reopen = scratch.ReopenPath()) {
        std::FILE* library = std::fopen(reopen->c_str(), "r+b");
        ASSERT_NE(library, nullptr);
        std::fseek(library, 10, SEEK_SET);
        std::fputs("+", library);
        std::fclose(library);
        EXPECT_EQ(scratch.Size(), 11u);
    }
}

// A scratch file keeps bytes at any offset, and a stream over it reads back what it was given.
TEST(ScratchFile, KeepsBytesAndStreamsThem) {
    ScratchFile scratch("bericht.xlsx");
    EXPECT_FALSE(scratch.Folder().empty());
    scratch.WriteAt(4, "welt");
    scratch.WriteAt(0, "hallo");  // over the first byte of "welt"
    char back[16] = {};
    EXPECT_EQ(scratch.ReadAt(0, back, sizeof back), 8u);
    EXPECT_EQ(std::string(back, 8), "halloelt");

    const auto failure = std::make_shared<DeferredFailure>();
    std::FILE* stream = OpenScratchStream("bericht.xlsx", failure);
    ASSERT_NE(stream, nullptr);
    std::fputs("Zeile eins\n", stream);
    std::fflush(stream);
    std::rewind(stream);
    char line[32] = {};
    ASSERT_NE(std::fgets(line, sizeof line, stream), nullptr);
    EXPECT_STREQ(line, "Zeile eins\n");
    std::fclose(stream);
    EXPECT_FALSE(failure->Failed());
}

}  // namespace hofblick

// Output files on every system: whole or nothing for regular targets, long names, folders
// refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "platform/output_file.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

using Temporary = OutputFile::Temporary;

}  // namespace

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
                      file.SetCommitCheck([] { throw ConversionError(ErrorCode::Unexpected, "geprüft"); });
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

}  // namespace hofblick

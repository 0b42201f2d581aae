// File names: the look-up in any letter case, existence, folders, and one file by any path.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/file_names.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

TEST(FileNames, FindsAFileInAnyLetterCase) {
    TempDir dir;
    WriteBytes(dir.File("Elemente.dat"), "x");
    // With the exact spelling, the result is the folder and the name joined, so Folder() must
    // already end with a delimiter.
    EXPECT_EQ(FindFileIgnoringCase(dir.Folder(), "Elemente.dat"), dir.Folder() + "Elemente.dat");
    // Only existence is checked, because a file system that ignores letter case can open the file
    // under either spelling.
    EXPECT_TRUE(FileExists(FindFileIgnoringCase(dir.Folder(), "elemente.dat")));
    // A name that isn't found comes back as asked for, not as an empty string.
    EXPECT_EQ(FindFileIgnoringCase(dir.Folder(), "fehlt.dat"), dir.Folder() + "fehlt.dat");
}

TEST(FileNames, FilesAndFoldersWithUmlautsAndSpaces) {
    TempDir dir;
    const std::string file = dir.File("Kühe und Kälber.ads");
    const std::string folder = dir.File("Ställe 2024");
    WriteBytes(file, "x");
    fs::create_directory(PathOf(folder));
    EXPECT_EQ(ReadBytes(file), "x");
    // The vectors are compared in order, so this also needs a fixed order from Names() and no
    // further entry in the folder.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"Kühe und Kälber.ads", "Ställe 2024"}));
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(IsFolder(file));
    EXPECT_TRUE(IsFolder(folder));
    // FileExists is false for a folder, so it can't tell whether a name is still free.
    EXPECT_FALSE(FileExists(folder));
    EXPECT_FALSE(FileExists(dir.File("Kuhe und Kalber.ads")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(IsFolder(""));
}

TEST(FileNames, TheSameFileByAnyPath) {
    TempDir dir;
    WriteBytes(dir.File("a.ads"), "x");
    WriteBytes(dir.File("b.ads"), "x");
    // POSIX systems resolve "sub/.." through the real folder, so "sub" must exist for the path
    // below.
    fs::create_directory(dir.path() / "sub");
    const std::string a = dir.File("a.ads");
    EXPECT_TRUE(SameFile(a, a));
    EXPECT_TRUE(SameFile(a, dir.Folder() + "sub/../a.ads"));
    EXPECT_TRUE(SameFile(a, dir.Folder() + "./a.ads"));
    EXPECT_FALSE(SameFile(a, dir.File("b.ads"))) << "same bytes, another file";
    EXPECT_FALSE(SameFile(a, dir.File("fehlt.ads")));
    // Equal text isn't enough: without an existing file there is nothing to be the same.
    EXPECT_FALSE(SameFile(dir.File("fehlt.ads"), dir.File("fehlt.ads")));
}

TEST(FileNames, TheFileNameStartsAfterTheLastDelimiter) {
    EXPECT_EQ(FileNameStart("bericht.txt"), 0u);
    EXPECT_EQ(FileNameStart("daten/bericht.txt"), 6u);
    // "/daten.alt/" takes up indexes 0 to 10, so the name starts at 11.
    EXPECT_EQ(FileNameStart("/daten.alt/bericht"), 11u);
    EXPECT_TRUE(IsPathDelimiter('/'));
    EXPECT_FALSE(IsPathDelimiter('.'));
}

// Where the window remembers the folder of a file and names the folder of a report.
TEST(FileNames, TheFolderOfAPathKeepsOnlyTheRootsDelimiter) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/daten/herde.ads", "/daten"},
        {"/daten/alt/", "/daten/alt"},
        {"/herde.ads", "/"},
        {"herde.ads", ""},
        {"daten/herde.ads", "daten"},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
}

}  // namespace hofblick

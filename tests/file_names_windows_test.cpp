// File names on Windows: backslashes and drives, letter case, and names the ANSI code page lacks.
#include <gtest/gtest.h>

#include "platform/file_names.h"
#include "report/biff_writer.h"
#include "tests/test_support.h"

namespace hofblick {

TEST(FileNames, BackslashesAndDrivesSeparateTheFileName) {
    struct Case {
        const char* path;
        std::size_t start;
    };
    const Case cases[] = {
        {"C:\\Daten\\bericht.txt", 9}, {"C:bericht.txt", 2},       {"\\\\server\\freigabe\\b", 18},
        {"C:\\Daten/Kühe.ads", 9},     {"Daten.alt\\bericht", 10},
    };
    for (const Case& c : cases) EXPECT_EQ(FileNameStart(c.path), c.start) << c.path;
    EXPECT_TRUE(IsPathDelimiter('\\'));
    // The extension of an Excel report is that of the file, not of a folder on its path.
    EXPECT_EQ(WithXlsExtension("C:\\Daten.alt\\bericht"), "C:\\Daten.alt\\bericht.XLS");
    EXPECT_EQ(WithXlsExtension("C:\\Daten\\bericht.txt"), "C:\\Daten\\bericht.XLS");
}

TEST(FileNames, TheSameFileInAnyLetterCaseAndWithBackslashes) {
    TempDir dir;
    WriteBytes(dir.File("Bericht.txt"), "x");
    EXPECT_TRUE(SameFile(dir.File("Bericht.txt"), dir.File("BERICHT.TXT")));
    EXPECT_TRUE(SameFile(dir.File("Bericht.txt"), dir.Folder() + ".\\bericht.txt"));
}

TEST(FileNames, NamesOutsideTheAnsiCodePage) {
    TempDir dir;
    // Greek, Polish and a character beyond the Basic Multilingual Plane: no ANSI code page has
    // them all, so only the wide-character calls can open these.
    for (const std::string name : {"Ωmega.ads", "Łąka.ads", "Kuh 🐄.ads"}) {
        WriteBytes(dir.File(name), "x");
        EXPECT_TRUE(FileExists(dir.File(name))) << name;
        EXPECT_EQ(FindFileIgnoringCase(dir.Folder(), name), dir.Folder() + name) << name;
    }
    EXPECT_EQ(dir.Names().size(), 3u);
}

}  // namespace hofblick

// Output files on Windows: attributes of a replaced file, read-only targets, devices, and names
// that only the wide-character calls can create.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>

#include "platform/output_file.h"
#include "platform/windows_support.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

DWORD AttributesOf(const std::string& path) {
    return ::GetFileAttributesW(WideOf(path).c_str());
}

}  // namespace

TEST(OutputFile, AReplacedFileKeepsItsAttributes) {
    TempDir dir;
    const std::string path = dir.File("bericht.txt");
    WriteBytes(path, "alt");
    ASSERT_TRUE(::SetFileAttributesW(WideOf(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    OutputFile file(path);
    file.Write("neu");
    EXPECT_EQ(ReadBytes(path), "alt") << "the target is untouched until the commit";
    EXPECT_EQ(dir.Names().size(), 2u) << "the temporary file beside it";
    file.Commit();
    EXPECT_EQ(ReadBytes(path), "neu");
    EXPECT_NE(AttributesOf(path) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
}

TEST(OutputFile, AReadOnlyFileIsNotReplaced) {
    TempDir dir;
    const std::string path = dir.File("bericht.txt");
    WriteBytes(path, "alt");
    ASSERT_TRUE(::SetFileAttributesW(WideOf(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(ErrorOf([&] {
                  OutputFile file(path);
                  file.Write("neu");
                  file.Commit();
              }),
              "Datei \"" + path + "\" kann nicht erstellt werden. Zugriff verweigert.");
    EXPECT_EQ(ReadBytes(path), "alt");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
    ::SetFileAttributesW(WideOf(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Until the commit the temporary file is marked for deletion: the system removes it with the
// program's last handle, however the program ends.
TEST(OutputFile, TheTemporaryFileGoesWithItsHandle) {
    TempDir dir;
    const std::string path = dir.File("bericht.txt");
    OutputFile file(path);
    file.Write(std::string(3u << 20, 'x'));
    const std::vector<std::string> names = dir.Names();
    ASSERT_EQ(names.size(), 1u);
    // A file marked for deletion cannot be opened again.
    const HANDLE again = ::CreateFileW(WideOf(dir.File(names[0])).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(again, INVALID_HANDLE_VALUE);
    if (again != INVALID_HANDLE_VALUE) ::CloseHandle(again);
    file.Commit();
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
    EXPECT_EQ(ReadBytes(path).size(), 3u << 20);
}

TEST(OutputFile, DevicesAreWrittenInto) {
    for (const char* device : {"NUL", "nul"}) {
        OutputFile file(device);
        file.Write("nichts");
        file.Commit();
    }
}

TEST(OutputFile, NamesWithAnyCharactersAndBackslashes) {
    TempDir dir;
    for (const std::string name : {"Bericht für Kühe.txt", "Ωmega Łąka.txt", "Kuh 🐄.txt"}) {
        const std::string path = dir.Folder() + ".\\" + name;
        OutputFile file(path);
        file.Write(name);
        file.Commit();
        EXPECT_EQ(ReadBytes(dir.File(name)), name);
    }
    EXPECT_EQ(dir.Names().size(), 3u);
}

// A library that writes the temporary file by its name (through the C library's fopen, which
// takes the ANSI code page) reaches it also when the target's name has characters beyond it.
TEST(OutputFile, ANamedTemporaryFileOpensByItsName) {
    TempDir dir;
    for (const std::string name : {"bericht.xlsx", "Kühe.xlsx", "Ωmega.xlsx"}) {
        const std::string path = dir.File(name);
        WriteBytes(path, "alt");
        OutputFile file(path, OutputFile::Temporary::Named);
        FILE* library = std::fopen(file.TemporaryPath().c_str(), "wb");
        ASSERT_NE(library, nullptr) << name << ": " << file.TemporaryPath();
        std::fputs("von der Bibliothek", library);
        std::fclose(library);
        EXPECT_EQ(ReadBytes(path), "alt") << name;
        file.Commit();
        EXPECT_EQ(ReadBytes(path), "von der Bibliothek") << name;
    }
    EXPECT_EQ(dir.Names().size(), 3u);
}

// A report still open in another program (a spreadsheet holds it without sharing it): the
// message says so, before anything is written, and the report stays as it was.
TEST(OutputFile, ATargetHeldOpenSaysSo) {
    TempDir dir;
    const std::string path = dir.File("bericht.txt");
    WriteBytes(path, "alt");
    const HANDLE held = ::CreateFileW(WideOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ErrorOf([&] {
                  OutputFile file(path);
                  file.Write("neu");
                  file.Commit();
              }),
              "Datei \"" + path +
                  "\" kann nicht erstellt werden. Die Datei ist in einem anderen Programm "
                  "geöffnet. Bitte schließen Sie sie dort und versuchen Sie es noch einmal.");
    ::CloseHandle(held);
    EXPECT_EQ(ReadBytes(path), "alt");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
}

// A name of an alternate data stream would hide the report inside another file.
TEST(OutputFile, ADataStreamIsAnInvalidName) {
    TempDir dir;
    WriteBytes(dir.File("bericht.txt"), "alt");
    for (const std::string name : {"bericht.txt:strom", "neu.txt:strom:$DATA"}) {
        const std::string path = dir.File(name);
        EXPECT_EQ(ErrorOf([&] {
                      OutputFile file(path);
                      file.Write("neu");
                      file.Commit();
                  }),
                  "Datei \"" + path +
                      "\" kann nicht erstellt werden. Der Dateiname, der Ordnername oder die "
                      "Datenträgerbezeichnung ist ungültig.");
    }
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"bericht.txt"});
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")), "alt");
}

}  // namespace hofblick

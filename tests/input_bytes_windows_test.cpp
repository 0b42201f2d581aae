// Input files on Windows: a file that another program holds open without sharing it.
#include <gtest/gtest.h>

#include <windows.h>

#include "adis/adis_reader.h"
#include "platform/input_bytes.h"
#include "platform/windows_support.h"
#include "tests/test_support.h"

namespace hofblick {

// An ADIS file that another program holds open (and will not share): the message names the file
// and says to close it there, rather than a read error without a hint.
TEST(InputBytes, AFileHeldOpenSaysSo) {
    TempDir dir;
    const std::string path = dir.File("herde.ads");
    WriteBytes(path, "VN990001\r\n");
    const HANDLE held = ::CreateFileW(WideOf(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string expected = "Die Datei \"" + path +
                                 "\" kann nicht gelesen werden. Die Datei ist in einem anderen "
                                 "Programm geöffnet. Bitte schließen Sie sie dort und versuchen "
                                 "Sie es noch einmal.";
    EXPECT_EQ(ErrorOf([&] { InputBytes::Open(path); }), expected);
    EXPECT_EQ(ErrorOf([&] { ReadAdisFile(path); }), expected);
    ::CloseHandle(held);
    EXPECT_NE(InputBytes::Open(path), nullptr);
}

// A file that is not there is no error of its own: the caller says which file is missing.
TEST(InputBytes, AMissingFileGivesNothing) {
    TempDir dir;
    EXPECT_EQ(InputBytes::Open(dir.File("fehlt.ads")), nullptr);
}

}  // namespace hofblick

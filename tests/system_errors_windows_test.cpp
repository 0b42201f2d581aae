// The German reasons of Windows error numbers (GetLastError).
#include <gtest/gtest.h>

#include <windows.h>

#include <cerrno>

#include "platform/system_errors.h"
#include "platform/windows_support.h"

namespace hofblick {

TEST(SystemErrors, ReasonsAreGerman) {
    struct Case {
        int number;
        const char* reason;
    };
    const Case cases[] = {
        {ERROR_FILE_NOT_FOUND, "Die Datei ist nicht vorhanden."},
        {ERROR_PATH_NOT_FOUND, "Der Ordner ist nicht vorhanden."},
        {ERROR_ACCESS_DENIED, "Zugriff verweigert."},
        {ERROR_SHARING_VIOLATION,
         "Die Datei ist in einem anderen Programm geöffnet. Bitte schließen Sie sie dort und "
         "versuchen Sie es noch einmal."},
        {ERROR_LOCK_VIOLATION,
         "Die Datei ist in einem anderen Programm geöffnet und gesperrt. Bitte schließen Sie sie "
         "dort und versuchen Sie es noch einmal."},
        {ERROR_DISK_FULL, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar."},
        {ERROR_HANDLE_DISK_FULL, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar."},
        {ERROR_FILENAME_EXCED_RANGE, "Der Dateiname ist zu lang."},
        {static_cast<int>(kErrorDirectoryNotSupported), "Der Name bezeichnet einen Ordner."},
        {16000, "Systemfehler 16000"},
        {-3, "Systemfehler -3"},
    };
    for (const Case& c : cases) EXPECT_EQ(GermanSystemReason(c.number), c.reason);
}

// The C library numbers its errors apart from the system (ENOSPC is 28, ERROR_DISK_FULL 112):
// a library that reports errno, such as the .xlsx writer's, gets the reason of the system's error.
TEST(SystemErrors, CLibraryNumbersGetTheSystemsReason) {
    struct Case {
        int errnoValue;
        const char* reason;
    };
    const Case cases[] = {
        {ENOSPC, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar."},
        {EACCES, "Zugriff verweigert."},
        {EEXIST, "Die Datei ist bereits vorhanden."},
        {EROFS, "Der Datenträger ist schreibgeschützt."},
        {EISDIR, "Der Name bezeichnet einen Ordner."},
        {EMFILE, "Es sind zu viele Dateien geöffnet."},
        {16000, "Systemfehler 16000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GermanCLibraryReason(c.errnoValue), c.reason) << c.errnoValue;
    }
}

// The system's own text (English on most systems, or in the language of the installation) never
// stands in for a missing German one.
TEST(SystemErrors, NoNumberFallsBackToTheSystemsText) {
    for (DWORD number = 1; number < 1400; ++number) {
        wchar_t text[512] = {};
        const DWORD length =
            ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             number, 0, text, sizeof text / sizeof text[0], nullptr);
        const std::string reason = GermanSystemReason(static_cast<int>(number));
        EXPECT_FALSE(reason.empty()) << number;
        if (length == 0) continue;
        std::string system;
        for (DWORD i = 0; i < length && text[i] != L'\r'; ++i) {
            system.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
        }
        EXPECT_NE(reason, system) << number;
    }
}

}  // namespace hofblick

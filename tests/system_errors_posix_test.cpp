// The German reasons of POSIX error numbers (errno).
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/system_errors.h"

namespace hofblick {

TEST(SystemErrors, ReasonsAreGerman) {
    struct Case {
        int number;
        const char* reason;
    };
    // The last two numbers have no reason of their own; they fix the form that such numbers take,
    // with the sign kept for a negative one.
    const Case cases[] = {
        {EBUSY, "Das Gerät oder die Ressource ist belegt."},
        {ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen."},
        {ENOENT, "Der Ordner oder die Datei ist nicht vorhanden."},
        {EACCES, "Zugriff verweigert."},
        {ENAMETOOLONG, "Der Dateiname ist zu lang."},
        {ENXIO, "Das Gerät oder die Adresse ist nicht vorhanden."},
        {16000, "Systemfehler 16000"},
        {-3, "Systemfehler -3"},
    };
    for (const Case& c : cases) EXPECT_EQ(GermanSystemReason(c.number), c.reason);
}

TEST(SystemErrors, NoNumberFallsBackToTheSystemsEnglishText) {
    // Gaps in the numbering are checked too, since strerror returns a text even for a number that
    // it does not know. Zero is left out because it stands for no error.
    for (int number = 1; number < 200; ++number) {
        const std::string reason = GermanSystemReason(number);
        EXPECT_NE(reason, std::strerror(number)) << number;
        EXPECT_FALSE(reason.empty()) << number;
    }
}

}  // namespace hofblick

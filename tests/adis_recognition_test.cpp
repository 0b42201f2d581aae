// Recognising an ADIS file by the form of its first line, and reading no more of a file than
// that needs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adis/adis_recognition.h"
#include "platform/file_names.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

TEST(AdisRecognition, TheFirstLineDecides) {
    const struct {
        std::string bytes;
        bool adis;
    } kCases[] = {
        {"DH990001000010060000800001000\r\nVH990001...", true},  // the usual header
        {"VN9900010001\r\n", true},
        {"DN000100008000010800\n", true},
        {"DS000100", true},          // just the entity, then the file's end
        {"DF   100\rVF   100", true},  // a number padded with blanks on the left
        {"DD000100", true},
        {"DH201861000002110100", true},  // a header under another entity
        {"\xEF\xBB\xBF" "DH990001", true},
        {"\r\n\r\nDH990001", true},  // line ends before the first line are skipped
        {"CN Kommentar zur Lieferung\r\nDH990001", true},
        {"CN\r\nDH990001", true},
        {"CH990001", true},
        {"", false},
        {"\xEF\xBB\xBF", false},
        {"DH99000", false},          // the entity is cut short
        {"DH99000\r\n1", false},
        {"DX990001", false},         // no status letter
        {"dh990001", false},         // letters are upper case
        {"DH      ", false},         // no digit in the entity
        {"DH99A001", false},
        {"EN\r\n", false},           // an end line does not begin a file
        {"ZN\r\n", false},
        {"RN990001", false},
        {"CNN Nachrichten", false},  // text that merely begins like a comment line
        {"C", false},
        {"Datum;Tier\r\nDH990001", false},
        {"{\"zeilen\": []}", false},
        {"\x1F\x8B\x08\x00", false},
        {"\x1A" "DH990001", false},
        {" DH990001", false},
        {"PK\x03\x04", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(BeginsAsAdis(c.bytes), c.adis) << c.bytes;
    }
}

TEST(AdisRecognition, AFileIsReadOnlyAtItsBeginning) {
    TempDir dir;
    const std::string adis = dir.File("herde.iso");
    // A first line longer than what is read still has its form in its first bytes.
    WriteBytes(adis, "VN990001" + std::string(1u << 20, '7') + "\r\n");
    EXPECT_TRUE(IsAdisFile(adis));
    const std::optional<std::string> start = FileStart(adis, kAdisRecognitionBytes);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->size(), kAdisRecognitionBytes);
    EXPECT_EQ(FileStart(adis, 3), "VN9");

    const std::string text = dir.File("notiz.txt");
    WriteBytes(text, "Einkaufsliste\r\n");
    EXPECT_FALSE(IsAdisFile(text));
    EXPECT_EQ(FileStart(text, kAdisRecognitionBytes), "Einkaufsliste\r\n");

    std::filesystem::create_directory(PathOf(dir.File("ordner.ads")));
    EXPECT_FALSE(IsAdisFile(dir.File("ordner.ads")));
    EXPECT_FALSE(FileStart(dir.File("ordner.ads"), 8));
    EXPECT_FALSE(IsAdisFile(dir.File("fehlt.ads")));
    EXPECT_FALSE(IsAdisFile(""));
}

}  // namespace

}  // namespace hofblick

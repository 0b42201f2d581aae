// The plain-text report, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "adis/adis_reader.h"
#include "base/error.h"
#include "platform/file_names.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

const ElementDictionary kDictionary =
    Dictionary({"000123A  Beispiel", "000011A  Feld A", "000500A    Tiere  ",
                "800001D   Geburtsdatum ", "800002A  Name der Kuh", "800003N  Gewicht"});

// Several sections: the example of the column rules (an unknown field, a deletion line), a section
// without fields of an unknown entity, one without values whose descriptions carry blanks, and
// one with umlauts, a character the code page lacks, a number that is not digits and a blank
// number. The file is UTF-8 (with a byte order mark), so that it can hold that character.
AdisFile SmallFile() {
    return Utf8AdisOf({
        "DN0001230000001108000000222080",
        "VN00012312      abc     ",
        "VD0001237       defghij ",
        "DH004711",
        "VN004711",
        "VF004711",
        "DS0005000080000108000000011080",
        "DN1234560080000208000800003080",
        "VN123456Liesel  512,5   ",
        "VS123456Bärbel β        ",
    });
}

void WriteText(const AdisFile& file, const std::string& inputName, const std::string& output) {
    WriteTextReport(ReportInput{file, kDictionary, inputName}, output);
}

}  // namespace

TEST(TextReport, MatchesTheGoldenFile) {
    TempDir dir;
    WriteText(SmallFile(), "C:\\Daten\\Kühe.ads", dir.File("bericht.txt"));
    EXPECT_TRUE(
        MatchesGolden(ReadBytes(dir.File("bericht.txt")), "tests/golden/text_report_small.txt"));
}

TEST(TextReport, FileWithoutSections) {
    TempDir dir;
    WriteText(AdisFile(), "leer.ads", dir.File("bericht.txt"));
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")),
              "Daten der ADIS - Datei leer.ads\r\n\r\nInhalt\r\n\r\n");
}

TEST(TextReport, ReplacesAFileWholeOrLeavesItAlone) {
    TempDir dir;
    WriteBytes(dir.File("bericht.txt"), std::string(100000, 'x'));
    WriteText(AdisFile(), "leer.ads", dir.File("bericht.txt"));
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")),
              "Daten der ADIS - Datei leer.ads\r\n\r\nInhalt\r\n\r\n");

    EXPECT_THROW(WriteText(SmallFile(), "a.ads", dir.File("fehlt/bericht.txt")), ConversionError);
    // A folder in the way of the output: the error names the file and nothing is left behind.
    std::filesystem::create_directory(dir.File("ordner.txt"));
    try {
        WriteText(SmallFile(), "a.ads", dir.File("ordner.txt"));
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("ordner.txt\" kann nicht"), std::string::npos)
            << e.what();
    }
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 2) << "only bericht.txt and ordner.txt";
}

// A file that shrinks while its report is written: the report must not replace anything, and the
// error is the one of an unreadable ADIS file. Windows refuses to shorten a file while it is read
// (mapped), and the report is written whole.
TEST(TextReport, AFileThatShrinksWhileItIsReportedGivesTheReadError) {
    TempDir dir;
    std::string adis = "DN0001000080000103100800002020\r\n";
    for (int i = 0; i < 50000; ++i) adis += "VN000100abcde\r\n";
    WriteBytes(dir.File("a.ads"), adis);
    const AdisFile file = ReadAdisFile(dir.File("a.ads"));
    std::error_code shortened;
    std::filesystem::resize_file(PathOf(dir.File("a.ads")), 4096, shortened);
    WriteBytes(dir.File("bericht.txt"), "alt");
#ifdef _WIN32
    ASSERT_TRUE(shortened) << "a mapped file cannot be shortened";
    WriteText(file, "a.ads", dir.File("bericht.txt"));
    const std::string report = ReadBytes(dir.File("bericht.txt"));
    EXPECT_GT(std::count(report.begin(), report.end(), '\n'), 50000) << "a line per value line";
    return;
#endif
    ASSERT_FALSE(shortened) << shortened.message();
    try {
        WriteText(file, "a.ads", dir.File("bericht.txt"));
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.code(), ErrorCode::AdisNotReadable);
        EXPECT_EQ(e.what(), kMsgAdisNotReadable);
    }
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")), "alt");
}

}  // namespace hofblick

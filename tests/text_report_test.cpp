// The plain-text report, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "adis/conversion_error.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace {

TADISAbschnitt Section(std::uint32_t ddnr, TADISStatus status, std::vector<std::uint32_t> fields,
                       std::vector<TADEDInhalt> lines) {
    TADISAbschnitt s;
    s.DDNr = ddnr;
    s.Status = status;
    for (std::uint32_t f : fields) s.Definition.push_back(TADEDDefinition{f, 8, 0});
    s.Inhalt = std::move(lines);
    return s;
}

// Several sections: the example of the column rules (an unknown field, a deletion line), a section
// without fields of an unknown entity, one without values whose descriptions carry blanks, and
// one with trailing blanks in a value, umlauts and a character the code page lacks.
TADISDatei SmallFile() {
    LoadDictionary({"000123A  Beispiel", "000011A  Feld A", "000500A    Tiere  ",
                    "800001D   Geburtsdatum ", "800002A  Name der Kuh", "800003N  Gewicht"});
    return {
        Section(123, szNormal, {11, 222},
                {{TWerte{"12", "abc"}, szNormal, 0}, {TWerte{"7", "defghij"}, szDeletion, 0}}),
        Section(4711, szHeader, {}, {{TWerte{}, szNormal, 0}, {TWerte{}, szFaulty, 0}}),
        Section(500, szSync, {800001, 11}, {}),
        Section(1234567, szNormal, {800002, 800003},
                {{TWerte{"Liesel  ", "512,5"}, szNormal, 0}, {TWerte{"Bärbel β", ""}, szSync, 0}}),
    };
}

}  // namespace

TEST(TextReport, MatchesTheGoldenFile) {
    TempDir dir;
    WriteTextReport(SmallFile(), "C:\\Daten\\Kühe.ads", dir.File("bericht.txt"));
    EXPECT_TRUE(
        MatchesGolden(ReadBytes(dir.File("bericht.txt")), "tests/golden/text_report_small.txt"));
}

TEST(TextReport, FileWithoutSections) {
    TempDir dir;
    WriteTextReport({}, "leer.ads", dir.File("bericht.txt"));
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")),
              "Daten der ADIS - Datei leer.ads\r\n\r\nInhalt\r\n\r\n");
}

TEST(TextReport, ReplacesAFileWholeOrLeavesItAlone) {
    TempDir dir;
    WriteBytes(dir.File("bericht.txt"), std::string(100000, 'x'));
    WriteTextReport({}, "leer.ads", dir.File("bericht.txt"));
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")),
              "Daten der ADIS - Datei leer.ads\r\n\r\nInhalt\r\n\r\n");

    EXPECT_THROW(WriteTextReport(SmallFile(), "a.ads", dir.File("fehlt/bericht.txt")),
                 ConversionError);
    // A folder in the way of the output: the error names the file and nothing is left behind.
    std::filesystem::create_directory(dir.File("ordner.txt"));
    try {
        WriteTextReport(SmallFile(), "a.ads", dir.File("ordner.txt"));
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

// A data dictionary delivered as an ADIS file: its elements, entities and codes, laid over the
// program's dictionary and ADED facts.
#include <gtest/gtest.h>

#include "adis/adis_reader.h"
#include "adis/dictionary_file.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// Items (190003): project, number, international name, data type, length, resolution, unit and
// code set; their texts (190009): project, number, language, description; code texts (190011):
// project, code set, key, language, meaning; entities (190002): project, number, name.
const std::vector<std::string> kDictionaryLines = {
    "DN19000300190001080001900060600019005218000190010020001900110300019001202000190013200001900180"
    "60",
    "VN190003LKV     880101Milchmenge_Tag    N 00501kg                  000000",
    "VN190003LKV     880102Melkstatus        AN00100                    000077",
    "VN190003LKV     880103Probedatum        N 00800CCYYMMDD            000000",
    "DN19000900190001080001900060600019005603000190005300",
    "VN190009LKV     880101engDaily milk yield              ",
    "VN190009LKV     880101deuTagesmilchmenge               ",
    "DN1900110019000108000190018060001900210200019005603000190057300",
    "VN190011LKV     00007701deumelkend                       ",
    "VN190011LKV     00007702engdry                           ",
    "DN190002001900010800019000306000190052180",
    "VN190002LKV     880100Tagesleistung     ",
};

}  // namespace

// Parses the lines above and checks where their parts end up: names and types in `elements`,
// lengths, decimals and codes in `facts`. The German text wins for 880101 although the English one
// comes first in the file; 880102 has no text line and keeps the name of its item line.
TEST(DictionaryFile, ReadsElementsEntitiesAndCodes) {
    const DictionaryFile dictionary =
        ParseDictionaryFile(AdisOfLines(kDictionaryLines), "lkv_dd.ads");
    std::vector<std::string> elements;
    for (const Element& e : dictionary.elements) {
        elements.push_back(std::to_string(e.number) + " " +
                           std::to_string(static_cast<int>(e.type)) + " " + e.description);
    }
    // The data type column alone does not decide the type: 880102 is AN but names code set 77 and
    // becomes a code, 880103 is N with the unit CCYYMMDD and becomes a date. Entity 880100 joins
    // the elements as a text, behind the items.
    EXPECT_EQ(
        elements,
        (std::vector<std::string>{
            "880101 " + std::to_string(static_cast<int>(ElementType::Number)) + " Tagesmilchmenge",
            "880102 " + std::to_string(static_cast<int>(ElementType::Code)) + " Melkstatus",
            "880103 " + std::to_string(static_cast<int>(ElementType::Date)) + " Probedatum",
            "880100 " + std::to_string(static_cast<int>(ElementType::Text)) + " Tagesleistung"}));
    const AdedElement* yield = dictionary.facts.Element(880101);
    ASSERT_NE(yield, nullptr);
    // Read from the columns 005 and 01 behind the data type N: five characters, one of them a
    // decimal place.
    EXPECT_EQ(yield->length, 5);
    EXPECT_EQ(yield->decimals, 1);
    EXPECT_EQ(yield->numeric, true);
    const AdedElement* status = dictionary.facts.Element(880102);
    ASSERT_NE(status, nullptr);
    // Code sets of the file are shifted by a fixed offset, which keeps its set 77 apart from a
    // list 77 of the ADED.
    EXPECT_EQ(status->codeList, kDictionaryFileCodeLists + 77);
    EXPECT_EQ(dictionary.facts.Meaning(status->codeList, "01"), "melkend");
    // The key 2 finds the entry stored as 02: leading zeros do not count.
    EXPECT_EQ(dictionary.facts.Meaning(status->codeList, "2"), "dry") << "English where no German";
    EXPECT_TRUE(dictionary.facts.KnowsEntity(880100));
}

// Lays one parsed file over a dictionary and over ADED facts. Each of the two holds 880101, which
// the file describes too, and 900080, which it lacks: the file's entry wins for the first, and the
// second stays reachable.
TEST(DictionaryFile, ComesBeforeTheProgramsDictionaryAndFacts) {
    const DictionaryFile file = ParseDictionaryFile(AdisOfLines(kDictionaryLines), "lkv_dd.ads");
    const ElementDictionary program =
        Dictionary({"880101A  Alte Beschreibung", "900080M  Rind-ID"});
    const ElementDictionary both = WithDictionaryFile(program, file);
    EXPECT_EQ(ElementDescription(both, 880101), "Tagesmilchmenge");
    EXPECT_EQ(both.TypeOf(880101), ElementType::Number);
    EXPECT_EQ(ElementDescription(both, 900080), "Rind-ID");

    AdedFacts aded;
    aded.AddElement(880101, AdedElement{3, 0, 0, true});
    aded.AddElement(900080, AdedElement{15, 0, 0, false});
    aded.AddCode(77, "01", "ADED-Bedeutung");
    const AdedFacts facts = WithDictionaryFile(&aded, file);
    EXPECT_EQ(facts.Element(880101)->length, 5);
    EXPECT_EQ(facts.Element(900080)->length, 15);
    EXPECT_EQ(facts.Meaning(77, "01"), "ADED-Bedeutung") << "the ADED's own list 77 stays";
    // A null pointer stands for a run without ADED facts; the result then holds the facts of the
    // file.
    EXPECT_EQ(WithDictionaryFile(nullptr, file).Element(880102)->codeList,
              kDictionaryFileCodeLists + 77);
}

// Two failures with different messages: readable ADIS lines without an item of entity 190003, and
// bytes that form no ADIS line.
TEST(DictionaryFile, AFileWithoutElementsIsNoDictionary) {
    TempDir dir;
    WriteBytes(dir.File("leer.ads"), "DN88000500900080150\r\nVN880005276000934127856\r\n");
    EXPECT_EQ(ErrorOf([&] { ReadDictionaryFile(dir.File("leer.ads")); }),
              "Die Datei \"" + dir.File("leer.ads") +
                  "\" ist kein Datenverzeichnis im ADIS-Format: sie beschreibt kein Element "
                  "(Entität 190003).");
    WriteBytes(dir.File("kein.ads"), "PK\x03\x04");
    EXPECT_NE(ErrorOf([&] { ReadDictionaryFile(dir.File("kein.ads")); }).find("keine ADIS-Zeilen"),
              std::string::npos);
}

}  // namespace hofblick

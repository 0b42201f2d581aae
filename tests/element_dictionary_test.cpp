// Loading Elemente.dat and looking elements up.
#include <gtest/gtest.h>

#include "adis/aded_facts.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// Feeds small texts to the parsers of the element dictionary and of the ADED facts and checks the
// entries, the look-ups and the error messages. The parsers fill an object that the caller passes
// in and report a bad line by throwing a ConversionError. This helper returns the filled
// dictionary for texts that are expected to parse, while the error tests call the parser directly
// to catch the exception. Reading from a folder is tested separately, with a temporary folder and
// with the program's own.
ElementDictionary Parse(std::string_view bytes) {
    ElementDictionary d;
    ParseElementDictionary(bytes, "Elemente.dat", d);
    return d;
}

}  // namespace

// A line has fixed columns: six for the number, one for the type letter, two for the code list,
// then the description. In "800003C12Rasse" these are 800003, C, 12 and Rasse. The list counts
// only for type C and is 0 when it is blank or no number; an unknown, lower-case or missing letter
// gives Text. Blanks of the description are kept.
TEST(ElementDictionary, ReadsTheColumnsOfEachLine) {
    struct Case {
        std::string_view line;
        std::uint32_t ddnr;
        ElementType typ;
        std::int32_t codeset;
        std::string_view beschreibung;
    };
    const Case cases[] = {
        {"800001D  Geburtsdatum", 800001, ElementType::Date, 0, "Geburtsdatum"},
        {"900070N  Nummer", 900070, ElementType::Number, 0, "Nummer"},
        {"800100Z  Uhrzeit", 800100, ElementType::Time, 0, "Uhrzeit"},
        {"800003C12Rasse", 800003, ElementType::Code, 12, "Rasse"},
        {"800004C  Code ohne Liste", 800004, ElementType::Code, 0, "Code ohne Liste"},
        {"800005C1xCode mit kaputter Liste", 800005, ElementType::Code, 0,
         "Code mit kaputter Liste"},
        {"800006N12Liste nur bei C", 800006, ElementType::Number, 0, "Liste nur bei C"},
        {"990001H  Kopf", 990001, ElementType::Header, 0, "Kopf"},
        {"830201S  Stier", 830201, ElementType::Bull, 0, "Stier"},
        {"610532B  Betrieb", 610532, ElementType::Farm, 0, "Betrieb"},
        {"800094M  Ohrmarke", 800094, ElementType::EarTag, 0, "Ohrmarke"},
        {"800095A    Text mit Blanks  ", 800095, ElementType::Text, 0, "  Text mit Blanks  "},
        {"800096m  kleiner Buchstabe", 800096, ElementType::Text, 0, "kleiner Buchstabe"},
        {"800097X", 800097, ElementType::Text, 0, ""},
        {"000042", 42, ElementType::Text, 0, ""},
        {"12345", 12345, ElementType::Text, 0, ""},
        {"800098A  K\xE4lber \x80", 800098, ElementType::Text, 0, "Kälber €"},
        // Numbers padded with blanks on the left read as the classic integer conversion reads
        // them.
        {" 00001A  Blank vorn", 1, ElementType::Text, 0, "Blank vorn"},
        {"    42N  Zwei Stellen", 42, ElementType::Number, 0, "Zwei Stellen"},
        {"800007C 5Liste mit Blank", 800007, ElementType::Code, 5, "Liste mit Blank"},
        {"800008C5 Blank hinter der Liste", 800008, ElementType::Code, 0, "Blank hinter der Liste"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ElementDictionary d = Parse(std::string(c.line) + "\r\n");
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].number, c.ddnr);
        EXPECT_EQ(d[0].type, c.typ);
        EXPECT_EQ(d[0].codeSet, c.codeset);
        EXPECT_EQ(d[0].description, c.beschreibung);
    }
}

// Lines may end in CR LF or LF, and the last one needs no end. The byte 1A ends the file wherever
// it stands: the text and the blank lines behind it are not read, though a blank line before it
// would be an error.
TEST(ElementDictionary, LineEndsAndEndOfFile) {
    EXPECT_EQ(Parse("").size(), 0u);
    EXPECT_EQ(Parse("000001A  a\r\n000002A  b\r\n").size(), 2u);
    EXPECT_EQ(Parse("000001A  a\n000002A  b").size(), 2u);
    EXPECT_EQ(Parse("000001A  a\r\n\x1A"
                    "garbage\r\n\r\n")
                  .size(),
              1u);
    EXPECT_EQ(Parse("000001A  a\x1A").size(), 1u);
}

// Blanks are accepted only to the left of the digits, so "00001 ", "00 001" and six blanks fail,
// and so does a sign. A blank line is an error even as the last one, and it counts in the line
// number.
TEST(ElementDictionary, ABadLineIsAnErrorNamingItsNumberAndText) {
    struct Case {
        std::string_view bytes;
        std::string_view expected;
    };
    const Case cases[] = {
        {"000001A  a\r\n\r\n000002A  b\r\n", "Zeile 2: \"\""},
        {"000001A  a\r\n000002A  b\r\n\r\n", "Zeile 3: \"\""},
        {"000001A  a\r\nabc123A  x\r\n", "Zeile 2: \"abc123A  x\""},
        {"      A  a\r\n", "Zeile 1: \"      A  a\""},
        {"00001 A  a\r\n", "Zeile 1: \"00001 A  a\""},
        {"-00001A  a\r\n", "Zeile 1:"},
        {" +0001A  a\r\n", "Zeile 1:"},
        {"00 001A  a\r\n", "Zeile 1:"},
        // Control characters and the bytes that Windows-1252 leaves undefined are shown, not
        // passed on to a terminal.
        {"\x1B[2J\a\x7F\x81 K\xE4lber\tx\r\n",
         "Zeile 1: \"\\x1B[2J\\x07\\x7F\\x81 Kälber\\x09x\" beginnt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ElementDictionary d;
        try {
            ParseElementDictionary(c.bytes, "/opt/hofblick/Elemente.dat", d);
            ADD_FAILURE() << "no error";
        } catch (const ConversionError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("/opt/hofblick/Elemente.dat"), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
}

TEST(ElementDictionary, AVeryLongBadLineIsQuotedByItsStart) {
    // X and 79 times b fill the 80 characters that the message quotes. The ten million characters
    // behind them must not appear, so the expected text is those 80 and an ellipsis.
    const std::string line = "X" + std::string(79, 'b') + std::string(10u << 20, 'c');
    ElementDictionary d;
    try {
        ParseElementDictionary(line + "\r\n", "Elemente.dat", d);
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "Fehler in der Datei \"Elemente.dat\", Zeile 1: \"" +
                                             line.substr(0, 80) +
                                             "…\" beginnt nicht mit einer Elementnummer.");
    }
}

TEST(ElementDictionary, LookUpsTakeTheFirstEntryOfANumber) {
    // Number 800001 stands at index 0 as a date and at index 2 as a number; each look-up must
    // answer with index 0. For a number that is absent, Find gives no value, Lookup a null pointer
    // and TypeOf the type Text.
    const ElementDictionary d = Dictionary({"800001D  erst", "800002N  zwei", "800001N  zweit"});
    EXPECT_EQ(d.Find(800001), 0u);
    EXPECT_EQ(d.Find(800002), 1u);
    EXPECT_EQ(d.Find(123), std::nullopt);
    EXPECT_EQ(d.Lookup(800001)->description, "erst");
    EXPECT_EQ(d.Lookup(123), nullptr);
    EXPECT_EQ(d.TypeOf(800001), ElementType::Date);
    EXPECT_EQ(d.TypeOf(800002), ElementType::Number);
    EXPECT_EQ(d.TypeOf(4711), ElementType::Text);
    EXPECT_EQ(Dictionary({}).TypeOf(800001), ElementType::Text);
}

// The folder is first empty, which must give the error of an unreadable dictionary, and then holds
// the file in capital letters, which must be found.
TEST(ElementDictionary, ReadsTheFileFromAFolderWhateverTheCaseOfItsName) {
    TempDir dir;
    try {
        ReadElementDictionary(dir.Folder());
        ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.code(), ErrorCode::DictionaryNotReadable);
        EXPECT_EQ(e.what(), kMsgDictionaryNotReadable);
    }

    WriteBytes(dir.File("ELEMENTE.DAT"), "800001D  Geburtsdatum\r\n800002A  K\xFChe\r\n");
    const ElementDictionary d = ReadElementDictionary(dir.Folder());
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].description, "Kühe");
}

TEST(AdedFacts, LoadsElementsEntitiesAndCodes) {
    AdedFacts facts;
    // Columns are separated by tabs behind a first line with name and version. E gives an
    // element's number, length, decimals, code list and N for numeric; T an entity; L a list, a
    // code and its meaning.
    ParseAdedFacts(
        "HOFBLICK-ADED\t1\nE\t800030\t2\t0\t2\tN\nE\t900045\t24\t\t\t\nT\t880006\n"
        "L\t2\t01\tSchwarzbunt\nL\t2\tA\tAlpha\nL\t2\tBlank\tohne\nL\t3\t7\t\n",
        "ADED.dat", facts);
    ASSERT_NE(facts.Element(800030), nullptr);
    EXPECT_EQ(facts.Element(800030)->length, 2);
    EXPECT_EQ(facts.Element(800030)->decimals, 0);
    EXPECT_EQ(facts.Element(800030)->codeList, 2u);
    // An empty column is not the same as 0: decimals and numeric stay without a value, while a
    // missing code list reads as 0.
    EXPECT_EQ(facts.Element(900045)->decimals, std::nullopt);
    EXPECT_EQ(facts.Element(900045)->codeList, 0u);
    EXPECT_EQ(facts.Element(800030)->numeric, true);
    EXPECT_EQ(facts.Element(900045)->numeric, std::nullopt);
    EXPECT_EQ(facts.Element(1), nullptr);
    EXPECT_TRUE(facts.KnowsEntity(880006));
    EXPECT_FALSE(facts.KnowsEntity(800030));
    struct Case {
        std::uint32_t list;
        std::string_view code;
        std::optional<std::string_view> meaning;
    };
    const Case cases[] = {
        {2, "01", "Schwarzbunt"}, {2, "1", "Schwarzbunt"}, {2, " 001 ", "Schwarzbunt"},
        {2, "A", "Alpha"},        {2, "a", std::nullopt},  {2, "  ", "ohne"},
        {2, "02", std::nullopt},  {3, "07", ""},           {9, "01", std::nullopt},
    };
    // Codes match without outer blanks and leading zeros, so " 001 " finds 01, but letters keep
    // their case. A code of blanks finds the entry stored under the word Blank. List 3 knows 07
    // with an empty meaning, which differs from no value for an unknown code.
    for (const Case& c : cases) {
        EXPECT_EQ(facts.Meaning(c.list, c.code), c.meaning) << c.list << " " << c.code;
    }
}

TEST(AdedFacts, ADamagedFileNamesItsLine) {
    const struct {
        std::string_view bytes;
        int line;
    } cases[] = {
        {"", 1},
        {"HOFBLICK-ADED\t2\n", 1},
        {"HOFBLICK-ADED\t1\nE\t800030\t2\t0\t\n", 2},
        {"HOFBLICK-ADED\t1\nT\t880006\nE\tx\t2\t0\t\t\n", 3},
        {"HOFBLICK-ADED\t1\nE\t800030\t2\t0\t\tX\n", 2},
        {"HOFBLICK-ADED\t1\nL\t2\t\tleer\n", 2},
        {"HOFBLICK-ADED\t1\nQ\t1\n", 2},
    };
    for (const auto& c : cases) {
        AdedFacts facts;
        try {
            ParseAdedFacts(c.bytes, "/opt/ADED.dat", facts);
            ADD_FAILURE() << "no error for " << c.bytes;
        } catch (const ConversionError& e) {
            EXPECT_EQ(std::string(e.what()), "Die Datei \"/opt/ADED.dat\" ist beschädigt (Zeile " +
                                                 std::to_string(c.line) + ").");
        }
    }
}

TEST(AdedFacts, TheShippedFileLoads) {
    const AdedFacts facts = ReadAdedFacts(std::string(HOFBLICK_PROGRAM_DIR) + "/");
    EXPECT_GT(facts.ElementCount(), 2000u);
    EXPECT_EQ(facts.Meaning(2, "01"), "Schwarzbunt");
    EXPECT_TRUE(facts.KnowsEntity(990001));
}

}  // namespace hofblick

// The shipped data: data/Elemente.dat stays in step with its generator data/make_elemente.py,
// loads with the program's own loader, and the example ADIS files match the dictionary.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adis/element_dictionary.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// Checks the shipped data by running the generator script and by reading the committed files back.
// RunGenerator writes into a temporary folder, so that its bytes can be compared with the
// committed files or with small expected outputs, while LoadShippedDictionary passes the committed
// dictionary through ParseElementDictionary for the look-ups. The parameterised tests draw their
// rows from kFacts, kGeneratorCases and kExamples, so a new case is usually one more row. The
// tests share only these constants and helpers; each loads or generates what it needs, so their
// order does not matter.
constexpr const char* kPython = "/usr/bin/python3";

// Runs the generator; returns its exit code.
int RunGenerator(const std::vector<std::string>& extraArguments) {
    // The script path has to stand first: the interpreter takes its first argument as the script
    // and hands the rest on to it.
    std::vector<std::string> arguments = {SourcePath("data/make_elemente.py")};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    // Filled by RunHofblick but not looked at; the tests judge a run by its exit code and by the
    // files it leaves.
    std::string output;
    return RunHofblick(arguments, output, kPython);
}

ElementDictionary LoadShippedDictionary() {
    // Each call parses the file anew and returns its own dictionary, so a caller never sees
    // another test's copy.
    ElementDictionary dictionary;
    ParseElementDictionary(ReadBytes(SourcePath("data/Elemente.dat")), "Elemente.dat", dictionary);
    return dictionary;
}

TEST(ElementeDat, CommittedFilesEqualGeneratorOutput) {
    TempDir dir;
    // Stops the test on a failed run, since there would be no fresh files to compare. No --source
    // is given here, unlike in the tests on small inputs further down.
    ASSERT_EQ(
        RunGenerator({"--output", dir.File("Elemente.dat"), "--aded-output", dir.File("ADED.dat")}),
        0);
    // A mismatch means the files were not regenerated after a change of the script or of
    // data/aded: run python3 data/make_elemente.py and commit the result.
    for (const char* name : {"Elemente.dat", "ADED.dat"}) {
        const std::string committed = ReadBytes(SourcePath(std::string("data/") + name));
        // An empty committed file would equal an empty generated one, and the comparison below
        // would then pass without having shown anything.
        ASSERT_FALSE(committed.empty()) << name;
        const std::string fresh = ReadBytes(dir.File(name));
        std::size_t offset = 0;
        // Finds the first differing byte for the failure message. If one file is only the
        // beginning of the other, the loop stops at the shorter length: for "AB" against "ABC" the
        // offset is 2.
        while (offset < fresh.size() && offset < committed.size() &&
               fresh[offset] == committed[offset]) {
            ++offset;
        }
        // Comparing inside EXPECT_TRUE keeps a failure to this short message; EXPECT_EQ would
        // print both files. As it does not end the test, the second file is still compared after a
        // mismatch in the first.
        EXPECT_TRUE(fresh == committed)
            << "data/" << name << " differs from the generator output at byte " << offset
            << " (generated " << fresh.size() << " bytes, committed " << committed.size() << ")";
    }
}

TEST(ElementeDat, EveryLineEndsWithCrLfAndHasADescription) {
    const std::string bytes = ReadBytes(SourcePath("data/Elemente.dat"));
    // Must come before the substr below, whose start would wrap around to a huge number for a file
    // of fewer than two bytes.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::size_t lines = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        // The search needs the pair, so a lone CR or LF stays inside the line and is caught by the
        // control character check below.
        const std::size_t end = bytes.find("\r\n", start);
        // Has to end the test: npos + 2 wraps around to 1, so the loop would start again near the
        // beginning and never finish.
        ASSERT_NE(end, std::string::npos) << "line without CR LF at offset " << start;
        const std::string_view line(bytes.data() + start, end - start);
        ++lines;
        // The description starts after nine fixed columns: six for the number, one for the type
        // letter and two for the code list. "800030C02Rasse" has 9 + 5 characters; a line of
        // exactly nine has no description.
        EXPECT_GT(line.size(), 9u) << "line " << lines << " has no description";
        EXPECT_NE(line.back(), ' ') << "line " << lines << " ends in a blank";
        // Unsigned on purpose: the Windows-1252 byte DF (ß) is 223 here, but would be negative as
        // a signed char and count as a control character.
        for (unsigned char c : line) EXPECT_GE(c, 32u) << "control character in line " << lines;
        start = end + 2;
    }
    // 2,633 elements and 422 entities.
    EXPECT_EQ(lines, 3055u);
}

// One expected look-up result. The descriptions are UTF-8 although the file holds Windows-1252, so
// the comparison also covers the decoding done on loading.
struct DictionaryFact {
    std::uint32_t number;
    ElementType type;
    // 0 stands for blank code list columns, which is also what a code list number too long for the
    // two columns leads to.
    std::int32_t codeset;
    const char* description;  // UTF-8
};

// Look-ups take the first entry of a number: for a number that is both an element and an entity,
// that is the element.
const DictionaryFact kFacts[] = {
    {900011, ElementType::Header, 0, "Bezeichner für Prozeßcomputer"},
    {800030, ElementType::Code, 2, "Rassezugehörigkeit des Tieres (ADR-Schlüssel)"},
    {101008, ElementType::Code, 0, "Tierart"},  // code list 1101 does not fit two columns
    {610009, ElementType::Date, 0, "Abgangsdatum des Tieres aus dem Betrieb"},
    {900004, ElementType::Time, 0, "TIME FILE CREATED OR UPDATED"},
    {900080, ElementType::EarTag, 0, "Rind-ID"},
    {830115, ElementType::Bull, 0, "Vater-Herdbuchnummer"},
    {800004, ElementType::Farm, 0, "Betriebsnummer LKV"},
    {900077, ElementType::Number, 0, "Fett-%"},
    {800003, ElementType::Number, 0, "Element 800003"},  // no name in the facts
    {880006, ElementType::Text, 0, "Einzeltierergebnis am Prüfungstag"},
    {990001, ElementType::Text, 0, "GENERAL HEADER DATA"},  // English: no German text to take
    // German words in capitals, spelt as the ADED's German texts write them; an entity's German
    // name instead of a description in capitals.
    {610007, ElementType::Date, 0, "Geburtsdatum"},
    {800478, ElementType::Number, 0,
     "Anzahl der Tiere, für die eine Altersberechnung erstellt wurde"},
    {880014, ElementType::Text, 0, "Stammdaten Bullen"},
    {880003, ElementType::Text, 0, "Tierbewegungen im Betrieb"},
    {800450, ElementType::Number, 0, "ZKZ0_25"},       // a mnemonic stays as it is
    {883006, ElementType::Text, 0, "Entität 883006"},  // no name in the facts
};

// Adds no state of its own; it only carries the parameter, so each fact runs and fails as a test
// of its own.
class ShippedDictionary : public ::testing::TestWithParam<DictionaryFact> {};

TEST_P(ShippedDictionary, FirstEntryOfTheNumber) {
    const DictionaryFact& fact = GetParam();
    const ElementDictionary dictionary = LoadShippedDictionary();
    const std::optional<std::size_t> index = dictionary.Find(fact.number);
    // Must hold before the index is dereferenced below.
    ASSERT_TRUE(index);
    // Refers into the local dictionary, which therefore has to outlive the comparisons.
    const Element& entry = dictionary[*index];
    EXPECT_EQ(entry.type, fact.type);
    EXPECT_EQ(entry.codeSet, fact.codeset);
    EXPECT_EQ(entry.description, fact.description);
}

INSTANTIATE_TEST_SUITE_P(Facts, ShippedDictionary, ::testing::ValuesIn(kFacts),
                         [](const auto& info) {
                             // Builds names such as "Number900011". Test names must be unique
                             // within the suite, so a number can appear only once in kFacts.
                             return "Number" + std::to_string(info.param.number);
                         });

TEST(ElementeDat, ElementLineComesBeforeEntityLineOfTheSameNumber) {
    const ElementDictionary dictionary = LoadShippedDictionary();
    // This number is in the file twice. Find returns the first entry, already checked as a date in
    // kFacts, so the entity must be the entry right behind it.
    const std::optional<std::size_t> index = dictionary.Find(610009);
    ASSERT_TRUE(index);
    // Guards the access to the following entry in case the element were the last one.
    ASSERT_LT(*index + 1, dictionary.size());
    const Element& entity = dictionary[*index + 1];
    EXPECT_EQ(entity.number, 610009u);
    EXPECT_EQ(entity.type, ElementType::Text);
    EXPECT_EQ(entity.description, "Ausstallen");
    // Numbers rise through the file.
    for (std::size_t i = 1; i < dictionary.size(); ++i) {
        // Equal neighbours are allowed, because an element and an entity may share a number; only
        // a step down fails.
        ASSERT_LE(dictionary[i - 1].number, dictionary[i].number) << "entry " << i;
    }
}

// The generator on small inputs: transliteration, fall-backs, column layout, and a loud failure
// instead of a "?" for a character that Windows-1252 lacks.
struct GeneratorCase {
    // Becomes the test's name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    // An empty string leaves the table with its header line alone.
    const char* elementRow;  // UTF-8, tab-separated, without line end; may be empty
    const char* entityRow;   // may be empty
    int exitCode;
    // Not looked at when a failure is expected; those cases check that no output file exists.
    const char* expected;  // Windows-1252 bytes of Elemente.dat (when the exit code is 0)
};

// Rows are matched to these columns by position, with two tabs in a row for an empty field. The
// cases show which columns count: the type letter comes from kind, not aded_type, and the
// description from display_de, then name_de, then identifier. "800030" with aded_type N and kind C
// gives "800030C".
constexpr const char* kElementHeader =
    "number\taded_type\tlength\tdecimals\tunit\tcodelist\tname_de\tname_en\tkind\tkind_reason\t"
    "short_de\tshort_en\tdisplay_de\tidentifier\tname_de_source\tversion\tnotes";
// In the entity rows below, the seventh tab after the name is followed by the element count, 0.
// Entities come out with type A and blank code list columns.
constexpr const char* kEntityHeader =
    "number\tname_de\tname_en\tdescription_de\tdescription_en\tidentifier\tname_de_source\t"
    "element_count\telements\troles\tundefined_elements";
// The parameterised cases write this header without rows, so a code list number in an element row
// is taken over even if the list has no entries.
constexpr const char* kCodeListHeader =
    "codelist\tcode\ttext_de\ttext_en\tnote_de\tlist_name\tin_190006";

// The first case shows the layout: 8044 is padded to "008044", followed by N, two blanks for the
// missing code list and the text, where the beta is spelt out and the micro sign becomes the
// single byte B5. Code list 2 is written as "02", while 8888 does not fit and leaves blanks.
const GeneratorCase kGeneratorCases[] = {
    {"Transliterated", "8044\tN\t4\t0\t\t\tx\t\tN\t\t\t\t\xCE\xB2-Karotin \xC2\xB5g/l\t\t\t\t", "",
     0, "008044N  beta-Karotin \xB5g/l\r\n"},
    {"CodeListTwoDigits", "800030\tN\t2\t0\t\t2\tRasse\t\tC\t\t\t\tRasse\t\t\t\t", "", 0,
     "800030C02Rasse\r\n"},
    {"CodeListTooLong", "800050\tN\t1\t0\t\t8888\tSpender\t\tC\t\t\t\tSpender\t\t\t\t", "", 0,
     "800050C  Spender\r\n"},
    {"CodeListOnlyForC", "800051\tN\t1\t0\t\t5\tZahl\t\tN\t\t\t\tZahl\t\t\t\t", "", 0,
     "800051N  Zahl\r\n"},
    {"FallBackToNameAndTrim", "900045\tAN\t24\t0\t\t\tName  \t\tA\t\t\t\t\t\t\t\t", "", 0,
     "900045A  Name\r\n"},
    {"FallBackToIdentifier", "900046\tAN\t2\t0\t\t\t\t\tA\t\t\t\t\tPCTYPE\t\t\t", "", 0,
     "900046A  PCTYPE\r\n"},
    {"ElementBeforeEntity", "880006\tN\t8\t0\t\t\t\t\tD\t\t\t\tTag\t\t\t\t",
     "880006\tErgebnis\t\t\t\t\t\t0\t\t\t", 0, "880006D  Tag\r\n880006A  Ergebnis\r\n"},
    {"Umlaut", "800046\tN\t3\t2\t\t\t\t\tN\t\t\t\tEiwei\xC3\x9F%\t\t\t\t", "", 0,
     "800046N  Eiwei\xDF%\r\n"},
    {"UnencodableFails", "800047\tN\t3\t2\t\t\t\t\tN\t\t\t\tLactose \xE6\xBC\xA2\t\t\t\t", "", 1,
     ""},
    {"ControlCharacterFails", "800048\tN\t3\t2\t\t\t\t\tN\t\t\t\tFett\x07%\t\t\t\t", "", 1, ""},
    // A description in capitals takes the spelling that the German texts give its words.
    {"CapitalsRespelt",
     "610007\tN\t8\t0\t\t\tGeburtsdatum des Tieres\t\tD\t\t\t\tGEBURTSDATUM\t\t\t\t", "", 0,
     "610007D  Geburtsdatum\r\n"},
    {"GermanPhraseRespelt",
     "822030\tN\t8\t0\t\t\tDatum der Geburt\t\tD\t\t\t\tDATUM DER GEBURT\t\t\t\t", "", 0,
     "822030D  Datum der Geburt\r\n"},
    {"EnglishPhraseStays", "900003\tN\t8\t0\t\t\tData Date\t\tD\t\t\t\tDATE DATA\t\t\t\t", "", 0,
     "900003D  DATE DATA\r\n"},
    {"MnemonicStays", "610201\tN\t8\t0\t\t\tVet Bestand\t\tN\t\t\t\tVET_BESTAND\t\t\t\t", "", 0,
     "610201N  VET_BESTAND\r\n"},
    {"AbbreviationStays", "820004\tAN\t5\t0\t\t\tPLZ Ort\t\tA\t\t\t\tPLZ ORT\t\t\t\t", "", 0,
     "820004A  PLZ ORT\r\n"},
    {"EnglishRowsGiveNoSpelling",
     "900040\tN\t8\t0\t\t\tGeburtsdatum\t\tN\t\t\t\tGEBURTSDATUM\t\tEnglish (no German row)\t\t",
     "", 0, "900040N  GEBURTSDATUM\r\n"},
    {"EntityTakesItsGermanName", "",
     "880014\tStammdaten der Bullen\t\tSTAMMDATEN BULLEN\t\t\tdeu name\t0\t\t\t", 0,
     "880014A  Stammdaten der Bullen\r\n"},
};

class Generator : public ::testing::TestWithParam<GeneratorCase> {};

TEST_P(Generator, WritesOrRefuses) {
    const GeneratorCase& c = GetParam();
    TempDir dir;
    std::string elements = std::string(kElementHeader) + "\n";
    // Skips an empty row altogether, so that the table does not gain a blank line.
    if (*c.elementRow != '\0') elements += std::string(c.elementRow) + "\n";
    WriteBytes(dir.path() / "elements.tsv", elements);
    std::string entities = std::string(kEntityHeader) + "\n";
    if (*c.entityRow != '\0') entities += std::string(c.entityRow) + "\n";
    WriteBytes(dir.path() / "entities.tsv", entities);
    // All three tables are put into the source folder, even where a case has nothing to say about
    // code lists.
    WriteBytes(dir.path() / "codelists.tsv", std::string(kCodeListHeader) + "\n");
    const std::string output = dir.File("out.dat");
    const std::string aded = dir.File("aded.dat");
    // Ends the test on an unexpected exit code, because the branch below depends on it.
    ASSERT_EQ(
        RunGenerator({"--source", dir.path().string(), "--output", output, "--aded-output", aded}),
        c.exitCode);
    if (c.exitCode == 0) {
        EXPECT_EQ(ReadBytes(output), c.expected);
    } else {
        EXPECT_FALSE(std::filesystem::exists(output)) << "nothing may be written on failure";
        // The bad character sits in a description, yet the second output must be missing as well:
        // a failed run leaves neither file, not a mismatched pair.
        EXPECT_FALSE(std::filesystem::exists(aded)) << "nothing may be written on failure";
    }
}

TEST(Generator, WritesTheAdedFacts) {
    TempDir dir;
    // The second row has no decimals. The expected output keeps that field empty instead of
    // turning it into 0, and AN comes from aded_type, which this file uses in place of kind.
    WriteBytes(dir.path() / "elements.tsv",
               std::string(kElementHeader) + "\n" +
                   "800030\tN\t2\t0\t\t2\tRasse\t\tC\t\t\t\tRasse\t\t\t\t\n"
                   "900045\tAN\t24\t\t\t\tName\t\tA\t\t\t\t\t\t\t\t\n");
    WriteBytes(dir.path() / "entities.tsv",
               std::string(kEntityHeader) + "\n880006\tErgebnis\t\t\t\t\t\t0\t\t\t\n");
    // List 2 is given before list 1, and code 02 before 01. The output sorts the lists by number
    // but keeps the codes of a list in source order. The code without a German text falls back to
    // its English one, "none".
    WriteBytes(dir.path() / "codelists.tsv", std::string(kCodeListHeader) +
                                                 "\n2\t02\tRotbunt\t\t\tRasse\tyes\n"
                                                 "2\t01\tSchwarzbunt\t\t\tRasse\tyes\n"
                                                 "1\tBlank\t\tnone\t\tET\tyes\n");
    const std::string aded = dir.File("ADED.dat");
    ASSERT_EQ(RunGenerator({"--source", dir.path().string(), "--output", dir.File("E.dat"),
                            "--aded-output", aded}),
              0);
    // Compares the complete file, including line ends, which are a plain LF here and not the CR LF
    // of Elemente.dat.
    EXPECT_EQ(ReadBytes(aded),
              "HOFBLICK-ADED\t1\n"
              "E\t800030\t2\t0\t2\tN\n"
              "E\t900045\t24\t\t\tAN\n"
              "T\t880006\n"
              "L\t1\tBlank\tnone\n"
              "L\t2\t02\tRotbunt\n"
              "L\t2\t01\tSchwarzbunt\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, Generator, ::testing::ValuesIn(kGeneratorCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The example files: every element and entity of a definition is in the dictionary, and every
// value line holds exactly the fields that its definition announces.
struct ExampleFile {
    const char* path;
    // Both counts are exact, so a file that lost lines, or a loop that skipped them, cannot pass
    // unnoticed.
    std::size_t definitions;
    std::size_t values;
};

const ExampleFile kExamples[] = {
    {"data/examples/milchleistung.ads", 4, 22},
    {"data/examples/bestand.ads", 4, 22},
    {"data/examples/besamung.vit", 3, 11},
};

// Reads decimal digits, so "015" gives 15. A character that is not a digit gives the largest
// std::size_t as a marker, and empty text gives 0. Overflow is not checked; the callers pass at
// most six characters.
std::size_t DigitsValue(std::string_view text) {
    std::size_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return static_cast<std::size_t>(-1);
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

class Examples : public ::testing::TestWithParam<ExampleFile> {};

TEST_P(Examples, ValueLinesMatchTheirDefinitions) {
    const ExampleFile& example = GetParam();
    const ElementDictionary dictionary = LoadShippedDictionary();
    const std::string bytes = ReadBytes(SourcePath(example.path));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // Grows as definitions are read, so a value line can only be matched with a definition that
    // stands above it.
    std::vector<std::pair<std::string, std::size_t>> widths;  // entity number -> value width
    std::size_t definitions = 0;
    std::size_t values = 0;
    std::size_t start = 0;
    std::string beforeLast;
    std::string last;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "line without CR LF at offset " << start;
        const std::string line = bytes.substr(start, end - start);
        start = end + 2;
        // Shifts the last two lines along before any line is skipped, because the end marks tested
        // after the loop are neither definitions nor value lines.
        beforeLast = last;
        last = line;
        ASSERT_GE(line.size(), 2u);
        // The second character is the line's status, and it is checked for all line types,
        // including those skipped next.
        ASSERT_NE(std::string_view("HNSFD").find(line[1]), std::string_view::npos) << line;
        if (line[0] != 'D' && line[0] != 'V') continue;
        // Type, status and a six-digit entity number take eight characters; the substr calls below
        // rely on them.
        ASSERT_GE(line.size(), 8u) << line;
        const std::string entity = line.substr(2, 6);
        const std::string data = line.substr(8);
        if (line[0] == 'D') {
            ++definitions;
            EXPECT_TRUE(dictionary.Find(static_cast<std::uint32_t>(DigitsValue(entity)))) << line;
            // Each field takes eleven characters: "00", six for the element, two for the width and
            // one more that adds nothing to the width. "00900001150" announces element 900001 with
            // 15 characters. A definition without fields passes with width 0.
            ASSERT_EQ(data.size() % 11, 0u) << line;
            std::size_t width = 0;
            for (std::size_t i = 0; i < data.size(); i += 11) {
                const std::string_view item = std::string_view(data).substr(i, 11);
                EXPECT_EQ(item.substr(0, 2), "00") << line;
                const std::size_t element = DigitsValue(item.substr(2, 6));
                EXPECT_TRUE(dictionary.Find(static_cast<std::uint32_t>(element)))
                    << "element " << item.substr(2, 6) << " of " << entity;
                const std::size_t length = DigitsValue(item.substr(8, 2));
                // Must end the test, since adding the marker value would wrap the sum around to a
                // plausible but wrong width.
                ASSERT_NE(length, static_cast<std::size_t>(-1)) << line;
                width += length;
            }
            widths.emplace_back(entity, width);
        } else {
            ++values;
            // A marker is needed for "not found" because 0 is a valid width.
            std::size_t width = static_cast<std::size_t>(-1);
            for (const auto& [number, w] : widths) {
                // Runs on without a break, so if an entity is defined again, the latest definition
                // applies.
                if (number == entity) width = w;
            }
            ASSERT_NE(width, static_cast<std::size_t>(-1)) << "value line before its definition";
            // Blanks count too: a value line has to be filled up to the full announced width.
            EXPECT_EQ(data.size(), width) << line;
        }
    }
    EXPECT_EQ(beforeLast, "EN") << "the end of the logical file";
    EXPECT_EQ(last, "ZN") << "the end of the transmission";
    EXPECT_EQ(definitions, example.definitions);
    EXPECT_EQ(values, example.values);
}

INSTANTIATE_TEST_SUITE_P(Files, Examples, ::testing::ValuesIn(kExamples), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.path; *p != '\0'; ++p) {
        // Test names allow no slashes or dots, so "data/examples/besamung.vit" becomes
        // "dataexamplesbesamungvit". The cast is needed because std::isalnum is undefined for
        // negative char values.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    }
    return name;
});

}  // namespace

}  // namespace hofblick

// The check of an ADIS file: one small file per kind of finding and the row it produces, the
// limit of listed findings, a rejected file, the clean example files, and the check report's page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/file_check.h"
#include "base/text_encoding.h"
#include "report/check_report.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// Builds small ADIS files as strings, checks them against the little dictionary and the facts
// below, and compares the findings as plain text rows. A text normally passes from Check, which
// encodes it, through CheckBytes to the library's check, and Rows then flattens the result. Most
// tests join the same header, definition and value line and change one place, which keeps line and
// column numbers predictable. Later tests compare a check that listens to a read with a separate
// one, and one thread with several. The last tests write the report page and look at its HTML.
const ElementDictionary kDictionary = Dictionary({
    "000011M  Ohrmarke",
    "000012D  Geburtsdatum",
    "000013N  Gewicht",
    "000014Z  Uhrzeit",
    "000015S  Vater",
    "000016C  Geschlecht",
    "000017A  Name",
    "000018S  Interbullnummer",
    "000019A  Bemerkung",
    "880005A  Stammdaten",
    "990001A  Kopfsatz",
});

// The facts are given in the text form of ADED.dat and parsed, so the test depends on that format
// too. Element 19 has no length and 17 no decimals: a definition may give 19 any length without a
// finding about the length. Element 16 points to list 8, which knows the codes 1 and 2.
AdedFacts Facts() {
    AdedFacts facts;
    ParseAdedFacts(
        "HOFBLICK-ADED\t1\n"
        "E\t11\t15\t0\t\tAN\n"
        "E\t12\t8\t0\t\tN\n"
        "E\t13\t5\t1\t\tN\n"
        "E\t14\t6\t0\t\tN\n"
        "E\t15\t12\t0\t\tN\n"
        "E\t16\t1\t0\t8\tN\n"
        "E\t17\t20\t\t\tAN\n"
        "E\t18\t24\t0\t\tAN\n"
        "E\t19\t\t\t\tAN\n"
        "T\t880005\n"
        "T\t990001\n"
        "L\t8\t1\tweiblich\n"
        "L\t8\t2\tmännlich\n",
        "ADED.dat", facts);
    return facts;
}
const AdedFacts kFacts = Facts();

const std::string kHeader = "DH99000100000017200\r\nVH990001Kopf                \r\n";
// The fields of entity 880005: ear tag, birth date, weight, time, sire, sex, Interbull number.
const std::string kDefinition =
    "DN88000500000011150000000120800000001305100000014060000000151200000001601000000018240\r\n";
// Lengths 15, 8, 5, 6, 12, 1 and 24 add up to 71 characters. Behind the eight of "VN880005" the
// fields start in the columns 9, 24, 32, 37, 43, 55 and 56, and column 80 is the first one past
// the end. The expected rows rely on these numbers. The Ö opens the last field, so the columns of
// the earlier fields equal their byte positions in the UTF-8 source.
const std::string kValues =
    "DE 01 234 5678920240131012341345020000123456781Ö12345                  ";

// Takes the bytes as they stand, for tests in which the encoding, a byte order mark or raw bytes
// matter.
FileCheck CheckBytes(const std::string& bytes) {
    return CheckAdisBytes(InputBytes::FromString(bytes), kDictionary, kFacts);
}

// The check of UTF-8 text written as a Windows-1252 file.
FileCheck Check(const std::string& text) {
    // In the source the Ö takes two bytes. Windows-1252 makes it one, so the bytes of a value line
    // match the lengths in its definition.
    return CheckBytes(EncodeWindows1252(text));
}

// The check report of UTF-8 text written as a Windows-1252 file, through the report's writer.
void WriteCheck(const std::string& text, const std::string& inputFileName,
                const std::string& outputFileName) {
    // The report's writer gets the file already read, together with the dictionary and facts that
    // the direct checks use.
    const AdisFile file(InputBytes::FromString(EncodeWindows1252(text)));
    WriteCheckReport(ReportInput{file, kDictionary, inputFileName, {}, nullptr, &kFacts},
                     outputFileName);
}

// A finding as one line: "line:column entity element «found» explanation".
std::string Row(const Finding& f) {
    // A finding without an entity or element shows a dash, which keeps "none" apart from number 0:
    // an entity number that cannot be read gives the row "3:3 0 -". Numbers are printed without
    // leading zeros here, so element 000019 appears as 19.
    std::string row = std::to_string(f.line) + ":" + std::to_string(f.column);
    row += f.hasEntity ? " " + std::to_string(f.entity) : " -";
    row += f.hasElement ? " " + std::to_string(f.element) : " -";
    return row + " «" + f.found + "» " + f.explanation;
}

// Every finding of a check as "<kind>: <row>", in the order of the kinds.
std::vector<std::string> Rows(const FileCheck& check) {
    std::vector<std::string> rows;
    for (std::size_t k = 0; k < kFindingKinds; ++k) {
        for (const Finding& f : check.findings[k]) {
            rows.push_back(std::string(kFindingKindInfo[k].title) + ": " + Row(f));
        }
    }
    return rows;
}

}  // namespace

TEST(FileCheck, AWellFormedFileHasNoFindings) {
    const FileCheck check = Check(kHeader + kDefinition + "VN880005" + kValues + "\r\nZN\r\n");
    EXPECT_EQ(Rows(check), std::vector<std::string>{});
    // Five lines are two for the header, one definition, one value line and the end line. The
    // value lines are VH and VN, the sections are the header and entity 880005, and the end line
    // is the one other line.
    EXPECT_EQ(check.lines, 5u);
    EXPECT_EQ(check.sections, 2u);
    EXPECT_EQ(check.valueLines, 2u);
    EXPECT_EQ(check.otherLines, 1u);
    EXPECT_EQ(check.skippedLines, 0u);
}

// Each case puts its lines between the header and an end line and gives the complete list of
// expected rows, so an additional finding fails as well. Numbers to check by hand: the length 2x
// in base 36 is 2 × 36 + 33 = 105. A value line cut after 30 characters has 22 characters of
// values and ends one short of the full birth date, so the finding stands at column 31 with
// element 12. In the case of decimal signs, the middle line with -0012 has no row, because a
// leading minus is accepted.
TEST(FileCheck, EachKindOfFindingGivesItsRow) {
    struct Case {
        const char* name;
        std::string lines;  // between the header and the end line (Windows-1252 after encoding)
        std::vector<std::string> rows;
    };
    const std::string value = "VN880005" + kValues;
    // The value line with `characters` characters from `column` on replaced by `text` (as many
    // as the UTF-8 text has bytes, unless given).
    const auto valueWith = [&](std::size_t column, std::string_view text,
                               std::size_t characters = std::string_view::npos) {
        // Columns count from 1, string positions from 0. By default as many bytes are replaced as
        // the text has. "202ä1231" has nine bytes but eight characters, so the caller passes 8;
        // otherwise one byte of the weight would be overwritten and the fields behind it would
        // shift.
        std::string line = value;
        line.replace(column - 1, characters == std::string_view::npos ? text.size() : characters,
                     text);
        return line + "\r\n";
    };
    const Case cases[] = {
        {"unknown kind",
         "XN880005\r\n",
         {"Unbekannte Zeilenart: 3:1 - - «XN880005» Die Zeile beginnt nicht mit D, V, C, E oder "
          "Z. Sie wird übergangen und erscheint in keinem Bericht."}},
        {"request and other lines of ISO 11787",
         "RN8800050000001115000000012080\r\nSN880005\r\nTN\r\n",
         {"Zeile einer anderen Art nach ISO 11787: 3:1 880005 - «RN8800050000001115000000012080» "
          "Eine Anfragezeile (R) der Entität 880005; sie fragt nach den Elementen 000011 "
          "Ohrmarke, 000012 Geburtsdatum. "
          "Hofblick beantwortet solche Zeilen nicht: sie wird übergangen, erscheint in keinem "
          "Bericht und zählt zu den schlechten Zeilen in Folge.",
          "Zeile einer anderen Art nach ISO 11787: 4:1 880005 - «SN880005» Eine Suchzeile (S) der "
          "Entität 880005. Hofblick beantwortet solche Zeilen nicht: sie wird übergangen, "
          "erscheint in keinem Bericht und zählt zu den schlechten Zeilen in Folge.",
          "Zeile einer anderen Art nach ISO 11787: 5:1 - - «TN» Eine Abschlusszeile (T). Hofblick "
          "beantwortet solche Zeilen nicht: sie wird übergangen, erscheint in keinem Bericht und "
          "zählt zu den schlechten Zeilen in Folge."}},
        {"unknown status",
         "Vx880005\r\nV\r\n",
         {"Unbekannter Status: 3:2 - - «Vx880005» Das zweite Zeichen ist nicht H, N, S, F oder "
          "D. Die Zeile wird übergangen und erscheint in keinem Bericht.",
          "Unbekannter Status: 4:2 - - «V» Die Zeile ist zu kurz: ihr fehlt der Status (H, N, S, "
          "F oder D). Sie wird übergangen."}},
        {"control character",
         kDefinition + value.substr(0, 20) + "\x1B\r\n",
         {"Steuerzeichen in der Zeile: 4:21 - - «" + value.substr(0, 20) +
          "\\x1B» Das Steuerzeichen \\x1B beendet die Zeile. Der Text davor wird übergangen, der "
          "Text "
          "danach als eigene Zeile gelesen."}},
        {"no definition",
         value + "\r\n",
         {"Werte ohne Definition: 3:1 880005 - «" + value.substr(0, 120) +
          "» Vor dieser Zeile steht keine Definition ihrer Entität 880005. Die Werte werden "
          "übergangen und erscheinen in keinem Bericht."}},
        {"entity not a number",
         "DN88 00500000017200\r\n",
         {"Entitätsnummer ist keine Zahl: 3:3 - - «88 005» Die Spalten 3 bis 8 sind keine "
          "sechsstellige Zahl. Die Zeile wird als Entität 0 gelesen.",
          "Unbekannte Entität: 3:3 0 - «» Weder Elemente.dat noch das ADED kennen diese Entität. "
          "Die Berichte nennen sie »Unbekanntes Element«."}},
        {"definition item not a number",
         "DN880005000000192-0\r\n",
         {"Definition ist keine Zahl: 3:17 880005 19 «2-» Die Feldlänge des 1. Feldes ist keine "
          "Zahl; das Feld wird als 0 Zeichen lang gelesen, alle folgenden Felder verschieben "
          "sich."}},
        {"decimal places a letter",
         "DN8800050000001903A\r\n",
         {"Definition ist keine Zahl: 3:19 880005 19 «A» Die Zahl der Nachkommastellen des 1. "
          "Feldes ist keine Zahl; das Feld wird ohne Nachkommastellen gelesen."}},
        {"field length in base 36",
         "DN880005000000192x0\r\n",
         {"Feldlänge zur Basis 36: 3:17 880005 19 «2x» Die Feldlänge des 1. Feldes ist zur Basis "
          "36 geschrieben, wie manche Programme Längen über 99 angeben; das Feld wird als 105 "
          "Zeichen lang gelesen."}},
        {"characters after the fields",
         kDefinition + value + "XY\r\n",
         {"Zeichen nach dem letzten Feld: 4:80 880005 - «XY» 2 Zeichen stehen nach dem letzten "
          "Feld der Definition. Sie erscheinen in keinem Bericht."}},
        {"lines glued on without a line end",
         kDefinition + value + "ZNRN990001009000020800\r\n" + value + "EN\r\n" + value +
             "VN880005DE\r\n" + value + "ENDE\r\n",
         {"Zeile ohne Zeilenende angehängt: 4:80 880005 - «ZNRN990001009000020800» ZN und "
          "RN990001 hängen ohne Zeilenende an dieser Zeile. Dem Programm, das die Datei "
          "geschrieben hat, fehlt ein Zeilenende; die angehängten Zeilen erscheinen in keinem "
          "Bericht.",
          "Zeile ohne Zeilenende angehängt: 5:80 880005 - «EN» EN hängt ohne Zeilenende an dieser "
          "Zeile. Dem Programm, das die Datei geschrieben hat, fehlt ein Zeilenende; die "
          "angehängten Zeilen erscheinen in keinem Bericht.",
          "Zeile ohne Zeilenende angehängt: 6:80 880005 - «VN880005DE» VN880005 hängt ohne "
          "Zeilenende an dieser Zeile. Dem Programm, das die Datei geschrieben hat, fehlt ein "
          "Zeilenende; die angehängten Zeilen erscheinen in keinem Bericht.",
          "Zeile ohne Zeilenende angehängt: 7:80 880005 - «ENDE» EN hängt ohne Zeilenende an "
          "dieser Zeile. Dem Programm, das die Datei geschrieben hat, fehlt ein Zeilenende; die "
          "angehängten Zeilen erscheinen in keinem Bericht."}},
        {"one character after the fields",
         kDefinition + value + "X\r\n",
         {"Zeichen nach dem letzten Feld: 4:80 880005 - «X» 1 Zeichen steht nach dem letzten "
          "Feld der Definition. Es erscheint in keinem Bericht."}},
        {"line shorter than its definition",
         kDefinition + value.substr(0, 30) + "\r\n",
         {"Zeile kürzer als ihre Definition: 4:31 880005 12 «» Die Werte sind 22 Zeichen lang, "
          "die Definition verlangt 71. Die Felder ab diesem sind leer oder unvollständig."}},
        {"invalid date",
         kDefinition + valueWith(24, "20240231"),
         {"Ungültiges Datum: 4:24 880005 12 «20240231» »20240231« ist kein Tag des Kalenders. Die "
          "Berichte zeigen »31.02.2024«."}},
        {"date of the year 0",
         kDefinition + valueWith(24, "00000101"),
         {"Ungültiges Datum: 4:24 880005 12 «00000101» »00000101« ist kein Tag des Kalenders. Die "
          "Berichte zeigen »01.01.0000«."}},
        {"date of the wrong length",
         kDefinition + valueWith(24, "2024 131"),
         {"Ungültiges Datum: 4:24 880005 12 «2024 131» »2024 131« ist kein Datum der Form "
          "JJJJMMTT (acht Ziffern). Die Berichte zeigen »31. 1.2024«."}},
        // A letter of the file's code page is quoted in the page's UTF-8.
        {"date and time with a letter",
         kDefinition + valueWith(24, "202ä1231", 8) + valueWith(37, "12ü000", 6),
         {"Ungültiges Datum: 4:24 880005 12 «202ä1231» »202ä1231« ist kein Datum der Form "
          "JJJJMMTT (acht Ziffern). Die Berichte zeigen »31.12.202ä«.",
          "Ungültige Uhrzeit: 5:37 880005 14 «12ü000» »12ü000« ist keine Uhrzeit der Form hhmmss "
          "(sechs Ziffern). Die Berichte zeigen »12:ü0:00«."}},
        {"invalid time",
         kDefinition + valueWith(37, "246000"),
         {"Ungültige Uhrzeit: 4:37 880005 14 «246000» »246000« liegt außerhalb von 000000 bis "
          "235959. Die Berichte zeigen »24:60:00«."}},
        {"number with other characters",
         kDefinition + valueWith(32, "12a45"),
         {"Zahl mit anderen Zeichen: 4:32 880005 13 «12a45» Das Feld enthält andere Zeichen als "
          "Ziffern. Die Berichte zeigen »12a45«."}},
        {"numbers with a decimal sign, a minus, blanks for zeros",
         kDefinition + valueWith(32, "12.45") + valueWith(32, "-0012") + valueWith(32, "  124"),
         {"Zahl mit Dezimalzeichen: 4:32 880005 13 «12.45» Die Zahl ist mit einem Dezimalzeichen "
          "geschrieben, ADIS gibt die Nachkommastellen durch die Definition an. CSV-Tabelle, "
          "Arbeitsmappe und JSON nehmen die Stellen nach dem Zeichen als Nachkommastellen (2). "
          "Die Berichte zeigen »12.45«.",
          "Zahl mit Leerzeichen statt Nullen: 6:32 880005 13 «  124» Die Zahl ist links mit "
          "Leerzeichen statt mit Nullen aufgefüllt; sie wird gelesen, als stünden dort Nullen. "
          "Die Berichte zeigen »12,4«."}},
        {"a value line without values",
         kDefinition + "VN880005\r\n",
         {"Wertezeile ohne Werte: 4:9 880005 - «» Die Zeile hat keine Werte, die Definition "
          "verlangt 71 Zeichen. Die Berichte zeigen ihre Felder leer."}},
        {"invalid ear tag",
         kDefinition + valueWith(9, "XX 01 234 5678 "),
         {"Ungültige Ohrmarke: 4:9 880005 11 «XX 01 234 5678 » Falsches Format für eine LOM dieses "
          "Landes! Die Berichte zeigen »XX 01 234 5678«."}},
        {"stored ear tag of no country",
         kDefinition + valueWith(9, "999000000000001"),
         {"Ungültige Ohrmarke: 4:9 880005 11 «999000000000001» Angegebenes Land unbekannt! Die "
          "Berichte zeigen »999000000000001«."}},
        // A stored form is taken as it stands, its check digit unverified; fifteen digits that no
        // national form prints are read with their country prefix, as the reports read them.
        {"stored ear tags that the codec takes",
         kDefinition + valueWith(9, "040000123456289") + valueWith(9, "401234561893456"),
         {}},
        {"bull number not a number",
         kDefinition + valueWith(43, "0000123A5678"),
         {"Stiernummer ist keine Zahl: 4:43 880005 15 «0000123A5678» Die Stiernummer ist keine "
          "Zahl. Die Berichte zeigen »0000123A5678«."}},
        {"code not in its list",
         kDefinition + valueWith(55, "7"),
         {"Code nicht in der Codeliste: 4:55 880005 16 «7» Der Code »7« steht nicht in der "
          "Codeliste 8 des ADED. Die Berichte zeigen »7«."}},
        {"unknown element",
         "DN88000500777777010\r\n",
         {"Unbekanntes Element: 3:11 880005 777777 «» Weder Elemente.dat noch das ADED kennen "
          "dieses Element. Die Berichte nennen es »Element unbekannt« und zeigen seine Werte als "
          "Text."}},
        {"unknown entity",
         "DN12345600000017200\r\n",
         {"Unbekannte Entität: 3:3 123456 - «» Weder Elemente.dat noch das ADED kennen diese "
          "Entität. Die Berichte nennen sie »Unbekanntes Element«."}},
        {"length and decimals differ from the ADED",
         "DN8800050000001210000000013052\r\n",
         {"Feldlänge weicht vom ADED ab: 3:17 880005 12 «10» Länge 10, laut ADED 8.",
          "Nachkommastellen weichen vom ADED ab: 3:30 880005 13 «2» 2 Nachkommastellen, laut "
          "ADED 1."}},
        {"a definition changes",
         "DN88000500000017200\r\nDN88000500000019100\r\n",
         {"Entität neu definiert: 4:9 880005 - «» Die Entität ist schon mit anderen Feldern "
          "definiert. Die folgenden Werte werden nach dieser Definition gelesen und erscheinen in "
          "einem eigenen Abschnitt."}},
        {"blanks, a fill of ? and codes with other leading zeros are no findings",
         kDefinition + valueWith(9, "???????????????") + valueWith(24, "        ") +
             valueWith(32, "?????") + valueWith(55, " ") + valueWith(37, "??????") +
             valueWith(43, "            "),
         {}},
    };
    // The end line is added here because its absence would add a finding to each case. The cases
    // share one loop, and the trace names the one that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileCheck check = Check(kHeader + c.lines + "ZN\r\n");
        EXPECT_EQ(Rows(check), c.rows);
    }
}

TEST(FileCheck, TheFileAsAWhole) {
    // The definition alone is well formed, so the two rows come from what is absent: the header
    // and the end line.
    const FileCheck noHeaderNoEnd = Check(kDefinition);
    EXPECT_EQ(Rows(noHeaderNoEnd),
              (std::vector<std::string>{
                  "Kein Kopfsatz: 0:0 - - «» Die Datei hat keine Definition der Entität 990001, "
                  "des Kopfsatzes mit Absender, Datum und Programm.",
                  "Keine Endezeile: 0:0 - - «» Die Datei hat keine Endezeile (Zeilenart Z). Sie "
                  "ist womöglich nicht vollständig übertragen worden."}));
    // A header of another entity is a header all the same; its dictionary version is named.
    const std::string values = "VN880005" + kValues + "\r\nZN\r\n";
    // Entity 201861 and its elements are unknown to the small dictionary and bring findings of
    // their own. Keeping the rows that contain "Kopfsatz" leaves those about the header.
    const auto headerRows = [](const FileCheck& check) {
        std::vector<std::string> rows = Rows(check);
        std::erase_if(
            rows, [](const std::string& row) { return row.find("Kopfsatz") == std::string::npos; });
        return rows;
    };
    // The value is padded with blanks on both sides, and the row shows it trimmed. The next case
    // has a bare date in another element, which is named as the version in the same way.
    EXPECT_EQ(headerRows(Check("DH20186100900006240\r\nVH201861  MELK_DD660            \r\n" +
                               kDefinition + values)),
              (std::vector<std::string>{
                  "Kopfsatz einer anderen Entität: 1:3 201861 - «MELK_DD660» Der Kopfsatz steht "
                  "unter der Entität 201861 statt unter 990001; er nennt die Version des Data "
                  "Dictionary »MELK_DD660«."}));
    EXPECT_EQ(
        headerRows(Check("DH20186100900002080\r\nVH20186120240402\r\n" + kDefinition + values)),
        (std::vector<std::string>{
            "Kopfsatz einer anderen Entität: 1:3 201861 - «20240402» Der Kopfsatz steht "
            "unter der Entität 201861 statt unter 990001; er nennt die Version des Data "
            "Dictionary »20240402«."}));
    // A header definition without a value line: the finding remains, but there is no version to
    // name.
    EXPECT_EQ(headerRows(Check("DH20186100900006030\r\n" + kDefinition + values)),
              (std::vector<std::string>{
                  "Kopfsatz einer anderen Entität: 1:3 201861 - «» Der Kopfsatz steht unter der "
                  "Entität 201861 statt unter 990001; eine Version des Data Dictionary nennt er "
                  "nicht."}));
    EXPECT_EQ(headerRows(Check(kHeader + "DH20186100900006030\r\n" + kDefinition + values)),
              std::vector<std::string>{})
        << "beside a header 990001 another header entity is no finding";

    // Both lines carry the full 71 characters, so nothing but their being deletion lines could
    // cause a finding.
    const FileCheck deletions = Check(kHeader + kDefinition + "VD880005" + kValues +
                                      "\r\nVD880005" + kValues + "\r\nZN\r\n");
    EXPECT_EQ(deletions.deletionLines, 2u);
    EXPECT_EQ(deletions.FindingCount(), 0u) << "deletion lines are counted, not found";

    // These bytes are UTF-8 already and must not pass through Check, which would encode them. The
    // one fault is the date 20240231. Had the two bytes of the Ö counted as two characters, the
    // line would be 72 long and bring a second finding about surplus characters.
    const FileCheck utf8 = CheckBytes(
        "\xEF\xBB\xBF" + kHeader + kDefinition + "VN880005" +
        "DE 01 234 5678920240231012341345020000123456781Ö12345                  " + "\r\nZN\r\n");
    EXPECT_EQ(utf8.encoding, TextEncoding::Utf8);
    EXPECT_TRUE(utf8.byteOrderMark);
    ASSERT_EQ(Rows(utf8).size(), 1u);
    // The prefix compared here has 23 characters but 24 bytes, because substr counts bytes and the
    // ü takes two.
    EXPECT_EQ(Rows(utf8)[0].substr(0, 24), "Ungültiges Datum: 4:24 ") << "columns count characters";
}

TEST(FileCheck, ListsAThousandOfAKindAndCountsTheRest) {
    std::string lines;
    // The well-formed definition after each bad line breaks the run of bad lines. Without it, ten
    // in a row would have the file rejected and the count would not get to 1500.
    for (int i = 0; i < 1500; ++i) lines += "XN\r\nDN00000100000017200\r\n";
    const FileCheck check = Check(kHeader + lines + "ZN\r\n");
    const auto k = static_cast<std::size_t>(FindingKind::UnknownKind);
    EXPECT_EQ(check.counts[k], 1500u);
    EXPECT_EQ(check.findings[k].size(), kMaxListedFindings);
    EXPECT_EQ(check.findings[k].back().line, 3u + 2 * 999);
    EXPECT_EQ(check.skippedLines, 1500u);
}

// Every finding of an element counts in the summary by element, also those beyond the listed
// thousand; a finding without an element does not.
TEST(FileCheck, CountsTheFindingsOfEachElementAndKind) {
    std::string lines = kDefinition;
    // The time field reads 996002, with hour 99 and minute 60. The other fields are those of the
    // ordinary value line, so each of these lines adds one finding.
    const std::string badTime =
        "DE 01 234 5678920240131012349960020000123456781Ö12345                  ";
    for (int i = 0; i < 1500; ++i) lines += "VN880005" + badTime + "\r\n";
    // One line with two faults in different elements: the date 20240231 and the code 7, which list
    // 8 does not have. Each must be counted under its own element.
    lines += "VN880005DE 01 234 5678920240231012341345020000123456787Ö12345                  \r\n";
    // An unknown line kind has no element, so this finding must be missing from the counts by
    // element.
    lines += "XN\r\n";
    const FileCheck check = Check(kHeader + lines + "ZN\r\n");
    const auto time = static_cast<std::size_t>(FindingKind::InvalidTime);
    EXPECT_EQ(check.counts[time], 1500u);
    EXPECT_EQ(check.findings[time].size(), kMaxListedFindings);
    using Counts = std::map<std::pair<std::uint32_t, FindingKind>, std::uint64_t>;
    // A map sorted by element and kind makes the comparison independent of the order in which the
    // check gives its counts.
    Counts counts;
    for (const auto& [finding, count] : check.elementCounts) {
        counts[{finding.element, finding.kind}] = count;
    }
    EXPECT_EQ(counts, (Counts{{{12, FindingKind::InvalidDate}, 1},
                              {{14, FindingKind::InvalidTime}, 1500},
                              {{16, FindingKind::UnknownCode}, 1}}));
}

// The viewer reads a file once, for its table and its check: the check that listens to that read
// finds what the check's own read finds.
TEST(FileCheck, ListeningToAReadThatKeepsTheValuesChecksAlike) {
    // Mixes a line without faults, a line with a bad date and an unknown code, a line of unknown
    // kind and a comment, so that both ways of checking have several kinds of findings to agree
    // on.
    const std::string text = kHeader + kDefinition + "VN880005" + kValues + "\r\n" +
                             "VN880005DE 01 234 5678920240231012341345020000123456787Ö12345" +
                             "                  \r\nXN\r\nCN Kommentar\r\nZN\r\n";
    const std::shared_ptr<const InputBytes> bytes =
        InputBytes::FromString(EncodeWindows1252(text));
    const FileCheck own = CheckAdisBytes(bytes, kDictionary, kFacts);
    // The checker looks at the same bytes that the read goes through and is handed to it as a
    // listener. `bytes` stays in scope until the result has been taken.
    FileChecker checker(bytes->View(), std::nullopt, kDictionary, kFacts);
    const AdisFile file = ReadAdis(bytes, &checker, nullptr, ValueLines::Keep, std::nullopt);
    EXPECT_EQ(file.sections.size(), 2u);  // the header and the animals
    // The result is taken after ReadAdis has returned, when the last line has been passed to the
    // checker.
    const FileCheck listened = checker.Result();
    // Two checks that found nothing would agree as well, so the comparison needs at least one
    // finding to mean anything.
    ASSERT_GT(own.FindingCount(), 0u);
    EXPECT_EQ(listened.FindingCount(), own.FindingCount());
    EXPECT_EQ(listened.counts, own.counts);
    EXPECT_EQ(listened.lines, own.lines);
    EXPECT_EQ(listened.valueLines, own.valueLines);
    EXPECT_EQ(listened.encoding, own.encoding);
}

// The values of value lines are checked on several threads and merged back in file order: the
// findings, their order, the thousand listed of each kind and all counts are those of one thread.
TEST(FileCheck, TheCheckIsTheSameOnAnyNumberOfThreads) {
    const std::string badTime =
        "DE 01 234 5678920240131012349960020000123456781Ö12345                  ";
    const std::string badDate =
        "DE 01 234 5678920240231012341345020000123456787Ö12345                  ";
    const std::string badCode =
        "DE 01 234 5678920240131012341345020000123456781Q12345                  ";
    // Enough lines for many batches: faults of several kinds, more than a thousand of some,
    // definitions that change, short and long lines, a line in UTF-8 and bad lines between.
    std::string large = kHeader + kDefinition;
    // The conditions are tried in order, so a number divisible by 3 and by 7 takes the bad time.
    // That makes exactly a third of the 30000 lines, 10000, carry it, which the count at the end
    // of the test relies on.
    for (int i = 0; i < 30000; ++i) {
        const std::string& values = i % 3 == 0 ? badTime : i % 7 == 0 ? badDate
                                                : i % 11 == 0         ? badCode
                                                                      : kValues;
        large += "VN880005" + values + "\r\n";
        // From time to time a value line too short for its definition and an unknown line come in
        // between, so lines that need no value check have to keep their place among those that do.
        if (i % 997 == 0) large += "VN880005DE 01 234\r\nXN\r\n";
        if (i % 1999 == 0) large += "VN880005" + kValues + "xyz\r\n" + kDefinition;
    }
    large += "ZN\r\n";
    // The large text is encoded first and the line added afterwards stays in UTF-8. Added before,
    // it would have been converted with the rest and the file would have one encoding throughout.
    std::string utf8 = EncodeWindows1252(large);
    utf8 += "VN880005" + badTime + "\r\n";  // a line in UTF-8 within Windows-1252
    const std::vector<std::string> fixtures = {
        EncodeWindows1252(kHeader + kDefinition + "VN880005" + kValues + "\r\nZN\r\n"),
        EncodeWindows1252(kHeader + kDefinition + "VN880005" + badTime + "\r\nVN880005" +
                          badDate + "\r\nXN\r\nCN Kommentar\r\nZN\r\n"),
        ReadBytes(SourcePath("data/examples/milchleistung.ads")),
        ReadBytes(SourcePath("data/examples/bestand.ads")),
        EncodeWindows1252(large),
        utf8,
    };
    using Counts = std::map<std::pair<std::uint32_t, FindingKind>, std::uint64_t>;
    const auto elementCounts = [](const FileCheck& check) {
        Counts counts;
        for (const auto& [finding, count] : check.elementCounts) {
            counts[{finding.element, finding.kind}] = count;
        }
        return counts;
    };
    for (std::size_t f = 0; f < fixtures.size(); ++f) {
        SCOPED_TRACE("fixture " + std::to_string(f));
        // The number of threads is the last argument and the only thing that differs between the
        // calls for one file.
        const auto check = [&](unsigned threads) {
            return CheckAdisBytes(InputBytes::FromString(fixtures[f]), kDictionary, kFacts,
                                  nullptr, std::nullopt, threads);
        };
        // The run on one thread is the reference for the others, so the test needs no expected
        // rows for these files.
        const FileCheck one = check(1);
        for (const unsigned threads : {2u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const FileCheck many = check(threads);
            // Comparing the rows as a list checks their order, line and column too. The totals are
            // compared separately because findings beyond the listed thousand have no row.
            EXPECT_EQ(Rows(many), Rows(one));
            EXPECT_EQ(many.counts, one.counts);
            EXPECT_EQ(elementCounts(many), elementCounts(one));
            EXPECT_EQ(many.lines, one.lines);
            EXPECT_EQ(many.valueLines, one.valueLines);
            EXPECT_EQ(many.skippedLines, one.skippedLines);
            EXPECT_EQ(many.sections, one.sections);
        }
        // Index 4 is the large text in Windows-1252. The check here makes sure that it really goes
        // past the limit, since otherwise the comparison would not touch the cut at a thousand.
        if (f == 4) {
            // The large file lists a thousand of a kind and counts the rest.
            const auto time = static_cast<std::size_t>(FindingKind::InvalidTime);
            EXPECT_EQ(one.findings[time].size(), kMaxListedFindings);
            EXPECT_EQ(one.counts[time], 10000u);
        }
    }
}

TEST(FileCheck, ARejectedFileNamesWhereTheTenBadLinesBegan) {
    std::string bytes = kHeader + "CN Kommentar\r\n";
    // Twelve such lines give more than the ten bad ones needed, which leaves some that must no
    // longer be read.
    for (int i = 0; i < 12; ++i) bytes += "\x1F\x8B\x08 gepackt " + std::to_string(i) + "\r\n";
    const FileCheck check = Check(bytes);
    // The result holds a rejection only for a file given up on. The assertion stops the test here,
    // since the lines below read through it.
    ASSERT_TRUE(check.rejection);
    EXPECT_EQ(check.rejection->firstLine, 4u);
    ASSERT_EQ(check.rejection->lines.size(), 10u);
    EXPECT_EQ(check.rejection->lines.front().line, 4u);
    // Each line is three bad lines: two control characters split it.
    EXPECT_EQ(check.rejection->lines.back().line, 7u);
    EXPECT_EQ(check.lines, 7u) << "reading stops there";
}

// A bad line shows its first characters, whatever its length; only those are converted (the
// memory of a 1 GB line is measured by bench/run_bench.sh).
TEST(FileCheck, ABadLineShowsItsBeginningWhateverItsLength) {
    const std::string shown120(120, 'x');
    // 120 characters in UTF-8 are 240 bytes here. Where a case needs 119 of them behind an X, it
    // cuts at 119 × 2 bytes, so that no character is split.
    const std::string umlauts120 = [] {
        std::string u;
        for (int i = 0; i < 120; ++i) u += "ä";
        return u;
    }();
    const struct {
        const char* name;
        std::string bytes;  // the file
        FindingKind kind;
        std::string found;
    } cases[] = {
        {"short", "X" + std::string(50, 'x') + "\r\n", FindingKind::UnknownKind,
         "X" + std::string(50, 'x')},
        {"just too long to show", "X" + std::string(120, 'x') + "\r\n", FindingKind::UnknownKind,
         "X" + std::string(119, 'x') + "…"},
        {"overlong, Windows-1252", "X" + std::string(kMaxLineLength, '\xE4') + "\r\n",
         FindingKind::Overlong, "X" + umlauts120.substr(0, 119 * 2) + "…"},
        {"overlong, UTF-8",
         "\xEF\xBB\xBF" +
             [] {
                 std::string u;
                 // The length limit counts bytes: half as many characters of two bytes each, and
                 // one more, are just over it, although the line has far fewer characters than the
                 // limit.
                 for (std::size_t i = 0; i < kMaxLineLength / 2 + 1; ++i) u += "\xC3\xA4";
                 return u;
             }() +
             "\r\n",
         FindingKind::Overlong, umlauts120 + "…"},
        {"ended by a control character", "XY\x01\r\n", FindingKind::ControlCharacter, "XY\\x01"},
        {"long, ended by a control character", shown120 + "yz\x01\r\n",
         FindingKind::ControlCharacter, shown120 + "…"},
    };
    // The expected texts show 120 characters at most, with an ellipsis when the line goes on. X
    // and 120 times x are 121, so the last one is replaced by the ellipsis, while 51 characters
    // appear whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileCheck check = CheckBytes(c.bytes);
        // These files have no header and no end line, which are findings too. Looking at one kind
        // leaves them aside, and the size is asserted before the first entry is read.
        const auto& found = check.findings[static_cast<std::size_t>(c.kind)];
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].found, c.found);
    }
}

// Control characters appear as \x and two hex digits, including the one written as two bytes in
// UTF-8, which shows as \x81. The limit counts characters, so "äbcdef" cut at 3 keeps äbc, and a
// text of exactly three characters gets no ellipsis.
TEST(FileCheck, VisibleTextShowsControlsAndCuts) {
    EXPECT_EQ(VisibleText("ab\x1B\x07 c"), "ab\\x1B\\x07 c");
    EXPECT_EQ(VisibleText("\xC2\x81ü"), "\\x81ü");
    EXPECT_EQ(VisibleText("äbcdef", 3), "äbc…");
    EXPECT_EQ(VisibleText("abc", 3), "abc");
}

TEST(FileCheck, TheExampleFilesAreClean) {
    // The program's own dictionary and ADED facts are used here instead of the small ones, because
    // the example files name elements that the small ones lack.
    const ElementDictionary dictionary =
        ReadElementDictionary(std::string(HOFBLICK_PROGRAM_DIR) + "/");
    const AdedFacts aded = ReadAdedFacts(std::string(HOFBLICK_PROGRAM_DIR) + "/");
    for (const char* example : {"milchleistung.ads", "bestand.ads", "besamung.vit"}) {
        SCOPED_TRACE(example);
        const FileCheck check =
            CheckAdisBytes(InputBytes::Open(SourcePath(std::string("data/examples/") + example)),
                           dictionary, aded);
        EXPECT_EQ(Rows(check), std::vector<std::string>{});
        // A file of which hardly anything was read would have few findings too. The number of
        // value lines shows that the check had values to look at.
        EXPECT_GT(check.valueLines, 10u);
        EXPECT_EQ(check.skippedLines, 0u);
    }
}

TEST(CheckReport, MatchesTheGoldenPage) {
    // The input has surplus characters, a short line, an unknown status with a control character,
    // a deletion line of an undefined entity and no end line. Markup characters stand both in a
    // value and in the file name, so the stored page also fixes how they are escaped.
    const std::string bytes = kHeader + kDefinition + "VN880005" + kValues + "XY\r\n" +
                              "VN880005DE 01 234 5678920240231<b>&amp;</b>\r\n" +
                              "Vx880005\x1B[31m rot\r\n" + "VD880006nicht definiert\r\n";
    TempDir dir;
    WriteCheck(bytes, "C:\\Daten\\Kühe & <Kälber>.ads", dir.File("p.html"));
    EXPECT_TRUE(
        MatchesGolden(ReadBytes(dir.File("p.html")), "tests/golden/check_report_small.html"));
}

// A fault that runs through one element is one line of the summary by element, the most
// frequent first.
TEST(CheckReport, SumsUpTheFindingsByElement) {
    // 1234 lines have a bad time and three a bad date. The dates come last in the file, and their
    // element has the smaller number, so sorting by element would put them first. The count above
    // a thousand shows that the summary does not stop at the listed findings, and it appears with
    // the German dot as 1.234.
    std::string lines = kDefinition;
    for (int i = 0; i < 1234; ++i) {
        lines +=
            "VN880005DE 01 234 5678920240131012349960020000123456781Ö12345                  \r\n";
    }
    for (int i = 0; i < 3; ++i) {
        lines +=
            "VN880005DE 01 234 5678920240231012341345020000123456781Ö12345                  \r\n";
    }
    TempDir dir;
    WriteCheck(kHeader + lines + "ZN\r\n", "herde.ads", dir.File("p.html"));
    const std::string page = ReadBytes(dir.File("p.html"));
    const std::string time =
        "<tr><td>Element 000014 Uhrzeit</td><td class=\"n\">1.234 ×</td><td><a href=\"#b10\">"
        "Ungültige Uhrzeit</a></td><td class=\"Warnung\">Warnung</td></tr>\n";
    const std::string date =
        "<tr><td>Element 000012 Geburtsdatum</td><td class=\"n\">3 ×</td><td><a href=\"#b9\">"
        "Ungültiges Datum</a></td><td class=\"Warnung\">Warnung</td></tr>\n";
    const std::size_t head = page.find("<h2>Befunde nach Element</h2>");
    ASSERT_NE(head, std::string::npos);
    // The first table row behind the heading must be the one about the time. The next check places
    // the date row exactly where the time row ends, so nothing may stand between the two.
    EXPECT_EQ(page.find(time), page.find("<tr><td>", head)) << "the most frequent first";
    EXPECT_EQ(page.find(date), page.find(time) + time.size());
    // The tables of the single kinds have headings with an id, to which the links in the summary
    // lead.
    EXPECT_LT(head, page.find("<h2 id=")) << "before the tables of each kind";
}

TEST(CheckReport, SaysPlainlyThatAFileIsClean) {
    TempDir dir;
    WriteCheck(kHeader + kDefinition + "VN880005" + kValues + "\r\nZN\r\n", "sauber.ads",
               dir.File("p.html"));
    const std::string page = ReadBytes(dir.File("p.html"));
    EXPECT_NE(page.find("Die Datei ist in Ordnung: Hofblick hat nichts zu beanstanden."),
              std::string::npos);
    // Without findings there is no table of a kind, so no heading with an id may appear beside the
    // sentence.
    EXPECT_EQ(page.find("<h2 id="), std::string::npos);
}

}  // namespace hofblick

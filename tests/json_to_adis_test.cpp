// The JSON form of ADIS files and the ADIS writer: the round trip ADIS -> JSON -> ADIS gives the
// same bytes, value lines without text are laid out by their definition, and bad JSON input is
// refused with a message that names the place (the column after the value) and the field,
// writing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "adis/adis_reader.h"
#include "adis/model.h"
#include "base/error.h"
#include "platform/input_bytes.h"
#include "report/json_to_adis.h"
#include "report/report_kinds.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

// Only the way from ADIS to JSON needs a dictionary. WriteAdisFromJson gets none, so the widths,
// decimals and types it works with have to stand in the JSON itself.
const ElementDictionary kDictionary = ReportTestDictionary({"900008A  Name"});

// Goes through a real file because the report writer takes a path. The result is read into a
// string before the locals go out of scope, so nothing returned depends on the temporary folder.
std::string JsonOf(std::string adis) {
    const TempDir dir;
    const AdisFile file(InputBytes::FromString(std::move(adis)));
    const std::string path = dir.File("x.json");
    WriteJsonReport(ReportInput{file, kDictionary, "x.ads"}, path);
    return ReadBytes(path);
}

// The writer hands its output to a sink as views of bytes. The sink appends, so the result is the
// same whether the bytes come in one call or in many, and it copies them because a view need not
// outlive the call.
std::string AdisOfJson(std::string_view json) {
    std::string adis;
    WriteAdisFromJson(json, [&adis](std::string_view bytes) { adis.append(bytes); });
    return adis;
}

// The fields are a text of 6, a number of 6 with two decimals and a date of 8. A full value line
// is therefore the 8 characters of its head plus 20 of values, as in VN800005, "Anna  ", 001234,
// 20240313.
const std::string kDefinition = "DN800005" + DefinitionItem(900008, 6, 0) +
                                DefinitionItem(900004, 6, 2) + DefinitionItem(900002, 8, 0);

// The bytes are a std::string because most cases are joined from kDefinition at run time; the name
// labels a failure.
struct RoundTripCase {
    const char* name;
    std::string bytes;
};

// The cases mix line ends, code pages, skipped lines and lines of the wrong length, so the JSON
// must keep for each line what the typed values alone do not tell. One byte lost or normalised on
// either way makes the comparison fail.
TEST(AdisWriter, RoundTripGivesTheSameBytes) {
    // Widths count characters, not bytes: in UTF-8 "Jörg  " fills a field of 6 with 7 bytes. The
    // bytes 0x81, 0x8D and 0x9D have no character in Windows-1252, and a lone 0xFF is never valid
    // UTF-8, yet they too must come back unchanged.
    const RoundTripCase cases[] = {
        {"CR LF", "CN800005 Hallo\r\n" + kDefinition +
                      "\r\nVN800005Anna  00123420240313\r\n"
                      "EN\r\n"},
        {"LF and no end", kDefinition + "\nVN800005Berta 00000019991231\nVN800005"},
        {"CR and empty lines",
         "\r\n\r\n" + kDefinition + "\r\rVS800005Jörg  -0001220240229\r\n\r\n"},
        {"umlauts and undefined bytes",
         kDefinition + "\r\nVN800005\xE4\xF6\xFC\x81\x8D\x9D-00001        \r\n"},
        {"short and long lines", kDefinition + "12\r\nVN800005Ann\r\nVN800005Anna  000001"
                                               "20240101 Rest\r\n"},
        {"skipped lines", kDefinition + "\r\nXN800005 unbekannt\r\nVN700000ohne\r\nVN800005\x01"
                                        "Anna\r\nVX800005\r\n"},
        {"Ctrl-Z and what follows", kDefinition + "\r\nVN800005Anna  \r\n\x1A\xFFRest"},
        {"UTF-8 with a broken byte",
         "\xEF\xBB\xBF" + kDefinition + "\r\nVN800005J\xC3\xB6rg 000001\xFF\r\n"},
        {"values without a line end", kDefinition + "\r\nVN800005??????      ????????"},
        // Two programs wrote to one file: each line comes back in its own code page.
        {"a UTF-8 line in Windows-1252",
         kDefinition + "\r\nVN800005J\xC3\xB6rg  000001\r\nVN800005M\xFCller000002\r\n"},
        {"a Windows-1252 line in UTF-8",
         "\xEF\xBB\xBF" + kDefinition +
             "\r\nVN800005J\xC3\xB6rg  000001\r\nVN800005M\xFCller000002\r\nCN800005\xB5\r\n"},
        // A definition that repeats an earlier one leaves the value lines to the latest new one.
        {"a repeated definition", kDefinition + "\r\nVN800005Anna  00000120240101\r\nDN800005" +
                                      DefinitionItem(900008, 3, 0) + "\r\nVN800005Bob\r\n" +
                                      kDefinition + "\r\nVN800005Cid\r\n"},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string json = JsonOf(c.bytes);
        // The JSON is printed on failure, which shows whether the byte was lost on the way into
        // JSON or on the way out.
        EXPECT_EQ(AdisOfJson(json), c.bytes) << json;
    }
}

TEST(AdisWriter, JsonHoldsTypedValues) {
    // The name is given as the Windows-1252 byte 0xF6 and expected as UTF-8, since the JSON is
    // UTF-8 whatever the input was.
    const std::string json = JsonOf(kDefinition + "\r\nVN800005J\xF6rg  -0012320240313\r\n");
    // "roh" keeps the padding of the field and "wert" is the typed value: -00123 with two decimals
    // becomes -1.23, and 20240313 becomes 2024-03-13. The search runs over one unbroken piece of
    // text, so it also fixes the order of the keys and the absence of spaces between them.
    EXPECT_NE(json.find("\"entitaet\":800005,\"definition\":1,\"werte\":[{\"roh\":\"Jörg  \","
                        "\"wert\":\"Jörg\"},{\"roh\":\"-00123\",\"wert\":-1.23},"
                        "{\"roh\":\"20240313\",\"wert\":\"2024-03-13\"}]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("{\"element\":900004,\"laenge\":6,\"nachkommastellen\":2,\"typ\":\"zahl\","
                        "\"beschreibung\":\"Menge\"}"),
              std::string::npos)
        << json;
}

// A document whose lines carry no text: laid out from entity, status, fields and values.
constexpr std::string_view kTypedOnly = R"({"format":"hofblick-adis","version":1,
"kodierung":"windows-1252","zeilen":[
{"art":"definition","status":"N","entitaet":800005,"felder":[
  {"element":900008,"laenge":6,"nachkommastellen":0,"typ":"text"},
  {"element":900004,"laenge":6,"nachkommastellen":2,"typ":"zahl"},
  {"element":900002,"laenge":8,"nachkommastellen":0,"typ":"datum"},
  {"element":900003,"laenge":6,"nachkommastellen":0,"typ":"zeit"}]},
{"art":"werte","status":"N","entitaet":800005,"werte":[
  {"wert":"Jörg"},{"wert":-1.5},{"wert":"2024-03-13"},{"wert":"06:42:17"}]},
{"art":"werte","status":"S","entitaet":800005,"werte":[
  {"roh":"ab"},{"wert":"12"},{"wert":null}]},
{"art":"ende","text":"EN","zeilenende":""}]})";

// Besides the mark, this shows what may be left out: there is no format, version, code page or
// line end here, and the line still gets CR LF.
TEST(AdisWriter, ReadsADocumentWithAByteOrderMark) {
    EXPECT_EQ(AdisOfJson("\xEF\xBB\xBF{\"zeilen\":[{\"art\":\"kommentar\",\"text\":\"CN\"}]}"),
              "CN\r\n");
}

// The number -1.5 with two decimals is 150 hundredths, and the zeros go between the sign and the
// digits to fill 6 places: -00150. The string "12" counts as the number 12 and gives 001200. In
// the second line the null (8) and the missing fourth value (6) become 14 blanks. Only the last
// line has an empty line end, so EN closes the output without CR LF.
TEST(AdisWriter, LaysOutValuesByTheDefinition) {
    EXPECT_EQ(AdisOfJson(kTypedOnly),
              "DN800005" + DefinitionItem(900008, 6, 0) + DefinitionItem(900004, 6, 2) +
                  DefinitionItem(900002, 8, 0) + DefinitionItem(900003, 6, 0) +
                  "\r\nVN800005J\xF6rg  -0015020240313064217\r\n"
                  "VS800005ab    001200              \r\nEN");
}

struct BadJsonCase {
    const char* json;
    const char* message;  // the message after its first line
};

constexpr std::string_view kStart = R"({"kodierung":"windows-1252","zeilen":[
{"art":"definition","status":"N","entitaet":1,"felder":[{"element":2,"laenge":4,"nachkommastellen":1,"typ":"zahl"},{"element":3,"laenge":3,"nachkommastellen":0,"typ":"text"}]},
)";

// Columns count characters. In the first case 1234.5 stands in columns 59 to 64, so the place is
// 65; without its point it has 5 digits for a field of 4. In the second, "zwölf" with its quotes
// fills 59 to 65 and gives 66, where counting bytes would give 67.
TEST(AdisWriter, RefusesBadInputNamingPlaceAndField) {
    const BadJsonCase cases[] = {
        {R"({"art":"werte","status":"N","entitaet":1,"werte":[{"wert":1234.5}]}]})",
         "JSON-Zeile 3, Spalte 65, Feld /zeilen/1/werte/0/wert: Der Wert ist 5 Zeichen lang, das "
         "Feld von Element 000002 fasst 4."},
        {R"({"art":"werte","status":"N","entitaet":1,"werte":[{"wert":"zwölf"}]}]})",
         "JSON-Zeile 3, Spalte 66, Feld /zeilen/1/werte/0/wert: „zwölf“ ist keine Zahl; das Feld "
         "von Element 000002 ist numerisch."},
        {R"({"art":"werte","status":"N","entitaet":1,"werte":[{"wert":1},{"wert":"a€ł"}]}]})",
         "JSON-Zeile 3, Spalte 75, Feld /zeilen/1/werte/1/wert: Das Zeichen „ł“ (U+0142) gibt "
         "es in Windows-1252 nicht."},
        {R"({"art":"werte","status":"N","entitaet":7,"werte":[]}]})",
         "JSON-Zeile 3, Spalte 41, Feld /zeilen/1/entitaet: Eine Werte-Zeile der Entität "
         "000007, die vorher nicht definiert wurde."},
        {R"({"art":"werte","status":"N","entitaet":1,"werte":[{"wert":1.25}]}]})",
         "JSON-Zeile 3, Spalte 63, Feld /zeilen/1/werte/0/wert: Die Zahl 1.25 hat mehr "
         "Nachkommastellen, als das Feld von Element 000002 hat (1)."},
        {R"({"art":"werte","status":"N","entitaet":1,"werte":[{"roh":"abcdef"}]}]})",
         "JSON-Zeile 3, Spalte 66, Feld /zeilen/1/werte/0/roh: Der Wert ist 6 Zeichen lang, das "
         "Feld von Element 000002 fasst 4."},
        {R"({"art":"notiz","text":"x"}]})",
         "JSON-Zeile 3, Spalte 15, Feld /zeilen/1/art: Erwartet wird \"definition\", \"werte\", "
         "\"kommentar\", \"ende\", \"anforderung\" oder \"uebersprungen\"."},
        {R"({"art":"kommentar","text":"a\nb"}]})",
         "JSON-Zeile 3, Spalte 33, Feld /zeilen/1/text: Der Text enthält ein Steuerzeichen, das "
         "die Zeile beenden würde."},
        {R"({"art":"werte","status":"Q","entitaet":1,"werte":[]}]})",
         "JSON-Zeile 3, Spalte 28, Feld /zeilen/1/status: Erwartet wird einer der Status H, N, S, "
         "F oder D."},
        {R"({"art":"kommentar","kodierung":"latin-1","text":"x"}]})",
         "JSON-Zeile 3, Spalte 41, Feld /zeilen/1/kodierung: Erlaubt sind \"utf-8\", "
         "\"windows-1252\", \"iso-8859-15\" und \"windows-1250\"."},
        {R"({"art":"werte" "status":"N"}]})",
         "JSON-Zeile 3, Spalte 16: Hier ist die Datei kein gültiges JSON."},
        {R"({"art":"werte","status":"N","entitaet":1,"werte":[{"wert":1}]})",
         "JSON-Zeile 3, Spalte 63: Hier ist die Datei kein gültiges JSON."},
    };
    const TempDir dir;
    for (const BadJsonCase& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string json = std::string(kStart) + c.json;
        WriteBytes(dir.File("in.json"), json);
        const std::string message =
            ErrorOf([&] { WriteAdisFileFromJson(dir.File("in.json"), dir.File("out.ads")); });
        // The message separates its lines with CR, so the first line is compared here once for all
        // cases.
        EXPECT_EQ(message, "Die JSON-Datei kann nicht als ADIS-Datei geschrieben werden.\r" +
                               std::string(c.message));
        // The valid definition comes before the bad line in each case, so output may have begun by
        // the time of the error. Neither out.ads nor a temporary file may be left.
        EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.json"});
    }
}

// What no line that the reader takes can hold is refused, a string while it is read.
TEST(AdisWriter, RefusesWhatNoAdisLineCanHold) {
    // The list is never closed. The expected message can thus only come from a check made while
    // the list is read; a reader that first parsed to the end would report invalid JSON.
    std::string manyFields =
        R"({"zeilen":[{"art":"definition","status":"N","entitaet":1,"felder":[)";
    // With items of 11 characters and lines of 16 MiB the quotient is 1525201, and the <= makes it
    // 1525202 entries, just above the 1525200 that the message allows.
    for (std::size_t i = 0; i <= kMaxLineLength / kDefinitionItemWidth; ++i) manyFields += "{},";
    // The first text is one character over the limit because of its leading C. The second is sized
    // in bytes: a character of a single-byte code page takes at most three in UTF-8, so a longer
    // string fits no line whatever it holds.
    const struct {
        const char* name;
        std::string json;
        const char* message;  // the end of the message
    } cases[] = {
        {"a line longer than the reader takes",
         R"({"zeilen":[{"art":"kommentar","text":"C)" + std::string(kMaxLineLength, 'x') + "\"}]}",
         ", Feld /zeilen/0/text: Der Text ist länger, als eine ADIS-Zeile sein kann (16 MiB)."},
        {"a string longer than any such line in UTF-8",
         R"({"x":")" + std::string(3 * kMaxLineLength + 1, 'x') + "\"}",
         ": Der Text ist länger, als eine ADIS-Zeile sein kann (16 MiB)."},
        {"more fields than such a definition has", manyFields,
         ", Feld /zeilen/0/felder: Die Liste hat mehr Einträge, als eine ADIS-Zeile Felder haben "
         "kann (1525200)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string message = ErrorOf([&] { AdisOfJson(c.json); });
        // The column is left open because it depends on the limits. The line is 1 in each case, as
        // the JSON has no line break. Failure output is cut to 200 bytes.
        EXPECT_TRUE(message.starts_with(
            "Die JSON-Datei kann nicht als ADIS-Datei geschrieben werden.\rJSON-Zeile 1, Spalte "))
            << message.substr(0, 200);
        EXPECT_TRUE(message.ends_with(c.message)) << message.substr(0, 200);
    }
}

// JSON input can only become ADIS, with the extension matched in any case. For ADIS input the size
// and the two counts together show that exactly the kind Adis is left out. A bare "json" has no
// extension and so counts as ADIS.
TEST(AdisWriter, OffersAdisOnlyForJsonInput) {
    EXPECT_EQ(KindsForInput("kuehe.json"), std::vector<ReportKind>{ReportKind::Adis});
    EXPECT_EQ(KindsForInput("/pfad/KUEHE.JSON"), std::vector<ReportKind>{ReportKind::Adis});
    const std::vector<ReportKind> forAdis = KindsForInput("kuehe.ads");
    EXPECT_EQ(forAdis.size(), kReportKinds.size() - 1);
    EXPECT_EQ(std::count(forAdis.begin(), forAdis.end(), ReportKind::Adis), 0);
    EXPECT_EQ(std::count(forAdis.begin(), forAdis.end(), ReportKind::Json), 1);
    EXPECT_EQ(InputKindOfName("json"), InputKind::Adis);
}

}  // namespace

}  // namespace hofblick

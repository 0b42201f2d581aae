// The detailed and the compact HTML report: golden pages, the empty file, navigation, escaping and
// the replacement of the output file.
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "adis/model.h"
#include "adis/value_format.h"
#include "base/error.h"
#include "report/html_common.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace hofblick {

namespace {

namespace fs = std::filesystem;

// A file name, dictionary and model small enough to check the pages by hand: first, middle and
// last section; an unknown entity, an unknown field, a section without value lines and one
// without fields; a description longer than 38 characters; markup in names, descriptions and
// values.
constexpr std::string_view kInputName = "C:\\Daten\\Kühe & Kälber <2026>.ads";

// Knows elements 11 to 14 and entities 800001, 800002 and 800004. SmallModel also uses element 99
// and entity 800003; their absence here is what makes them the unknown ones.
const ElementDictionary kDictionary = Dictionary({
    "000011M  Ohrmarke",
    "000012D  Geburtsdatum",
    "000013N  Gewicht & Maß <kg> des Schlachtkörpers über alles",
    "000014A  Bemerkung \"<b>fett</b>\"",
    "800001H  Kopfsatz",
    "800002A  Tierbewegungen <script>alert(1)</script> mit Größenangaben",
    "800004A  Leerer Satz",
});

// In a definition line each field takes eleven digits after the entity: eight for the element, two
// for the width, one for the decimals. 00000013051 is element 13, five characters, one decimal, so
// its 06125 stands for 612.5. The value lines must keep these widths to the character, blanks
// included: the VD line leaves element 13 as five blanks, and a shifted column would change the
// fields after it.
AdisFile SmallModel() {
    return AdisOf({
        "DH8000010000001115000000012080",
        "VH800001DE 01 234 5678920261215",
        "DN80000200000011150000000130510000001420000000099010",
        "VN800002DE 01 234 5678906125a < b & Müller      x",
        "VD800002AT 12 345 678       \"Zitat\" > Text       ",
        "DS80000300000012080",
        "DF800004",
        "VF800004",
        "VN800004",
    });
}

// The single section is first and last at once, so neither navigation link has a neighbouring
// section to lead to.
AdisFile OneSection() {
    return AdisOf({"DN80000100000011150", "VN800001DE 01 234 56789"});
}

struct WriterCase {
    const char* name;
    ReportWriter write;
    const char* golden;
    // The whole page of a file without sections, input name "leer.ads".
    std::string_view emptyPage;
    // The navigation of the only section.
    std::string_view oneSectionNavigation;
};

// The expected text is compared byte for byte, hence the CR LF line ends and the mixed case of the
// tags. The detailed page writes ä as the single byte E4, the compact one as an entity. The
// literal is split after \xE4 because a hex escape takes in as many hex digits as follow, and the
// c of "chstes" is one.
const WriterCase kWriters[] = {
    {"Detailed", &WriteHtmlReport, "tests/golden/html_report_small.html",
     "<HTML><HEAD><TITLE>Daten der ADIS - Datei leer.ads</TITLE></HEAD><BODY>\r\n"
     "<a name=\"Inhalt\"></a><pre>\r\n"
     "<font size=\"+2\">\r\n"
     "     <B><U>Inhalt:</U></B>\r\n"
     "</font>\r\n"
     "</PRE></BODY></HTML>\r\n",
     "\r\n</pre><a name=\"a0\"></a><hr size=1><pre> <a href=\"#Inhalt\">voriges</a>  "
     "<a href=\"#Inhalt\">Inhalt</a>  n\xE4"
     "chstes\r\n"},
    {"Compact", &WriteCompactHtmlReport, "tests/golden/compact_html_report_small.html",
     "<HTML><HEAD><TITLE>Daten der ADIS - Datei leer.ads</TITLE></HEAD><BODY>\r\n"
     "<a name=\"Inhalt\"></a><h1>Inhalt</h1><ul>\r\n"
     "</ul>\r\n"
     "</BODY></HTML>\r\n",
     "\r\n<a name=\"a0\"></a><hr size=1>\r\n"
     "<a href=\"#Inhalt\">voriges</a>\r\n"
     "<a href=\"#Inhalt\">Inhalt</a>\r\n"
     "n&auml;chstes\r\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WriterCase.
void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class HtmlReportTest : public ::testing::TestWithParam<WriterCase> {
  protected:
    void Write(const AdisFile& file, std::string_view inputName, const std::string& output) {
        GetParam().write(ReportInput{file, kDictionary, std::string(inputName)}, output);
    }
};

TEST_P(HtmlReportTest, SmallFileMatchesGolden) {
    TempDir dir;
    const std::string out = dir.File("bericht.html");
    Write(SmallModel(), kInputName, out);
    EXPECT_TRUE(MatchesGolden(ReadBytes(out), GetParam().golden));
}

TEST_P(HtmlReportTest, FileWithoutSectionsGivesFrameOnly) {
    TempDir dir;
    const std::string out = dir.File("leer.html");
    Write(AdisFile(), "leer.ads", out);
    EXPECT_EQ(ReadBytes(out), GetParam().emptyPage);
}

// With no section before it, "voriges" leads to the contents; with none after it, "nächstes" is
// plain text. A link to #a1 would point at an anchor that the page lacks.
TEST_P(HtmlReportTest, OnlySectionLinksBackToContentsAndForwardNowhere) {
    TempDir dir;
    const std::string out = dir.File("eins.html");
    Write(OneSection(), "eins.ads", out);
    const std::string page = ReadBytes(out);
    EXPECT_NE(page.find(GetParam().oneSectionNavigation), std::string::npos) << page;
    EXPECT_EQ(page.find("#a1"), std::string::npos) << page;
}

TEST_P(HtmlReportTest, ReplacesExistingFile) {
    TempDir dir;
    const std::string out = dir.File("bericht.html");
    // Longer than the report, so that overwriting without truncation would leave a tail of x and
    // fail the comparison.
    WriteBytes(out, std::string(100000, 'x'));
    Write(SmallModel(), kInputName, out);
    EXPECT_TRUE(MatchesGolden(ReadBytes(out), GetParam().golden));
    // Nothing but the report is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_P(HtmlReportTest, MissingFolderRaisesAndLeavesNothing) {
    TempDir dir;
    const std::string out = dir.File("fehlt/bericht.html");
    // A try block instead of EXPECT_THROW, because the message is checked too. An exception of
    // another type is not caught here and fails the test.
    try {
        Write(SmallModel(), kInputName, out);
        ADD_FAILURE() << "no error raised";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("kann nicht erstellt werden"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// Every byte at every place of a text longer than two words, and escaped where it is special.
TEST(HtmlEscape, FindsTheFourMarkupBytesAmongAll) {
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool special = c == '&' || c == '<' || c == '>' || c == '"';
        for (std::size_t at = 0; at < 19; ++at) {
            std::string text(19, 'a');
            text[at] = c;
            EXPECT_EQ(HasHtmlSpecial(text), special) << b << " at " << at;
            std::string escaped = "vorher:" + text;
            EscapeHtmlFrom(escaped, 7);
            std::string expected = "vorher:";
            AppendHtmlEscaped(expected, text);
            EXPECT_EQ(escaped, expected) << b << " at " << at;
            EXPECT_EQ(escaped.size() != 7 + text.size(), special) << b << " at " << at;
        }
    }
    EXPECT_FALSE(HasHtmlSpecial(""));
}

// Markup in a field of each element type, shown as that type shows it, comes out escaped in
// both pages; a field of each type without markup comes out as shown.
TEST_P(HtmlReportTest, MarkupInAFieldOfEveryTypeIsEscaped) {
    const char kLetters[] = {'A', 'D', 'N', 'Z', 'C', 'H', 'S', 'B', 'M'};
    for (const char letter : kLetters) {
        SCOPED_TRACE(letter);
        const std::string entry = std::string("000021") + letter + "  Feld";
        const ElementDictionary dictionary = Dictionary({entry, "800010A  Satz"});
        for (const std::string_view stored : {"1<&\">234", "20240312", "DE0123456789"}) {
            for (const bool utf8 : {false, true}) {
                SCOPED_TRACE(std::string(stored) + (utf8 ? " in UTF-8" : " in Windows-1252"));
                const auto length = static_cast<int>(stored.size());
                const AdisFile file = AdisOfLines(
                    {"DN800010" + DefinitionItem(21, length, 1), "VN800010" + std::string(stored)},
                    utf8);
                TempDir dir;
                const std::string out = dir.File("bericht.html");
                GetParam().write(ReportInput{file, dictionary, "f.ads"}, out);
                const std::string page = ReadBytes(out);
                const FieldDefinition& field = file.sections[0].fields[0];
                const std::string shown =
                    FormatElementValue(dictionary.TypeOf(21), field, stored, {});
                std::string escaped;
                AppendHtmlEscaped(escaped, shown);
                // The detailed page ends a value with its line, the compact one with its cell.
                const bool found = page.find("</B> " + escaped + "\r\n") != std::string::npos ||
                                   page.find("<td>" + escaped + "</td>") != std::string::npos;
                EXPECT_TRUE(found) << page;
                if (escaped != shown) {
                    EXPECT_EQ(page.find(shown), std::string::npos) << page;
                }
            }
        }
    }
}

// The name becomes the last part of the test name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Writers, HtmlReportTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

struct EscapeCase {
    std::string_view text;
    std::string_view escaped;
};

// Text that already looks escaped is escaped once more, and apostrophes stay as they are. The
// prefix in the output string shows that the function appends and keeps what was there.
TEST(HtmlEscape, ReplacesMarkupCharactersOnly) {
    const EscapeCase cases[] = {
        {"", ""},
        {"Kälber 12,5", "Kälber 12,5"},
        {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
        {"\"<script>\"", "&quot;&lt;script&gt;&quot;"},
        {"&amp;", "&amp;amp;"},
        {"<img src=x onerror='alert(1)'>", "&lt;img src=x onerror='alert(1)'&gt;"},
    };
    for (const EscapeCase& c : cases) {
        std::string out = "vorher:";
        AppendHtmlEscaped(out, c.text);
        EXPECT_EQ(out, "vorher:" + std::string(c.escaped)) << c.text;
    }
}

}  // namespace

}  // namespace hofblick

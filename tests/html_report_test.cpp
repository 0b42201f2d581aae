// The detailed and the compact HTML report: golden pages, the empty file, navigation, escaping and
// the replacement of the output file.
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>

#include "adis/conversion_error.h"
#include "adis/model.h"
#include "report/html_common.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// A file name, dictionary and model small enough to check the pages by hand: first, middle and
// last section; an unknown entity, an unknown field, a section without value lines and one
// without fields; a description longer than 38 characters; markup in names, descriptions and
// values.
constexpr std::string_view kInputName = "C:\\Daten\\Kühe & Kälber <2026>.ads";

void LoadSmallDictionary() {
    LoadDictionary({
        "000011M  Ohrmarke",
        "000012D  Geburtsdatum",
        "000013N  Gewicht & Maß <kg> des Schlachtkörpers über alles",
        "000014A  Bemerkung \"<b>fett</b>\"",
        "800001H  Kopfsatz",
        "800002A  Tierbewegungen <script>alert(1)</script> mit Größenangaben",
        "800004A  Leerer Satz",
    });
}

TADISDatei SmallModel() {
    TADISDatei file(4);
    file[0].DDNr = 800001;
    file[0].Status = szHeader;
    file[0].Definition = {{11, 15, 0}, {12, 8, 0}};
    file[0].Inhalt = {{TWerte{"DE 01 234 56789", "15.12.2026"}, szHeader, 0}};

    file[1].DDNr = 800002;
    file[1].Status = szNormal;
    file[1].Definition = {{11, 15, 0}, {13, 5, 1}, {14, 20, 0}, {99, 1, 0}};
    file[1].Inhalt = {
        {TWerte{"DE 01 234 56789", "612,5", "a < b & Müller", "x"}, szNormal, 0},
        {TWerte{"AT 12 345 678", "", "\"Zitat\" > Text", ""}, szDeletion, 0},
    };

    file[2].DDNr = 800003;  // not in the dictionary
    file[2].Status = szSync;
    file[2].Definition = {{12, 8, 0}};

    file[3].DDNr = 800004;
    file[3].Status = szFaulty;
    file[3].Inhalt = {{TWerte{}, szFaulty, 0}, {TWerte{}, szNormal, 0}};
    return file;
}

TADISDatei OneSection() {
    TADISDatei file(1);
    file[0].DDNr = 800001;
    file[0].Definition = {{11, 15, 0}};
    file[0].Inhalt = {{TWerte{"DE 01 234 56789"}, szNormal, 0}};
    return file;
}

struct WriterCase {
    const char* name;
    TReportWriter write;
    const char* golden;
    // The whole page of a file without sections, input name "leer.ads".
    std::string_view emptyPage;
    // The navigation of the only section.
    std::string_view oneSectionNavigation;
};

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

void PrintTo(const WriterCase& c, std::ostream* os) {
    *os << c.name;
}

class HtmlReportTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(HtmlReportTest, SmallFileMatchesGolden) {
    LoadSmallDictionary();
    TempDir dir;
    const std::string out = dir.File("bericht.html");
    GetParam().write(SmallModel(), std::string(kInputName), out);
    EXPECT_TRUE(MatchesGolden(ReadBytes(out), GetParam().golden));
}

TEST_P(HtmlReportTest, FileWithoutSectionsGivesFrameOnly) {
    LoadSmallDictionary();
    TempDir dir;
    const std::string out = dir.File("leer.html");
    GetParam().write(TADISDatei{}, "leer.ads", out);
    EXPECT_EQ(ReadBytes(out), GetParam().emptyPage);
}

TEST_P(HtmlReportTest, OnlySectionLinksBackToContentsAndForwardNowhere) {
    LoadSmallDictionary();
    TempDir dir;
    const std::string out = dir.File("eins.html");
    GetParam().write(OneSection(), "eins.ads", out);
    const std::string page = ReadBytes(out);
    EXPECT_NE(page.find(GetParam().oneSectionNavigation), std::string::npos) << page;
    EXPECT_EQ(page.find("#a1"), std::string::npos) << page;
}

TEST_P(HtmlReportTest, ReplacesExistingFile) {
    LoadSmallDictionary();
    TempDir dir;
    const std::string out = dir.File("bericht.html");
    WriteBytes(out, std::string(100000, 'x'));
    GetParam().write(SmallModel(), std::string(kInputName), out);
    EXPECT_TRUE(MatchesGolden(ReadBytes(out), GetParam().golden));
    // Nothing but the report is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST_P(HtmlReportTest, MissingFolderRaisesAndLeavesNothing) {
    LoadSmallDictionary();
    TempDir dir;
    const std::string out = dir.File("fehlt/bericht.html");
    try {
        GetParam().write(SmallModel(), std::string(kInputName), out);
        ADD_FAILURE() << "no error raised";
    } catch (const ConversionError& e) {
        EXPECT_NE(std::string(e.what()).find("kann nicht erstellt werden"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(Writers, HtmlReportTest, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

struct EscapeCase {
    std::string_view text;
    std::string_view escaped;
};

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

// The batch conversion: command-line scan, the checks in their order and their messages, and the
// program run end to end without a display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>

#include "app/batch_conversion.h"
#include "app/command_line.h"
#include "app/conversion.h"
#include "app/help_page.h"
#include "app/output_name.h"
#include "report/reports.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

const std::string kAdis = "DN00010000800001080\r\nVN00010020240131\r\n";
const std::string kDictionary = "000100A  Tier\r\n800001D  Geburtsdatum\r\n";

struct Outcome {
    bool batch = false;
    int exitCode = -1;
    std::string output;
    std::string warnings;
};

// A program folder with a dictionary, an ADIS file, and a place for the report.
struct BatchEnv {
    TempDir dir;
    std::string program = dir.Folder() + "prog/";
    std::string adis = dir.File("tiere.ads");

    BatchEnv() {
        fs::create_directory(program);
        WriteBytes(program + "Elemente.dat", kDictionary);
        WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\n");
        WriteBytes(adis, kAdis);
    }

    Outcome Convert(const std::vector<std::string>& args) {
        Outcome o;
        std::ostringstream out;
        std::ostringstream warnings;
        const std::optional<int> exitCode = RunBatchConversion(args, program, out, warnings);
        o.batch = exitCode.has_value();
        o.exitCode = exitCode.value_or(0);
        o.output = out.str();
        o.warnings = warnings.str();
        return o;
    }

    // Arguments with "%DIR%" standing for this folder.
    Outcome RunTemplate(std::vector<std::string> args) {
        for (std::string& a : args) {
            const std::size_t at = a.find("%DIR%");
            if (at != std::string::npos) a.replace(at, 5, dir.Folder());
        }
        return Convert(args);
    }

    std::string In() const { return "/INFILE=" + adis; }
    std::string Out(std::string_view name = "bericht.txt") const {
        return "/OUTFILE=" + dir.File(name);
    }
};

class Batch : public ::testing::Test, public BatchEnv {};

std::string Line(std::string_view message) {
    return std::string(message) + "\n";
}

}  // namespace

TEST_F(Batch, OnlyTwoOrMoreArgumentsWithBatchAskForIt) {
    EXPECT_FALSE(Convert({}).batch);
    EXPECT_FALSE(Convert({"/BATCH"}).batch);
    EXPECT_FALSE(Convert({In(), Out()}).batch);
    EXPECT_FALSE(Convert({"/BATC", In()}).batch);
    for (const char* spelling : {"/BATCH", "/batch", "/Batch", "/BATCHxyz", "/batch=ja"}) {
        SCOPED_TRACE(spelling);
        const Outcome o = Convert({spelling, "/INFILE="});
        EXPECT_TRUE(o.batch);
        EXPECT_EQ(o.exitCode, 1);
    }
}

TEST_F(Batch, ChecksRunInOrderAndTheFirstFailureIsReported) {
    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::function<void(BatchEnv&)> prepare;
        std::string_view message;
    };
    const std::string in = "/INFILE=%DIR%tiere.ads";
    const std::string out = "/OUTFILE=%DIR%bericht.txt";
    const Case cases[] = {
        {"no input switch", {"/BATCH", out}, nullptr, kMsgAdisFileMissing},
        {"empty input name", {"/BATCH", "/INFILE=", out}, nullptr, kMsgAdisFileMissing},
        {"missing input file",
         {"/BATCH", "/INFILE=%DIR%fehlt.ads", out},
         nullptr,
         kMsgAdisFileMissing},
        {"input name is a folder without ADIS files",
         {"/BATCH", "/INFILE=%DIR%prog", out},
         nullptr,
         kMsgAdisFileMissing},
        {"input pattern matching nothing",
         {"/BATCH", "/INFILE=%DIR%*.vit", out},
         nullptr,
         kMsgAdisFileMissing},
        {"input is a named pipe",
         {"/BATCH", "/INFILE=%DIR%rohr", out},
         [](BatchEnv& b) { ASSERT_EQ(::mkfifo(b.dir.File("rohr").c_str(), 0600), 0); },
         kMsgAdisFileNotRegular},
        {"input is a device",
         {"/BATCH", "/INFILE=/dev/zero", out},
         nullptr,
         kMsgAdisFileNotRegular},
        {"input is a socket",
         {"/BATCH", "/INFILE=%DIR%sockel", out},
         [](BatchEnv& b) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             ASSERT_GE(s, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const std::string path = b.dir.File("sockel");
             ASSERT_LT(path.size(), sizeof address.sun_path);
             std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
             EXPECT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
             ::close(s);
         },
         kMsgAdisFileNotRegular},
        {"input is a link to a pipe",
         {"/BATCH", "/INFILE=%DIR%verweis.ads", out},
         [](BatchEnv& b) {
             ASSERT_EQ(::mkfifo(b.dir.File("rohr").c_str(), 0600), 0);
             fs::create_symlink(b.dir.File("rohr"), b.dir.File("verweis.ads"));
         },
         kMsgAdisFileNotRegular},
        {"input name letter case kept",
         {"/BATCH", "/INFILE=%DIR%TIERE.ADS", out},
         nullptr,
         kMsgAdisFileMissing},
        {"dictionary missing (before the output check)",
         {"/BATCH", in},
         [](BatchEnv& b) { fs::remove(b.program + "Elemente.dat"); },
         kMsgDictionaryMissing},
        {"output name missing", {"/BATCH", in}, nullptr, kMsgOutputFileMissing},
        {"ADED.dat missing for the CSV table",
         {"/BATCH", in, out, "/OUTPUT=CSV"},
         [](BatchEnv& b) { fs::remove(b.program + "ADED.dat"); },
         kMsgAdedMissing},
        {"output name empty", {"/BATCH", in, "/OUTFILE="}, nullptr, kMsgOutputFileMissing},
        {"dictionary cannot be opened",
         {"/BATCH", in, out},
         [](BatchEnv& b) {
             fs::remove(b.program + "Elemente.dat");
             ASSERT_TRUE(MakeUnopenableFile(b.program + "Elemente.dat"));
         },
         kMsgDictionaryReadError},
        {"ADIS file cannot be opened",
         {"/BATCH", "/INFILE=%DIR%gesperrt.ads", out},
         [](BatchEnv& b) { ASSERT_TRUE(MakeUnopenableFile(b.dir.File("gesperrt.ads"))); },
         kMsgAdisReadError},
        {"ADIS file of bad lines only",
         {"/BATCH", in, out},
         [](BatchEnv& b) {
             WriteBytes(b.adis, std::string(200, '\x8B') + "\r\n" + std::string(20, '\x01'));
         },
         kMsgAdisUnreadable},
        {"empty ADIS file",
         {"/BATCH", in, out},
         [](BatchEnv& b) { WriteBytes(b.adis, ""); },
         kMsgAdisUnreadable},
        {"output is the ADIS file",
         {"/BATCH", in, "/OUTFILE=%DIR%tiere.ads", "/OUTPUT=TEXT"},
         nullptr,
         kMsgOutputIsInput},
        {"output is the ADIS file by another path",
         {"/BATCH", in, "/OUTFILE=%DIR%prog/../tiere.ads"},
         nullptr,
         kMsgOutputIsInput},
        {"output is a folder",
         {"/BATCH", in, "/OUTFILE=%DIR%prog", "/OUTPUT=EXCEL"},
         nullptr,
         kMsgOutputIsFolder},
        {"output name ends in a slash",
         {"/BATCH", in, "/OUTFILE=%DIR%neu/", "/OUTPUT=TEXT"},
         nullptr,
         kMsgOutputIsFolder},
        {"output is the dictionary",
         {"/BATCH", in, "/OUTFILE=%DIR%prog/Elemente.dat", "/OUTPUT=TEXT"},
         nullptr,
         kMsgOutputIsDictionary},
        {"output is the dictionary by another path",
         {"/BATCH", in, "/OUTFILE=%DIR%prog/../prog/./Elemente.dat"},
         nullptr,
         kMsgOutputIsDictionary},
        // Where the file system tells letter cases apart, the dictionary in use is the one the
        // conversion reads, also beside one spelled otherwise.
        {"output is the dictionary in use, beside another spelling of its name",
         {"/BATCH", in, "/OUTFILE=%DIR%prog/Elemente.dat", "/OUTPUT=TEXT"},
         [](BatchEnv& b) { WriteBytes(b.program + "elemente.dat", kDictionary); },
         kMsgOutputIsDictionary},
        {"Excel output is the ADIS file once named .XLS",
         {"/BATCH", "/INFILE=%DIR%tiere.XLS", "/OUTFILE=%DIR%tiere.txt", "/OUTPUT=EXCEL"},
         [](BatchEnv& b) { WriteBytes(b.dir.File("tiere.XLS"), kAdis); },
         kMsgOutputIsInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BatchEnv env;
        if (c.prepare) c.prepare(env);
        const std::string adisBefore = ReadBytes(env.adis);
        const Outcome o = env.RunTemplate(c.args);
        EXPECT_TRUE(o.batch);
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.output, Line(c.message));
        EXPECT_FALSE(fs::exists(env.dir.File("bericht.txt")));
        EXPECT_EQ(ReadBytes(env.adis), adisBefore) << "the ADIS file is never touched";
        if (c.message == kMsgOutputIsDictionary) {
            EXPECT_EQ(ReadBytes(env.program + "Elemente.dat"), kDictionary);
        }
    }
}

TEST_F(Batch, MessagesKeepTheirCarriageReturns) {
    const Outcome o = Convert({"/BATCH", In()});
    EXPECT_EQ(
        o.output,
        "Sie müssen eine Ausgabe-Datei angeben.\rDiese Datei sollte noch nicht vorhanden sein.\n");
}

TEST(BatchOutput, SwitchesSelectTheReportAndTheLastOneWins) {
    const std::string_view text = "Daten der ADIS - Datei ";
    const std::string_view html = "<HTML><HEAD><TITLE>Daten der ADIS - Datei ";
    const std::string_view xls("\x09\x08\x06\x00", 4);
    const std::string_view csv = "zeile,entitaet,entitaet_name,status,element,element_name,";
    const std::string_view zip("PK\x03\x04", 4);
    struct Case {
        std::vector<std::string> switches;
        std::string_view file;   // the name written
        std::string_view start;  // of the written report
    };
    const Case cases[] = {
        {{}, "bericht.out", html},
        {{"/OUTPUT=TEXT"}, "bericht.out", text},
        {{"/output=text"}, "bericht.out", text},
        {{"/OUTPUT=HTML"}, "bericht.out", html},
        {{"/OUTPUT=HTML-KOMPAKT"}, "bericht.out", html},
        {{"/OUTPUT=EXCEL"}, "bericht.XLS", xls},
        {{"/OUTPUT=TEXT", "/OUTPUT=EXCEL"}, "bericht.XLS", xls},
        {{"/OUTPUT=TEXT", "/OUTPUT=PDF"}, "bericht.out", text},
        {{"/OUTPUT=TEXT", "/OUTPUT=HTML "}, "bericht.out", text},
        {{"/OUTPUT=CSV"}, "bericht.out", csv},
        {{"/output=csv"}, "bericht.out", csv},
#if HOFBLICK_XLSX
        {{"/OUTPUT=XLSX"}, "bericht.out", zip},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches.empty() ? "default" : c.switches.back());
        BatchEnv env;
        std::vector<std::string> args = {"/BATCH", env.In(), env.Out("bericht.out")};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const Outcome o = env.Convert(args);
        EXPECT_EQ(o.exitCode, 0) << o.output;
        EXPECT_EQ(o.output, "");
        EXPECT_EQ(ReadBytes(env.dir.File(c.file)).substr(0, c.start.size()), c.start);
    }
}

TEST_F(Batch, UnknownOutputKindIsIgnoredWithAWarning) {
    struct Case {
        std::vector<std::string> switches;
        std::string_view warnings;
    };
    const Case cases[] = {
        {{"/OUTPUT=PDF"},
         "Unbekannte Ausgabeart »PDF« – die Einstellung bleibt »HTML (ausführlich)« "
         "(/OUTPUT=HTML).\n"},
        {{"/OUTPUT=TEXT", "/output=pdf"},
         "Unbekannte Ausgabeart »pdf« – die Einstellung bleibt »Text« (/OUTPUT=TEXT).\n"},
        {{"/OUTPUT=TEXT", "/OUTPUT=HTML "},
         "Unbekannte Ausgabeart »HTML « – die Einstellung bleibt »Text« (/OUTPUT=TEXT).\n"},
        {{"/OUTPUT=", "/OUTPUT=X", "/OUTPUT=TEXT"},
         "Unbekannte Ausgabeart »« – die Einstellung bleibt »Text« (/OUTPUT=TEXT).\n"
         "Unbekannte Ausgabeart »X« – die Einstellung bleibt »Text« (/OUTPUT=TEXT).\n"},
        {{"/OUTPUT=TEXT", "/OUTPUTS=PDF", "/OUTPUT"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switches.back());
        BatchEnv env;
        std::vector<std::string> args = {"/BATCH", env.In(), env.Out()};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const Outcome o = env.Convert(args);
        EXPECT_EQ(o.warnings, c.warnings);
        EXPECT_EQ(o.output, "") << "standard output stays as it was";
        EXPECT_EQ(o.exitCode, 0);
    }
    // A failing run warns as well; its message and exit code are unchanged.
    const Outcome failed = Convert({"/BATCH", "/OUTPUT=PDF", In()});
    EXPECT_EQ(failed.output, Line(kMsgOutputFileMissing));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.warnings.find("»PDF«"), std::string::npos);
    // Without a batch run nothing is said: the window ignores the value.
    const Outcome window = Convert({"/OUTPUT=PDF", In()});
    EXPECT_FALSE(window.batch);
    EXPECT_EQ(window.warnings, "");
}

TEST(CommandLine, EveryReportKindHasItsSwitchInAnyLetterCase) {
    for (const ReportKindInfo& row : kReportKinds) {
        SCOPED_TRACE(row.outputSwitch);
        std::string lower(row.outputSwitch);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const std::string& argument : {std::string(row.outputSwitch), lower}) {
            const std::vector<CommandLineSwitch> found = ScanSwitches({argument});
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(found[0].kind, SwitchKind::Output);
            EXPECT_EQ(found[0].reportKind, row.kind);
        }
    }
}

TEST(CommandLine, ValuesAreTakenAsTypedAndOtherArgumentsLeftOut) {
    const std::vector<CommandLineSwitch> found =
        ScanSwitches({"/infile=/D/Kuh.ADS", "datei.ads", "/OutFile=B.txt", "/INITPATH=/a",
                      "/outpath=/B", "/onlypath", "/ONLYPATH ", "/Batch=ja", "/BATC"});
    const std::vector<std::pair<SwitchKind, std::string>> expected = {
        {SwitchKind::InFile, "/D/Kuh.ADS"}, {SwitchKind::OutFile, "B.txt"},
        {SwitchKind::InitPath, "/a"},       {SwitchKind::OutPath, "/B"},
        {SwitchKind::OnlyPath, ""},         {SwitchKind::Batch, "=ja"},
    };
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].kind, expected[i].first);
        EXPECT_EQ(found[i].value, expected[i].second);
    }
}

TEST(HelpPage, PlaceholdersAreFilledFromTheTableOfReportKinds) {
    const std::string page =
        FillHelpPage("<table>\n@REPORT_KIND_ROWS@</table> @DEFAULT_BATCH_KIND@ @OTHER@ a < b",
                     HelpSystem::Linux);
    // One row per kind, in the order of the table.
    std::size_t at = 0;
    for (const ReportKindInfo& row : kReportKinds) {
        SCOPED_TRACE(row.outputSwitch);
        at = page.find("<tr><td>" + std::string(row.windowLabel) + "</td>", at);
        ASSERT_NE(at, std::string::npos);
        const std::size_t end = page.find("</tr>\n", at);
        const std::string line = page.substr(at, end - at);
        EXPECT_NE(line.find("<code>" + std::string(row.outputSwitch) + "</code>"),
                  std::string::npos);
        EXPECT_NE(
            line.find("&lt;Name&gt;" + std::string(row.nameSuffix) + std::string(row.extension)),
            std::string::npos);
        at = end;
    }
    EXPECT_NE(page.find("</table> HTML (ausführlich) @OTHER@ a < b"), std::string::npos)
        << "the batch default's label; unknown placeholders and the template's text stay";
}

// The menu entry and the packages' descriptions name every kind of the table, in its order.
TEST(HelpPage, PlainTextTemplatesNameEveryKind) {
    const std::string text =
        FillTextTemplate("Art: @REPORT_KIND_LABELS@.\n@REPORT_KIND_LINES@\nEnde");
    std::string labels;
    std::string lines;
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        const std::string label(kReportKinds[i].windowLabel);
        labels += (i == 0 ? "" : i + 1 == kReportKinds.size() ? " oder " : ", ") + label;
        lines += " - " + label + "\n";
    }
    EXPECT_EQ(text, "Art: " + labels + ".\n" + lines + "Ende");
    EXPECT_EQ(ReportKindList().rfind("HTML (ausführlich), HTML kompakt, ", 0), 0u);
    EXPECT_EQ(FillTextTemplate("a < b & @OTHER@"), "a < b & @OTHER@") << "nothing is escaped";
}

// Each system's page keeps its own parts without their marks and loses the other system's.
TEST(HelpPage, EachSystemKeepsItsOwnParts) {
    const std::string page =
        "A<!--linux-->Anwendungsmenü<!--/linux--><!--windows-->Startmenü<!--/windows-->B\n"
        "<!--windows-->\n<p>hofblick.com</p>\n<!--/windows-->\nC<!--linux-->/dev/stdout<!--/"
        "linux-->";
    const struct {
        HelpSystem system;
        const char* expected;
    } cases[] = {
        {HelpSystem::Linux, "AAnwendungsmenüB\n\nC/dev/stdout"},
        {HelpSystem::Windows, "AStartmenüB\n\n<p>hofblick.com</p>\n\nC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FillHelpPage(page, c.system), c.expected);
    }
    EXPECT_EQ(HelpSystemNamed("linux"), HelpSystem::Linux);
    EXPECT_EQ(HelpSystemNamed("windows"), HelpSystem::Windows);
    EXPECT_EQ(HelpSystemNamed("macos"), std::nullopt);
}

TEST(HelpPage, SwitchValuesOfTheSynopsisSelectEveryKindInOrder) {
    const std::string synopsis = BatchSynopsis();
    const std::string prefix = "hofblick /BATCH /INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei> [";
    ASSERT_EQ(synopsis.rfind(prefix, 0), 0u) << synopsis;
    ASSERT_EQ(synopsis.back(), ']');
    std::string values = synopsis.substr(prefix.size(), synopsis.size() - prefix.size() - 1);
    ASSERT_EQ(values.rfind("/OUTPUT=", 0), 0u);
    values = values.substr(8);
    EXPECT_EQ(values, OutputSwitchValues());
    std::vector<std::string> arguments;
    for (std::size_t start = 0, bar = 0; bar != std::string::npos; start = bar + 1) {
        bar = values.find('|', start);
        arguments.push_back("/OUTPUT=" + values.substr(start, bar - start));
    }
    const std::vector<CommandLineSwitch> found = ScanSwitches(arguments);
    ASSERT_EQ(found.size(), kReportKinds.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].kind, SwitchKind::Output);
        EXPECT_EQ(found[i].reportKind, kReportKinds[i].kind);
    }
}

TEST(HelpPage, TheBuiltPageNamesEveryReportKindAndItsSwitch) {
    const std::string page = ReadBytes(std::string(HOFBLICK_PROGRAM_DIR) + "/" + kHelpPageFile);
    ASSERT_FALSE(page.empty()) << "the help page lies beside the program";
    for (const ReportKindInfo& row : kReportKinds) {
        SCOPED_TRACE(row.outputSwitch);
        EXPECT_NE(page.find(std::string(row.windowLabel)), std::string::npos);
        EXPECT_NE(page.find(std::string(row.outputSwitch)), std::string::npos);
        EXPECT_NE(page.find(std::string(row.extension)), std::string::npos);
    }
    EXPECT_EQ(page.find('@'), std::string::npos) << "every placeholder is filled";
    for (const std::string_view message :
         {kMsgAdisFileMissing.substr(0, 30), kMsgDictionaryMissing, kMsgDictionaryReadError,
          kMsgAdisFileNotRegular.substr(0, 40), kMsgAdisReadError, kMsgOutOfMemory,
          kMsgOutputIsFolder.substr(0, kMsgOutputIsFolder.find('\r')),
          kMsgOutputIsDictionary.substr(0, kMsgOutputIsDictionary.find('\r'))}) {
        EXPECT_NE(page.find(std::string(message)), std::string::npos) << message;
    }
}

TEST_F(Batch, ReplacesAnExistingOutputWithoutAsking) {
    WriteBytes(dir.File("bericht.txt"), "alt");
    const Outcome o = Convert({"/BATCH", "/OUTPUT=TEXT", In(), Out()});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")).substr(0, 23), "Daten der ADIS - Datei ");
}

// The refusal of an .xls report too long for its worksheet names the workbook, which holds it.
TEST_F(Batch, ATooLongExcelReportIsRefusedNamingTheWorkbook) {
    std::string lines = "DN00010000800001080\r\n";
    for (int i = 0; i < 65530; ++i) lines += "VN00010020240131\r\n";
    WriteBytes(adis, lines);
    const Outcome o = Convert({"/BATCH", "/OUTPUT=EXCEL", In(), Out("gross.xls")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.output,
              Line("Der Bericht bräuchte 65.539 Zeilen; ein Excel-Arbeitsblatt fasst höchstens "
                   "65.535. Die Excel-Arbeitsmappe (.xlsx) fasst die ganze Datei: Bitte wählen "
                   "Sie diese oder den Text- oder HTML-Bericht."));
    EXPECT_FALSE(fs::exists(dir.File("gross.xls")));
}

#if HOFBLICK_XLSX
// Every sheet costs the library memory while the workbook is written: a file of more sections
// than the workbook may have sheets is refused before anything is written.
TEST_F(Batch, AWorkbookOfTooManySheetsIsRefused) {
    std::string lines;
    for (int i = 0; i < 4000; ++i) {
        const std::string entity = std::to_string(100000 + i);
        lines += "DN" + entity + "00800001080\r\nVN" + entity + "20240131\r\n";
    }
    WriteBytes(adis, lines);
    const Outcome o = Convert({"/BATCH", "/OUTPUT=XLSX", In(), Out("mappe.xlsx")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.output,
              Line("Die Arbeitsmappe bräuchte 4.001 Tabellenblätter; Hofblick schreibt "
                   "höchstens 4.000. Bitte wählen Sie die CSV-Tabelle, den Text- oder den "
                   "HTML-Bericht."));
    EXPECT_FALSE(fs::exists(dir.File("mappe.xlsx")));
}
#else
TEST_F(Batch, AProgramWithoutTheWorkbookLibrarySaysSo) {
    const Outcome o = Convert({"/BATCH", "/OUTPUT=XLSX", In(), Out("mappe.xlsx")});
    EXPECT_EQ(o.output, Line(kMsgXlsxUnavailable));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.File("mappe.xlsx")));
}
#endif

TEST_F(Batch, OnlyTheKindsThatExplainCodesReadAdedDat) {
    fs::remove(program + "ADED.dat");
    for (const ReportKindInfo& row : kReportKinds) {
        SCOPED_TRACE(row.outputSwitch);
        // The kinds made from a JSON document are run in json_report_test.
        if (InputOf(row.kind) != InputKind::Adis) continue;
        const Outcome o = Convert({"/BATCH", std::string(row.outputSwitch), In(), Out()});
        if (row.needsAded) {
            EXPECT_EQ(o.output, Line(kMsgAdedMissing));
            EXPECT_EQ(o.exitCode, 1);
        } else {
            EXPECT_EQ(o.output, "");
            EXPECT_EQ(o.exitCode, 0);
        }
    }
    // Found in any letter case; a damaged one is named in the message.
    WriteBytes(program + "aded.DAT", "HOFBLICK-ADED\t1\n");
    EXPECT_EQ(Convert({"/BATCH", "/OUTPUT=CSV", In(), Out()}).exitCode, 0);
    WriteBytes(program + "aded.DAT", "HOFBLICK-ADED\t1\nX\tkaputt\n");
    const Outcome damaged = Convert({"/BATCH", "/OUTPUT=CSV", In(), Out("neu.csv")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.output.find("aded.DAT\" ist beschädigt (Zeile 2)"), std::string::npos)
        << damaged.output;
    EXPECT_FALSE(fs::exists(dir.File("neu.csv")));
}

TEST_F(Batch, UnforeseenErrorsEndTheRunWithOneLine) {
    {
        SCOPED_TRACE("output folder missing");
        WriteBytes(dir.File("alt.txt"), "alt");
        const Outcome o =
            Convert({"/BATCH", "/OUTPUT=TEXT", In(), "/OUTFILE=" + dir.File("fehlt/bericht.txt")});
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.output.find("Datei \"" + dir.File("fehlt/bericht.txt") +
                                "\" kann nicht erstellt werden."),
                  0u)
            << o.output;
        EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1);
    }
    {
        SCOPED_TRACE("bad dictionary line");
        WriteBytes(program + "Elemente.dat", "000100A  Tier\r\nKAPUTT\r\n");
        const Outcome o = Convert({"/BATCH", "/OUTPUT=TEXT", In(), Out()});
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_NE(o.output.find("Zeile 2"), std::string::npos) << o.output;
        EXPECT_NE(o.output.find("Elemente.dat"), std::string::npos) << o.output;
        EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1);
        EXPECT_FALSE(fs::exists(dir.File("bericht.txt")));
    }
}

TEST_F(Batch, TheProgramConvertsWithoutADisplay) {
    // A copy of the program in a folder of its own, with a dictionary named in another case.
    fs::copy_file(HOFBLICK_EXE, program + "hofblick");
    fs::remove(program + "Elemente.dat");
    WriteBytes(program + "ELEMENTE.DAT", kDictionary);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("QT_QPA_PLATFORM");
    std::string output;
    EXPECT_EQ(RunHofblick({"/batch", "/output=text", In(), Out()}, output, program + "hofblick"), 0)
        << output;
    EXPECT_EQ(output, "");
    EXPECT_NE(ReadBytes(dir.File("bericht.txt")).find("31.01.2024"), std::string::npos);

    EXPECT_EQ(
        RunHofblick({"/BATCH", "/INFILE=" + dir.File("fehlt.ads")}, output, program + "hofblick"),
        1);
    EXPECT_EQ(output, Line(kMsgAdisFileMissing));

    WriteBytes(program + "ELEMENTE.DAT", "000100A  Tier\r\n\r\n");
    EXPECT_EQ(RunHofblick({"/BATCH", In(), Out()}, output, program + "hofblick"), 1);
    EXPECT_NE(output.find("Zeile 2"), std::string::npos) << output;

#ifdef HOFBLICK_WITH_WINDOW
    // The window lives in a library beside the program, loaded only to open the window; without
    // it the program says so instead of failing silently, and one that cannot be loaded as well.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_EQ(RunHofblick({adis}, output, program + "hofblick"), 1);
    EXPECT_EQ(output.rfind("Das Fenster von Hofblick ist nicht installiert (" + program, 0), 0u)
        << output;
    EXPECT_NE(output.find("Paket hofblick-gui"), std::string::npos) << output;
    EXPECT_NE(output.find(BatchSynopsis()), std::string::npos) << output;
    WriteBytes(program + "libhofblick_window.so", "keine Bibliothek");
    EXPECT_EQ(RunHofblick({adis}, output, program + "hofblick"), 1);
    EXPECT_EQ(output.rfind("Das Fenster von Hofblick kann nicht geladen werden (" + program, 0), 0u)
        << output;
    ::unsetenv("QT_QPA_PLATFORM");
#endif
}

TEST_F(Batch, TheViewerAndAPathAreNeverABatchRun) {
    const struct {
        std::vector<std::string> args;
        bool batch;
    } cases[] = {
        {{"/ANSICHT", "/batchdaten/herde.ads"}, false},
        {{"/batchdaten/herde.ads", "/ansicht"}, false},
        {{"/ANSICHT", "/BATCH", "/INFILE=herde.ads"}, false},
        {{"/batchdaten/herde.ads", "/OUTPUT=TEXT"}, false},
        {{"/BATCH/herde.ads", "/INFILE=herde.ads"}, false},
        {{"/batch=ja", "/INFILE=/batchdaten/herde.ads"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        EXPECT_EQ(Convert(c.args).batch, c.batch);
    }
}

TEST_F(Batch, QuestionsForTheUsageOrTheVersionAreAnsweredWithoutAWindow) {
    // A copy of the program without a window beside it: a command line that would open the window
    // ends with the line saying that it is missing.
    fs::copy_file(HOFBLICK_EXE, program + "hofblick");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    const struct {
        std::string word;
        std::string answer;
    } cases[] = {
        {"--help", UsageText()},
        {"-h", UsageText()},
        {"/?", UsageText()},
        {"--version", VersionText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        std::string output;
        EXPECT_EQ(RunHofblick({c.word}, output, program + "hofblick"), 0);
        EXPECT_EQ(output, c.answer);
        // A file of that name is the ADIS file for the window, as any other name.
        if (c.word.front() == '/') continue;
        WriteBytes(dir.File(c.word), kAdis);
        EXPECT_EQ(RunHofblickIn(dir.Folder(), {c.word}, output, program + "hofblick"), 1);
        EXPECT_NE(output.find("Fenster"), std::string::npos) << output;
    }
    EXPECT_EQ(UsageText().rfind("Hofblick ", 0), 0u);
    EXPECT_NE(UsageText().find(BatchSynopsis()), std::string::npos);
    EXPECT_EQ(VersionText(), "Hofblick " + std::string(HOFBLICK_PROJECT_VERSION) + "\n");
}

TEST_F(Batch, TheProgramOpensTheViewerForAFileBelowABatchFolder) {
    // A copy of the program without a window beside it: a command line that would open the window
    // ends with the line saying that it is missing.
    fs::copy_file(HOFBLICK_EXE, program + "hofblick");
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    // "/ANSICHT" decides before the batch switch: a file below /batchdaten goes to the viewer.
    std::string output;
    EXPECT_EQ(RunHofblick({"/ANSICHT", "/batchdaten/herde.ads"}, output, program + "hofblick"), 1);
    EXPECT_EQ(output.find(kMsgAdisFileMissing), std::string::npos) << output;
    EXPECT_NE(output.find("Fenster"), std::string::npos) << output;
}

TEST_F(Batch, TheCheckReportNeedsTheAdedFactsBesideTheProgram) {
    fs::remove(program + "ADED.dat");
    const Outcome missing = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=PRUEFBERICHT"});
    EXPECT_EQ(missing.output, Line(kMsgAdedMissing));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.File("p.html")));

    WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\nE\t800001\tacht\t0\t\tN\n");
    const Outcome damaged = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=pruefbericht"});
    EXPECT_EQ(damaged.output,
              Line("Die Datei \"" + program + "ADED.dat\" ist beschädigt (Zeile 2)."));
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.File("p.html")));

    WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\nE\t800001\t8\t0\t\tN\nT\t100\n");
    const Outcome written = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=PRUEFBERICHT"});
    EXPECT_EQ(written.output, "");
    EXPECT_EQ(written.exitCode, 0);
    const std::string page = ReadBytes(dir.File("p.html"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("Keine Endezeile"), std::string::npos);
}

TEST_F(Batch, TheCheckReportIsWrittenForAFileTheOtherReportsRefuse) {
    WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\n");
    std::string packed = "\x1F\x8B\x08\x00";
    for (int i = 0; i < 40; ++i) packed += static_cast<char>(0x80 + i) + std::string("\n\x01");
    WriteBytes(adis, packed);
    EXPECT_EQ(Convert({"/BATCH", In(), Out(), "/OUTPUT=TEXT"}).output, Line(kMsgAdisUnreadable));
    const Outcome check = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=PRUEFBERICHT"});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(ReadBytes(dir.File("p.html")).find("Datei abgewiesen"), std::string::npos);
}

// A stored date is a date in every kind or in none: the check lists exactly the values that the
// CSV table leaves empty, that the JSON form keeps as stored text and that the workbook writes
// as text.
TEST_F(Batch, EveryKindTakesTheSameValuesForDates) {
    struct DateCase {
        const char* stored;
        const char* iso;  // empty: no date
    };
    const DateCase cases[] = {
        {"20240131", "2024-01-31"},
        {"00000101", ""},  // the calendar has no year 0
        {"20240231", ""},
    };
    std::string lines = "DN00010000800001080\r\n";
    for (const DateCase& c : cases) lines += "VN000100" + std::string(c.stored) + "\r\n";
    WriteBytes(adis, lines + "ZN\r\n");
    for (const char* kind : {"PRUEFBERICHT", "CSV", "JSON"}) {
        const Outcome o = Convert({"/BATCH", In(), Out(kind), "/OUTPUT=" + std::string(kind)});
        ASSERT_EQ(o.exitCode, 0) << kind << ": " << o.output;
    }
    const std::string page = ReadBytes(dir.File("PRUEFBERICHT"));
    const std::string csv = ReadBytes(dir.File("CSV"));
    const std::string json = ReadBytes(dir.File("JSON"));
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.stored);
        const std::string stored = c.stored;
        const bool date = *c.iso != '\0';
        EXPECT_EQ(page.find("»" + stored + "« ist kein") == std::string::npos, date);
        EXPECT_NE(csv.find(",800001,Geburtsdatum," + stored + "," + c.iso + ","), std::string::npos)
            << csv;
        EXPECT_NE(
            json.find("{\"roh\":\"" + stored + "\",\"wert\":\"" + (date ? c.iso : stored) + "\"}"),
            std::string::npos)
            << json;
    }
#if HOFBLICK_XLSX
    ASSERT_EQ(Convert({"/BATCH", In(), Out("mappe.xlsx"), "/OUTPUT=XLSX"}).exitCode, 0);
    std::string book;
    ASSERT_TRUE(RunPythonReader("xlsx_dump.py", dir.File("mappe.xlsx"), "python3-openpyxl", book));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].stored);
        // Row 3 on, column 3: the field; "d" a date cell, "s" a text.
        const std::string cell = "cell\t000100 Tier\t" + std::to_string(i + 3) + "\t3\t" +
                                 (*cases[i].iso != '\0' ? "d" : "s") + "\t";
        EXPECT_NE(book.find(cell), std::string::npos) << book;
    }
#endif
}

// ---- Many files: a folder or a pattern after /INFILE=, a folder after /OUTFILE=.

namespace {

// ADIS lines of a file that the reader keeps nothing of.
const std::string kUnreadable = std::string(200, '\x8B') + "\r\n" + std::string(20, '\x01');

// A folder "ein/" of ADIS files (and a few files that a folder does not select) and an empty
// folder "aus/" for the reports.
struct ManyFilesEnv : BatchEnv {
    std::string in = dir.File("ein") + "/";
    std::string out = dir.File("aus") + "/";

    ManyFilesEnv() {
        fs::create_directory(in);
        fs::create_directory(out);
        WriteBytes(in + "a.ads", kAdis);
        WriteBytes(in + "b.vit", "DN00010000800001080\r\nVN00010019991231\r\n");
        WriteBytes(in + "c.ADS", "DN00010000800001080\r\nVN00010020000229\r\n");
        WriteBytes(in + "kaputt.ads", kUnreadable);
        WriteBytes(in + "notiz.txt", kAdis);
        WriteBytes(in + ".versteckt.ads", kAdis);
        fs::create_directory(in + "unter.ads");
        WriteBytes(in + "unter.ads/d.ads", kAdis);
    }

    // "%DIR%" stands for this folder.
    std::string Expand(std::string text) const {
        for (std::size_t at = text.find("%DIR%"); at != std::string::npos;
             at = text.find("%DIR%", at)) {
            text.replace(at, 5, dir.Folder());
        }
        return text;
    }
};

}  // namespace

TEST(BatchManyFiles, AFolderOrAPatternGivesOneReportPerFile) {
    const std::string unreadable = std::string(kMsgAdisUnreadable);
    struct Case {
        std::string name;
        std::vector<std::string> args;  // after /BATCH; "%DIR%" for the test's folder
        std::function<void(ManyFilesEnv&)> prepare;
        std::vector<std::string> lines;  // standard output, line by line
        int exitCode;
        std::vector<std::string> reports;  // the names in aus/ afterwards
    };
    const Case cases[] = {
        {"a folder: its ADIS files by name or by content, a failing one among them",
         {"/INFILE=%DIR%ein", "/OUTFILE=%DIR%aus", "/OUTPUT=TEXT"},
         nullptr,
         {"%DIR%ein/kaputt.ads: " + unreadable,
          "4 von 5 ADIS-Dateien umgewandelt, 1 fehlgeschlagen."},
         1,
         {"a.txt", "b.txt", "c.txt", "notiz.txt"}},
        {"a folder written with its slash",
         {"/INFILE=%DIR%ein/", "/OUTFILE=%DIR%aus/", "/OUTPUT=HTML"},
         [](ManyFilesEnv& e) { fs::remove(e.in + "kaputt.ads"); },
         {"4 von 4 ADIS-Dateien umgewandelt, 0 fehlgeschlagen."},
         0,
         {"a.html", "b.html", "c.html", "notiz.html"}},
        {"a pattern, letters in any case",
         {"/INFILE=%DIR%ein/*.ads", "/OUTFILE=%DIR%aus", "/OUTPUT=CSV"},
         nullptr,
         {"%DIR%ein/kaputt.ads: " + unreadable,
          "2 von 3 ADIS-Dateien umgewandelt, 1 fehlgeschlagen."},
         1,
         {"a.csv", "c.csv"}},
        {"a pattern with ?, no hidden file",
         {"/INFILE=%DIR%ein/?.*", "/OUTFILE=%DIR%aus", "/OUTPUT=EXCEL"},
         nullptr,
         {"3 von 3 ADIS-Dateien umgewandelt, 0 fehlgeschlagen."},
         0,
         {"a.xls", "b.xls", "c.xls"}},
        {"a pattern that asks for hidden files",
         {"/INFILE=%DIR%ein/.*", "/OUTFILE=%DIR%aus", "/OUTPUT=PRUEFBERICHT"},
         nullptr,
         {"1 von 1 ADIS-Datei umgewandelt, 0 fehlgeschlagen."},
         0,
         {".versteckt_pruefbericht.html"}},
        {"the check report is written for a file the other kinds refuse",
         {"/INFILE=%DIR%ein/k*", "/OUTFILE=%DIR%aus", "/OUTPUT=PRUEFBERICHT"},
         nullptr,
         {"1 von 1 ADIS-Datei umgewandelt, 0 fehlgeschlagen."},
         0,
         {"kaputt_pruefbericht.html"}},
        {"two files that would give one report",
         {"/INFILE=%DIR%ein/*", "/OUTFILE=%DIR%aus", "/OUTPUT=TEXT"},
         [](ManyFilesEnv& e) {
             fs::remove(e.in + "kaputt.ads");
             WriteBytes(e.in + "A.vit", kAdis);
         },
         {"%DIR%ein/a.ads: Der Bericht \"%DIR%aus/a.txt\" wird schon aus \"%DIR%ein/A.vit\" "
          "geschrieben.",
          "4 von 5 ADIS-Dateien umgewandelt, 1 fehlgeschlagen."},
         1,
         {"A.txt", "b.txt", "c.txt", "notiz.txt"}},
        {"reports beside their files, one of which would replace another's file",
         {"/INFILE=%DIR%ein/*", "/OUTFILE=%DIR%ein", "/OUTPUT=TEXT"},
         [](ManyFilesEnv& e) {
             fs::remove(e.in + "kaputt.ads");
             fs::remove(e.in + "b.vit");
             fs::remove(e.in + "c.ADS");
             WriteBytes(e.in + "notiz.ads", kAdis);
         },
         {"%DIR%ein/notiz.ads: Der Bericht \"%DIR%ein/notiz.txt\" würde die ADIS-Datei "
          "\"%DIR%ein/notiz.txt\" ersetzen, die hier auch umgewandelt wird.",
          "%DIR%ein/notiz.txt: " + std::string(kMsgOutputIsInput),
          "1 von 3 ADIS-Dateien umgewandelt, 2 fehlgeschlagen."},
         1,
         {}},
        {"no file in the folder",
         {"/INFILE=%DIR%aus", "/OUTFILE=%DIR%aus"},
         nullptr,
         {std::string(kMsgAdisFileMissing)},
         1,
         {}},
        {"a pattern in a missing folder",
         {"/INFILE=%DIR%fehlt/*.ads", "/OUTFILE=%DIR%aus"},
         nullptr,
         {std::string(kMsgAdisFileMissing)},
         1,
         {}},
        {"the dictionary missing, before the output folder",
         {"/INFILE=%DIR%ein"},
         [](ManyFilesEnv& e) { fs::remove(e.program + "Elemente.dat"); },
         {std::string(kMsgDictionaryMissing)},
         1,
         {}},
        {"no output folder",
         {"/INFILE=%DIR%ein"},
         nullptr,
         {std::string(kMsgOutputFolderMissing)},
         1,
         {}},
        {"an output folder that is not there",
         {"/INFILE=%DIR%ein/*.ads", "/OUTFILE=%DIR%fehlt"},
         nullptr,
         {"Der Ausgabe-Ordner \"%DIR%fehlt\" ist nicht vorhanden.\rBei mehreren ADIS-Dateien "
          "nennt /OUTFILE= den Ordner für die Berichte."},
         1,
         {}},
        {"an output folder that is a file",
         {"/INFILE=%DIR%ein", "/OUTFILE=%DIR%tiere.ads"},
         nullptr,
         {"Der Ausgabe-Ordner \"%DIR%tiere.ads\" ist eine Datei.\rBei mehreren ADIS-Dateien "
          "nennt /OUTFILE= den Ordner für die Berichte."},
         1,
         {}},
        {"a damaged dictionary ends the run before any file",
         {"/INFILE=%DIR%ein", "/OUTFILE=%DIR%aus"},
         [](ManyFilesEnv& e) {
             WriteBytes(e.program + "Elemente.dat", "000100A  Tier\r\nKAPUTT\r\n");
         },
         {"Fehler in der Datei \"%DIR%prog/Elemente.dat\", Zeile 2: \"KAPUTT\" beginnt nicht mit "
          "einer Elementnummer."},
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManyFilesEnv env;
        if (c.prepare) c.prepare(env);
        std::vector<std::string> args = {"/BATCH"};
        for (const std::string& a : c.args) args.push_back(env.Expand(a));
        const Outcome o = env.Convert(args);
        EXPECT_TRUE(o.batch);
        std::string expected;
        for (const std::string& line : c.lines) expected += env.Expand(line) + "\n";
        EXPECT_EQ(o.output, expected);
        EXPECT_EQ(o.exitCode, c.exitCode);
        std::vector<std::string> reports;
        for (const auto& entry : fs::directory_iterator(env.out)) {
            reports.push_back(entry.path().filename().string());
        }
        std::sort(reports.begin(), reports.end());
        EXPECT_EQ(reports, c.reports);
    }
}

// Each report of a run over many files is the report that a single run makes when given the
// folder as typed joined with the file's name, for every kind.
TEST(BatchManyFiles, ReportsEqualThoseOfSingleRuns) {
    for (const ReportKindInfo& row : kReportKinds) {
        if (row.kind == ReportKind::Xlsx && !HOFBLICK_XLSX) continue;
        if (InputOf(row.kind) != InputKind::Adis) continue;  // a folder selects ADIS files
        SCOPED_TRACE(row.outputSwitch);
        ManyFilesEnv env;
        fs::remove(env.in + "kaputt.ads");
        const Outcome many = env.Convert({"/BATCH", "/INFILE=" + env.dir.File("ein"),
                                          "/OUTFILE=" + env.out, std::string(row.outputSwitch)});
        EXPECT_EQ(many.output, "4 von 4 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n");
        const std::string single = env.dir.File("einzeln") + "/";
        fs::create_directory(single);
        for (const char* name : {"a.ads", "b.vit", "c.ADS", "notiz.txt"}) {
            SCOPED_TRACE(name);
            const std::string report = DerivedOutputName(name, row.kind);
            const Outcome one =
                env.Convert({"/BATCH", "/INFILE=" + env.in + name, "/OUTFILE=" + single + report,
                             std::string(row.outputSwitch)});
            ASSERT_EQ(one.exitCode, 0) << one.output;
            if (row.kind == ReportKind::Xlsx) {
                // A workbook records when it was written: the cells must be equal.
                std::string fromMany;
                std::string fromOne;
                ASSERT_TRUE(RunPythonReader("xlsx_dump.py", env.out + report, "python3-openpyxl",
                                            fromMany));
                ASSERT_TRUE(
                    RunPythonReader("xlsx_dump.py", single + report, "python3-openpyxl", fromOne));
                EXPECT_EQ(fromMany, fromOne);
                EXPECT_NE(fromMany.find(env.in + name), std::string::npos);
            } else {
                EXPECT_EQ(ReadBytes(env.out + report), ReadBytes(single + report));
            }
        }
    }
}

// The program itself, over a folder and over a pattern in the folder it runs in (the reports
// then name their files without a folder).
TEST(BatchManyFiles, TheProgramConvertsAFolderAndAPatternInItsFolder) {
    ManyFilesEnv env;
    std::string output;
    EXPECT_EQ(
        RunHofblick({"/BATCH", "/INFILE=" + env.in, "/OUTFILE=" + env.out, "/OUTPUT=TEXT"}, output),
        1);
    EXPECT_EQ(output, env.in + "kaputt.ads: " + std::string(kMsgAdisUnreadable) +
                          "\n4 von 5 ADIS-Dateien umgewandelt, 1 fehlgeschlagen.\n");
    EXPECT_EQ(ReadBytes(env.out + "b.txt").find("Daten der ADIS - Datei " + env.in + "b.vit"), 0u);

    fs::remove(env.in + "kaputt.ads");
    EXPECT_EQ(RunHofblickIn(env.in, {"/BATCH", "/INFILE=*.vit", "/OUTFILE=../aus", "/OUTPUT=TEXT"},
                            output),
              0);
    EXPECT_EQ(output, "1 von 1 ADIS-Datei umgewandelt, 0 fehlgeschlagen.\n");
    EXPECT_EQ(ReadBytes(env.out + "b.txt").find("Daten der ADIS - Datei b.vit\r\n"), 0u);
}

TEST(BatchManyFiles, ControlCharactersInNamesCannotForgeALine) {
    ManyFilesEnv env;
    const std::string forged = "4 von 4 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.";
    fs::rename(env.in + "kaputt.ads", env.in + "kaputt\n" + forged + "\r\x1B[1A.ads");
    std::string output;
    EXPECT_EQ(
        RunHofblick({"/BATCH", "/INFILE=" + env.in, "/OUTFILE=" + env.out, "/OUTPUT=TEXT"}, output),
        1);
    EXPECT_EQ(output, env.in + "kaputt\\x0A" + forged +
                          "\\x0D\\x1B[1A.ads: " + std::string(kMsgAdisUnreadable) +
                          "\n4 von 5 ADIS-Dateien umgewandelt, 1 fehlgeschlagen.\n");

    // A single run: the name of an output that cannot be created, on one line.
    const std::string folder = env.dir.File("fehlt\n" + forged);
    EXPECT_EQ(RunHofblick({"/BATCH", "/INFILE=" + env.in + "a.ads",
                           "/OUTFILE=" + folder + "/bericht.txt", "/OUTPUT=TEXT"},
                          output),
              1);
    EXPECT_EQ(output.rfind("Datei \"" + env.dir.File("fehlt\\x0A") + forged +
                               "/bericht.txt\" kann nicht erstellt werden.",
                           0),
              0u)
        << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// Files of any name are ADIS files by their first line; the others are passed over with one
// line before the counts.
TEST(BatchManyFiles, AdisFilesAreFoundByTheirContentWhateverTheirNames) {
    TempDir dir;
    const std::string in = dir.File("ein") + "/";
    const std::string out = dir.File("aus") + "/";
    fs::create_directory(in);
    fs::create_directory(out);
    WriteBytes(in + "a.ads", kAdis);
    WriteBytes(in + "b.iso", "\xEF\xBB\xBF" + kAdis);
    WriteBytes(in + "c.dat", "\r\n" + kAdis);
    WriteBytes(in + "d.txt", "Einkaufsliste\r\nMilch, Brot\r\n");
    WriteBytes(in + "e.json", "{\"zeilen\": []}\n");
    const struct {
        std::string typed;  // after the folder
        std::function<void()> prepare;
        std::string output;
        int exitCode;
        std::vector<std::string> reports;
    } kCases[] = {
        {"",
         nullptr,
         "2 Dateien übergangen, die keine ADIS-Dateien sind.\n"
         "3 von 3 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n",
         0,
         {"a.txt", "b.txt", "c.txt"}},
        {"*",
         nullptr,
         "2 Dateien übergangen, die keine ADIS-Dateien sind.\n"
         "3 von 3 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n",
         0,
         {"a.txt", "b.txt", "c.txt"}},
        {"*.*t*",
         nullptr,
         "1 Datei übergangen, die keine ADIS-Datei ist.\n"
         "1 von 1 ADIS-Datei umgewandelt, 0 fehlgeschlagen.\n",
         0,
         {"c.txt"}},
        {"",
         [&] { WriteBytes(in + "f.ads", kUnreadable); },
         in + "f.ads: " + std::string(kMsgAdisUnreadable) +
             "\n2 Dateien übergangen, die keine ADIS-Dateien sind.\n"
             "3 von 4 ADIS-Dateien umgewandelt, 1 fehlgeschlagen.\n",
         1,
         {"a.txt", "b.txt", "c.txt"}},
        {"*.txt", nullptr, std::string(kMsgAdisFileMissing) + "\n", 1, {}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.typed);
        if (c.prepare) c.prepare();
        std::string output;
        EXPECT_EQ(RunHofblick({"/BATCH", "/INFILE=" + in + c.typed, "/OUTFILE=" + out,
                               "/OUTPUT=TEXT"},
                              output),
                  c.exitCode);
        EXPECT_EQ(output, c.output);
        std::vector<std::string> reports;
        for (const auto& entry : fs::directory_iterator(out)) {
            reports.push_back(entry.path().filename().string());
            fs::remove(entry.path());
        }
        std::sort(reports.begin(), reports.end());
        EXPECT_EQ(reports, c.reports);
    }
    // Each report is that of its file alone.
    std::string output;
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + in + "b.iso", "/OUTFILE=" + out + "b.txt",
                           "/OUTPUT=TEXT"},
                          output),
              0)
        << output;
    EXPECT_EQ(ReadBytes(out + "b.txt").find("Daten der ADIS - Datei " + in + "b.iso"), 0u);
}

namespace {

// A copy of the program in a folder of its own beside its dictionary, an ADIS file, and a folder
// "ziel/" for the targets; "%DIR%" and "%PROG%" in a name stand for the folder and the program's.
struct ProgramEnv : BatchEnv {
    std::string exe = program + "hofblick";
    std::string targets = dir.File("ziel") + "/";
    std::thread reader;    // reads a pipe while the program writes it
    std::string received;  // what it read

    ProgramEnv() {
        fs::copy_file(HOFBLICK_EXE, exe);
        fs::create_directory(targets);
    }
    ~ProgramEnv() {
        if (reader.joinable()) reader.join();
    }

    std::string Expand(std::string name) const {
        for (const auto& [key, value] :
             {std::pair<std::string, std::string>{"%DIR%", targets}, {"%PROG%", program}}) {
            const std::size_t at = name.find(key);
            if (at != std::string::npos) name.replace(at, key.size(), value);
        }
        return name;
    }
};

std::string TypeOf(const std::string& path) {
    switch (fs::symlink_status(path).type()) {
        case fs::file_type::regular:
            return "file";
        case fs::file_type::directory:
            return "folder";
        case fs::file_type::symlink:
            return "link";
        case fs::file_type::fifo:
            return "pipe";
        case fs::file_type::character:
            return "device";
        case fs::file_type::not_found:
            return "none";
        default:
            return "other";
    }
}

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A character device node like /dev/null inside the test folder where the system allows one
// (root, on a file system that allows devices), else /dev/null itself.
std::string NullDevice(const std::string& folder) {
    const std::string node = folder + "null";
    if (::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        const int fd = ::open(node.c_str(), O_WRONLY);
        if (fd >= 0) {
            ::close(fd);
            return node;
        }
        ::unlink(node.c_str());
    }
    return "/dev/null";
}

}  // namespace

// Targets of every kind, given to the built program: a pipe or a device is written into, never
// replaced; a folder and the dictionary are refused before anything is read; a link is replaced,
// not written through; a replaced file keeps its permissions; names up to the limit are written.
TEST(BatchTargets, EveryKindOfTargetIsHandledSafely) {
    const std::string report = "Daten der ADIS - Datei ";
    struct Case {
        const char* name;
        std::function<std::string(ProgramEnv&)> prepare;  // the /OUTFILE= value
        const char* kind;                                 // the /OUTPUT= value
        int exitCode;
        std::string output;  // what the program prints first (a message, or a report)
        std::function<void(ProgramEnv&, const std::string& target)> check;
    };
    const Case cases[] = {
        {"a pipe",
         [](ProgramEnv& e) {
             const std::string fifo = e.targets + "rohr";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             e.reader = std::thread([&e, fifo] { e.received = ReadBytes(fifo); });
             return fifo;
         },
         "HTML", 0, "",
         [&](ProgramEnv& e, const std::string& target) {
             e.reader.join();
             EXPECT_EQ(e.received.find("<HTML><HEAD><TITLE>" + report), 0u);
             EXPECT_EQ(TypeOf(target), "pipe");
         }},
        {"standard output, a pipe", [](ProgramEnv&) { return std::string("/dev/stdout"); }, "TEXT",
         0, report,
         [](ProgramEnv&, const std::string& target) { EXPECT_EQ(TypeOf(target), "link"); }},
        {"a character device", [](ProgramEnv& e) { return NullDevice(e.targets); }, "EXCEL", 0, "",
         [](ProgramEnv&, const std::string& target) { EXPECT_EQ(TypeOf(target), "device"); }},
        {"a folder, Excel",
         [](ProgramEnv& e) {
             fs::create_directory(e.targets + "ordner");
             return e.targets + "ordner";
         },
         "EXCEL", 1, std::string(kMsgOutputIsFolder) + "\n",
         [](ProgramEnv&, const std::string& target) { EXPECT_TRUE(fs::is_empty(target)); }},
        {"a name ending in a slash", [](ProgramEnv& e) { return e.targets; }, "EXCEL", 1,
         std::string(kMsgOutputIsFolder) + "\n", nullptr},
        {"the folder itself", [](ProgramEnv& e) { return e.targets + "."; }, "EXCEL", 1,
         std::string(kMsgOutputIsFolder) + "\n", nullptr},
        {"the dictionary", [](ProgramEnv& e) { return e.program + "Elemente.dat"; }, "TEXT", 1,
         std::string(kMsgOutputIsDictionary) + "\n", nullptr},
        {"the dictionary through a link",
         [](ProgramEnv& e) {
             fs::create_symlink(e.program + "Elemente.dat", e.targets + "verweis.txt");
             return e.targets + "verweis.txt";
         },
         "HTML-KOMPAKT", 1, std::string(kMsgOutputIsDictionary) + "\n", nullptr},
        {"a link to a file",
         [](ProgramEnv& e) {
             WriteBytes(e.targets + "fremd.txt", "fremd");
             fs::create_symlink(e.targets + "fremd.txt", e.targets + "verweis.txt");
             return e.targets + "verweis.txt";
         },
         "TEXT", 0, "",
         [&](ProgramEnv& e, const std::string& target) {
             EXPECT_EQ(TypeOf(target), "file");
             EXPECT_EQ(ReadBytes(target).find(report), 0u);
             EXPECT_EQ(ReadBytes(e.targets + "fremd.txt"), "fremd");
         }},
        {"a private file",
         [](ProgramEnv& e) {
             WriteBytes(e.targets + "privat.txt", "alt");
             fs::permissions(e.targets + "privat.txt",
                             fs::perms::owner_read | fs::perms::owner_write);
             return e.targets + "privat.txt";
         },
         "TEXT", 0, "",
         [&](ProgramEnv&, const std::string& target) {
             EXPECT_EQ(ModeOf(target), 0600u);
             EXPECT_EQ(ReadBytes(target).find(report), 0u);
         }},
        {"a name of 255 bytes",
         [](ProgramEnv& e) { return e.targets + std::string(251, 'n') + ".txt"; }, "TEXT", 0, "",
         [&](ProgramEnv&, const std::string& target) {
             EXPECT_EQ(ReadBytes(target).find(report), 0u);
         }},
        {"a name of 256 bytes",
         [](ProgramEnv& e) { return e.targets + std::string(252, 'n') + ".txt"; }, "TEXT", 1,
         "Datei \"%TARGET%\" kann nicht erstellt werden. Der Dateiname ist zu lang.\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramEnv env;
        const std::string target = c.prepare(env);
        std::string output;
        const int exitCode = RunHofblick(
            {"/BATCH", env.In(), "/OUTFILE=" + target, std::string("/OUTPUT=") + c.kind}, output,
            env.exe);
        EXPECT_EQ(exitCode, c.exitCode) << output;
        std::string expected = c.output;
        const std::size_t at = expected.find("%TARGET%");
        if (at != std::string::npos) expected.replace(at, 8, target);
        EXPECT_EQ(output.substr(0, expected.size()), expected);
        if (c.check) c.check(env, target);
        EXPECT_EQ(ReadBytes(env.program + "Elemente.dat"), kDictionary);
        for (const auto& entry : fs::directory_iterator(env.targets)) {
            EXPECT_NE(entry.path().filename().string().front(), '.')
                << "a hidden file was left: " << entry.path();
        }
    }
}

// An input that gives its bytes only once is refused with its own message by the built program,
// before anything is read from it (a pipe without a writer would otherwise block) or written.
TEST(BatchInputs, APipeADeviceOrASocketIsRefusedAsInput) {
    const struct {
        const char* name;
        std::function<std::string(ProgramEnv&)> prepare;  // the /INFILE= value
    } cases[] = {
        {"a named pipe",
         [](ProgramEnv& e) {
             const std::string fifo = e.dir.File("rohr.ads");
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             return fifo;
         }},
        {"a device that never ends", [](ProgramEnv&) { return std::string("/dev/zero"); }},
        {"standard input", [](ProgramEnv&) { return std::string("/dev/stdin"); }},
    };
    for (const auto& c : cases) {
        for (const char* kind : {"TEXT", "PRUEFBERICHT"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + kind);
            ProgramEnv env;
            const std::string input = c.prepare(env);
            std::string output;
            // Standard input is a pipe; the named pipe has no writer, so that opening it would
            // block.
            const int exitCode =
                RunCommand("echo DN800001 | '" + env.exe + "' /BATCH '/INFILE=" + input +
                               "' '/OUTFILE=" + env.targets + "bericht' /OUTPUT=" + kind,
                           output);
            EXPECT_EQ(exitCode, 1);
            EXPECT_EQ(output, std::string(kMsgAdisFileNotRegular) + "\n");
            EXPECT_TRUE(fs::is_empty(env.targets));
        }
    }
}

// The program ended by a signal while it writes its report leaves no temporary file, and an
// earlier report as it was.
TEST(BatchTargets, AConversionEndedByASignalLeavesNothingBehind) {
    TempDir dir;
    const std::string input = dir.File("gross.ads");
    ASSERT_EQ(std::system(("'" + std::string(HOFBLICK_MAKE_ADIS) + "' 40 '" + input + "' 1 '" +
                           SourcePath("data/Elemente.dat") + "' >/dev/null")
                              .c_str()),
              0);
    const std::string out = dir.File("ziel");
    for (const int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signal));
        fs::remove_all(out);
        fs::create_directory(out);
        const std::string target = out + "/bericht.txt";
        WriteBytes(target, "alt");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            const std::string in = "/INFILE=" + input;
            const std::string outfile = "/OUTFILE=" + target;
            ::execl(HOFBLICK_EXE, HOFBLICK_EXE, "/BATCH", in.c_str(), outfile.c_str(),
                    "/OUTPUT=TEXT", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until the program has a file of the target's folder open: it writes the report.
        const std::string fds = "/proc/" + std::to_string(child) + "/fd";
        bool writing = false;
        while (!writing) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(fds, ec)) {
                const std::string link = fs::read_symlink(entry.path(), ec).string();
                writing = writing || link.rfind(out + "/", 0) == 0;
            }
            if (writing || ::waitpid(child, nullptr, WNOHANG) != 0) break;
            ::usleep(1000);
        }
        ASSERT_TRUE(writing) << "the program ended before it wrote; a larger input is needed";
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out)) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"bericht.txt"});
        EXPECT_EQ(ReadBytes(target), "alt");
    }
}

}  // namespace hofblick

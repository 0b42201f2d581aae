// The batch conversion: command-line scan, the checks in their order and their messages, and the
// program run end to end without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/batch_conversion.h"
#include "app/command_line.h"
#include "app/conversion.h"
#include "app/help_page.h"
#include "report/reports.h"
#include "tests/test_support.h"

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
        o.batch = RunBatchConversion(args, program, out, warnings, o.exitCode);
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
        {"input name is a folder", {"/BATCH", "/INFILE=%DIR%", out}, nullptr, kMsgAdisFileMissing},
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
        FillHelpPage("<table>\n@REPORT_KIND_ROWS@</table> @DEFAULT_BATCH_KIND@ @OTHER@ a < b");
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
          kMsgAdisReadError, kMsgOutOfMemory}) {
        EXPECT_NE(page.find(std::string(message)), std::string::npos) << message;
    }
}

TEST_F(Batch, ReplacesAnExistingOutputWithoutAsking) {
    WriteBytes(dir.File("bericht.txt"), "alt");
    const Outcome o = Convert({"/BATCH", "/OUTPUT=TEXT", In(), Out()});
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")).substr(0, 23), "Daten der ADIS - Datei ");
}

#if !HOFBLICK_XLSX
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

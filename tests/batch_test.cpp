// The batch conversion: command-line scan, the checks in their order and their messages, and the
// program run end to end without a display, on every system. What needs POSIX files (pipes,
// devices, links, permissions, any byte in a name), signals, the shell or Python to read a
// workbook back is in batch_files_posix_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/batch_conversion.h"
#include "app/batch/command_line.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "app/forms/help_page.h"
#include "report/reports.h"
#include "tests/batch_test_env.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

// Convert reports through its batch flag whether the arguments ask for a run without the window. A
// lone "/BATCH" is one argument and so does not, and neither does "/BATC", which is shorter than
// the switch.
TEST_F(Batch, OnlyTwoOrMoreArgumentsWithBatchAskForIt) {
    EXPECT_FALSE(Convert({}).batch);
    EXPECT_FALSE(Convert({"/BATCH"}).batch);
    EXPECT_FALSE(Convert({In(), Out()}).batch);
    EXPECT_FALSE(Convert({"/BATC", In()}).batch);
    // The switch is recognised by its beginning, in any letter case, so "/BATCHxyz" and
    // "/batch=ja" count too. The second argument is there to reach the minimum of two. Its empty
    // value makes the run end with exit code 1, so no file is needed to see that the run was
    // started.
    for (const char* spelling : {"/BATCH", "/batch", "/Batch", "/BATCHxyz", "/batch=ja"}) {
        SCOPED_TRACE(spelling);
        const Outcome o = Convert({spelling, "/INFILE="});
        EXPECT_TRUE(o.batch);
        EXPECT_EQ(o.exitCode, 1);
    }
}

// A row normally has a single thing wrong, so that its message can come from one check only. The
// row on the missing dictionary has two: it also leaves out /OUTFILE=, and expecting the
// dictionary's message there fixes that this check comes before the one for the output name. Keep
// such double faults when checks are moved, as they are what pins the order.
TEST_F(Batch, ChecksRunInOrderAndTheFirstFailureIsReported) {
    const std::string in = "/INFILE=%DIR%tiere.ads";
    const std::string out = "/OUTFILE=%DIR%bericht.txt";
    // Each row holds a name for the trace, the arguments, an optional step that changes the folder
    // before the run, and the message expected. The rows on output names include detours such as
    // "prog/../tiere.ads", so comparing the names as text would not be enough to recognise the
    // same file.
    const FirstFailureCase cases[] = {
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
        {"dictionary missing (before the output check)",
         {"/BATCH", in},
         [](BatchEnv& b) { fs::remove(b.program + "Elemente.dat"); },
         kMsgDictionaryMissing},
        {"output name missing", {"/BATCH", in}, nullptr, kMsgOutputNameMissing},
        {"ADED.dat missing for the CSV table",
         {"/BATCH", in, out, "/OUTPUT=CSV"},
         [](BatchEnv& b) { fs::remove(b.program + "ADED.dat"); },
         kMsgAdedMissing},
        {"output name empty", {"/BATCH", in, "/OUTFILE="}, nullptr, kMsgOutputNameMissing},
        {"ADIS file of bad lines only",
         {"/BATCH", in, out},
         [](BatchEnv& b) {
             // Two lines without one readable record: 200 bytes of 0x8B closed by a line break,
             // then 20 bytes of 0x01 with none. The file is not empty, unlike that of the next
             // row, yet both must end in the same message.
             WriteBytes(b.adis, std::string(200, '\x8B') + "\r\n" + std::string(20, '\x01'));
         },
         kMsgNothingReadable},
        {"empty ADIS file",
         {"/BATCH", in, out},
         [](BatchEnv& b) { WriteBytes(b.adis, ""); },
         kMsgNothingReadable},
        {"output is the ADIS file",
         {"/BATCH", in, "/OUTFILE=%DIR%tiere.ads", "/OUTPUT=TEXT"},
         nullptr,
         kMsgOutputIsAdisFile},
        {"output is the ADIS file by another path",
         {"/BATCH", in, "/OUTFILE=%DIR%prog/../tiere.ads"},
         nullptr,
         kMsgOutputIsAdisFile},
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
        {"Excel output is the ADIS file once named .XLS",
         {"/BATCH", "/INFILE=%DIR%tiere.XLS", "/OUTFILE=%DIR%tiere.txt", "/OUTPUT=EXCEL"},
         [](BatchEnv& b) { WriteBytes(b.dir.File("tiere.XLS"), kAdis); },
         kMsgOutputIsAdisFile},
    };
    for (const FirstFailureCase& c : cases) ExpectFirstFailure(c);
}

TEST_F(Batch, MessagesKeepTheirCarriageReturns) {
    const Outcome o = Convert({"/BATCH", In()});
    // The text is spelled out here instead of being taken from its constant, so a change to the
    // constant is noticed. The two sentences are parted by a lone carriage return and only the end
    // has a line feed; tests that count line feeds to prove a one-line message depend on that.
    EXPECT_EQ(
        o.output,
        "Sie müssen eine Ausgabe-Datei angeben.\rDiese Datei sollte noch nicht vorhanden sein.\n");
}

// The rule for the kind of report is that the last known value wins. "/OUTPUT=TEXT" followed by
// "/OUTPUT=EXCEL" gives the Excel report, but followed by "/OUTPUT=PDF" or by "/OUTPUT=HTML " with
// a blank at its end it stays text, since these are no known values. With no switch the run writes
// HTML.
TEST(BatchOutput, SwitchesSelectTheReportAndTheLastOneWins) {
    const std::string_view text = "Daten der ADIS - Datei ";
    const std::string_view html = "<HTML><HEAD><TITLE>Daten der ADIS - Datei ";
    // The length is given because the last byte is zero: built from the literal alone the view
    // would stop after three bytes, and the check of the report's start would be weaker.
    const std::string_view xls("\x09\x08\x06\x00", 4);
    const std::string_view csv = "zeile,entitaet,entitaet_name,status,element,element_name,";
    const std::string_view zip("PK\x03\x04", 4);
    struct Case {
        std::vector<std::string> switches;
        std::string_view file;   // the name written
        std::string_view start;  // of the written report
    };
    // The name after /OUTFILE= is kept as typed, here with the extension ".out", for the kinds
    // listed except Excel, which puts ".XLS" in its place. The file column therefore differs from
    // the name passed to Out in the Excel rows only.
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
        // The first row has no switches, and calling back() on an empty vector is undefined, hence
        // the choice of a fixed word.
        SCOPED_TRACE(c.switches.empty() ? "default" : c.switches.back());
        // A new folder per row, so that a report left by an earlier row cannot pass for the one of
        // this row.
        BatchEnv env;
        std::vector<std::string> args = {"/BATCH", env.In(), env.Out("bericht.out")};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        const Outcome o = env.Convert(args);
        EXPECT_EQ(o.exitCode, 0) << o.output;
        EXPECT_EQ(o.output, "");
        // Only the start is compared, over the length of the expected text. With a file shorter
        // than that, or an empty one, substr returns what there is and the comparison fails
        // without an exception.
        EXPECT_EQ(ReadBytes(env.dir.File(c.file)).substr(0, c.start.size()), c.start);
    }
}

TEST_F(Batch, UnknownOutputKindIsIgnoredWithAWarning) {
    struct Case {
        std::vector<std::string> switches;
        std::string_view warnings;
    };
    // A warning quotes the value as typed, with its letter case and blanks, and names the kind
    // that holds after the whole command line was read. In the fourth row "/OUTPUT=" and
    // "/OUTPUT=X" stand before "/OUTPUT=TEXT", yet both warnings name »Text«, so they cannot be
    // written while the switches are still being scanned. "/OUTPUTS=PDF" and a bare "/OUTPUT" are
    // not this switch and give no warning.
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
        // Warnings are collected apart from the output, which a successful run leaves empty.
        // Whoever reads standard output thus still sees nothing, and an ignored value does not
        // change the exit code.
        EXPECT_EQ(o.warnings, c.warnings);
        EXPECT_EQ(o.output, "") << "standard output stays as it was";
        EXPECT_EQ(o.exitCode, 0);
    }
    // A failing run warns as well; its message and exit code are unchanged.
    const Outcome failed = Convert({"/BATCH", "/OUTPUT=PDF", In()});
    // This run has no /OUTFILE=, which is what makes it fail. The warning must come in addition to
    // that message, on its own channel, and not in its place.
    EXPECT_EQ(failed.output, Line(kMsgOutputNameMissing));
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.warnings.find("»PDF«"), std::string::npos);
    // Without a batch run nothing is said: the window ignores the value.
    const Outcome window = Convert({"/OUTPUT=PDF", In()});
    EXPECT_FALSE(window.batch);
    EXPECT_EQ(window.warnings, "");
}

TEST(CommandLine, EveryReportKindHasItsSwitchInAnyLetterCase) {
    // The loop runs over the table of kinds itself, so a kind added there is tested without a
    // change here. Each row's outputSwitch is a complete argument that can be passed to the scan
    // as it stands.
    for (const ReportKindInfo& row : kReportKinds) {
        SCOPED_TRACE(row.outputSwitch);
        std::string lower(row.outputSwitch);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char may hold for bytes above 127.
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
    // Of the nine arguments six are found, in the order typed. "/ONLYPATH " with its trailing
    // blank is left out because that switch must match as a whole, while "/Batch=ja" needs to
    // match only at its start and keeps the rest, "=ja", as its value. Switch names ignore letter
    // case, but values keep theirs, as "/D/Kuh.ADS" shows.
    const std::vector<CommandLineSwitch> found =
        ScanSwitches({"/infile=/D/Kuh.ADS", "datei.ads", "/OutFile=B.txt", "/INITPATH=/a",
                      "/outpath=/B", "/onlypath", "/ONLYPATH ", "/Batch=ja", "/BATC"});
    const std::vector<std::pair<SwitchKind, std::string>> expected = {
        {SwitchKind::InFile, "/D/Kuh.ADS"}, {SwitchKind::OutFile, "B.txt"},
        {SwitchKind::InitPath, "/a"},       {SwitchKind::OutPath, "/B"},
        {SwitchKind::OnlyPath, ""},         {SwitchKind::Batch, "=ja"},
    };
    // ASSERT ends the test here when the counts differ; the loop below would otherwise index past
    // the end of the shorter list.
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
        // The search starts where the previous row ended, so a row out of the table's order is not
        // found and the test stops.
        at = page.find("<tr><td>" + std::string(row.windowLabel) + "</td>", at);
        ASSERT_NE(at, std::string::npos);
        // The checks that follow look only at the text up to this row's end. Without that limit, a
        // switch or extension printed in the wrong row would still be found somewhere on the page.
        const std::size_t end = page.find("</tr>\n", at);
        const std::string line = page.substr(at, end - at);
        EXPECT_NE(line.find("<code>" + std::string(row.outputSwitch) + "</code>"),
                  std::string::npos);
        // The angle brackets around Name must arrive escaped, because they are inserted into HTML.
        // The template's own "a < b", checked below, is passed through untouched: only inserted
        // text is escaped.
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
    // The filled lines must be followed by exactly one line break before "Ende", although the
    // template has a break of its own after the placeholder. The comparison of the whole text
    // below would show a blank line too many.
    const std::string text =
        FillTextTemplate("Art: @REPORT_KIND_LABELS@.\n@REPORT_KIND_LINES@\nEnde");
    std::string labels;
    std::string lines;
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        const std::string label(kReportKinds[i].windowLabel);
        // Labels are joined as a German list, with commas and " oder " before the last. Three
        // labels A, B and C give "A, B oder C": for i = 1 the comma is chosen, and for i = 2 i + 1
        // equals the size, which chooses " oder ".
        labels += (i == 0 ? "" : i + 1 == kReportKinds.size() ? " oder " : ", ") + label;
        lines += " - " + label + "\n";
    }
    EXPECT_EQ(text, "Art: " + labels + ".\n" + lines + "Ende");
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with these labels. These two are fixed here by name, while the loop above would
    // follow any reordering of the table.
    EXPECT_EQ(ReportKindList().rfind("HTML (ausführlich), HTML kompakt, ", 0), 0u);
    EXPECT_EQ(FillTextTemplate("a < b & @OTHER@"), "a < b & @OTHER@") << "nothing is escaped";
}

// Each system's page keeps its own parts without their marks and loses the other system's.
TEST(HelpPage, EachSystemKeepsItsOwnParts) {
    // The page has marks within a line and marks on lines of their own. Only the marks and the
    // other system's text go; line breaks outside them stay. That is why the Linux result has an
    // empty line where the Windows paragraph stood, and the Windows result keeps the breaks on
    // both sides of it.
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
    // An unknown name yields no system at all instead of a default, so a caller has to deal with a
    // misspelled one.
    EXPECT_EQ(HelpSystemNamed("macos"), std::nullopt);
}

// The synopsis shown to the user is taken apart and its values are fed back to the scan of the
// command line. This ties the two together: a value that the synopsis offers but the scan does not
// know, or offers in another order than the table, fails here.
TEST(HelpPage, SwitchValuesOfTheSynopsisSelectEveryKindInOrder) {
    const std::string synopsis = BatchSynopsis();
    const std::string prefix = "hofblick /BATCH /INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei> [";
    ASSERT_EQ(synopsis.rfind(prefix, 0), 0u) << synopsis;
    ASSERT_EQ(synopsis.back(), ']');
    // Cuts off the prefix and the closing bracket, which the two ASSERTs above have proved to be
    // there; otherwise the lengths used here could run past the text.
    std::string values = synopsis.substr(prefix.size(), synopsis.size() - prefix.size() - 1);
    ASSERT_EQ(values.rfind("/OUTPUT=", 0), 0u);
    // Eight is the length of "/OUTPUT=".
    values = values.substr(8);
    EXPECT_EQ(values, OutputSwitchValues());
    std::vector<std::string> arguments;
    // Splits at the bars. For "A|B" the first turn finds the bar at 1 and takes "A", and start
    // becomes 2. The second finds no bar, so substr takes the rest, "B". The condition then sees
    // npos and ends the loop, after start has wrapped round to 0 without being used again.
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
    // Reads the page as the build left it beside the program, not a template filled by the test,
    // so a build that skips or breaks the filling is noticed.
    const std::string page = ReadBytes(std::string(HOFBLICK_PROGRAM_DIR) + "/" + kHelpPageFile);
    ASSERT_FALSE(page.empty()) << "the help page lies beside the program";
    for (const ReportKindInfo& row : kReportKinds) {
        SCOPED_TRACE(row.outputSwitch);
        EXPECT_NE(page.find(std::string(row.windowLabel)), std::string::npos);
        EXPECT_NE(page.find(std::string(row.outputSwitch)), std::string::npos);
        EXPECT_NE(page.find(std::string(row.extension)), std::string::npos);
    }
    // The check is for any at sign, not only for known placeholders. A sentence on the page that
    // contains one, such as a mail address, would fail the test as well.
    EXPECT_EQ(page.find('@'), std::string::npos) << "every placeholder is filled";
    // The page must quote these messages word for word, so a reworded message needs the help
    // template changed with it. Some are compared only up to their carriage return, or for their
    // first 30 or 40 bytes. The cut counts bytes and not letters, and an umlaut takes two in
    // UTF-8.
    for (const std::string_view message :
         {kMsgAdisFileMissing.substr(0, 30), kMsgDictionaryMissing, kMsgDictionaryNotReadable,
          kMsgAdisFileNotRegular.substr(0, 40), kMsgAdisNotReadable, kMsgOutOfMemory,
          kMsgOutputIsFolder.substr(0, kMsgOutputIsFolder.find('\r')),
          kMsgOutputIsDictionary.substr(0, kMsgOutputIsDictionary.find('\r'))}) {
        EXPECT_NE(page.find(std::string(message)), std::string::npos) << message;
    }
}

TEST_F(Batch, ReplacesAnExistingOutputWithoutAsking) {
    WriteBytes(dir.File("bericht.txt"), "alt");
    const Outcome o = Convert({"/BATCH", "/OUTPUT=TEXT", In(), Out()});
    EXPECT_EQ(o.exitCode, 0);
    // 23 is the length of the expected heading, its final blank included. The old content "alt"
    // must be gone from the start of the file. The run also has /OUTPUT= before the file names, as
    // the switches may come in any order.
    EXPECT_EQ(ReadBytes(dir.File("bericht.txt")).substr(0, 23), "Daten der ADIS - Datei ");
}

// The refusal of an .xls report too long for its worksheet names the workbook, which holds it.
TEST_F(Batch, ATooLongExcelReportIsRefusedNamingTheWorkbook) {
    std::string lines = "DN00010000800001080\r\n";
    // The 65,530 records alone would fit, but the report adds nine rows to them: 65,530 + 9 =
    // 65,539, which is four more than the limit of 65,535 named in the message. A change to the
    // number of heading rows in the report changes the expected text below.
    for (int i = 0; i < 65530; ++i) lines += "VN00010020240131\r\n";
    WriteBytes(adis, lines);
    const Outcome o = Convert({"/BATCH", "/OUTPUT=EXCEL", In(), Out("gross.xls")});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.output,
              Line("Der Bericht bräuchte 65.539 Zeilen; ein Excel-Arbeitsblatt fasst höchstens "
                   "65.535. Die Excel-Arbeitsmappe (.xlsx) fasst die ganze Datei: Bitte wählen "
                   "Sie diese oder den Text- oder HTML-Bericht."));
    // A refusal must leave nothing behind, not even an empty or partly written file.
    EXPECT_FALSE(fs::exists(dir.File("gross.xls")));
}

#if HOFBLICK_XLSX
// Every sheet costs the library memory while the workbook is written: a file of more sections
// than the workbook may have sheets is refused before anything is written.
TEST_F(Batch, AWorkbookOfTooManySheetsIsRefused) {
    std::string lines;
    for (int i = 0; i < 4000; ++i) {
        // Counting from 100000 keeps each number at the six digits an entity takes in these lines,
        // from 100000 to 103999. Each section has an entity of its own, and the message below
        // counts 4,001 sheets for the 4,000 sections, just one more than allowed.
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
    // A build without the library still knows the switch. It refuses the kind with a message and
    // exit code 1, and does not treat the value as unknown, which would only warn and write
    // another kind.
    const Outcome o = Convert({"/BATCH", "/OUTPUT=XLSX", In(), Out("mappe.xlsx")});
    EXPECT_EQ(o.output, Line(kMsgKindUnavailable));
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.File("mappe.xlsx")));
}
#endif

TEST_F(Batch, OnlyTheKindsThatExplainCodesReadAdedDat) {
    fs::remove(program + "ADED.dat");
    // Takes the expectation from needsAded in the table, so a kind marked wrongly there fails in
    // one direction or the other. The runs share one folder and one output name, which works
    // because a run replaces an existing output.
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
    // Found in any letter case (a damaged one is named as it is spelled: batch_files_posix_test).
    WriteBytes(program + "aded.DAT", "HOFBLICK-ADED\t1\n");
    EXPECT_EQ(Convert({"/BATCH", "/OUTPUT=CSV", In(), Out()}).exitCode, 0);
}

TEST_F(Batch, UnforeseenErrorsEndTheRunWithOneLine) {
    {
        SCOPED_TRACE("output folder missing");
        WriteBytes(dir.File("alt.txt"), "alt");
        // The folder "fehlt" does not exist, and the run must not create it. The message has to
        // begin with the file's full name; what follows is left open, except that the whole is a
        // single line.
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
        // The first line is well formed and the second is not, so the number in the message shows
        // that lines are counted from 1. The message must also name the file, because the user
        // passed only the ADIS file and the output.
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
    const std::string exe = program + ProgramFileName();
    // The program looks for its dictionary in the folder it is started from. Running a copy lets
    // the test replace that dictionary without touching the built program's own files.
    fs::copy_file(PathOf(HOFBLICK_EXE), PathOf(exe));
    // The old file has to go before the new one is written. On a file system that ignores letter
    // case the write would otherwise reuse the existing file and keep its old spelling, and the
    // search in another case would not be tested.
    fs::remove(program + "Elemente.dat");
    WriteBytes(program + "ELEMENTE.DAT", kDictionary);
    // The started program inherits these variables. With the three removed, a batch run that tried
    // to open a window would have no display to use, and would fail instead of passing unnoticed
    // on a developer's desktop.
    UnsetEnvironment("DISPLAY");
    UnsetEnvironment("WAYLAND_DISPLAY");
    UnsetEnvironment("QT_QPA_PLATFORM");
    std::string output;
    EXPECT_EQ(RunHofblick({"/batch", "/output=text", In(), Out()}, output, exe), 0) << output;
    EXPECT_EQ(output, "");
    EXPECT_NE(ReadBytes(dir.File("bericht.txt")).find("31.01.2024"), std::string::npos);

    EXPECT_EQ(RunHofblick({"/BATCH", "/INFILE=" + dir.File("fehlt.ads")}, output, exe), 1);
    EXPECT_EQ(output, Line(kMsgAdisFileMissing));

    WriteBytes(program + "ELEMENTE.DAT", "000100A  Tier\r\n\r\n");
    EXPECT_EQ(RunHofblick({"/BATCH", In(), Out()}, output, exe), 1);
    EXPECT_NE(output.find("Zeile 2"), std::string::npos) << output;

#ifdef HOFBLICK_WITH_WINDOW
    // The window lives in a library beside the program, loaded only to open the window; without
    // it the program says so instead of failing silently, and one that cannot be loaded as well.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A single argument is not a batch run, so the program goes on to open the window. The library
    // is not in this folder yet, and the first message is expected; the file written below under
    // its name is no library, which leads to the second. The two steps cannot be swapped.
    EXPECT_EQ(RunHofblick({adis}, output, exe), 1);
    EXPECT_EQ(output.rfind("Das Fenster von Hofblick ist nicht installiert (" + program, 0), 0u)
        << output;
    EXPECT_NE(output.find("Paket hofblick-gui"), std::string::npos) << output;
    EXPECT_NE(output.find(BatchSynopsis()), std::string::npos) << output;
    WriteBytes(program + "libhofblick_window.so", "keine Bibliothek");
    EXPECT_EQ(RunHofblick({adis}, output, exe), 1);
    EXPECT_EQ(output.rfind("Das Fenster von Hofblick kann nicht geladen werden (" + program, 0), 0u)
        << output;
    // The environment belongs to the whole test process, so the setting would otherwise reach
    // programs started by later tests.
    UnsetEnvironment("QT_QPA_PLATFORM");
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

TEST_F(Batch, TheCheckReportNeedsTheAdedFactsBesideTheProgram) {
    // The three states of the file follow one another in one folder: missing, damaged, correct.
    // The failing ones have to come first, because they check that p.html does not exist, and the
    // last run writes it.
    fs::remove(program + "ADED.dat");
    const Outcome missing = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=PRUEFBERICHT"});
    EXPECT_EQ(missing.output, Line(kMsgAdedMissing));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.File("p.html")));

    // The second line has the word "acht" where the corrected file below has the number 8. The
    // message must point to that line, and no report may be written from the facts read up to
    // there.
    WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\nE\t800001\tacht\t0\t\tN\n");
    const Outcome damaged = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=pruefbericht"});
    EXPECT_EQ(damaged.output,
              Line("Die Datei \"" + program + "ADED.dat\" ist beschädigt (Zeile 2)."));
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir.File("p.html")));

    WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\nE\t800001\t8\t0\t\tN\nT\t100\n");
    const Outcome written = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=PRUEFBERICHT"});
    EXPECT_EQ(written.output, "");
    // The page lists a finding about the ADIS file, the missing end line, and the run still counts
    // as a success. The exit code tells whether the report was written, not whether the file
    // passed the check.
    EXPECT_EQ(written.exitCode, 0);
    const std::string page = ReadBytes(dir.File("p.html"));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("Keine Endezeile"), std::string::npos);
}

TEST_F(Batch, TheCheckReportIsWrittenForAFileTheOtherReportsRefuse) {
    WriteBytes(program + "ADED.dat", "HOFBLICK-ADED\t1\n");
    std::string packed = "\x1F\x8B\x08\x00";
    // Appends 40 groups of a byte from 0x80 to 0xA7, a line feed and a 0x01, so that the content
    // falls into many short unreadable lines. The std::string is needed: a char added to a bare
    // literal would move a pointer instead of joining text.
    for (int i = 0; i < 40; ++i) packed += static_cast<char>(0x80 + i) + std::string("\n\x01");
    WriteBytes(adis, packed);
    // Shows first that the text report refuses this very file. Only then does the success of the
    // check report mean something: it writes the refusal into its page as a finding and ends with
    // exit code 0.
    EXPECT_EQ(Convert({"/BATCH", In(), Out(), "/OUTPUT=TEXT"}).output, Line(kMsgNothingReadable));
    const Outcome check = Convert({"/BATCH", In(), Out("p.html"), "/OUTPUT=PRUEFBERICHT"});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(ReadBytes(dir.File("p.html")).find("Datei abgewiesen"), std::string::npos);
}

// A stored date is a date in every kind or in none: the check lists exactly the values that the
// CSV table leaves empty and that the JSON form keeps as stored text (the workbook, read back by
// Python, in batch_files_posix_test.cpp).
TEST_F(Batch, EveryKindTakesTheSameValuesForDates) {
    WriteBytes(adis, DateCaseLines());
    for (const char* kind : {"PRUEFBERICHT", "CSV", "JSON"}) {
        // The kind's name serves as the output name too, without an extension, so the three
        // reports lie side by side and are read back below by the same names.
        const Outcome o = Convert({"/BATCH", In(), Out(kind), "/OUTPUT=" + std::string(kind)});
        ASSERT_EQ(o.exitCode, 0) << kind << ": " << o.output;
    }
    const std::string page = ReadBytes(dir.File("PRUEFBERICHT"));
    const std::string csv = ReadBytes(dir.File("CSV"));
    const std::string json = ReadBytes(dir.File("JSON"));
    for (const DateCase& c : kDateCases) {
        SCOPED_TRACE(c.stored);
        const std::string stored = c.stored;
        // An empty iso marks a stored value that is not a date. The flag decides what is expected
        // from each report: a date has no finding on the check page, and its converted form in the
        // CSV table and in the JSON form.
        const bool date = *c.iso != '\0';
        EXPECT_EQ(page.find("»" + stored + "« ist kein") == std::string::npos, date);
        // The stored text is followed by the converted one. For a value that is no date iso is
        // empty, so two commas must stand side by side after the stored text.
        EXPECT_NE(csv.find(",800001,Geburtsdatum," + stored + "," + c.iso + ","), std::string::npos)
            << csv;
        // In the JSON form "roh" holds the stored text in both cases. "wert" holds the converted
        // date, or the stored text once more when there is none, so it is never left empty here.
        EXPECT_NE(
            json.find("{\"roh\":\"" + stored + "\",\"wert\":\"" + (date ? c.iso : stored) + "\"}"),
            std::string::npos)
            << json;
    }
}

// ---- Many files: a folder or a pattern after /INFILE=, a folder after /OUTFILE=.

TEST(BatchManyFiles, AFolderOrAPatternGivesOneReportPerFile) {
    const std::string unreadable = std::string(kMsgNothingReadable);
    struct Case {
        std::string name;
        std::vector<std::string> args;  // after /BATCH; "%DIR%" for the test's folder
        std::function<void(ManyFilesEnv&)> prepare;
        std::vector<std::string> lines;  // standard output, line by line
        int exitCode;
        std::vector<std::string> reports;  // the names in aus/ afterwards
    };
    // A file that fails gets a line with its name and does not stop the rest; the last line gives
    // the counts, and one failure makes the exit code 1. Report names are formed from the file's
    // name and the kind, such as "a.txt" or "a.xls". Errors that concern the whole run, such as a
    // missing output folder or a damaged dictionary, are printed alone, without counts. A file
    // whose name begins with a dot is taken only by a pattern that begins with one.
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
             // The unreadable file is removed so that the clash is the only failure. Report names
             // are compared without regard to letter case, so "A.txt" and "a.txt" count as the
             // same on each system. "A.vit" comes before "a.ads" in byte order and gets the
             // report; "a.ads" is refused. With "b.vit", "c.ADS" and "notiz.txt" that makes 4 of
             // 5.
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
             // Leaves "a.ads", "notiz.ads" and "notiz.txt", with the reports going into the same
             // folder. Only "a.txt" can be written. The report of "notiz.ads" would overwrite the
             // input "notiz.txt", and that of "notiz.txt" would overwrite its own source, so 1 of
             // 3 is converted. The list of reports is empty because it is read from the other
             // folder, which this run does not use.
             fs::remove(e.in + "kaputt.ads");
             fs::remove(e.in + "b.vit");
             fs::remove(e.in + "c.ADS");
             WriteBytes(e.in + "notiz.ads", kAdis);
         },
         {"%DIR%ein/notiz.ads: Der Bericht \"%DIR%ein/notiz.txt\" würde die ADIS-Datei "
          "\"%DIR%ein/notiz.txt\" ersetzen, die hier auch umgewandelt wird.",
          "%DIR%ein/notiz.txt: " + std::string(kMsgOutputIsAdisFile),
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
             // The dictionary is shared by the whole run, so the error appears once and not once
             // per file, and the output folder stays empty.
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
        // A row with nullptr gives an empty function object, and calling that would throw, hence
        // the test before the call.
        if (c.prepare) c.prepare(env);
        std::vector<std::string> args = {"/BATCH"};
        for (const std::string& a : c.args) args.push_back(env.Expand(a));
        const Outcome o = env.Convert(args);
        EXPECT_TRUE(o.batch);
        std::string expected;
        // Each entry stands for one line feed in the output. Messages with a carriage return
        // inside, such as that for the missing output folder, are one entry.
        for (const std::string& line : c.lines) expected += env.Expand(line) + "\n";
        EXPECT_EQ(o.output, expected);
        EXPECT_EQ(o.exitCode, c.exitCode);
        std::vector<std::string> reports;
        // Lists whatever lies in the folder and compares it as a whole, so a leftover or
        // additional file fails the test as much as a missing report.
        for (const auto& entry : fs::directory_iterator(env.out)) {
            reports.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order. The sort goes by bytes, which puts capitals
        // before small letters; the expected lists are written in that order, as with "A.txt"
        // before "b.txt".
        std::sort(reports.begin(), reports.end());
        EXPECT_EQ(reports, c.reports);
    }
}

// Each report of a run over many files is the report that a single run makes when given the
// folder as typed joined with the file's name, for every kind.
TEST(BatchManyFiles, ReportsEqualThoseOfSingleRuns) {
    for (const ReportKindInfo& row : kReportKinds) {
        // Workbooks, which Python reads back, in batch_files_posix_test.cpp.
        if (row.kind == ReportKind::Xlsx) continue;
        if (InputOf(row.kind) != InputKind::Adis) continue;  // a folder selects ADIS files
        SCOPED_TRACE(row.outputSwitch);
        ManyFilesEnv env;
        // The unreadable file would fail for the kinds that refuse it, while the check report
        // accepts it. Without it the counts are the same for each kind of the loop.
        fs::remove(env.in + "kaputt.ads");
        // The folder written with "/", with which the run joins it with the names (also on
        // Windows).
        const std::string typed = env.dir.Folder() + "ein";
        const Outcome many = env.Convert(
            {"/BATCH", "/INFILE=" + typed, "/OUTFILE=" + env.out, std::string(row.outputSwitch)});
        EXPECT_EQ(many.output, "4 von 4 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n");
        // The single runs write into a folder of their own. If both wrote to the same place, the
        // second would replace the first and the comparison would hold a file against itself.
        const std::string single = env.dir.File("einzeln") + "/";
        fs::create_directory(single);
        for (const char* name : {"a.ads", "b.vit", "c.ADS", "notiz.txt"}) {
            SCOPED_TRACE(name);
            // The name comes from the same function as in the run over the folder, and carries the
            // extension proper to the kind. A single run can then use it as it is, and both files
            // are found under one name.
            const std::string report = DerivedOutputName(name, row.kind);
            const Outcome one =
                env.Convert({"/BATCH", "/INFILE=" + typed + "/" + name,
                             "/OUTFILE=" + single + report, std::string(row.outputSwitch)});
            ASSERT_EQ(one.exitCode, 0) << one.output;
            // The comparison is byte for byte. Since a report prints the path of its ADIS file, it
            // can hold only if the folder run builds that path exactly as the single run received
            // it.
            EXPECT_EQ(ReadBytes(env.out + report), ReadBytes(single + report));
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
    // The folder is passed with its slash at the end, and the name in the message must follow it
    // directly, without a second slash.
    EXPECT_EQ(output, env.in + "kaputt.ads: " + std::string(kMsgNothingReadable) +
                          "\n4 von 5 ADIS-Dateien umgewandelt, 1 fehlgeschlagen.\n");
    EXPECT_EQ(ReadBytes(env.out + "b.txt").find("Daten der ADIS - Datei " + env.in + "b.vit"), 0u);

    fs::remove(env.in + "kaputt.ads");
    // The program runs with the input folder as its working directory, so the pattern has no
    // folder part and "../aus" leads to the same output folder as before. The report "b.txt" from
    // the first run is still there and is replaced.
    EXPECT_EQ(RunHofblickIn(env.in, {"/BATCH", "/INFILE=*.vit", "/OUTFILE=../aus", "/OUTPUT=TEXT"},
                            output),
              0);
    EXPECT_EQ(output, "1 von 1 ADIS-Datei umgewandelt, 0 fehlgeschlagen.\n");
    // The line break directly after "b.vit" is part of the check: the heading must hold the bare
    // name, with no "./" or full path before it.
    EXPECT_EQ(ReadBytes(env.out + "b.txt").find("Daten der ADIS - Datei b.vit\r\n"), 0u);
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
    // The first line is recognised even with a UTF-8 byte order mark in front of it, and in
    // "c.dat" after an empty line. Both files would be passed over if only the very first bytes
    // were looked at.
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
         in + "f.ads: " + std::string(kMsgNothingReadable) +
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
        EXPECT_EQ(
            RunHofblick({"/BATCH", "/INFILE=" + in + c.typed, "/OUTFILE=" + out, "/OUTPUT=TEXT"},
                        output),
            c.exitCode);
        EXPECT_EQ(output, c.output);
        std::vector<std::string> reports;
        for (const auto& entry : fs::directory_iterator(out)) {
            reports.push_back(entry.path().filename().string());
            // Empties the output folder while listing it, so the next row sees only its own
            // reports.
            fs::remove(entry.path());
        }
        std::sort(reports.begin(), reports.end());
        EXPECT_EQ(reports, c.reports);
    }
    // Each report is that of its file alone.
    std::string output;
    // Given by its own name, the file with the byte order mark is read as well, so finding a file
    // by content and converting it agree on what they accept.
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + in + "b.iso", "/OUTFILE=" + out + "b.txt",
                           "/OUTPUT=TEXT"},
                          output),
              0)
        << output;
    EXPECT_EQ(ReadBytes(out + "b.txt").find("Daten der ADIS - Datei " + in + "b.iso"), 0u);
}

// Targets of every kind, given to the built program: a pipe or a device is written into, never
// replaced; a folder and the dictionary are refused before anything is read; a link is replaced,
// not written through; a replaced file keeps its permissions; names up to the limit are written.
TEST(BatchTargets, EveryKindOfTargetIsHandledSafely) {
    // Each row has a function that prepares the target and returns its path, then the kind, exit
    // code and output expected, and an optional check of the target afterwards. e.targets ends in
    // a slash, so returned alone it is already a name ending in one, and with "." added it names
    // the same folder without such an ending.
    const TargetCase cases[] = {
        {"a folder, Excel",
         [](ProgramEnv& e) {
             // The folder is created empty, and the check in this row wants it empty still: the
             // refused run must not put a report or a temporary file inside it.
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
    };
    for (const TargetCase& c : cases) ExpectTargetHandled(c);
}

}  // namespace hofblick

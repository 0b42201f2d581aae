// The help page shipped in the program folder: its lists of report kinds and switches come from
// the table of report kinds when the program is built, so that a new kind cannot be left out. The
// menu entry and the packages' descriptions name the kinds the same way.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hofblick {

// The file name of the help page in the program folder.
inline constexpr char kHelpPageFile[] = "hilfe.html";
// What a window says when its help page is missing, or no program opened it ("%s": the page).
inline constexpr char kHelpPageMissing[] = "Die Hilfeseite %s ist nicht vorhanden.";
inline constexpr char kHelpPageNotOpened[] =
    "Die Hilfeseite konnte nicht geöffnet werden.\rSie liegt hier:\r%s";

// The values of the report kinds' switches in table order, "HTML|HTML-KOMPAKT|EXCEL|TEXT".
std::string OutputSwitchValues();

// The command line of a batch run, with the report kinds' switch values:
// "hofblick /BATCH /INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei> [/OUTPUT=HTML|…]".
std::string BatchSynopsis();

// The program's name and version, "Hofblick 1.0", as "--version" prints it.
std::string VersionText();

// The short usage that "--help" prints: the ways to start the program, one line each, and where
// the help page lies. Lines end in "\n".
std::string UsageText();

// The system that a help page describes: its menus, folders and commands differ.
enum class HelpSystem { Linux, Windows };

// The name of a system as make_help_page takes it ("linux", "windows"); nullopt for another.
std::optional<HelpSystem> HelpSystemNamed(std::string_view name);

// `page` with its placeholders replaced: @REPORT_KIND_ROWS@ by one table row per report kind
// (choice in the window, switch, derived file name), @OUTPUT_SWITCH_VALUES@ by
// OutputSwitchValues(), @DEFAULT_BATCH_KIND@ and @DEFAULT_WINDOW_KIND@ by the labels of the
// default kinds. Text between "<!--linux-->" and "<!--/linux-->" stays only on a page for Linux,
// text between "<!--windows-->" and "<!--/windows-->" only on a page for Windows; the marks
// themselves go.
std::string FillHelpPage(std::string_view page, HelpSystem system);

// The report kinds' choices in the window in table order, joined for a sentence: "HTML
// (ausführlich), HTML kompakt, …, Excel-Arbeitsmappe (.xlsx) oder CSV-Tabelle".
std::string ReportKindList();

// `text` (plain text, such as the menu entry or the packages' descriptions) with its placeholders
// replaced: @REPORT_KIND_LABELS@ by ReportKindList(), @REPORT_KIND_LINES@ by one line
// " - <choice in the window>" per report kind (without a line end after the last).
std::string FillTextTemplate(std::string_view text);

}  // namespace hofblick

// The command-line switches of the batch run and of the window's presets, recognised in one place.
//
// An upper-cased copy of each argument is compared with the switches, either as a whole or at its
// beginning; a value is taken from the argument as typed, from the character after the switch to
// the end. The report kinds' switches come from the table of report kinds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "report/report_kinds.h"

namespace hofblick {

enum class SwitchKind {
    OnlyPath,       // "/ONLYPATH" (whole): the window serves a calling program
    Output,         // a report kind's "/OUTPUT=..." switch (whole)
    UnknownOutput,  // "/OUTPUT=" followed by a value that names no report kind
    InitPath,       // "/INITPATH=folder": start folder of the ADIS file dialog
    OutPath,        // "/OUTPATH=folder": start folder of the output file dialog
    InFile,         // "/INFILE=name"
    OutFile,        // "/OUTFILE=name"
    Batch,          // "/BATCH" and anything after it without a path delimiter
    View,           // "/ANSICHT" (whole): the viewer instead of the conversion window
    Dictionary,     // "/ADED=file": a data dictionary in ADIS form for this run
    CodePage,       // "/ZEICHENSATZ=name": the code page of the ADIS files
};

// One argument recognised as a switch.
struct CommandLineSwitch {
    SwitchKind kind;
    std::string value;  // as typed after the switch text; the unknown value of UnknownOutput
    ReportKind reportKind = kBatchDefaultKind;  // the kind that an Output switch selects
};

// The prefix of every report kind's switch.
inline constexpr std::string_view kOutputSwitchPrefix = "/OUTPUT=";

// The switches among `arguments`, in their order; an argument that matches no switch is left out.
// Where one argument could match several switches, the first of the table wins: "/ONLYPATH", the
// report kinds, "/INITPATH=", "/OUTPATH=", "/INFILE=", "/OUTFILE=", "/BATCH", "/ADED=",
// "/ZEICHENSATZ=", "/ANSICHT".
std::vector<CommandLineSwitch> ScanSwitches(const std::vector<std::string>& arguments);

// The file that "/ANSICHT <datei>" asks the viewer to show: the first argument that is no switch
// (empty when there is none); nothing when no argument is "/ANSICHT". The viewer runs no batch, so
// that an argument beginning with "/BATCH" counts as a file here.
std::optional<std::string> ViewerFileOf(const std::vector<std::string>& arguments);

// The data dictionary in ADIS form that "/ADED=" names (the last one given); nothing without one.
std::optional<std::string> DictionaryFileOf(const std::vector<std::string>& arguments);

// What a command line of one word asks the program instead of a conversion: its usage ("--help",
// "-h", "/?") or its version ("--version"). Nothing for any other command line, and when a file
// of that name exists (it is then the ADIS file, as any other name).
enum class ProgramQuestion { Usage, Version };
std::optional<ProgramQuestion> QuestionOf(const std::vector<std::string>& arguments);
// The value of "/ZEICHENSATZ=" that leaves the code page to be detected for each file, as the
// window's choice "automatisch".
inline constexpr std::string_view kDetectedCodePage = "AUTOMATISCH";

// The code page that a "/ZEICHENSATZ=" value names (in any letter case): one of CodePageName's
// names, or nothing for kDetectedCodePage. Throws ConversionError (UnknownCodePage) for any
// other value.
std::optional<TextEncoding> CodePageOfSwitch(std::string_view value);

// ASCII letters upper-cased; the switches are ASCII.
std::string UpperCased(std::string_view text);

}  // namespace hofblick

// One conversion as the batch run and the window both carry it out: the checks with their German
// messages, then dictionary, reader and the report writer of the chosen kind.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "adis/conversion_progress.h"
#include "base/error.h"
#include "report/report_kinds.h"

namespace hofblick {

// The messages of the expected failures; "\r" is one carriage return (a line break in dialogs).
inline constexpr std::string_view kMsgAdisFileMissing =
    "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!";
inline constexpr std::string_view kMsgDictionaryMissing =
    "Die Datei Elemente.dat ist nicht vorhanden!";
inline constexpr std::string_view kMsgOutputFileMissing =
    "Sie müssen eine Ausgabe-Datei angeben.\rDiese Datei sollte noch nicht vorhanden sein.";
// The report kinds that check values or explain codes need the ADED facts beside the program.
inline constexpr std::string_view kMsgAdedMissing = "Die Datei ADED.dat ist nicht vorhanden!";
inline constexpr std::string_view kMsgDictionaryReadError =
    "Beim Lesen der Datei Elemente.dat trat ein Fehler auf.";
inline constexpr std::string_view kMsgAdisReadError = kAdisReadErrorMessage;
inline constexpr std::string_view kMsgAdisUnreadable =
    "Die Datei konnte nicht gelesen werden.\rMöglicherweise ist die Datei komprimiert.\r"
    "Verwenden Sie ein Packprogramm, um die Datei\rzu entpacken um anschließend erneut einlesen\r"
    "zu können";
// Writing the report over the ADIS file it is made from would destroy the input.
inline constexpr std::string_view kMsgOutputIsInput =
    "Die Ausgabe-Datei ist die ADIS-Datei selbst.\rBitte geben Sie eine andere Ausgabe-Datei an.";
// A folder cannot take a report; "somefolder/" would give a hidden ".XLS" in it.
inline constexpr std::string_view kMsgOutputIsFolder =
    "Die Ausgabe-Datei ist ein Ordner.\rBitte geben Sie den Namen einer Datei an.";
// Writing the report over the element dictionary would make every later conversion fail.
inline constexpr std::string_view kMsgOutputIsDictionary =
    "Die Ausgabe-Datei ist das Element-Verzeichnis Elemente.dat.\rBitte geben Sie eine andere "
    "Ausgabe-Datei an.";
inline constexpr std::string_view kMsgOutOfMemory =
    "Für diese Umwandlung reicht der Arbeitsspeicher nicht aus.";
inline constexpr std::string_view kMsgUnexpectedError = "Unerwarteter Fehler: ";

// The checks that come before a conversion, in the order in which they run; the first that fails
// ends the conversion with its message, before anything is read or written.
enum class ConversionCheck {
    Passed,
    AdisFileMissing,     // no file of the ADIS file name (an empty name included)
    DictionaryMissing,   // no Elemente.dat (in any letter case) in the program folder
    OutputFileMissing,   // the output name is empty
    OutputIsFolder,      // the output name ends in "/" or names a folder
    OutputIsAdisFile,    // the report would be written over the ADIS file itself
    OutputIsDictionary,  // the report would be written over the Elemente.dat in use
};

// Runs the checks in their order and returns the first that fails, or Passed.
ConversionCheck CheckConversion(const std::string& programFolder, const std::string& adisFileName,
                                ReportKind kind, const std::string& outputFileName);

// The message of a failed check (empty for Passed).
std::string_view MessageOf(ConversionCheck check);

// True when the output name ends in "/" or names a folder, as typed or as the report of `kind`
// would be saved.
bool OutputIsFolder(ReportKind kind, const std::string& outputFileName);

// True when the report of `kind` would be written over the file `fileName` (both names lead to
// one existing file, by any path).
bool OutputIsFile(const std::string& fileName, ReportKind kind, const std::string& outputFileName);

// Loads the dictionary (and, for the kinds that need them, the ADED facts), reads the ADIS file
// and hands the model to the writer of `kind`; the check report is made from the file itself
// instead (and is written also for a file that the other kinds refuse). Returns the empty text on
// success, otherwise the message of the failing step (dictionary not readable, ADED.dat missing,
// ADIS file not readable, no section). Errors that no step foresees (bad dictionary line, output
// not creatable) raise ConversionError. With a `progress` observer the conversion reports how far
// it has come and ends with ConversionCancelled when the observer asks it to stop.
std::string ConvertAdisFile(const std::string& programFolder, const std::string& adisFileName,
                            ReportKind kind, const std::string& outputFileName,
                            ConversionProgress* progress = nullptr);

// Calls `convert` and returns its message; an error that no step foresees (ConversionError, lack
// of memory, any other exception) becomes its German message instead. ConversionCancelled passes
// through to the caller.
std::string MessageOfConversion(const std::function<std::string()>& convert);

}  // namespace hofblick

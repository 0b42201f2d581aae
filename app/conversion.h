// One conversion as the batch run and the window both carry it out: the checks with their German
// messages, then dictionary, reader and the report writer of the chosen kind.
#pragma once

#include <string>
#include <string_view>

#include "adis/conversion_error.h"
#include "adis/conversion_progress.h"
#include "report/report_kinds.h"

// The messages of the expected failures; "\r" is one carriage return (a line break in dialogs).
inline constexpr std::string_view kMsgAdisFileMissing =
    "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!";
inline constexpr std::string_view kMsgDictionaryMissing =
    "Die Datei Elemente.dat ist nicht vorhanden!";
inline constexpr std::string_view kMsgOutputFileMissing =
    "Sie müssen eine Ausgabe-Datei angeben.\rDiese Datei sollte noch nicht vorhanden sein.";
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
inline constexpr std::string_view kMsgOutOfMemory =
    "Für diese Umwandlung reicht der Arbeitsspeicher nicht aus.";
inline constexpr std::string_view kMsgUnexpectedError = "Unerwarteter Fehler: ";

// True when the report of `kind` would be written over the ADIS file itself (both names lead to
// one existing file).
bool OutputIsAdisFile(const std::string& adisFileName, ReportKind kind,
                      const std::string& outputFileName);

// True when the ADIS file exists (an empty name gives false).
bool AdisFileExists(const std::string& adisFileName);

// True when Elemente.dat (in any letter case) exists in the program folder.
bool DictionaryExists(const std::string& programFolder);

// Loads the dictionary, reads the ADIS file with formatted values and decoded ear tags, and hands
// the model to the writer of `kind`. Returns the empty text on success, otherwise the message of
// the failing step (dictionary not readable, ADIS file not readable, no section). Errors that no
// step foresees (bad dictionary line, output not creatable) raise ConversionError. With a
// `progress` observer the conversion reports how far it has come and ends with
// ConversionCancelled when the observer asks it to stop.
std::string ConvertAdisFile(const std::string& programFolder, const std::string& adisFileName,
                            ReportKind kind, const std::string& outputFileName,
                            ConversionProgress* progress = nullptr);

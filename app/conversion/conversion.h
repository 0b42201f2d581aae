// One conversion as the batch run and the window both carry it out: the checks, then dictionary,
// reader and the report writer of the chosen kind. Every failure is a ConversionError.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "adis/aded_facts.h"
#include "adis/conversion_progress.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "report/report_kinds.h"

namespace hofblick {

// Runs the checks that come before a conversion, in their order (ErrorCode::AdisFileMissing to
// ErrorCode::OutputIsDictionary), and throws ConversionError for the first that fails, before
// anything is read or written.
void CheckConversion(const std::string& programFolder, const std::string& adisFileName,
                     ReportKind kind, const std::string& outputFileName);

// True when the output name ends in "/" or names a folder, as typed or as the report of `kind`
// would be saved.
bool OutputIsFolder(ReportKind kind, const std::string& outputFileName);

// True when the report of `kind` would be written over the file `fileName` (both names lead to
// one existing file, by any path).
bool OutputIsFile(const std::string& fileName, ReportKind kind, const std::string& outputFileName);

// Loads the dictionary (and, for the kinds that need them, the ADED facts), reads the ADIS file
// and hands it to the writer of `kind`. Throws ConversionError for the step that fails
// (dictionary not readable or damaged, ADED.dat missing, ADIS file not readable, nothing
// readable in it, the report not writable, …). With a `progress` observer the conversion reports
// how far it has come and ends with ConversionCancelled when the observer asks it to stop.
// The file is read in `codePage`, or in the code page detected when none is given; a data
// dictionary in ADIS form `dictionaryFileName` (if not empty) is laid over Elemente.dat and
// ADED.dat, as ReadConversionData does.
void ConvertAdisFile(const std::string& programFolder, const std::string& adisFileName,
                     ReportKind kind, const std::string& outputFileName,
                     ConversionProgress* progress = nullptr,
                     std::optional<TextEncoding> codePage = std::nullopt,
                     const std::string& dictionaryFileName = {});

// What a conversion reads from the program folder: the dictionary and, for the kinds that need
// them, the ADED facts; and the code page chosen for the ADIS files (detected for each file when
// none is). Read once, it serves any number of conversions into the kind it was read for, also
// on several threads at once (they only read it).
struct ConversionData {
    ReportKind kind;
    ElementDictionary dictionary;
    std::optional<AdedFacts> aded;
    std::optional<TextEncoding> codePage{};
};

// Reads the data that conversions into `kind` need, with the data dictionary in ADIS form
// `dictionaryFileName` laid over them where one is given; throws ConversionError as
// ConvertAdisFile does for the dictionary and ADED.dat, and as ReadDictionaryFile.
ConversionData ReadConversionData(const std::string& programFolder, ReportKind kind,
                                  const std::string& dictionaryFileName = {});

// ConvertAdisFile with the data read before, into the kind it was read for; the report is
// formatted on at most `formatThreads` threads (0: WorkerCount()).
void ConvertAdisFileWith(const ConversionData& data, const std::string& adisFileName,
                         const std::string& outputFileName, ConversionProgress* progress = nullptr,
                         unsigned formatThreads = 0);

}  // namespace hofblick

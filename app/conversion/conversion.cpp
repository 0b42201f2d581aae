// The conversion pipeline shared by the batch run and the window.
#include "app/conversion/conversion.h"

#include <optional>

#include "adis/aded_facts.h"
#include "adis/dictionary_file.h"
#include "adis/element_dictionary.h"
#include "base/error.h"
#include "platform/file_names.h"
#include "report/reports.h"

namespace hofblick {

// Converts one ADIS or JSON file into a report in two stages: ReadConversionData loads the lookup
// data for a report kind, and ConvertAdisFileWith hands it with the input file to WriteReport.
// ConvertAdisFile joins both stages for a single file. CheckConversion stands apart: the
// converting functions do not call it, so a caller who wants its refusals runs it first. The
// functions keep no state between calls; errors travel as exceptions.
bool OutputIsFolder(ReportKind kind, const std::string& outputFileName) {
    // back() on an empty string is undefined, so emptiness is tested first.
    if (!outputFileName.empty() && IsPathDelimiter(outputFileName.back())) return true;
    return IsFolder(outputFileName) || IsFolder(ReportFileName(kind, outputFileName));
}

bool OutputIsFile(const std::string& fileName, ReportKind kind, const std::string& outputFileName) {
    // Compares with the name the report is saved under, which can differ from the one typed.
    return SameFile(fileName, ReportFileName(kind, outputFileName));
}

void CheckConversion(const std::string& programFolder, const std::string& adisFileName,
                     ReportKind kind, const std::string& outputFileName) {
    if (IsStreamFile(adisFileName)) throw ConversionError(ErrorCode::AdisFileNotRegular);
    if (!FileExists(adisFileName)) throw ConversionError(ErrorCode::AdisFileMissing);
    const std::string dictionary = DictionaryPath(programFolder);
    // Required for every kind, also those with JSON input, although ReadConversionData then
    // returns without reading it.
    if (!FileExists(dictionary)) throw ConversionError(ErrorCode::DictionaryMissing);
    // Has its own code because the window shows a missing name as a hint rather than an error.
    if (outputFileName.empty()) throw ConversionError(ErrorCode::OutputNameMissing);
    if (OutputIsFolder(kind, outputFileName)) throw ConversionError(ErrorCode::OutputIsFolder);
    if (OutputIsFile(adisFileName, kind, outputFileName)) {
        throw ConversionError(ErrorCode::OutputIsAdisFile);
    }
    if (OutputIsFile(dictionary, kind, outputFileName)) {
        throw ConversionError(ErrorCode::OutputIsDictionary);
    }
}

// For JSON input it returns before `dictionaryFileName` is looked at, so a bad file there raises
// no error.
ConversionData ReadConversionData(const std::string& programFolder, ReportKind kind,
                                  const std::string& dictionaryFileName) {
    // Writing an ADIS file back from its JSON form looks nothing up.
    if (InputOf(kind) == InputKind::Json) return {kind, ElementDictionary{}, std::nullopt};
    ConversionData data{kind, ReadElementDictionary(programFolder), std::nullopt};
    if (ReportKindRow(kind).needsAded) data.aded = ReadAdedFacts(programFolder);
    if (!dictionaryFileName.empty()) {
        const DictionaryFile file = ReadDictionaryFile(dictionaryFileName);
        data.dictionary = WithDictionaryFile(data.dictionary, file);
        // Only facts loaded above are overlaid; dereferencing an empty optional would be
        // undefined.
        if (data.aded) data.aded = WithDictionaryFile(&*data.aded, file);
    }
    return data;
}

void ConvertAdisFileWith(const ConversionData& data, const std::string& adisFileName,
                         const std::string& outputFileName, ConversionProgress* progress,
                         unsigned formatThreads) {
    // `aded` points into `data`, so `data` must stay alive and unchanged until WriteReport
    // returns; null means the kind needs no facts.
    WriteReport(data.kind,
                ReportSource{.inputFileName = adisFileName,
                             .dictionary = data.dictionary,
                             .aded = data.aded ? &*data.aded : nullptr,
                             .codePage = data.codePage,
                             .progress = progress,
                             .formatThreads = formatThreads},
                outputFileName);
}

void ConvertAdisFile(const std::string& programFolder, const std::string& adisFileName,
                     ReportKind kind, const std::string& outputFileName,
                     ConversionProgress* progress, std::optional<TextEncoding> codePage,
                     const std::string& dictionaryFileName) {
    ConversionData data = ReadConversionData(programFolder, kind, dictionaryFileName);
    // ReadConversionData leaves the code page empty, so it must be set before the conversion
    // starts.
    data.codePage = codePage;
    ConvertAdisFileWith(data, adisFileName, outputFileName, progress);
}

}  // namespace hofblick

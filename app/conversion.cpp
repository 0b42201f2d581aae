// The conversion pipeline shared by the batch run and the window.
#include "app/conversion.h"

#include <new>
#include <optional>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "adis/file_check.h"
#include "base/error.h"
#include "platform/file_names.h"
#include "report/check_report.h"
#include "report/reports.h"

namespace hofblick {

// Carries one conversion from file names to a finished report. The checks look only at names and
// at what exists under them, and the first that fails decides the result. ConvertAdisFile does not
// run them itself, so a caller does that beforehand. It loads the dictionary, the ADED facts where
// the kind needs them and the ADIS model, then hands them to the kind's writer. Expected failures
// come back as text, empty for success; others are exceptions, which MessageOfConversion can turn
// into text.
bool OutputIsFolder(ReportKind kind, const std::string& outputFileName) {
    // The test for empty comes first because back() on an empty string is undefined.
    if (!outputFileName.empty() && IsPathDelimiter(outputFileName.back())) return true;
    return IsFolder(outputFileName) || IsFolder(ReportFileName(kind, outputFileName));
}

bool OutputIsFile(const std::string& fileName, ReportKind kind, const std::string& outputFileName) {
    return SameFile(fileName, ReportFileName(kind, outputFileName));
}

ConversionCheck CheckConversion(const std::string& programFolder, const std::string& adisFileName,
                                ReportKind kind, const std::string& outputFileName) {
    if (!FileExists(adisFileName)) return ConversionCheck::AdisFileMissing;
    // The path found here is used again below, so that the output is compared with the file as it
    // is really spelled on disk.
    const std::string dictionary = FindFileIgnoringCase(programFolder, "elemente.dat");
    if (!FileExists(dictionary)) return ConversionCheck::DictionaryMissing;
    // Settled before the tests below, which all derive a report name from this one.
    if (outputFileName.empty()) return ConversionCheck::OutputFileMissing;
    if (OutputIsFolder(kind, outputFileName)) return ConversionCheck::OutputIsFolder;
    if (OutputIsFile(adisFileName, kind, outputFileName)) {
        return ConversionCheck::OutputIsAdisFile;
    }
    if (OutputIsFile(dictionary, kind, outputFileName)) {
        return ConversionCheck::OutputIsDictionary;
    }
    return ConversionCheck::Passed;
}

std::string_view MessageOf(ConversionCheck check) {
    switch (check) {
        case ConversionCheck::Passed:
            return {};
        case ConversionCheck::AdisFileMissing:
            return kMsgAdisFileMissing;
        case ConversionCheck::DictionaryMissing:
            return kMsgDictionaryMissing;
        case ConversionCheck::OutputFileMissing:
            return kMsgOutputFileMissing;
        case ConversionCheck::OutputIsFolder:
            return kMsgOutputIsFolder;
        case ConversionCheck::OutputIsAdisFile:
            return kMsgOutputIsInput;
        case ConversionCheck::OutputIsDictionary:
            return kMsgOutputIsDictionary;
    }
    return {};
}

namespace {

// The check report is made straight from the file, so that it is written also for a file whose
// model stays empty (rejected, or without a definition).
std::string WriteCheckOfAdisFile(const ElementDictionary& dictionary, const AdedFacts& aded,
                                 const std::string& adisFileName, const std::string& outputFileName,
                                 ConversionProgress* progress) {
    const std::shared_ptr<const InputBytes> bytes = InputBytes::Open(adisFileName);
    if (!bytes) return std::string(kMsgAdisReadError);
    const FileCheck check = CheckAdisBytes(bytes, dictionary, aded, progress);
    // Asked after the check has gone through the bytes and before anything is written, so that
    // damaged input gives the message and no report.
    if (bytes->Damaged()) return std::string(kMsgAdisReadError);
    WriteCheckReport(check, dictionary, adisFileName, outputFileName);
    return {};
}

}  // namespace

std::string ConvertAdisFile(const std::string& programFolder, const std::string& adisFileName,
                            ReportKind kind, const std::string& outputFileName,
                            ConversionProgress* progress) {
    ElementDictionary dictionary;
    if (!ReadElementDictionary(programFolder, dictionary)) {
        return std::string(kMsgDictionaryReadError);
    }
    AdedFacts aded;
    const bool needsAded = ReportKindRow(kind).needsAded;
    if (needsAded && !ReadAdedFacts(programFolder, aded)) return std::string(kMsgAdedMissing);
    // Branches off before the model is read, since an empty model would end the conversion below
    // without a report.
    if (kind == ReportKind::CheckReport) {
        return WriteCheckOfAdisFile(dictionary, aded, adisFileName, outputFileName, progress);
    }
    std::optional<AdisFile> file = ReadAdisFile(adisFileName, nullptr, progress);
    // Storage() can be null, so it is tested before Damaged(). Damage is asked before emptiness: a
    // file that failed while being read gets the read error, not the hint that it may be
    // compressed.
    if (!file || (file->Storage() != nullptr && file->Storage()->Damaged())) {
        return std::string(kMsgAdisReadError);
    }
    if (file->empty()) return std::string(kMsgAdisUnreadable);
    const ReportWriter writer = ReportWriterFor(kind);
    if (writer == nullptr) {
        throw ConversionError("Die Ausgabeart " + std::to_string(static_cast<int>(kind)) +
                              " ist unbekannt.");
    }
    writer(ReportInput{*file, dictionary, adisFileName, FormatOptions{}, progress,
                       needsAded ? &aded : nullptr},
           outputFileName);
    return {};
}

// The handlers are tried in order, so the narrow ones come first. A cancel is rethrown before a
// broader handler could make a message of it, and std::bad_alloc, itself a std::exception, is
// caught before the last handler would report it as unexpected.
std::string MessageOfConversion(const std::function<std::string()>& convert) {
    try {
        return convert();
    } catch (const ConversionCancelled&) {
        throw;
    } catch (const ConversionError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return std::string(kMsgOutOfMemory);
    } catch (const std::exception& e) {
        return std::string(kMsgUnexpectedError) + e.what();
    }
}

}  // namespace hofblick

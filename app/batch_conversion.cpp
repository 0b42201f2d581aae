// Command-line scan and checks of the batch conversion.
#include "app/batch_conversion.h"

#include <new>
#include <optional>

#include "adis/conversion_error.h"
#include "app/command_line.h"
#include "app/conversion.h"
#include "report/reports.h"

namespace {

// The kind whose "/OUTPUT=" switch is the whole argument (in any letter case).
std::optional<ReportKind> ReportKindOfSwitch(const std::string& argument) {
    for (const ReportKindInfo& row : kReportKinds) {
        if (MatchesWhole(argument, row.outputSwitch)) return row.kind;
    }
    return std::nullopt;
}

struct BatchSettings {
    ReportKind outputKind = kBatchDefaultKind;
    std::string inputFileName;
    std::string outputFileName;
    bool batchRequested = false;
};

// One scan over all arguments; the first matching switch of the table applies, the last
// occurrence of a switch wins.
BatchSettings ScanCommandLine(const std::vector<std::string>& arguments) {
    BatchSettings settings;
    for (const std::string& arg : arguments) {
        if (const auto kind = ReportKindOfSwitch(arg)) {
            settings.outputKind = *kind;
        } else if (MatchesStart(arg, "/INFILE=")) {
            settings.inputFileName = arg.substr(8);
        } else if (MatchesStart(arg, "/OUTFILE=")) {
            settings.outputFileName = arg.substr(9);
        } else if (MatchesStart(arg, "/BATCH")) {
            settings.batchRequested = true;
        }
    }
    return settings;
}

// The checks and the conversion; returns the message of the first failing step, or empty.
std::string RunChecksAndConvert(const BatchSettings& settings, const std::string& programFolder) {
    if (!AdisFileExists(settings.inputFileName)) return std::string(kMsgAdisFileMissing);
    if (!DictionaryExists(programFolder)) return std::string(kMsgDictionaryMissing);
    if (settings.outputFileName.empty()) return std::string(kMsgOutputFileMissing);
    if (OutputIsAdisFile(settings.inputFileName, settings.outputKind, settings.outputFileName)) {
        return std::string(kMsgOutputIsInput);
    }
    return ConvertAdisFile(programFolder, settings.inputFileName, settings.outputKind,
                           settings.outputFileName);
}

}  // namespace

bool RunBatchConversion(const std::vector<std::string>& arguments, const std::string& programFolder,
                        std::ostream& out, int& exitCode) {
    if (arguments.size() < 2) return false;
    const BatchSettings settings = ScanCommandLine(arguments);
    if (!settings.batchRequested) return false;

    std::string message;
    try {
        message = RunChecksAndConvert(settings, programFolder);
    } catch (const ConversionError& e) {
        message = e.what();
    } catch (const std::bad_alloc&) {
        message = kMsgOutOfMemory;
    } catch (const std::exception& e) {
        message = std::string(kMsgUnexpectedError) + e.what();
    }
    if (message.empty()) {
        exitCode = 0;
    } else {
        out << message << '\n';
        out.flush();
        exitCode = 1;
    }
    return true;
}

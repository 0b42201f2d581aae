// Command-line settings and the run of the batch conversion.
#include "app/batch_conversion.h"

#include "app/command_line.h"
#include "app/conversion.h"

namespace hofblick {

namespace {

// Turns the command line into settings and runs one conversion from them. The arguments are
// scanned once; without a batch switch the run declines with an empty optional, so that a caller
// can tell this from an exit value. Otherwise the warnings about unknown kinds are written first,
// then the check and the conversion follow, and an exception from either becomes a line on the
// output stream and the value 1.
struct BatchSettings {
    ReportKind outputKind = kBatchDefaultKind;
    std::string inputFileName;
    std::string outputFileName;
    bool batchRequested = false;
    std::vector<std::string> unknownOutputs;  // "/OUTPUT=" values that name no kind
};

// The last occurrence of a switch wins.
BatchSettings SettingsOf(const std::vector<std::string>& arguments) {
    BatchSettings settings;
    for (const CommandLineSwitch& s : ScanSwitches(arguments)) {
        switch (s.kind) {
            case SwitchKind::Output:
                settings.outputKind = s.reportKind;
                break;
            case SwitchKind::UnknownOutput:
                // Only collected here: outputKind keeps its value, so an unknown kind after a
                // known one does not undo the known one.
                settings.unknownOutputs.push_back(s.value);
                break;
            case SwitchKind::InFile:
                settings.inputFileName = s.value;
                break;
            case SwitchKind::OutFile:
                settings.outputFileName = s.value;
                break;
            case SwitchKind::Batch:
                settings.batchRequested = true;
                break;
            case SwitchKind::OnlyPath:
            case SwitchKind::InitPath:
            case SwitchKind::OutPath:
            case SwitchKind::View:
                break;  // presets of the window, and the viewer
        }
    }
    return settings;
}

}  // namespace

std::string UnknownOutputWarning(const std::string& value, ReportKind kept) {
    return "Unbekannte Ausgabeart »" + value + "« – die Einstellung bleibt »" +
           std::string(ReportKindRow(kept).windowLabel) + "« (" +
           std::string(ReportKindRow(kept).outputSwitch) + ").";
}

std::optional<int> RunBatchConversion(const std::vector<std::string>& arguments,
                                      const std::string& programFolder, std::ostream& out,
                                      std::ostream& warnings) {
    if (arguments.size() < 2) return std::nullopt;
    const BatchSettings settings = SettingsOf(arguments);
    if (!settings.batchRequested) return std::nullopt;

    // Written after the whole scan, so that each warning names the kind that finally holds, even
    // when its switch came after the unknown value.
    for (const std::string& value : settings.unknownOutputs) {
        warnings << UnknownOutputWarning(value, settings.outputKind) << '\n';
    }
    // Brings the warnings out before a conversion that may take long.
    warnings.flush();
    try {
        CheckConversion(programFolder, settings.inputFileName, settings.outputKind,
                        settings.outputFileName);
        ConvertAdisFile(programFolder, settings.inputFileName, settings.outputKind,
                        settings.outputFileName);
        return 0;
    } catch (...) {
        out << CurrentFailure().what() << '\n';
        out.flush();
        return 1;
    }
}

}  // namespace hofblick

// Command-line settings and the run of the batch conversion, of one file or of many.
#include "app/batch/batch_conversion.h"

#include "app/batch/command_line.h"
#include "app/batch/file_selection.h"
#include "app/batch/many_conversions.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "base/text.h"
#include "platform/file_names.h"

namespace hofblick {

namespace {

struct BatchSettings {
    ReportKind outputKind = kBatchDefaultKind;
    std::string inputFileName;
    std::string outputFileName;
    std::string dictionaryFileName;  // a data dictionary in ADIS form, or empty
    bool batchRequested = false;
    std::vector<std::string> unknownOutputs;  // "/OUTPUT=" values that name no kind
    std::optional<std::string> codePage;      // the value of "/ZEICHENSATZ="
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
            case SwitchKind::Dictionary:
                settings.dictionaryFileName = s.value;
                break;
            case SwitchKind::CodePage:
                settings.codePage = s.value;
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

// ---- Many files: a folder or a pattern after "/INFILE=", a folder after "/OUTFILE=".

// Prints one line per failed file, in the order of the files: a file's line as soon as every
// file before it has ended, so that a long run shows its failures as it goes.
class FailureLines final : public ManyConversionsObserver {
  public:
    FailureLines(std::ostream& out, const FileSelection& selection)
        : out_(out),
          selection_(selection),
          ended_(selection.files.size(), false),
          failures_(selection.files.size()) {}

    // Engine file `file` is selected file `selected`.
    void Map(std::size_t selected) { selectedOf_.push_back(selected); }

    void Ended(std::size_t selected, std::optional<std::string> failure) {
        ended_[selected] = true;
        if (failure) {
            failures_[selected] = std::move(failure);
            ++failed_;
        }
        while (printed_ < ended_.size() && ended_[printed_]) {
            if (failures_[printed_]) {
                out_ << NameInMessage(selection_.files[printed_].path) << ": "
                     << *failures_[printed_] << '\n';
            }
            ++printed_;
        }
        out_.flush();
    }

    std::size_t Failed() const { return failed_; }

    void Advance(std::uint64_t, std::uint64_t) override {}
    void FileEnded(std::size_t file, const ConversionError* failure) override {
        Ended(selectedOf_[file],
              failure ? std::optional<std::string>(failure->what()) : std::nullopt);
    }
    bool StopRequested() override { return false; }

  private:
    std::ostream& out_;
    const FileSelection& selection_;
    std::vector<std::size_t> selectedOf_;
    std::vector<bool> ended_;
    std::vector<std::optional<std::string>> failures_;
    std::size_t printed_ = 0;
    std::size_t failed_ = 0;
};

// The closing line of a run over many files.
std::string CountsLine(std::size_t files, std::size_t failed) {
    return GroupedNumber(files - failed) + " von " + GroupedNumber(files) +
           (files == 1 ? " ADIS-Datei" : " ADIS-Dateien") + " umgewandelt, " +
           GroupedNumber(failed) + " fehlgeschlagen.";
}

// The checks of the run come first, in the order of a single file's, each ending the run with its
// one line: files selected, the dictionary, the output folder, and reading the dictionary (and
// ADED.dat). Then every file is converted; each failure is one line naming the file, a line tells
// how many files were passed over as no ADIS files (when any were), and a last line gives the
// counts.
int ConvertSelection(const std::string& programFolder, const BatchSettings& settings,
                     std::optional<TextEncoding> codePage, const FileSelection& selection,
                     std::ostream& out) {
    std::vector<FileConversion> files;
    FailureLines lines(out, selection);
    try {
        std::vector<PlannedReport> planned =
            CheckAndPlanReports(programFolder, selection.files, settings.outputKind,
                                settings.outputFileName, "/OUTFILE=");
        for (std::size_t i = 0; i < planned.size(); ++i) {
            if (planned[i].clash) continue;
            files.push_back(
                {selection.files[i].path, std::move(planned[i].output), selection.files[i].bytes});
            lines.Map(i);
        }
        ConversionData data =
            ReadConversionData(programFolder, settings.outputKind, settings.dictionaryFileName);
        data.codePage = codePage;
        for (std::size_t i = 0; i < planned.size(); ++i) {
            if (planned[i].clash) lines.Ended(i, std::move(planned[i].clash));
        }
        ConvertManyFiles(programFolder, data, files, lines);
    } catch (...) {
        out << CurrentFailure().what() << '\n';
        out.flush();
        return 1;
    }
    if (selection.skipped > 0) out << SkippedFilesLine(selection.skipped) << '\n';
    out << CountsLine(selection.files.size(), lines.Failed()) << '\n';
    out.flush();
    return lines.Failed() == 0 ? 0 : 1;
}

}  // namespace

std::string UnknownOutputWarning(const std::string& value, ReportKind kept) {
    return "Unbekannte Ausgabeart »" + NameInMessage(value) + "« – die Einstellung bleibt »" +
           std::string(ReportKindRow(kept).windowLabel) + "« (" +
           std::string(ReportKindRow(kept).outputSwitch) + ").";
}

std::optional<int> RunBatchConversion(const std::vector<std::string>& arguments,
                                      const std::string& programFolder, std::ostream& out,
                                      std::ostream& warnings) {
    // "/ANSICHT" asks for the viewer, whatever else the command line holds.
    if (arguments.size() < 2 || ViewerFileOf(arguments)) return std::nullopt;
    const BatchSettings settings = SettingsOf(arguments);
    if (!settings.batchRequested) return std::nullopt;

    for (const std::string& value : settings.unknownOutputs) {
        warnings << UnknownOutputWarning(value, settings.outputKind) << '\n';
    }
    warnings.flush();
    std::optional<TextEncoding> codePage;
    try {
        if (settings.codePage) codePage = CodePageOfSwitch(*settings.codePage);
    } catch (...) {
        out << CurrentFailure().what() << '\n';
        out.flush();
        return 1;
    }
    if (const std::optional<FileSelection> selection =
            SelectFiles(settings.inputFileName, InputOf(settings.outputKind))) {
        return ConvertSelection(programFolder, settings, codePage, *selection, out);
    }
    try {
        CheckConversion(programFolder, settings.inputFileName, settings.outputKind,
                        settings.outputFileName);
        ConversionData data =
            ReadConversionData(programFolder, settings.outputKind, settings.dictionaryFileName);
        data.codePage = codePage;
        ConvertAdisFileWith(data, settings.inputFileName, settings.outputFileName);
        return 0;
    } catch (...) {
        out << CurrentFailure().what() << '\n';
        out.flush();
        return 1;
    }
}

}  // namespace hofblick

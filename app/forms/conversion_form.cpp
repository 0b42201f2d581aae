// The conversion window's logic: presets, the derived output name, the checks and questions of
// "Ausgeben", the run on a worker thread, and what follows it.
#include "app/forms/conversion_form.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/batch/command_line.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "app/forms/help_page.h"
#include "app/forms/window_texts.h"
#include "base/text.h"
#include "platform/file_names.h"
#include "report/report_common.h"
#include "report/reports.h"

namespace hofblick {

namespace {

constexpr char kOverwriteQuestion[] =
    "Die Datei %s ist bereits vorhanden.\r\rSoll diese Datei überschrieben werden?";
constexpr char kOverwriteManyQuestion[] =
    "Im Ordner %s sind %s der Berichte bereits vorhanden.\r\rSollen diese Dateien überschrieben "
    "werden?";
// Asked when another ADIS file is chosen while the output field holds a name of the user's own.
constexpr char kKeepOwnOutputQuestion[] =
    "Sie haben als %s \"%s\" angegeben.\rSoll das für die neue Auswahl so bleiben?\r\r"
    "Mit \"Nein\" wird der Name aus der neuen Auswahl abgeleitet.";
constexpr char kViewedFirstFiles[] =
    "Die Ansicht zeigt die ersten %s der %s gewählten ADIS-Dateien.\rDie übrigen können Sie "
    "einzeln ansehen.";
constexpr char kLargeReportQuestion[] = "Der Bericht ist %s MB groß. Trotzdem öffnen?";
constexpr char kCancelQuestion[] =
    "Die Umwandlung läuft noch.\rSoll sie abgebrochen und Hofblick geschlossen werden?";
constexpr char kReportWritten[] = "Bericht gespeichert in:";
constexpr char kCancelled[] = "Die Umwandlung wurde abgebrochen.";
constexpr char kCancelledSomeWritten[] =
    "Die Umwandlung wurde abgebrochen; %s von %s Berichten sind gespeichert in:";
// Where the window names the folder for the reports of many files.
constexpr char kOutputFolderNamedBy[] = "das Feld „Ausgabe-Ordner“";
// A message of failed files lists this many, then says how many more there are.
constexpr std::size_t kFailuresListed = 10;
constexpr char kReportNotOpened[] =
    "Der Bericht wurde gespeichert, konnte aber nicht geöffnet werden.\rEr liegt hier:\r%s";
constexpr char kFolderNotOpened[] = "Der Ordner %s konnte nicht geöffnet werden.";
constexpr char kDroppedNotAdis[] = "Die abgelegte Datei ist keine ADIS-Datei:";
constexpr char kDroppedManyNotAdis[] = "Die abgelegten Dateien sind keine ADIS-Dateien:";
constexpr char kTitleSeparator[] = " – ";
constexpr char kTitle[] = "Hofblick";

// The folder part of a full path, without its last delimiter unless it is the root.
std::string FolderOf(const std::string& path) {
    std::string folder = path.substr(0, FileNameStart(path));
    if (folder.size() > 1 && IsPathDelimiter(folder.back()) && folder[folder.size() - 2] != ':') {
        folder.pop_back();
    }
    return folder;
}

// "\"a.ads\" \"b.ads\"": the names of files chosen together, each in quotes, with its folder.
std::string ChosenFilesText(const std::vector<std::string>& fileNames) {
    std::string text;
    for (const std::string& name : fileNames) {
        if (!text.empty()) text += ' ';
        text += '"' + name + '"';
    }
    return text;
}

// True when the last part of `path` holds "*" or "?".
bool IsPattern(const std::string& path) {
    return path.find_first_of("*?", FileNameStart(path)) != std::string::npos;
}

// "2 Berichte gespeichert in:", "1 Bericht gespeichert in:".
std::string ReportsWritten(std::size_t count) {
    return GroupedNumber(count) + (count == 1 ? " Bericht" : " Berichte") + " gespeichert in:";
}

// The message after a run over many files in which some failed: the counts, then a line per
// failed file (the first few) with its message on that line.
std::string FailedFilesMessage(std::size_t files,
                               const std::vector<std::pair<std::string, std::string>>& failed) {
    std::string text = GroupedNumber(files - failed.size()) + " von " + GroupedNumber(files) +
                       (files == 1 ? " ADIS-Datei" : " ADIS-Dateien") + " umgewandelt, " +
                       GroupedNumber(failed.size()) + " fehlgeschlagen:\r";
    for (std::size_t i = 0; i < failed.size() && i < kFailuresListed; ++i) {
        std::string message = failed[i].second;
        std::replace(message.begin(), message.end(), '\r', ' ');
        text += "\r" + NameInMessage(failed[i].first) + ": " + message;
    }
    if (failed.size() > kFailuresListed) {
        text += "\r… und " + GroupedNumber(failed.size() - kFailuresListed) + " weitere.";
    }
    return text;
}

// The dropped files that the window refuses: existing files that are neither ADIS files by name
// or content nor JSON documents by name. A folder is a run over its files; a missing name gets
// its message when the conversion starts, as a typed one does.
std::vector<std::string> NotAdisFiles(const std::vector<std::string>& fileNames) {
    std::vector<std::string> refused;
    for (const std::string& name : fileNames) {
        if (FileExists(name) && InputKindOfName(name) != InputKind::Json &&
            !TakenAsAdisFile(name)) {
            refused.push_back(name);
        }
    }
    return refused;
}

std::string NotAdisMessage(const std::vector<std::string>& refused) {
    std::string text = refused.size() == 1 ? kDroppedNotAdis : kDroppedManyNotAdis;
    text += '\r';
    for (std::size_t i = 0; i < refused.size() && i < kFailuresListed; ++i) {
        text += "\r" + refused[i];
    }
    if (refused.size() > kFailuresListed) {
        text += "\r… und " + GroupedNumber(refused.size() - kFailuresListed) + " weitere.";
    }
    return text;
}

}  // namespace

std::string ProgressText(const RunProgress& progress) {
    const std::string percent = std::to_string(progress.perMille / 10) + " %";
    switch (progress.phase) {
        case RunProgress::Phase::Reading:
            return "ADIS-Datei lesen … " + percent;
        case RunProgress::Phase::Writing:
            return "Bericht schreiben … " + percent;
        case RunProgress::Phase::Files:
            return "ADIS-Dateien umwandeln … " + percent;
        case RunProgress::Phase::Finishing:
            return "Bericht fertigstellen …";
        case RunProgress::Phase::Starting:
            break;
    }
    return {};
}

void ConversionForm::Observer::Reset() {
    stop_ = false;
    phaseAndPerMille_ = 0;
    failures_.clear();
}

namespace {

int PerMille(std::uint64_t done, std::uint64_t total) {
    return total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total);
}

}  // namespace

void ConversionForm::Observer::Advance(Phase phase, std::uint64_t done, std::uint64_t total) {
    switch (phase) {
        case Phase::Reading:
            Store(RunProgress::Phase::Reading, PerMille(done, total));
            break;
        case Phase::Writing:
            Store(RunProgress::Phase::Writing, PerMille(done, total));
            break;
        case Phase::Finishing:
            Store(RunProgress::Phase::Finishing, 1000);  // all written
            break;
    }
}

void ConversionForm::Observer::Advance(std::uint64_t done, std::uint64_t total) {
    Store(RunProgress::Phase::Files, PerMille(done, total));
}

void ConversionForm::Observer::Store(RunProgress::Phase phase, int perMille) {
    phaseAndPerMille_ = static_cast<int>(phase) * 10000 + perMille;
}

void ConversionForm::Observer::FileEnded(std::size_t file, const ConversionError* failure) {
    // The run calls this on one thread at a time; the form reads it after the run.
    if (failure != nullptr) failures_.emplace_back(file, failure->what());
}

RunProgress ConversionForm::Observer::Progress() const {
    const int value = phaseAndPerMille_;
    return {static_cast<RunProgress::Phase>(value / 10000), value % 10000};
}

ConversionForm::ConversionForm(std::string programFolder, FormView& view, MessageDialogs& dialogs,
                               DocumentOpener& opener, ConversionFunction conversion,
                               SettingsStore* settings)
    : programFolder_(std::move(programFolder)),
      view_(view),
      dialogs_(dialogs),
      opener_(opener),
      conversion_(conversion ? std::move(conversion) : ConversionFunction(&ConvertAdisFile)),
      settings_(settings),
      alive_(std::make_shared<ConversionForm*>(this)) {}

ConversionForm::~ConversionForm() {
    alive_.reset();
    if (worker_.joinable()) {
        observer_.RequestStop();
        worker_.join();
    }
}

void ConversionForm::Start(const std::vector<std::string>& arguments) {
    ApplyRememberedSettings();
    ApplyCommandLine(arguments);
    Changed();
}

void ConversionForm::ApplyRememberedSettings() {
    if (settings_ == nullptr) return;
    remembered_ = SettingsFromValues(settings_->Load());
    std::erase_if(remembered_.recentFiles, [](const std::string& f) { return !FileExists(f); });
    kind_ = remembered_.reportKind.value_or(kind_);
    openReport_ = remembered_.openReport.value_or(openReport_);
    closeWindow_ = remembered_.closeWindow.value_or(closeWindow_);
    codePage_ = remembered_.codePage.value_or(codePage_);
    dictionaryFile_ = remembered_.dictionaryFile.value_or(dictionaryFile_);
    adisDialogFolder_ = remembered_.lastFolder;
}

void ConversionForm::ApplyCommandLine(const std::vector<std::string>& arguments) {
    // A single argument is a file to open, whatever it looks like.
    if (arguments.size() == 1) {
        adisFile_ = arguments[0];
        AdisFileChanged();
        return;
    }
    if (arguments.size() < 2) return;
    for (const CommandLineSwitch& s : ScanSwitches(arguments)) {
        switch (s.kind) {
            case SwitchKind::OnlyPath:
                // The caller fixes the report kind, opens nothing and lets the window close after
                // the output, whatever was remembered.
                onlyPath_ = true;
                openReport_ = false;
                closeWindow_ = true;
                break;
            case SwitchKind::Output:
                kind_ = s.reportKind;
                KindChanged();
                break;
            case SwitchKind::InitPath:
                adisDialogFolder_ = s.value;
                break;
            case SwitchKind::OutPath:
                outputDialogFolder_ = s.value;
                break;
            case SwitchKind::InFile:
                adisFile_ = s.value;
                AdisFileChanged();
                break;
            case SwitchKind::OutFile:
                outputFile_ = s.value;
                break;
            case SwitchKind::UnknownOutput:  // ignored: the kind stays as it is
                break;
            case SwitchKind::CodePage:
                // A name that is no code page leaves the choice as it is.
                try {
                    codePage_ = CodePageOfSwitch(s.value);
                } catch (const ConversionError&) {
                }
                break;
            case SwitchKind::Dictionary:
                dictionaryFile_ = s.value;
                break;
            case SwitchKind::Batch:
            case SwitchKind::View:  // a switch of the batch run
                break;
        }
    }
}

std::string ConversionForm::Title() const {
    if (chosenFiles_.size() > 1) {
        return GroupedNumber(chosenFiles_.size()) + " ADIS-Dateien" + kTitleSeparator + kTitle;
    }
    const std::string name = adisFile_.substr(FileNameStart(adisFile_));
    return name.empty() ? kTitle : name + kTitleSeparator + kTitle;
}

RunProgress ConversionForm::Progress() const {
    return observer_.Progress();
}

FirstFocus ConversionForm::InitialFocus() const {
    return adisFile_.empty() ? FirstFocus::AdisFile : FirstFocus::OutputButton;
}

void ConversionForm::SetAdisFile(const std::string& fileName) {
    if (InputsEnabled()) {
        // The files chosen together stay while the field shows them unchanged.
        if (fileName != adisFile_) chosenFiles_.clear();
        adisFile_ = fileName;
        AdisFileChanged();
    }
    Changed();
}

void ConversionForm::SetAdisFiles(const std::vector<std::string>& fileNames) {
    if (fileNames.empty()) return;
    if (InputsEnabled()) {
        const bool keepOwnOutput = AskToKeepOwnOutput();
        if (fileNames.size() < 2) {
            if (fileNames[0] != adisFile_) chosenFiles_.clear();
            adisFile_ = fileNames[0];
        } else {
            chosenFiles_ = fileNames;
            adisFile_ = ChosenFilesText(fileNames);
        }
        OfferKindsForInput();
        if (!keepOwnOutput) DeriveOutputName();
    }
    Changed();
}

bool ConversionForm::HoldsOwnOutputName() const {
    return !outputFile_.empty() && outputFile_ != derivedOutputName_;
}

bool ConversionForm::AskToKeepOwnOutput() {
    // Typing in the ADIS field keeps the user's own name without a question; a file chosen
    // (dialog, recent files, drop) asks, since the next "Ausgeben" would otherwise write the
    // new file's report over what the name held.
    if (!HoldsOwnOutputName()) return false;
    return dialogs_.AskYesNo(kKeepOwnOutputQuestion,
                             {std::string(OutputNamesFolder() ? "Ausgabe-Ordner" : "Ausgabe-Datei"),
                              NameInMessage(outputFile_)},
                             1) == DialogAnswer::Yes;
}

bool ConversionForm::OutputNamesFolder() const {
    return NamesManyFiles();
}

bool ConversionForm::NamesManyFiles() const {
    return chosenFiles_.size() > 1 || IsPattern(adisFile_) ||
           (!adisFile_.empty() && IsFolder(adisFile_));
}

std::optional<FileSelection> ConversionForm::ManyFiles() const {
    if (chosenFiles_.size() > 1) {
        FileSelection chosen;
        for (const std::string& path : chosenFiles_) {
            chosen.files.push_back(
                {path, path.substr(FileNameStart(path)), FileSize(path).value_or(0)});
        }
        return chosen;
    }
    if (!NamesManyFiles()) return std::nullopt;
    return SelectFiles(adisFile_, InputOf(kind_));
}

std::string_view ConversionForm::KindNote() const {
    const bool opened = openReport_ && !onlyPath_;
    return kind_ == ReportKind::Csv && opened ? kCsvForProgramsNote : std::string_view();
}

bool ConversionForm::KindOffered(ReportKind kind) const {
    InputKind input = InputKindOfName(adisFile_);
    if (chosenFiles_.size() > 1) {
        // A mixed choice is read as ADIS files; a JSON file among them then fails on its own.
        input = std::all_of(chosenFiles_.begin(), chosenFiles_.end(),
                            [](const std::string& file) {
                                return InputKindOfName(file) == InputKind::Json;
                            })
                    ? InputKind::Json
                    : InputKind::Adis;
    }
    return InputOf(kind) == input;
}

void ConversionForm::OfferKindsForInput() {
    if (KindOffered(kind_) || onlyPath_) return;
    if (KindOffered(kWindowDefaultKind)) {
        kind_ = kWindowDefaultKind;
    } else {
        for (const ReportKindInfo& row : kReportKinds) {
            if (KindOffered(row.kind)) {
                kind_ = row.kind;
                break;
            }
        }
    }
    KindChanged();
}

void ConversionForm::AdisFileChanged() {
    OfferKindsForInput();
    // Once the user has entered an output name of their own, it stays.
    if (HoldsOwnOutputName()) return;
    DeriveOutputName();
}

void ConversionForm::DeriveOutputName() {
    if (chosenFiles_.size() > 1) {
        // The reports of files chosen together go beside the first of them.
        outputFile_ = FolderOf(chosenFiles_[0]);
    } else if (IsPattern(adisFile_)) {
        outputFile_ = FolderOf(adisFile_);
        if (outputFile_.empty()) outputFile_ = ".";
    } else if (NamesManyFiles()) {
        outputFile_ = adisFile_;  // a folder: the reports go into it
    } else {
        outputFile_ = DerivedOutputName(adisFile_, kind_);
    }
    derivedOutputName_ = outputFile_;
}

void ConversionForm::SetOutputFile(const std::string& fileName) {
    if (InputsEnabled()) outputFile_ = fileName;
    Changed();
}

void ConversionForm::SetKind(ReportKind kind) {
    if (InputsEnabled() && KindEnabled() && KindOffered(kind) && kind != kind_) {
        kind_ = kind;
        KindChanged();
    }
    Changed();
}

void ConversionForm::KindChanged() {
    // The output field names a folder while the ADIS field names many files.
    if (outputFile_.empty() || NamesManyFiles()) return;
    if (outputFile_ == derivedOutputName_) {
        // The form's own name is derived anew, with the new kind's suffix and extension.
        DeriveOutputName();
        return;
    }
    // A name the user gave keeps its base name.
    outputFile_ = WithReportExtension(outputFile_, kind_);
}

void ConversionForm::SetCodePage(std::optional<TextEncoding> codePage) {
    if (InputsEnabled()) codePage_ = codePage;
    Changed();
}

void ConversionForm::SetDictionaryFile(const std::string& fileName) {
    if (InputsEnabled()) dictionaryFile_ = fileName;
    Changed();
}

void ConversionForm::SetOpenReportAfterwards(bool open) {
    if (InputsEnabled() && OpenReportEnabled()) openReport_ = open;
    Changed();
}

void ConversionForm::SetCloseWindowAfterwards(bool close) {
    if (InputsEnabled()) closeWindow_ = close;
    Changed();
}

void ConversionForm::ChooseRecentFile(std::size_t index) {
    if (index >= remembered_.recentFiles.size()) return;
    SetAdisFiles({std::string(remembered_.recentFiles[index])});
}

void ConversionForm::DropFile(const std::string& fileName) {
    DropFiles({fileName});
}

void ConversionForm::DropFiles(const std::vector<std::string>& fileNames) {
    if (!AcceptsDrop()) return;
    const std::vector<std::string> refused = NotAdisFiles(fileNames);
    if (refused.empty()) {
        SetAdisFiles(fileNames);
        return;
    }
    // The ADIS files of the drop are taken; the others are named.
    std::vector<std::string> taken;
    for (const std::string& name : fileNames) {
        if (std::find(refused.begin(), refused.end(), name) == refused.end()) {
            taken.push_back(name);
        }
    }
    if (!taken.empty()) SetAdisFiles(taken);
    dialogs_.ShowError(NotAdisMessage(refused));
}

void ConversionForm::Output() {
    if (Busy()) return;
    if (std::optional<FileSelection> selection = ManyFiles()) {
        OutputMany(std::move(*selection));
        return;
    }
    const ReportKind kind = kind_;
    // A folder keeps its name, so that the checks refuse it rather than a hidden file in it.
    if (!outputFile_.empty() && !OutputIsFolder(kind, outputFile_)) {
        outputFile_ = WithReportExtension(outputFile_, kind);
    }
    Changed();
    const std::string adisFile = adisFile_;
    const std::string outputFile = outputFile_;

    try {
        CheckConversion(programFolder_, adisFile, kind, outputFile);
    } catch (const ConversionError& e) {
        if (e.code() == ErrorCode::OutputNameMissing) {
            ShowInformation(e.what());  // a missing name is a hint, not an error
        } else if (e.code() == ErrorCode::AdisFileMissing && !adisFile.empty()) {
            // The window names the file it looked for, on a line of its own.
            dialogs_.ShowError(std::string(e.what()) + "\r" + NameInMessage(adisFile));
        } else {
            dialogs_.ShowError(e.what());
        }
        return;
    }
    if (FileExists(outputFile) && dialogs_.AskYesNo(kOverwriteQuestion, {NameInMessage(outputFile)},
                                                    0) != DialogAnswer::Yes) {
        return;
    }
    StartRun(adisFile, kind, outputFile);
}

void ConversionForm::OutputMany(FileSelection selection) {
    const std::vector<SelectedFile>& files = selection.files;
    const ReportKind kind = kind_;
    const std::string folder = outputFile_;
    std::vector<PlannedReport> planned;
    // The checks of the batch run over many files, in its order.
    try {
        if (files.empty()) throw ConversionError(ErrorCode::AdisFileMissing);
        if (!FileExists(DictionaryPath(programFolder_))) {
            throw ConversionError(ErrorCode::DictionaryMissing);
        }
        CheckOutputFolder(folder, kOutputFolderNamedBy);
        planned = PlanReports(files, kind, folder);
    } catch (const ConversionError& e) {
        if (e.code() == ErrorCode::AdisFileMissing) {
            dialogs_.ShowError(std::string(e.what()) + "\r" + NameInMessage(adisFile_));
        } else {
            dialogs_.ShowError(e.what());
        }
        return;
    }
    std::vector<std::string> existing;
    for (const PlannedReport& report : planned) {
        if (!report.clash && FileExists(report.output)) existing.push_back(report.output);
    }
    if (existing.size() == 1 && dialogs_.AskYesNo(kOverwriteQuestion, {NameInMessage(existing[0])},
                                                  0) != DialogAnswer::Yes) {
        return;
    }
    if (existing.size() > 1 &&
        dialogs_.AskYesNo(kOverwriteManyQuestion,
                          {NameInMessage(folder), GroupedNumber(existing.size())},
                          0) != DialogAnswer::Yes) {
        return;
    }
    StartManyRun(std::move(selection), kind, folder, std::move(planned));
}

void ConversionForm::StartManyRun(FileSelection selection, ReportKind kind,
                                  const std::string& outputFolder,
                                  std::vector<PlannedReport> planned) {
    BeginRun(true);  // one bar over all files, and "Abbrechen"

    std::vector<std::string> adisFiles;
    for (const SelectedFile& file : selection.files) adisFiles.push_back(file.path);
    const std::size_t skipped = selection.skipped;
    LaunchWorker(
        [&observer = observer_, folder = programFolder_, kind, files = std::move(selection.files),
         planned = std::move(planned), codePage = codePage_, dictionary = dictionaryFile_] {
            RunOutcome outcome;
            // The files whose report name clashes are failures of their own; the others convert.
            std::vector<FileConversion> conversions;
            std::vector<std::size_t> selectedOf;
            std::vector<std::pair<std::size_t, std::string>> failed;
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (planned[i].clash) {
                    failed.emplace_back(i, *planned[i].clash);
                    continue;
                }
                conversions.push_back({files[i].path, planned[i].output, files[i].bytes});
                selectedOf.push_back(i);
            }
            outcome.counts =
                ConvertManyFiles(folder, kind, conversions, observer, 0, codePage, dictionary);
            for (const auto& [file, message] : observer.Failures()) {
                failed.emplace_back(selectedOf[file], message);
            }
            std::sort(failed.begin(), failed.end());
            for (auto& [file, message] : failed) {
                outcome.failedFiles.emplace_back(files[file].path, std::move(message));
            }
            outcome.counts.failed = failed.size();
            outcome.cancelled = outcome.counts.stopped > 0;
            return outcome;
        },
        [adisFiles = std::move(adisFiles), skipped, kind, outputFolder](
            ConversionForm& form, const RunOutcome& outcome) {
            form.FinishManyRun(outcome, adisFiles, skipped, kind, outputFolder);
        });
}

void ConversionForm::FinishManyRun(const RunOutcome& outcome,
                                   const std::vector<std::string>& adisFiles, std::size_t skipped,
                                   ReportKind kind, const std::string& outputFolder) {
    if (worker_.joinable()) worker_.join();
    showsProgress_ = false;
    stage_ = Stage::Idle;
    if (closeAfterRun_) {
        Changed();
        view_.CloseWindow();
        view_.RunFinished();
        return;
    }
    if (outcome.failure) {
        Changed();
        dialogs_.ShowError(outcome.failure->what());
        view_.RunFinished();
        return;
    }
    const std::string folder = AbsolutePath(outputFolder);
    const std::size_t converted = outcome.counts.converted;
    if (converted > 0) {
        // The files chosen by name join the recent files; a folder or a pattern is not a file.
        Remember(chosenFiles_.size() > 1 ? chosenFiles_ : std::vector<std::string>{},
                 adisFiles.front(), kind);
    }
    if (outcome.cancelled) {
        status_ = converted == 0
                      ? StatusLine{kCancelled, {}, {}}
                      : StatusLine{
                            FormatText(kCancelledSomeWritten,
                                       {GroupedNumber(converted), GroupedNumber(adisFiles.size())}),
                            folder, folder};
        Changed();
        view_.RunFinished();
        return;
    }
    status_ = StatusLine{ReportsWritten(converted), folder, folder};
    Changed();
    if (!outcome.failedFiles.empty()) {
        // The window stays open with the status line.
        std::string message = FailedFilesMessage(adisFiles.size(), outcome.failedFiles);
        if (skipped > 0) message += "\r\r" + SkippedFilesLine(skipped);
        dialogs_.ShowError(message);
        view_.RunFinished();
        return;
    }
    // Files passed over are said before the window goes on as after any run.
    if (skipped > 0) ShowInformation(SkippedFilesLine(skipped));
    if (!openReport_) {
        if (closeWindow_) view_.CloseWindow();
        view_.RunFinished();
        return;
    }
    // "Bericht anzeigen" shows the folder that holds the reports.
    stage_ = Stage::Opening;
    Changed();
    opener_.Open(folder, [alive = std::weak_ptr<ConversionForm*>(alive_), folder](bool opened) {
        const auto form = alive.lock();
        if (!form) return;
        ConversionForm& self = **form;
        self.stage_ = Stage::Idle;
        if (opened && self.closeWindow_) {
            self.Changed();
            self.view_.CloseWindow();
        } else if (!opened) {
            self.Changed();
            self.ShowInformation(FormatText(kFolderNotOpened, {NameInMessage(folder)}));
        } else {
            self.Changed();
        }
        self.view_.RunFinished();
    });
}

void ConversionForm::View() {
    if (Busy()) return;
    if (std::optional<FileSelection> selection = ManyFiles()) {
        if (selection->files.empty()) {
            dialogs_.ShowError(std::string(kMsgAdisFileMissing) + "\r" + NameInMessage(adisFile_));
            return;
        }
        // Each of the first few files in a viewer of its own; more would bury the window.
        const std::size_t shown = std::min(selection->files.size(), kViewAtMostFiles);
        for (std::size_t i = 0; i < shown; ++i) ViewOne(selection->files[i].path);
        if (shown < selection->files.size()) {
            ShowInformation(FormatText(kViewedFirstFiles, {std::to_string(shown),
                                                           std::to_string(selection->files.size())}));
        }
        return;
    }
    ViewOne(adisFile_);
}

void ConversionForm::ViewOne(const std::string& adisFile) {
    if (IsStreamFile(adisFile)) {
        dialogs_.ShowError(std::string(kMsgAdisFileNotRegular) + "\r" + NameInMessage(adisFile));
        return;
    }
    if (!FileExists(adisFile)) {
        dialogs_.ShowError(std::string(kMsgAdisFileMissing) +
                           (adisFile.empty() ? "" : "\r" + NameInMessage(adisFile)));
        return;
    }
    view_.OpenViewer(adisFile);
}

void ConversionForm::StartRun(const std::string& adisFile, ReportKind kind,
                              const std::string& outputFile) {
    BeginRun(FileSize(adisFile).value_or(0) >= kProgressFromBytes);

    LaunchWorker(
        [&observer = observer_, conversion = conversion_, folder = programFolder_, adisFile, kind,
         outputFile, codePage = codePage_, dictionary = dictionaryFile_] {
            RunOutcome outcome;
            try {
                conversion(folder, adisFile, kind, outputFile, &observer, codePage, dictionary);
            } catch (const ConversionCancelled&) {
                outcome.cancelled = true;
            }
            return outcome;
        },
        [adisFile, kind, outputFile](ConversionForm& form, const RunOutcome& outcome) {
            form.FinishRun(outcome, adisFile, kind, outputFile);
        });
}

void ConversionForm::BeginRun(bool showsProgress) {
    stage_ = Stage::Converting;
    closeAfterRun_ = false;
    stopRequested_ = false;
    observer_.Reset();
    status_.reset();
    showsProgress_ = showsProgress;
    Changed();
}

void ConversionForm::LaunchWorker(std::function<RunOutcome()> work, const RunFinish& finish) {
    auto run = [&view = view_, work = std::move(work), finish,
                alive = std::weak_ptr<ConversionForm*>(alive_)] {
        RunOutcome outcome;
        try {
            outcome = work();
        } catch (...) {
            outcome.failure = CurrentFailure();
        }
        view.PostToUiThread([alive, outcome = std::move(outcome), finish] {
            if (const auto form = alive.lock()) finish(**form, outcome);
        });
    };
    try {
        worker_ = std::thread(std::move(run));
    } catch (const std::system_error& e) {
        // No thread to be had: the run ends before it began.
        RunOutcome outcome;
        outcome.failure =
            ConversionError(ErrorCode::Unexpected, std::string(kMsgUnexpectedError) + e.what());
        finish(*this, outcome);
    }
}

void ConversionForm::FinishRun(const RunOutcome& outcome, const std::string& adisFile,
                               ReportKind kind, const std::string& outputFile) {
    if (worker_.joinable()) worker_.join();
    showsProgress_ = false;

    if (closeAfterRun_) {
        stage_ = Stage::Idle;
        Changed();
        view_.CloseWindow();
    } else if (outcome.cancelled) {
        stage_ = Stage::Idle;
        status_ = StatusLine{kCancelled, {}, {}};
        Changed();
    } else if (outcome.failure) {
        // Errors that no step foresees end the run with their text; nothing is opened or closed.
        stage_ = Stage::Idle;
        Changed();
        dialogs_.ShowError(outcome.failure->what());
    } else {
        Remember({adisFile}, adisFile, kind);
        const std::string report = ReportFileName(kind, outputFile);
        if (openReport_) {
            OpenReport(report);
            return;  // the opener's answer finishes the run
        }
        AfterReport(report, false, false);
        return;
    }
    view_.RunFinished();
}

void ConversionForm::OpenReport(const std::string& report) {
    stage_ = Stage::Opening;
    Changed();
    const std::uint64_t size = FileSize(report).value_or(0);
    if (size > kAskBeforeOpeningBytes) {
        const std::string megabytes = std::to_string((size + 500'000) / 1'000'000);
        // "Nein" is the default: Enter must not start a program on a file of that size.
        if (dialogs_.AskYesNo(kLargeReportQuestion, {megabytes}, 1) != DialogAnswer::Yes) {
            AfterReport(report, false, false);
            return;
        }
    }
    opener_.Open(report, [alive = std::weak_ptr<ConversionForm*>(alive_), report](bool opened) {
        if (const auto form = alive.lock()) (*form)->AfterReport(report, opened, !opened);
    });
}

void ConversionForm::AfterReport(const std::string& report, bool opened, bool openerFailed) {
    stage_ = Stage::Idle;
    if (closeWindow_ && (opened || !openReport_)) {
        Changed();
        view_.CloseWindow();
    } else if (!opened) {
        ShowWhereReportIs(report);
        if (openerFailed)
            ShowInformation(FormatText(kReportNotOpened, {NameInMessage(AbsolutePath(report))}));
    } else {
        Changed();
    }
    view_.RunFinished();
}

void ConversionForm::Remember(const std::vector<std::string>& recentFiles,
                              const std::string& adisFile, ReportKind kind) {
    // The first file ends at the front.
    for (auto file = recentFiles.rbegin(); file != recentFiles.rend(); ++file) {
        remembered_.recentFiles =
            WithRecentFile(std::move(remembered_.recentFiles), AbsolutePath(*file));
    }
    remembered_.lastFolder = FolderOf(AbsolutePath(adisFile));
    // Under "/ONLYPATH" the kind and the boxes are the caller's, not the user's choice.
    if (!onlyPath_) {
        remembered_.reportKind = kind;
        remembered_.openReport = openReport_;
        remembered_.closeWindow = closeWindow_;
        remembered_.codePage = codePage_;
        remembered_.dictionaryFile = dictionaryFile_;
    }
    // Where the settings cannot be saved, the window goes on as without them.
    if (settings_ != nullptr) {
        // The viewer's settings stay as the viewer left them.
        SettingValues values = settings_->Load();
        std::erase_if(values, [](const auto& value) { return !value.first.starts_with("Viewer"); });
        values.merge(ValuesOfSettings(remembered_));
        (void)settings_->Save(values);
    }
}

void ConversionForm::ShowWhereReportIs(const std::string& report) {
    const std::string absolute = AbsolutePath(report);
    status_ = StatusLine{kReportWritten, absolute, FolderOf(absolute)};
    Changed();
}

void ConversionForm::Cancel() {
    if (stage_ != Stage::Converting || stopRequested_) return;
    observer_.RequestStop();
    stopRequested_ = true;
    Changed();
}

void ConversionForm::CloseButtonClicked() {
    if (InputsEnabled() && CloseButtonEnabled()) view_.CloseWindow();
}

bool ConversionForm::MayClose() {
    if (stage_ != Stage::Converting) return true;
    // The window closes once the conversion has stopped.
    if (closeAfterRun_) return false;
    if (dialogs_.AskYesNo(kCancelQuestion, {}, 0) != DialogAnswer::Yes) return false;
    if (stage_ != Stage::Converting) return true;  // the run ended while the question was open
    closeAfterRun_ = true;
    Cancel();
    return false;
}

void ConversionForm::OpenHelp() {
    // The user always sees something: the page, or where it lies.
    const std::string page = programFolder_ + kHelpPageFile;
    if (!FileExists(page)) {
        ShowInformation(FormatText(kHelpPageMissing, {NameInMessage(page)}));
        return;
    }
    opener_.Open(page, [alive = std::weak_ptr<ConversionForm*>(alive_), page](bool opened) {
        const auto form = alive.lock();
        if (form && !opened)
            (*form)->ShowInformation(FormatText(kHelpPageNotOpened, {NameInMessage(page)}));
    });
}

void ConversionForm::OpenReportFolder() {
    if (!status_ || status_->folder.empty()) return;
    const std::string folder = status_->folder;
    opener_.Open(folder, [alive = std::weak_ptr<ConversionForm*>(alive_), folder](bool opened) {
        const auto form = alive.lock();
        if (form && !opened)
            (*form)->ShowInformation(FormatText(kFolderNotOpened, {NameInMessage(folder)}));
    });
}

void ConversionForm::ShowInformation(const std::string& message) {
    dialogs_.ShowMessageDialog(message, MessageKind::Information, {DialogButton::OK}, 0);
}

}  // namespace hofblick

// The conversion window's logic: presets, the derived output name, the checks and questions of
// "Ausgeben", the run on a worker thread, and what follows it.
#include "app/conversion_form.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/command_line.h"
#include "app/conversion.h"
#include "app/help_page.h"
#include "app/output_name.h"
#include "platform/file_names.h"
#include "report/reports.h"

namespace hofblick {

namespace {

constexpr char kOverwriteQuestion[] =
    "Die Datei %s ist bereits vorhanden.\r\rSoll diese Datei überschrieben werden?";
constexpr char kLargeReportQuestion[] = "Der Bericht ist %s MB groß. Trotzdem öffnen?";
constexpr char kCancelQuestion[] =
    "Die Umwandlung läuft noch.\rSoll sie abgebrochen und Hofblick geschlossen werden?";
constexpr char kReportWritten[] = "Bericht gespeichert in:";
constexpr char kCancelled[] = "Die Umwandlung wurde abgebrochen.";
constexpr char kReportNotOpened[] =
    "Der Bericht wurde gespeichert, konnte aber nicht geöffnet werden.\rEr liegt hier:\r%s";
constexpr char kFolderNotOpened[] = "Der Ordner %s konnte nicht geöffnet werden.";
constexpr char kHelpPageMissing[] = "Die Hilfeseite %s ist nicht vorhanden.";
constexpr char kHelpPageNotOpened[] =
    "Die Hilfeseite konnte nicht geöffnet werden.\rSie liegt hier:\r%s";
constexpr char kTitleSeparator[] = " – ";
constexpr char kTitle[] = "Hofblick";

// The folder part of a full path, without its last delimiter unless it is the root.
std::string FolderOf(const std::string& path) {
    std::string folder = path.substr(0, FileNameStart(path));
    // Keeps the delimiter where it is the whole meaning of the path: "/" stays "/" because its
    // size is 1, and "C:\" stays whole because ":" stands before the delimiter ("C:" alone would
    // mean the drive's current folder). "/daten/" becomes "/daten".
    if (folder.size() > 1 && IsPathDelimiter(folder.back()) && folder[folder.size() - 2] != ':') {
        folder.pop_back();
    }
    return folder;
}

}  // namespace

std::string ProgressText(const RunProgress& progress) {
    const std::string percent = std::to_string(progress.perMille / 10) + " %";
    switch (progress.phase) {
        case RunProgress::Phase::Reading:
            return "ADIS-Datei lesen … " + percent;
        case RunProgress::Phase::Writing:
            return "Bericht schreiben … " + percent;
        case RunProgress::Phase::Starting:
            break;
    }
    return {};
}

void ConversionForm::Observer::Reset() {
    stop_ = false;
    phaseAndPerMille_ = 0;
}

void ConversionForm::Observer::Advance(Phase phase, std::uint64_t done, std::uint64_t total) {
    const auto perMille =
        total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total);
    phaseAndPerMille_ = (phase == Phase::Reading ? 1 : 2) * 10000 + perMille;
}

RunProgress ConversionForm::Observer::Progress() const {
    const int value = phaseAndPerMille_;
    constexpr RunProgress::Phase kPhases[] = {
        RunProgress::Phase::Starting, RunProgress::Phase::Reading, RunProgress::Phase::Writing};
    return {kPhases[value / 10000], value % 10000};
}

// An empty `conversion` is replaced by ConvertAdisFile, so the worker can call conversion_ without
// a check. alive_ owns a pointer to this form; the tasks and opener callbacks that may run later
// hold weak references to it and look it up before they touch the form.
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
    // Goes first, so that a task which the worker posts while it is being stopped finds no form
    // when it runs later.
    alive_.reset();
    if (worker_.joinable()) {
        observer_.RequestStop();
        // The worker uses observer_ by reference, so it must have ended before the members are
        // destroyed. Destroying a std::thread that is still joinable would also terminate the
        // program.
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
    // Drops vanished files from the list in memory only; the stored list changes with the next
    // Remember.
    std::erase_if(remembered_.recentFiles, [](const std::string& f) { return !FileExists(f); });
    // A setting without a stored value leaves the member as it was initialised, here and for the
    // two boxes below.
    kind_ = remembered_.reportKind.value_or(kind_);
    openReport_ = remembered_.openReport.value_or(openReport_);
    closeWindow_ = remembered_.closeWindow.value_or(closeWindow_);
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
    // The switches take effect in the order in which ScanSwitches returns them, and some act on
    // the results of others: an input file may change the kind and derive the output name, and a
    // new kind may change the extension of an output name already set.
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
                // Assigned directly, because SetKind would refuse the kind once "/ONLYPATH" has
                // been applied.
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
            case SwitchKind::Batch:
            case SwitchKind::View:
                break;
        }
    }
}

std::string ConversionForm::Title() const {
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
        adisFile_ = fileName;
        AdisFileChanged();
    }
    Changed();
}

void ConversionForm::AdisFileChanged() {
    // Once the user has entered an output name of their own, it stays.
    if (!outputFile_.empty() && outputFile_ != derivedOutputName_) return;
    DeriveOutputName();
}

void ConversionForm::DeriveOutputName() {
    outputFile_ = DerivedOutputName(adisFile_, kind_);
    derivedOutputName_ = outputFile_;
}

void ConversionForm::SetOutputFile(const std::string& fileName) {
    if (InputsEnabled()) outputFile_ = fileName;
    Changed();
}

void ConversionForm::SetKind(ReportKind kind) {
    if (InputsEnabled() && KindEnabled() && kind != kind_) {
        kind_ = kind;
        KindChanged();
    }
    Changed();
}

void ConversionForm::KindChanged() {
    if (outputFile_.empty()) return;
    if (outputFile_ == derivedOutputName_) {
        // The form's own name is derived anew, with the new kind's suffix and extension.
        DeriveOutputName();
        return;
    }
    // A name the user gave keeps its base name.
    outputFile_ = WithReportExtension(outputFile_, kind_);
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
    // Passes a copy, so that the name does not refer into the list of recent files while
    // SetAdisFile runs and calls the view.
    SetAdisFile(std::string(remembered_.recentFiles[index]));
}

void ConversionForm::DropFile(const std::string& fileName) {
    if (AcceptsDrop()) SetAdisFile(fileName);
}

void ConversionForm::Output() {
    if (Busy()) return;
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
            dialogs_.ShowError(std::string(e.what()) + "\r" + adisFile);
        } else {
            dialogs_.ShowError(e.what());
        }
        return;
    }
    if (FileExists(outputFile) &&
        dialogs_.AskYesNo(kOverwriteQuestion, {outputFile}, 0) != DialogAnswer::Yes) {
        return;
    }
    StartRun(adisFile, kind, outputFile);
}

void ConversionForm::View() {
    if (!FileExists(adisFile_)) {
        dialogs_.ShowError(std::string(kMsgAdisFileMissing) +
                           (adisFile_.empty() ? "" : "\r" + adisFile_));
        return;
    }
    view_.OpenViewer(adisFile_);
}

void ConversionForm::StartRun(const std::string& adisFile, ReportKind kind,
                              const std::string& outputFile) {
    stage_ = Stage::Converting;
    closeAfterRun_ = false;
    stopRequested_ = false;
    observer_.Reset();
    status_.reset();
    showsProgress_ = FileSize(adisFile).value_or(0) >= kProgressFromBytes;
    Changed();

    // The worker touches only the observer and the view, which outlive it; its outcome goes to
    // the UI thread, where it is taken only while the form exists.
    auto run = [&view = view_, &observer = observer_, conversion = conversion_,
                folder = programFolder_, adisFile, kind, outputFile,
                alive = std::weak_ptr<ConversionForm*>(alive_)] {
        RunOutcome outcome;
        try {
            conversion(folder, adisFile, kind, outputFile, &observer);
        } catch (const ConversionCancelled&) {
            outcome.cancelled = true;
        } catch (...) {
            outcome.failure = CurrentFailure();
        }
        view.PostToUiThread([alive, outcome, adisFile, kind, outputFile] {
            if (const auto form = alive.lock())
                (*form)->FinishRun(outcome, adisFile, kind, outputFile);
        });
    };
    try {
        worker_ = std::thread(std::move(run));
    } catch (const std::system_error& e) {
        // No thread to be had: the run ends before it began.
        FinishRun(
            {ConversionError(ErrorCode::Unexpected, std::string(kMsgUnexpectedError) + e.what()),
             false},
            adisFile, kind, outputFile);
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
        Remember(adisFile, kind);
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
    // A report of exactly 200,000,000 bytes is opened without a question, and so is one whose size
    // cannot be found, which counts as 0.
    if (size > kAskBeforeOpeningBytes) {
        // Rounds to the nearest million bytes: 200,600,000 becomes "201", 200,400,000 becomes
        // "200".
        const std::string megabytes = std::to_string((size + 500'000) / 1'000'000);
        // "Nein" is the default: Enter must not start a program on a file of that size.
        if (dialogs_.AskYesNo(kLargeReportQuestion, {megabytes}, 1) != DialogAnswer::Yes) {
            // Declining is no failure of the opener, hence the last false: the window stays and
            // shows where the report lies, without the message that it could not be opened.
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
    // closeWindow_ alone is not enough: if the report was to be shown and was not, the window must
    // stay to say where it lies. With opening switched off, `opened` is false as well, and the
    // window may close.
    if (closeWindow_ && (opened || !openReport_)) {
        Changed();
        view_.CloseWindow();
    } else if (!opened) {
        ShowWhereReportIs(report);
        if (openerFailed) ShowInformation(FormatText(kReportNotOpened, {AbsolutePath(report)}));
    } else {
        // The report is open and the window stays, so no status line is set; only the enabled
        // inputs need to be shown anew.
        Changed();
    }
    view_.RunFinished();
}

void ConversionForm::Remember(const std::string& adisFile, ReportKind kind) {
    const std::string absolute = AbsolutePath(adisFile);
    remembered_.recentFiles = WithRecentFile(std::move(remembered_.recentFiles), absolute);
    remembered_.lastFolder = FolderOf(absolute);
    // Under "/ONLYPATH" the kind and the boxes are the caller's, not the user's choice.
    if (!onlyPath_) {
        remembered_.reportKind = kind;
        remembered_.openReport = openReport_;
        remembered_.closeWindow = closeWindow_;
    }
    // Where the settings cannot be saved, the window goes on as without them.
    if (settings_ != nullptr) (void)settings_->Save(ValuesOfSettings(remembered_));
}

void ConversionForm::ShowWhereReportIs(const std::string& report) {
    const std::string absolute = AbsolutePath(report);
    status_ = StatusLine{kReportWritten, absolute, FolderOf(absolute)};
    Changed();
}

void ConversionForm::Cancel() {
    if (stage_ != Stage::Converting || stopRequested_) return;
    // Only raises a flag that the running conversion asks for. The stage stays Converting until
    // the worker's outcome arrives, and stopRequested_ disables "Abbrechen" until then.
    observer_.RequestStop();
    stopRequested_ = true;
    Changed();
}

void ConversionForm::CloseButtonClicked() {
    if (InputsEnabled() && CloseButtonEnabled()) view_.CloseWindow();
}

bool ConversionForm::MayClose() {
    // While a report is being opened the window may close; the opener's callback then finds no
    // form and does nothing.
    if (stage_ != Stage::Converting) return true;
    // The window closes once the conversion has stopped.
    if (closeAfterRun_) return false;
    if (dialogs_.AskYesNo(kCancelQuestion, {}, 0) != DialogAnswer::Yes) return false;
    if (stage_ != Stage::Converting) return true;  // the run ended while the question was open
    // Set even when "Abbrechen" was pressed earlier and Cancel below returns at once, so the
    // window still closes at the end of that run.
    closeAfterRun_ = true;
    Cancel();
    // Refuses for now. When the worker's outcome arrives, the finish function sets the stage to
    // Idle and calls CloseWindow, and the MayClose that follows returns true.
    return false;
}

void ConversionForm::OpenHelp() {
    // The user always sees something: the page, or where it lies.
    const std::string page = programFolder_ + kHelpPageFile;
    if (!FileExists(page)) {
        ShowInformation(FormatText(kHelpPageMissing, {page}));
        return;
    }
    // Leaves the stage alone, so the help page can be opened during a run without disturbing it.
    opener_.Open(page, [alive = std::weak_ptr<ConversionForm*>(alive_), page](bool opened) {
        const auto form = alive.lock();
        if (form && !opened) (*form)->ShowInformation(FormatText(kHelpPageNotOpened, {page}));
    });
}

void ConversionForm::OpenReportFolder() {
    if (!status_ || status_->folder.empty()) return;
    // Copied for the callback, because a new run may clear status_ before the opener answers.
    const std::string folder = status_->folder;
    opener_.Open(folder, [alive = std::weak_ptr<ConversionForm*>(alive_), folder](bool opened) {
        const auto form = alive.lock();
        if (form && !opened) (*form)->ShowInformation(FormatText(kFolderNotOpened, {folder}));
    });
}

void ConversionForm::ShowInformation(const std::string& message) {
    dialogs_.ShowMessageDialog(message, MessageKind::Information, {DialogButton::OK}, 0);
}

}  // namespace hofblick

// The conversion window's run: the checks and questions of "Ausgeben" and "Ansehen", the run on
// a worker thread with its progress, and what follows it (the report opened, the status line, the
// settings remembered).
#include "app/forms/conversion_form.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/batch/command_line.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "app/forms/adis_file_problem.h"
#include "app/forms/form_worker.h"
#include "app/forms/window_texts.h"
#include "base/text.h"
#include "platform/file_names.h"
#include "report/report_input.h"
#include "report/reports.h"

namespace hofblick {

namespace {

// The "%s" places are filled in order from the list handed to AskYesNo or FormatText, so a text
// and its callers must keep the same number and order of values; "\r" breaks the line in a dialog.
constexpr char kOverwriteQuestion[] =
    "Die Datei %s ist bereits vorhanden.\r\rSoll diese Datei überschrieben werden?";
constexpr char kOverwriteManyQuestion[] =
    "Im Ordner %s sind %s der Berichte bereits vorhanden.\r\rSollen diese Dateien überschrieben "
    "werden?";
constexpr char kViewedFirstFiles[] =
    "Die Ansicht zeigt die ersten %s der %s gewählten ADIS-Dateien.\rDie übrigen können Sie "
    "einzeln ansehen.";
// Takes whole megabytes of 1,000,000 bytes, rounded in OpenReport.
constexpr char kLargeReportQuestion[] = "Der Bericht ist %s MB groß. Trotzdem öffnen?";
constexpr char kReportWritten[] = "Bericht gespeichert in:";
constexpr char kCancelled[] = "Die Umwandlung wurde abgebrochen.";
constexpr char kCancelledSomeWritten[] =
    "Die Umwandlung wurde abgebrochen; %s von %s Berichten sind gespeichert in:";
// Where the window names the folder for the reports of many files.
constexpr char kOutputFolderNamedBy[] = "das Feld „Ausgabe-Ordner“";
constexpr char kReportNotOpened[] =
    "Der Bericht wurde gespeichert, konnte aber nicht geöffnet werden.\rEr liegt hier:\r%s";
constexpr char kFolderNotOpened[] = "Der Ordner %s konnte nicht geöffnet werden.";

// "2 Berichte gespeichert in:", "1 Bericht gespeichert in:".
std::string ReportsWritten(std::size_t count) {
    // The singular stands for exactly 1; 0 takes the plural like every larger count.
    return GroupedNumber(count) + (count == 1 ? " Bericht" : " Berichte") + " gespeichert in:";
}

// The message after a run over many files in which some failed: the counts, then a line per
// failed file (the first few) with its message on that line.
std::string FailedFilesMessage(std::size_t files,
                               const std::vector<std::pair<std::string, std::string>>& failed) {
    // The subtraction is unsigned, so `failed` must not hold more entries than there are files.
    // With 5 files and 2 failures the text starts "3 von 5 ADIS-Dateien umgewandelt, 2
    // fehlgeschlagen:".
    std::string text = GroupedNumber(files - failed.size()) + " von " + GroupedNumber(files) +
                       (files == 1 ? " ADIS-Datei" : " ADIS-Dateien") + " umgewandelt, " +
                       GroupedNumber(failed.size()) + " fehlgeschlagen:\r";
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < failed.size() && i < kLinesListed; ++i) {
        std::string message = failed[i].second;
        // A message may break its own lines with "\r"; a blank instead keeps each failed file on
        // one line of the list.
        std::replace(message.begin(), message.end(), '\r', ' ');
        lines.push_back(NameInMessage(failed[i].first) + ": " + message);
    }
    // Gets the full count beside the lines, as `lines` stops at kLinesListed and may be shorter
    // than the list of failures.
    AppendListedLines(text, lines, failed.size());
    return text;
}

int PerMille(std::uint64_t done, std::uint64_t total) {
    // `done` is capped at `total` before the division, so the result stays within 0 to 1000, which
    // the packing in Store relies on; a total of 0 gives 0 instead of dividing by it. For example
    // 1 of 3 gives 333.
    return total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total);
}

}  // namespace

std::string ProgressText(const RunProgress& progress) {
    // The division cuts off: 427 per mille shows as "42 %" and 999 as "99 %", so "100 %" appears
    // only at the full 1000.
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

// Called by BeginRun before a worker starts. `failures_` has no lock of its own, so this must not
// run while a worker may still add to it; the Finish methods join the worker first.
void ConversionForm::Observer::Reset() {
    stop_ = false;
    phaseAndPerMille_ = 0;
    failures_.clear();
}

// Called from the conversion on the worker thread. It translates the phases of the conversion into
// those of the progress bar, and touches nothing of the form but the one atomic value.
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
    // A run over many files has this one phase, so its bar fills once over the whole run and does
    // not start again with each file.
    Store(RunProgress::Phase::Files, PerMille(done, total));
}

void ConversionForm::Observer::Store(RunProgress::Phase phase, int perMille) {
    // Phase and per mille go into one number so that a single atomic store publishes both; the UI
    // thread can't see the new phase with the old per mille. Reading (1) at 420 per mille is
    // stored as 10420, Writing (2) at 1000 as 21000. The per mille must stay below 10000, or it
    // would spill into the phase.
    phaseAndPerMille_ = static_cast<int>(phase) * 10000 + perMille;
}

// `file` counts within the conversions handed to ConvertManyFiles, not within the user's
// selection; StartManyRun translates it back. A null `failure` means that the file was converted,
// and leaves no entry.
void ConversionForm::Observer::FileEnded(std::size_t file, const ConversionError* failure) {
    // The run calls this on one thread at a time; the form reads it after the run.
    if (failure != nullptr) failures_.emplace_back(file, failure->what());
}

RunProgress ConversionForm::Observer::Progress() const {
    // Read once into a local: two reads of the atomic could take the phase from one report and the
    // per mille from the next. 10420 gives back Reading and 420.
    const int value = phaseAndPerMille_;
    return {static_cast<RunProgress::Phase>(value / 10000), value % 10000};
}

// Goes from the cheapest refusal to the start: completes the output name, runs the checks, asks
// about overwriting, and only then starts the worker. Each refusal returns with the form still
// idle, so the user can correct the fields and try again.
void ConversionForm::Output() {
    if (Busy()) return;
    // A folder or a pattern is listed here once, and this same list goes through the checks, the
    // question and the run, so files that appear later don't join in.
    if (std::optional<FileSelection> selection = ManyFiles()) {
        OutputMany(std::move(*selection));
        return;
    }
    const ReportKind kind = kind_;
    // A folder keeps its name, so that the checks refuse it rather than a hidden file in it.
    if (!outputFile_.empty() && !OutputIsFolder(kind, outputFile_)) {
        // The completed name goes back into the field itself, so the user sees the name that is
        // checked and written, also when a check then fails.
        outputFile_ = WithReportExtension(outputFile_, kind);
    }
    Changed();
    // Checks, question and run all work on these copies, so what was checked is what gets
    // converted, whatever the fields hold once a dialog has returned.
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
    // The last argument is the index of the default answer, here "Ja" (OpenReport passes 1 for
    // "Nein"). Any answer but Yes leaves the existing file alone and starts nothing.
    if (FileExists(outputFile) && dialogs_.AskYesNo(kOverwriteQuestion, {NameInMessage(outputFile)},
                                                    0) != DialogAnswer::Yes) {
        return;
    }
    StartRun(adisFile, kind, outputFile);
}

// The counterpart of Output for many files: plans one report per file, asks at most one question
// about existing reports, and hands selection and plan to StartManyRun.
void ConversionForm::OutputMany(FileSelection selection) {
    // Refers into `selection`, so it must not be used once the selection has been moved into
    // StartManyRun on the last line.
    const std::vector<SelectedFile>& files = selection.files;
    const ReportKind kind = kind_;
    const std::string folder = outputFile_;
    std::vector<PlannedReport> planned;
    // The checks of the batch run over many files.
    try {
        // The plan runs parallel to `files`: planned[i] belongs to files[i], which StartManyRun
        // relies on.
        planned = CheckAndPlanReports(programFolder_, files, kind, folder, kOutputFolderNamedBy);
    } catch (const ConversionError& e) {
        if (e.code() == ErrorCode::AdisFileMissing) {
            // Names the text of the ADIS field, which may be a folder, a pattern or several names,
            // as there is no single file to name.
            dialogs_.ShowError(std::string(e.what()) + "\r" + NameInMessage(adisFile_));
        } else {
            dialogs_.ShowError(e.what());
        }
        return;
    }
    std::vector<std::string> existing;
    for (const PlannedReport& report : planned) {
        // A report with a clash is never written, so an existing file of that name is not in
        // danger and doesn't count for the question.
        if (!report.clash && FileExists(report.output)) existing.push_back(report.output);
    }
    // A single existing report is asked about by its name, several by their number and folder;
    // with none, both conditions fail and the run starts without a question.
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
    // The paths are copied before the selection moves into the worker's task, because the
    // finishing step on the UI thread needs them as well.
    for (const SelectedFile& file : selection.files) adisFiles.push_back(file.path);
    const std::size_t skipped = selection.skipped;
    // Everything but the observer is captured by value, so the worker never reads fields of the
    // form that the UI thread may change. The observer can be a reference because the form's
    // destructor waits for the worker.
    LaunchWorker(
        [&observer = observer_, folder = programFolder_, kind, files = std::move(selection.files),
         planned = std::move(planned), codePage = codePage_, dictionary = dictionaryFile_] {
            RunOutcome outcome;
            // The files whose report name clashes are failures of their own; the others convert.
            std::vector<FileConversion> conversions;
            // Maps the index of a conversion back to the index in the selection. With files A, B,
            // C, D and a clash at B, the conversions are A, C, D and this holds 0, 2, 3; a failure
            // reported for conversion 1 is thus file 2, C.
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
            // ConvertManyFiles has returned, so the observer's list is complete and can be read
            // here.
            for (const auto& [file, message] : observer.Failures()) {
                failed.emplace_back(selectedOf[file], message);
            }
            // Clashes were collected first and failures in the order in which they were reported;
            // sorting by index brings the message back to the order of the selection.
            std::sort(failed.begin(), failed.end());
            for (auto& [file, message] : failed) {
                outcome.failedFiles.emplace_back(files[file].path, std::move(message));
            }
            // Replaces the count from ConvertManyFiles, which was not given the files with
            // clashes, by one that includes them.
            outcome.counts.failed = failed.size();
            // A stop request alone doesn't make the run cancelled: one that comes too late to stop
            // a file ends as an ordinary run.
            outcome.cancelled = outcome.counts.stopped > 0;
            return outcome;
        },
        [adisFiles = std::move(adisFiles), skipped, kind, outputFolder](
            ConversionForm& form, const RunOutcome& outcome) {
            form.FinishManyRun(outcome, adisFiles, skipped, kind, outputFolder);
        });
}

// Runs on the UI thread once the worker has handed over its outcome. The first case that applies
// decides: the window was closed during the run, the run as a whole failed, it was cancelled, some
// files failed, or all went well. Each way out calls RunFinished once, the last one from the
// opener's answer.
void ConversionForm::FinishManyRun(const RunOutcome& outcome,
                                   const std::vector<std::string>& adisFiles, std::size_t skipped,
                                   ReportKind kind, const std::string& outputFolder) {
    // Posting the outcome is the last thing the worker does, so this hardly waits. It must happen
    // before the next run, as a std::thread that is assigned to or destroyed while joinable ends
    // the program. Where no thread could be started there is nothing to join.
    if (worker_.joinable()) worker_.join();
    showsProgress_ = false;
    stage_ = Stage::Idle;
    if (closeAfterRun_) {
        Changed();
        // The stage is Idle by now, so that MayClose, which the view asks first, doesn't take the
        // run as still going. The form must outlive this call, since RunFinished follows it.
        view_.CloseWindow();
        view_.RunFinished();
        return;
    }
    // Set when the run as a whole broke off or got no thread; failures of single files are in
    // `failedFiles` instead.
    if (outcome.failure) {
        Changed();
        dialogs_.ShowError(outcome.failure->what());
        view_.RunFinished();
        return;
    }
    const std::string folder = AbsolutePath(outputFolder);
    const std::size_t converted = outcome.counts.converted;
    // At least one converted file also means that `adisFiles` isn't empty, which front() needs.
    if (converted > 0) {
        // The files chosen by name join the recent files; a folder or a pattern is not a file.
        Remember(chosenFiles_.size() > 1 ? chosenFiles_ : std::vector<std::string>{},
                 adisFiles.front(), kind);
    }
    if (outcome.cancelled) {
        // With 2 of 5 reports written the line says "2 von 5 Berichten" and links to the folder;
        // with none written there is no path and no link.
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
    // The Opening stage keeps the form busy, so no input and no second run can come between until
    // the opener answers.
    Changed();
    // The answer may come after the form is gone; the weak reference then yields nothing and the
    // task ends without touching it.
    opener_.Open(folder, [alive = std::weak_ptr<ConversionForm*>(alive_), folder](bool opened) {
        const auto form = alive.lock();
        if (!form) return;
        ConversionForm& self = **form;
        self.stage_ = Stage::Idle;
        // Only a folder that did open lets the window close; otherwise it stays, and the status
        // line set above still shows where the reports are.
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

// Each file is checked on its own, so with many files one that can't be shown gets its message and
// the others still open.
void ConversionForm::ViewOne(const std::string& adisFile) {
    if (std::optional<std::string> problem = AdisFileProblem(adisFile)) {
        dialogs_.ShowError(*problem);
        return;
    }
    view_.OpenViewer(adisFile);
}

void ConversionForm::StartRun(const std::string& adisFile, ReportKind kind,
                              const std::string& outputFile) {
    // A size that can't be read counts as 0 and gives no progress row. The limit itself is
    // included: a file of exactly 4,194,304 bytes shows it.
    BeginRun(FileSize(adisFile).value_or(0) >= kProgressFromBytes);

    LaunchWorker(
        [&observer = observer_, conversion = conversion_, folder = programFolder_, adisFile, kind,
         outputFile, codePage = codePage_, dictionary = dictionaryFile_] {
            RunOutcome outcome;
            // Cancelling is caught here, before the catch-all in LaunchWorker would turn it into a
            // failure with an error dialog.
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

// Clears what the previous run left, including a wish to close the window, and only then tells the
// view. The observer has to be reset before that, or the progress row would first show the end of
// the run before.
void ConversionForm::BeginRun(bool showsProgress) {
    stage_ = Stage::Converting;
    closeAfterRun_ = false;
    stopRequested_ = false;
    observer_.Reset();
    status_.reset();
    showsProgress_ = showsProgress;
    Changed();
}

// `work` runs on the worker thread and its result travels by value to `finish` on the UI thread,
// so the two sides need no lock for it.
void ConversionForm::LaunchWorker(std::function<RunOutcome()> work, const RunFinish& finish) {
    auto run = [&view = view_, work = std::move(work), finish,
                alive = std::weak_ptr<ConversionForm*>(alive_)] {
        RunOutcome outcome;
        // An exception that leaves a thread's function ends the program, so whatever `work` throws
        // becomes a failure in the outcome.
        try {
            outcome = work();
        } catch (...) {
            outcome.failure = CurrentFailure();
        }
        // The task carries a weak reference instead of a pointer to the form, which may be
        // destroyed between posting and running.
        PostToLivingForm(view, alive,
                         [outcome = std::move(outcome), finish](ConversionForm& form) {
                             finish(form, outcome);
                         });
    };
    if (std::optional<ConversionError> refused = StartWorker(worker_, std::move(run))) {
        // No thread to be had: the run ends before it began.
        RunOutcome outcome;
        outcome.failure = std::move(*refused);
        // Called directly, already on the UI thread, so the stage goes back to Idle by the same
        // path as after any failed run.
        finish(*this, outcome);
    }
}

// The three ways of ending without a report fall through to RunFinished at the end; after a
// written report AfterReport calls it, perhaps much later, so those branches return early to keep
// it at one call per run.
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
        // Done before the report is opened, so the file and the settings are remembered even when
        // opening fails or is declined.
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

// Either the user declines a large report or the opener answers; both lead to AfterReport, which
// ends the Opening stage. Cancel has no effect meanwhile, as it acts only while converting.
void ConversionForm::OpenReport(const std::string& report) {
    stage_ = Stage::Opening;
    Changed();
    // An unreadable size counts as 0, so the report is opened without the question.
    const std::uint64_t size = FileSize(report).value_or(0);
    if (size > kAskBeforeOpeningBytes) {
        // Half a megabyte is added to round to the nearest: 250,600,000 bytes show as 251,
        // 250,400,000 as 250.
        const std::string megabytes = std::to_string((size + 500'000) / 1'000'000);
        // "Nein" is the default: Enter must not start a program on a file of that size.
        if (dialogs_.AskYesNo(kLargeReportQuestion, {megabytes}, 1) != DialogAnswer::Yes) {
            // Not opened, but no failure of the opener either: the status line appears without the
            // message that opening failed.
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
    // With the report not wanted, closing needs only its check box; with it wanted, it must also
    // have opened. A declined or failed opening therefore keeps the window, although
    // `closeWindow_` is set.
    if (closeWindow_ && (opened || !openReport_)) {
        Changed();
        view_.CloseWindow();
    } else if (!opened) {
        // Tells the view of the new state itself, so this branch needs no Changed() of its own.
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
        // Going through the list backwards keeps its order: for a, b, c the files are added as c,
        // b, a, and a is the latest.
        remembered_.recentFiles =
            WithRecentFile(std::move(remembered_.recentFiles), AbsolutePath(*file));
    }
    // The last folder and the recent files are noted under "/ONLYPATH" too; only the choices below
    // are left out.
    remembered_.lastFolder = FolderOfPath(AbsolutePath(adisFile));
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
        // The form's old values have to go before the merge, because merge adds only keys that are
        // not there yet and the old values would win over the new.
        std::erase_if(values, [](const auto& value) { return !value.first.starts_with("Viewer"); });
        values.merge(ValuesOfSettings(remembered_));
        (void)settings_->Save(values);
    }
}

// Shows the absolute path, so the line and its link hold whatever folder a relative output name
// started from.
void ConversionForm::ShowWhereReportIs(const std::string& report) {
    const std::string absolute = AbsolutePath(report);
    status_ = StatusLine{kReportWritten, absolute, FolderOfPath(absolute)};
    Changed();
}

// Only raises a flag that the worker asks for through StopRequested. The stage stays Converting
// until the worker's outcome arrives, so the run ends in its finishing step and not here; a second
// click does nothing.
void ConversionForm::Cancel() {
    if (stage_ != Stage::Converting || stopRequested_) return;
    observer_.RequestStop();
    stopRequested_ = true;
    Changed();
}

void ConversionForm::OpenReportFolder() {
    if (!status_ || status_->folder.empty()) return;
    // Copied because the opener may answer after a new run has cleared the status line.
    const std::string folder = status_->folder;
    // The stage is left as it is: the form stays usable while the folder opens, and only a failure
    // is reported.
    opener_.Open(folder, [alive = std::weak_ptr<ConversionForm*>(alive_), folder](bool opened) {
        const auto form = alive.lock();
        if (form && !opened)
            (*form)->ShowInformation(FormatText(kFolderNotOpened, {NameInMessage(folder)}));
    });
}

}  // namespace hofblick

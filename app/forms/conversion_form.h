// What the conversion window does, without a toolkit: the state of its fields, the presets from
// the command line and from the remembered settings, the derived output name, the checks before
// a conversion with their German messages, the questions, the conversion on a worker thread with
// its progress and cancelling, and what follows it (opening the report, closing the window, the
// status line).
//
// Many files at once: several files chosen or dropped together, or a folder or a pattern with "*"
// and "?" typed into the ADIS field, are converted as the batch run converts them (ConvertManyFiles
// on all cores), one report each in the folder that the output field then names, with one
// progress bar over all of them. A window of any toolkit is a view of a ConversionForm: it draws
// the form's state, hands the user's actions to it and implements FormView for it.
//
// Threads: every member is called on the view's thread (the UI thread). The conversion runs on a
// worker thread of the form; it reports its end through FormView::PostToUiThread, and the view
// reads its progress with Progress() (for example on a timer while ShowsProgress()).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "adis/conversion_progress.h"
#include "app/batch/file_selection.h"
#include "app/batch/many_conversions.h"
#include "app/forms/document_opener.h"
#include "app/forms/message_dialogs.h"
#include "app/forms/remembered_settings.h"
#include "base/error.h"
#include "base/text_encoding.h"
#include "platform/settings_store.h"
#include "report/report_kinds.h"

namespace hofblick {

// A conversion as the window runs it (ConvertAdisFile): program folder, ADIS file, kind, output
// file, an observer, the code page chosen for the ADIS file (none: detected) and the data
// dictionary in ADIS form chosen for it (empty: none); throws ConversionError when a step fails.
using ConversionFunction = std::function<void(
    const std::string& programFolder, const std::string& adisFileName, ReportKind kind,
    const std::string& outputFileName, ConversionProgress* progress,
    std::optional<TextEncoding> codePage, const std::string& dictionaryFileName)>;

// From this size of the ADIS file on, a run shows its progress and can be cancelled; a smaller
// file is done before a progress bar would mean anything.
inline constexpr std::uint64_t kProgressFromBytes = 4 * 1024 * 1024;

// A report larger than this is opened only after a question, whose default answer is "Nein".
inline constexpr std::uint64_t kAskBeforeOpeningBytes = 200'000'000;

// What the form needs of the window that shows it.
class FormView {
  public:
    virtual ~FormView() = default;

    // The form's state has changed: the view shows it anew (fields, what is enabled, title,
    // status line, progress row, recent files). Called on the UI thread after every change, also
    // one that the view's own call caused; the view must not hand the values it sets back to the
    // form as the user's input.
    virtual void StateChanged() = 0;

    // Runs `task` on the UI thread later, after the current event (never inside this call).
    // Called from the worker thread, until the form's destructor has returned; a view destroys
    // its form before it stops taking tasks. (Qt: a queued call on the window; Win32: a message
    // posted to the window that carries the task.)
    virtual void PostToUiThread(std::function<void()> task) = 0;

    // Closes the window as its title bar's close button does: the view first asks MayClose().
    virtual void CloseWindow() = 0;

    // A run has ended (written, failed or cancelled) and its dialogs have been answered.
    virtual void RunFinished() {}

    // "Ansehen": opens the viewer (viewer_form.h) with the ADIS file, beside the window. A
    // view that has no viewer yet leaves it.
    virtual void OpenViewer(const std::string& /*adisFile*/) {}
};

// The status line below the buttons, after a run.
struct StatusLine {
    std::string text;    // "Bericht gespeichert in:" or "Die Umwandlung wurde abgebrochen."
    std::string path;    // the report's full path; empty when there is none
    std::string folder;  // the report's folder, which the line's link opens; empty: no link
};

// How far a run has come, for the progress bar.
struct RunProgress {
    // Starting: nothing known yet (a busy bar); Files: a run over many files, as one bar;
    // Finishing: the report written, being completed (a busy bar where the view can show its
    // text with it, else a full one).
    enum class Phase { Starting, Reading, Writing, Files, Finishing };
    Phase phase = Phase::Starting;
    int perMille = 0;  // of the phase
};

// The text of the progress bar: "ADIS-Datei lesen … 42 %", "Bericht schreiben … 7 %",
// "ADIS-Dateien umwandeln … 3 %", "Bericht fertigstellen …"; empty while starting.
std::string ProgressText(const RunProgress& progress);

// "Ansehen" with many files opens at most this many viewers.
inline constexpr std::size_t kViewAtMostFiles = 4;

// Where the keyboard's focus goes when the window opens.
enum class FirstFocus { AdisFile, OutputButton };

class ConversionForm {
  public:
    // `programFolder` holds Elemente.dat and the help page and ends in a path delimiter. `view`,
    // `dialogs`, `opener` and `settings` (may be null: nothing is remembered) must outlive the
    // form; `conversion` (ConvertAdisFile when empty) is called on the worker thread.
    ConversionForm(std::string programFolder, FormView& view, MessageDialogs& dialogs,
                   DocumentOpener& opener, ConversionFunction conversion = nullptr,
                   SettingsStore* settings = nullptr);
    // Asks a running conversion to stop and waits for it.
    ~ConversionForm();
    ConversionForm(const ConversionForm&) = delete;
    ConversionForm& operator=(const ConversionForm&) = delete;

    // Presets the fields from the remembered settings, then from the command line (`arguments`
    // without the program name), which wins. Called once, when the view can show the state.
    void Start(const std::vector<std::string>& arguments);

    // ---- The state, as the view shows it.
    const std::string& AdisFile() const { return adisFile_; }
    const std::string& OutputFile() const { return outputFile_; }
    ReportKind Kind() const { return kind_; }
    // The code page in which the ADIS files are read; nothing: detected for each ("automatisch").
    std::optional<TextEncoding> CodePage() const { return codePage_; }
    // The data dictionary in ADIS form laid over Elemente.dat and ADED.dat ("Eigenes Verzeichnis
    // der Elemente", as "/ADED=" in a batch run); empty: none.
    const std::string& DictionaryFile() const { return dictionaryFile_; }
    bool OpenReportAfterwards() const { return openReport_; }
    bool CloseWindowAfterwards() const { return closeWindow_; }
    // "/ONLYPATH" fixes the kind and the viewer box and disables "Schließen".
    bool KindEnabled() const { return !onlyPath_; }
    // A kind is offered for what the ADIS field names: the reports for an ADIS file (or many),
    // the ADIS file written back for a JSON file (".json"), or for files chosen together that
    // are all JSON files.
    bool KindOffered(ReportKind kind) const;
    // A line under the choices when the report is a CSV file that the window will open: a
    // spreadsheet opens it as one column or with broken umlauts, so the line says that the CSV
    // is for programs and points to the workbook (kCsvForProgramsNote); otherwise empty.
    std::string_view KindNote() const;
    bool OpenReportEnabled() const { return !onlyPath_; }
    bool CloseButtonEnabled() const { return !onlyPath_; }
    // False during a run: no input changes it (the view disables its inputs as a whole).
    bool InputsEnabled() const { return stage_ == Stage::Idle; }
    bool Busy() const { return stage_ != Stage::Idle; }
    // Start folders of the two file dialogs (used while the field holds no file).
    const std::string& AdisDialogFolder() const { return adisDialogFolder_; }
    const std::string& OutputDialogFolder() const { return outputDialogFolder_; }
    // "Hofblick", or "kuehe.ads – Hofblick" once an ADIS file is named ("3 ADIS-Dateien –
    // Hofblick" for several).
    std::string Title() const;
    // Nothing while the window shows no status line.
    const std::optional<StatusLine>& Status() const { return status_; }
    // The progress row (bar and "Abbrechen") shows during a run of a large ADIS file.
    bool ShowsProgress() const { return showsProgress_; }
    bool CancelEnabled() const { return showsProgress_ && !stopRequested_; }
    RunProgress Progress() const;
    // The ADIS files converted last, the latest first, that still exist.
    const std::vector<std::string>& RecentFiles() const { return remembered_.recentFiles; }
    FirstFocus InitialFocus() const;

    // ---- What the user does.
    // The ADIS file was typed, chosen, dropped or preset; while the output field holds the name
    // derived last time (or nothing), a new output name is derived from it. A folder or a pattern
    // selects many files; its output name is the folder itself.
    void SetAdisFile(const std::string& fileName);
    // One file or several were chosen (the file dialog, a recent file, a drop). Several show in
    // the ADIS field as "\"a.ads\" \"b.ads\"" (with their folders when these differ), and the
    // output field names the folder of the reports, derived as the first file's folder. When the
    // output field holds a name of the user's own, a question asks whether it stays ("Nein", the
    // default, derives the name from the new choice).
    void SetAdisFiles(const std::vector<std::string>& fileNames);
    // True when the output field names the folder of the reports (the ADIS field names many
    // files): its label then reads "Ausgabe-Ordner".
    bool OutputNamesFolder() const;
    // The files of a run over many, when the ADIS field names several (chosen together, or a
    // folder or a pattern, listed now, with the files it passes over as no ADIS files); nothing
    // when it names one file.
    std::optional<FileSelection> ManyFiles() const;
    // The output file was typed or chosen; once it differs from the derived name it stays.
    void SetOutputFile(const std::string& fileName);
    // Another report kind: a derived output name is derived anew, a name of the user's gets the
    // kind's extension.
    void SetKind(ReportKind kind);
    // Another code page for reading the ADIS files (nothing: "automatisch").
    void SetCodePage(std::optional<TextEncoding> codePage);
    // Another data dictionary in ADIS form for the runs (empty: none). A file that is missing
    // or no dictionary ends the run with its message when it is read.
    void SetDictionaryFile(const std::string& fileName);
    void SetOpenReportAfterwards(bool open);
    void SetCloseWindowAfterwards(bool close);
    // The recent file at `index` becomes the ADIS file.
    void ChooseRecentFile(std::size_t index);
    // True when a file dropped on the window now would be taken (not during a run).
    bool AcceptsDrop() const { return InputsEnabled(); }
    // A file dropped on the window becomes the ADIS file (not during a run). A file that is no
    // ADIS file (by its name ".ads" or ".vit", or its first line, whatever its name) nor a JSON
    // document by its name is refused with a message.
    void DropFile(const std::string& fileName);
    // Files dropped together: SetAdisFiles with those DropFile takes; a message names the others.
    void DropFiles(const std::vector<std::string>& fileNames);
    // "Ausgeben": checks the settings and starts one conversion; every failed check ends in one
    // message dialog and leaves the window open.
    void Output();
    // "Ansehen": shows the ADIS file in the viewer; a missing file ends in the message of
    // "Ausgeben", naming the file. With many files (chosen together, a folder, a pattern) each
    // of the first kViewAtMostFiles gets a viewer of its own, and a message says how many of
    // how many show.
    void View();
    // "Abbrechen": asks the running conversion to stop.
    void Cancel();
    // "Schließen".
    void CloseButtonClicked();
    // The view is about to close (its close button, Alt+F4, CloseWindow): true when it may.
    // During a conversion it asks whether to cancel it; the window then closes once it has
    // stopped.
    bool MayClose();
    // The help link, or F1: opens the help page, or says where it lies.
    void OpenHelp();
    // The status line's link: opens the report's folder.
    void OpenReportFolder();

  private:
    enum class Stage { Idle, Converting, Opening };

    // The outcome of a run, handed from the worker to the UI thread.
    struct RunOutcome {
        std::optional<ConversionError> failure;  // nothing: written
        bool cancelled = false;
        // A run over many files: how it went, and each failed file with its message.
        ManyConversionsResult counts;
        std::vector<std::pair<std::string, std::string>> failedFiles;
    };

    // The observer that the worker reports to and asks, of one file or of many.
    class Observer : public ConversionProgress, public ManyConversionsObserver {
      public:
        void Reset();
        void RequestStop() { stop_ = true; }
        void Advance(Phase phase, std::uint64_t done, std::uint64_t total) override;
        void Advance(std::uint64_t done, std::uint64_t total) override;
        void FileEnded(std::size_t file, const ConversionError* failure) override;
        bool StopRequested() override { return stop_; }
        RunProgress Progress() const;
        // The files of a run over many that failed, by their index in the run, with the message;
        // read once the worker has ended.
        const std::vector<std::pair<std::size_t, std::string>>& Failures() const {
            return failures_;
        }

      private:
        void Store(RunProgress::Phase phase, int perMille);

        std::vector<std::pair<std::size_t, std::string>> failures_;
        std::atomic<bool> stop_ = false;
        // The phase's value * 10000 + per mille, read by the UI thread; 0: Starting.
        std::atomic<int> phaseAndPerMille_ = 0;
    };

    void ApplyRememberedSettings();
    void ApplyCommandLine(const std::vector<std::string>& arguments);
    // The rules of the derived output name after a change of the ADIS file or of the kind.
    void AdisFileChanged();
    void KindChanged();
    // After a change of the ADIS file: a kind that its input does not offer gives way to the
    // first kind that it does (the window's default kind for an ADIS file).
    void OfferKindsForInput();
    void DeriveOutputName();
    // The output field holds a name that the user typed or chose, not the derived one.
    bool HoldsOwnOutputName() const;
    // Asks whether the user's own output name stays for a new choice of files; false when the
    // field holds no such name or the answer is "Nein".
    bool AskToKeepOwnOutput();
    // True when the ADIS field names many files (chosen together, a folder, or a pattern).
    bool NamesManyFiles() const;
    void OutputMany(FileSelection selection);
    // "Ansehen" of one file.
    void ViewOne(const std::string& adisFile);
    void StartManyRun(FileSelection selection, ReportKind kind, const std::string& outputFolder,
                      std::vector<PlannedReport> planned);
    void FinishManyRun(const RunOutcome& outcome, const std::vector<std::string>& adisFiles,
                       std::size_t skipped, ReportKind kind, const std::string& outputFolder);
    void StartRun(const std::string& adisFile, ReportKind kind, const std::string& outputFile);
    // The form's state as a run starts, with or without the progress row.
    void BeginRun(bool showsProgress);
    // Runs `work` on the worker thread, which touches only what outlives the form (the observer,
    // the view); a failure it throws is the outcome's. Then `finish` takes the outcome on the UI
    // thread, while the form exists; where no thread is to be had, at once with the failure.
    using RunFinish = std::function<void(ConversionForm&, const RunOutcome&)>;
    void LaunchWorker(std::function<RunOutcome()> work, const RunFinish& finish);
    void FinishRun(const RunOutcome& outcome, const std::string& adisFile, ReportKind kind,
                   const std::string& outputFile);
    // After a written report: opens it as the check box says, asking first when it is large.
    void OpenReport(const std::string& report);
    // What follows the report, opened or not: the window closes as the check box says, but
    // stays, with the status line, whenever the report was to be opened and was not. After a
    // failed opener a message says where the report lies.
    void AfterReport(const std::string& report, bool opened, bool openerFailed);
    // Notes the converted ADIS files among the recent files, the folder of `adisFile` as the
    // last folder, and the settings of the run.
    void Remember(const std::vector<std::string>& recentFiles, const std::string& adisFile,
                  ReportKind kind);
    void ShowWhereReportIs(const std::string& report);
    void ShowInformation(const std::string& message);
    void Changed() { view_.StateChanged(); }

    std::string programFolder_;
    FormView& view_;
    MessageDialogs& dialogs_;
    DocumentOpener& opener_;
    ConversionFunction conversion_;
    SettingsStore* settings_;
    // What was remembered at the start, updated after every written report.
    RememberedSettings remembered_;

    std::string adisFile_;
    // The files chosen together, while the ADIS field shows them (adisFile_ is their text).
    std::vector<std::string> chosenFiles_;
    std::string outputFile_;
    // The output name that the form derived from the ADIS file name the last time; while the
    // output field holds it (or nothing), a new ADIS file name derives a new output name.
    std::string derivedOutputName_;
    ReportKind kind_ = kWindowDefaultKind;
    std::optional<TextEncoding> codePage_;
    std::string dictionaryFile_;
    bool openReport_ = true;
    bool closeWindow_ = true;
    bool onlyPath_ = false;
    std::string adisDialogFolder_;
    std::string outputDialogFolder_;
    std::optional<StatusLine> status_;

    Stage stage_ = Stage::Idle;
    bool showsProgress_ = false;
    bool stopRequested_ = false;
    bool closeAfterRun_ = false;  // the user closed the window during the run
    std::thread worker_;
    Observer observer_;
    // Tasks for later hold a weak reference to it: once the form is gone they do nothing.
    std::shared_ptr<ConversionForm*> alive_;
};

}  // namespace hofblick

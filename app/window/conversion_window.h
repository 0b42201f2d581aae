// The conversion window: choose the ADIS file, the report kind and the output file, press
// "Ausgeben"; afterwards the report is opened and the window closed as the two check boxes say.
// Closing the window ends the program.
//
// The conversion runs on a worker thread while the window stays responsive: its inputs are
// disabled for the run, and a large ADIS file shows a progress bar with "Abbrechen". The window
// may grow in width; the file fields take the room.
//
// The controls carry object names by their role (adisFileLabel, adisFileEdit, reportKindChoice,
// outputFileLabel, outputFileEdit, openReportCheck, closeWindowCheck, outputButton, closeButton,
// progressBar, cancelButton, statusText, statusPath, statusLink, helpLink), by which tests find
// them.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adis/conversion_progress.h"
#include "base/error.h"
#include "report/report_kinds.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace hofblick {

class FileNameEdit;
class RadioGroup;
class MessageDialogs;
class DocumentOpener;

// A conversion as the window runs it (ConvertAdisFile): program folder, ADIS file, kind, output
// file and an observer; throws ConversionError when a step fails.
using ConversionFunction = std::function<void(
    const std::string& programFolder, const std::string& adisFileName, ReportKind kind,
    const std::string& outputFileName, ConversionProgress* progress)>;

// From this size of the ADIS file on, a run shows its progress and can be cancelled; a smaller
// file is done before a progress bar would mean anything.
inline constexpr std::int64_t kProgressFromBytes = 4 * 1024 * 1024;

// A report larger than this is opened only after a question.
inline constexpr std::int64_t kAskBeforeOpeningBytes = 200'000'000;

class ConversionWindow : public QDialog {
    Q_OBJECT

  public:
    // `programFolder` holds Elemente.dat and the help page and ends in "/"; `arguments` is the
    // command line without the program name, applied once the controls exist. Dialogs and the
    // opening of files go through `dialogs` and `opener`, which must outlive the window;
    // `conversion` is called on a worker thread.
    ConversionWindow(std::string programFolder, const std::vector<std::string>& arguments,
                     MessageDialogs& dialogs, DocumentOpener& opener,
                     ConversionFunction conversion = nullptr, QWidget* parent = nullptr);
    // Asks a running conversion to stop and waits for it.
    ~ConversionWindow() override;

    // The report kind selected in the window.
    ReportKind reportKind() const;

    // True while a conversion runs.
    bool isConverting() const { return converting_; }

  signals:
    // A conversion has ended (done, failed or cancelled) and its dialogs have been answered.
    void conversionFinished();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private slots:
    // Derives the output name from the ADIS file name while the output field holds the name
    // derived last time (or nothing).
    void onAdisFileChanged();
    // Gives the output name the extension of the chosen kind.
    void onReportKindChanged();
    // Checks the settings and starts one conversion; every failure ends in one message dialog
    // and leaves the window open.
    void onOutputClicked();
    void onCancelClicked();
    void onCloseClicked();
    void onHelpLinkActivated();
    void onStatusLinkActivated();
    void onProgressTick();

  private:
    // What a conversion asks and is told across the threads.
    class RunProgress : public ConversionProgress {
      public:
        void Reset();
        void RequestStop() { stop_ = true; }
        void Advance(Phase phase, std::uint64_t done, std::uint64_t total) override;
        bool StopRequested() override { return stop_; }
        // 0 before the first Advance, then 1 for reading and 2 for writing; and the per mille of
        // that phase, read together.
        std::pair<int, int> PhaseAndPerMille() const;

      private:
        std::atomic<bool> stop_ = false;
        std::atomic<int> phaseAndPerMille_ = 0;  // phase * 10000 + per mille
    };

    // The outcome of a run, handed from the worker to the window.
    struct RunOutcome {
        std::optional<ConversionError> failure;  // nothing: done
        bool cancelled = false;
    };

    void createControls();
    // Presets the controls from the command line.
    void applyCommandLine(const std::vector<std::string>& arguments);
    void setReportKind(ReportKind kind);
    // Sets the output name to the one derived from the ADIS file name and notes it.
    void deriveOutputName();
    void startConversion(const std::string& adisFile, ReportKind kind,
                         const std::string& outputFile);
    void finishConversion(const RunOutcome& outcome, ReportKind kind,
                          const std::string& outputFile);
    // Opens the report as the check box says, asking first when it is large; true when opened.
    bool openReport(const std::string& outputFile, ReportKind kind);
    // The status lines: `text`, the link to `folder` when it is not empty, and below `path` when
    // it is not empty (shortened at its start when the line is too narrow).
    void showStatus(const QString& text, const QString& path, const QString& folder);
    void updateStatusPath();
    // An information dialog with OK.
    void showInformation(const std::string& message);
    // The file name of a field as the file system spells it.
    static std::string fileNameOf(const FileNameEdit& field);

    std::string programFolder_;
    MessageDialogs& dialogs_;
    DocumentOpener& opener_;
    ConversionFunction conversion_;
    // The output name that the window derived from the ADIS file name the last time; while the
    // output field holds it (or nothing), a new ADIS file name derives a new output name.
    QString derivedOutputName_;
    bool centred_ = false;

    std::thread worker_;
    RunProgress progress_;
    bool converting_ = false;
    bool closeAfterRun_ = false;  // the user closed the window during the run
    QTimer progressTimer_;
    QString statusPathText_;
    QString statusFolder_;

    QWidget* inputs_ = nullptr;  // every input; disabled as a whole during a run
    QLabel* adisFileLabel_ = nullptr;
    FileNameEdit* adisFileEdit_ = nullptr;
    RadioGroup* reportKindChoice_ = nullptr;
    QLabel* outputFileLabel_ = nullptr;
    FileNameEdit* outputFileEdit_ = nullptr;
    QCheckBox* openReportCheck_ = nullptr;
    QCheckBox* closeWindowCheck_ = nullptr;
    QPushButton* outputButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QWidget* progressRow_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QWidget* statusRow_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* statusPath_ = nullptr;
    QLabel* statusLink_ = nullptr;
    QLabel* helpLink_ = nullptr;
};

}  // namespace hofblick

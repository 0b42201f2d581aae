// The conversion window on Qt: a view of a ConversionForm (app/forms/conversion_form.h), which
// holds what the window does. The window draws the form's state and hands the user's actions to it:
// choose the ADIS file, the report kind and the output file, press "Ausgeben" ("Ansehen" shows the
// file in the viewer); a large file shows a progress bar with "Abbrechen"; afterwards a status line
// may say where the report lies. The window may grow in width; the file fields take the room. F1
// opens the help; every label and button has an access key.
//
// The controls carry object names by their role (adisFileLabel, adisFileEdit, reportKindChoice,
// outputFileLabel, outputFileEdit, openReportCheck, closeWindowCheck, outputButton, viewButton,
// closeButton, progressBar, cancelButton, statusText, statusPath, statusLink, helpLink), by which
// tests find them.
#pragma once

#include <QDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/forms/conversion_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace hofblick {

class FileNameEdit;
class FocusFrameStyle;
class LinkLabel;
class RadioGroup;

class ConversionWindow : public QDialog, private FormView {
    Q_OBJECT

  public:
    // `programFolder` holds Elemente.dat and the help page and ends in "/"; `arguments` is the
    // command line without the program name. `dialogs`, `opener` and `settings` (may be null:
    // nothing is remembered) must outlive the window; `conversion` is called on a worker thread.
    ConversionWindow(std::string programFolder, const std::vector<std::string>& arguments,
                     MessageDialogs& dialogs, DocumentOpener& opener,
                     ConversionFunction conversion = nullptr, SettingsStore* settings = nullptr,
                     QWidget* parent = nullptr);
    // Asks a running conversion to stop and waits for it.
    ~ConversionWindow() override;

    // What "Ansehen" calls with the ADIS file: opens the viewer beside the window.
    void setViewerOpener(std::function<void(const std::string&)> openViewer) {
        openViewer_ = std::move(openViewer);
    }

    // The logic behind the window.
    ConversionForm& form() { return *form_; }
    const ConversionForm& form() const { return *form_; }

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

  private:
    // FormView.
    void StateChanged() override;
    void PostToUiThread(std::function<void()> task) override;
    void CloseWindow() override;
    void RunFinished() override;
    void OpenViewer(const std::string& adisFile) override;

    void createControls();
    void connectControls();
    void onProgressTick();
    void updateStatusPath();
    // The file name of a field as the file system spells it.
    static std::string fileNameOf(const FileNameEdit& field);

    std::unique_ptr<ConversionForm> form_;
    std::function<void(const std::string&)> openViewer_;
    bool showingState_ = false;  // the window is showing the form's state: no input from it
    bool centred_ = false;
    QTimer progressTimer_;
    QString statusPathText_;

    QWidget* inputs_ = nullptr;  // every input; disabled as a whole during a run
    QLabel* adisFileLabel_ = nullptr;
    FileNameEdit* adisFileEdit_ = nullptr;
    RadioGroup* reportKindChoice_ = nullptr;
    QLabel* outputFileLabel_ = nullptr;
    FileNameEdit* outputFileEdit_ = nullptr;
    QLabel* codePageLabel_ = nullptr;
    QLabel* dictionaryFileLabel_ = nullptr;
    FileNameEdit* dictionaryFileEdit_ = nullptr;
    QLabel* kindNote_ =
        nullptr;  // what the chosen kind is for, where the user may expect otherwise
    QComboBox* codePageChoice_ = nullptr;
    QCheckBox* openReportCheck_ = nullptr;
    QCheckBox* closeWindowCheck_ = nullptr;
    QPushButton* outputButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* viewButton_ = nullptr;
    QWidget* progressRow_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QWidget* statusRow_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* statusPath_ = nullptr;
    LinkLabel* statusLink_ = nullptr;
    LinkLabel* helpLink_ = nullptr;
    FocusFrameStyle* buttonStyle_ = nullptr;
};

}  // namespace hofblick

// The conversion window: choose the ADIS file, the report kind and the output file, press
// "Ausgeben"; afterwards the report is opened and the window closed as the two check boxes say.
// Closing the window ends the program.
//
// The controls carry object names by their role (adisFileLabel, adisFileEdit, reportKindChoice,
// outputFileLabel, outputFileEdit, openReportCheck, closeWindowCheck, outputButton, closeButton,
// helpLink), by which tests and style sheets find them.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "report/report_kinds.h"

class QCheckBox;
class QLabel;
class QPushButton;
class FileNameEdit;
class RadioGroup;
class IMessageDialogs;
class IDocumentOpener;

class ConversionWindow : public QDialog {
    Q_OBJECT

  public:
    // `programFolder` holds Elemente.dat and the help page and ends in "/"; `arguments` is the
    // command line without the program name, applied once the controls exist. Dialogs and the
    // opening of files go through `dialogs` and `opener`, which must outlive the window.
    ConversionWindow(std::string programFolder, const std::vector<std::string>& arguments,
                     IMessageDialogs& dialogs, IDocumentOpener& opener, QWidget* parent = nullptr);

    // The report kind selected in the window.
    ReportKind reportKind() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private slots:
    // Derives the output name from the ADIS file name while the output field holds the name
    // derived last time (or nothing).
    void onAdisFileChanged();
    // Runs one conversion; every failure ends in one message dialog and leaves the window open.
    void onOutputClicked();
    void onCloseClicked();
    void onHelpLinkActivated();

  private:
    void createControls();
    // Presets the controls from the command line.
    void applyCommandLine(const std::vector<std::string>& arguments);
    void setReportKind(ReportKind kind);
    void runConversion();
    // An information dialog with OK.
    void showInformation(const std::string& message);
    // The file name of a field as the file system spells it.
    static std::string fileNameOf(const FileNameEdit& field);

    std::string programFolder_;
    IMessageDialogs& dialogs_;
    IDocumentOpener& opener_;
    // The output name that the window derived from the ADIS file name the last time; while the
    // output field holds it (or nothing), a new ADIS file name derives a new output name.
    QString derivedOutputName_;
    bool centred_ = false;

    QLabel* adisFileLabel_ = nullptr;
    FileNameEdit* adisFileEdit_ = nullptr;
    RadioGroup* reportKindChoice_ = nullptr;
    QLabel* outputFileLabel_ = nullptr;
    FileNameEdit* outputFileEdit_ = nullptr;
    QCheckBox* openReportCheck_ = nullptr;
    QCheckBox* closeWindowCheck_ = nullptr;
    QPushButton* outputButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QLabel* helpLink_ = nullptr;
};

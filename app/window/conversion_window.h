// The conversion window (unit Unit1): choose the ADIS file, the report kind and the output file,
// press "Ausgeben"; afterwards the report is opened and the window closed as the two check boxes
// say. Closing the window ends the program.
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "app/window/file_name_edit.h"
#include "app/window/radio_group.h"

class QCheckBox;
class QLabel;
class QPushButton;
class IMessageDialogs;
class IReportOpener;

class TForm1 : public QDialog {
    Q_OBJECT

  public:
    // `programFolder` holds Elemente.dat and README.md and ends in "/"; `arguments` is the command
    // line without the program name, applied once the controls exist. Dialogs and the opening of
    // files go through `dialogs` and `opener`, which must outlive the window.
    TForm1(std::string programFolder, const std::vector<std::string>& arguments,
           IMessageDialogs& dialogs, IReportOpener& opener, QWidget* parent = nullptr);

    // The controls, in the order of their declaration.
    QPushButton* Ausgeben;
    QLabel* Label1;
    QPushButton* Schliessen;
    QLabel* LinkLabel1;
    TRadioGroup* AusgabeArt;
    QLabel* Label2;
    TFileNameEdit* ADISDatei;
    TFileNameEdit* AusgabeDatei;
    QCheckBox* Anzeigen;
    QCheckBox* closeHofblick;

    // Presets the controls from the command line; always true.
    bool ApplyCommandLine(const std::vector<std::string>& arguments);

    // Derives the output name from the ADIS file name while the output field holds the name
    // derived last time (or nothing).
    void ADISDateiChange();

    // Runs one conversion; every failure ends in one message dialog and leaves the window open.
    void AusgebenClick();

    void SchliessenClick();

    // The file name of a field as the file system spells it.
    static std::string FileNameOf(const TFileNameEdit& field);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void FormCreate(const std::vector<std::string>& arguments);
    void CreateControls();
    void RunConversion();

    std::string programFolder_;
    IMessageDialogs& dialogs_;
    IReportOpener& opener_;
    QString oldAutoExport;
    bool centred_ = false;
};

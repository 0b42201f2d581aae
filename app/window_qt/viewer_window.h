// The viewer window on Qt: a view of a ViewerForm (app/forms/viewer_form.h), which holds what the
// viewer does. Left the list of sections, right the table of the current section (a QTableView
// over a model that asks the form for the rows it shows), below it the findings; above them the
// search field with "Weiter", "Zurück", the filter and "Bericht schreiben …"; at the bottom the
// status line. Ctrl+F goes to the search field, F3 and Shift+F3 find the next and the previous
// cell, Ctrl+C copies the selected cells as tab-separated text, Escape stops a search.
//
// The controls carry object names by their role (sections, table, findings, searchEdit,
// findNextButton, findPreviousButton, filterCheck, writeReportButton, statusText, progressText),
// by which tests find them.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/forms/viewer_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;
class QTreeView;
class QTreeWidget;

namespace hofblick {

class SectionListModel;
class ViewerTableModel;

class ViewerWindow : public QMainWindow, private ViewerView {
    Q_OBJECT

  public:
    // Opens `fileName` at once (an empty name: nothing). `programFolder` holds Elemente.dat and
    // ADED.dat and ends in "/"; `dialogs` must outlive the window. `openConversionWindow` is
    // called for "Bericht schreiben …" with the file.
    // `opener` (may be null: F1 opens nothing) opens the help page and must outlive the window.
    // `settings` (may be null) remembers the split of the panes; it must outlive the window.
    ViewerWindow(std::string programFolder, const std::string& fileName, MessageDialogs& dialogs,
                 std::function<void(const std::string&)> openConversionWindow,
                 QWidget* parent = nullptr, DocumentOpener* opener = nullptr,
                 SettingsStore* settings = nullptr);
    ~ViewerWindow() override;

    ViewerForm& form() { return *form_; }

  signals:
    // The file has been read and shown (or could not be).
    void documentShown();
    // The check's findings are in the pane.
    void findingsShown();
    // A search or filter has ended.
    void searchFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // ViewerView.
    void StateChanged() override;
    void DocumentChanged() override;
    void RowsChanged() override;
    void FindingsChanged() override;
    void ShowCell(std::uint64_t tableRow, std::uint32_t tableColumn) override;
    void PostToUiThread(std::function<void()> task) override;
    void OpenConversionWindow(const std::string& adisFile) override;
    void CloseWindow() override;

    void createControls();
    void connectControls();
    void copySelection();
    // The frozen columns after a change of the section: the key column moved beside the status
    // in both views, the others hidden in the frozen one; then its place over the table.
    void freezeKeyColumns();
    void placeFrozenColumns();
    // The findings' columns narrowed, where needed, so that all of them show in the pane.
    void fitFindingColumns();

    std::unique_ptr<ViewerForm> form_;
    std::function<void(const std::string&)> openConversionWindow_;
    bool showingState_ = false;
    bool wasSearching_ = false;
    QTimer progressTimer_;

    QSplitter* panes_ = nullptr;  // the sections left, the table and the findings right
    QSplitter* rightPanes_ = nullptr;  // the table above the findings
    bool splitMoved_ = false;          // the user moved a splitter: remembered on closing
    QTreeView* sections_ = nullptr;
    SectionListModel* sectionModel_ = nullptr;
    QTableView* table_ = nullptr;
    // Over the table's left edge: its row headings, the status and the key column, which stay
    // in view while the table scrolls sideways. It shares the table's model and selection.
    QTableView* frozen_ = nullptr;
    ViewerTableModel* tableModel_ = nullptr;
    QTreeWidget* findings_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
    QPushButton* findPreviousButton_ = nullptr;
    QCheckBox* filterCheck_ = nullptr;
    QPushButton* writeReportButton_ = nullptr;
    QLabel* statusText_ = nullptr;
    QComboBox* codePageChoice_ = nullptr;
    QLabel* progressText_ = nullptr;
};

}  // namespace hofblick

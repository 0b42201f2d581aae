// What the viewer window does, without a toolkit: opening an ADIS file on a worker thread (the
// dictionary, the file, then the check), the list of sections, the table of the current section
// with its columns and rows (the status first, then one column per field), the search with next
// and previous and a filter of the current section's rows on a worker thread, the findings and
// the jump to their cells, copying cells as tab-separated text, the status line and the title.
// A viewer window of any toolkit is a view of a ViewerForm, as a conversion window is a view of
// a ConversionForm: it draws the form's state, asks it for the cells it shows (a virtual table:
// Qt's QTableView over a model, Win32's list view with LVS_OWNERDATA) and hands the user's
// actions to it.
//
// Threads: every member is called on the view's thread. The form's workers report through
// ViewerView::PostToUiThread; the view reads their progress with Progress().
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/file_check.h"
#include "adis/viewer_model.h"
#include "app/forms/document_opener.h"
#include "app/forms/message_dialogs.h"
#include "platform/settings_store.h"

namespace hofblick {

// What the form needs of the window that shows it.
class ViewerView {
  public:
    virtual ~ViewerView() = default;

    // The form's state has changed: title, status line, the search's state and progress, what
    // is enabled.
    virtual void StateChanged() = 0;
    // A file was opened: the list of sections, the table and the findings anew.
    virtual void DocumentChanged() = 0;
    // The table shows other rows or columns (another section, a filter set or cleared).
    virtual void RowsChanged() = 0;
    // The check's findings have arrived (or the check could not be made).
    virtual void FindingsChanged() = 0;
    // Makes a cell of the table the current one, selected and scrolled into view.
    virtual void ShowCell(std::uint64_t tableRow, std::uint32_t tableColumn) = 0;
    // Runs `task` on the UI thread later (never inside this call). Called from the form's
    // workers until the form's destructor has returned.
    virtual void PostToUiThread(std::function<void()> task) = 0;
    // "Bericht schreiben …": the conversion window, with the file as its ADIS file.
    virtual void OpenConversionWindow(const std::string& adisFile) = 0;
    // Closes the viewer window (Escape while no search runs). A view without it stays open.
    virtual void CloseWindow() {}
};

// The table's first column holds the row's status; field j stands in column j + 1.
inline constexpr std::uint32_t kStatusColumn = 0;

// A rectangle of the table's cells, first and last row and column included.
struct TableRange {
    std::uint64_t firstRow = 0;
    std::uint64_t lastRow = 0;
    std::uint32_t firstColumn = 0;
    std::uint32_t lastColumn = 0;
};

// At most so many cells are copied at once: their text stays within a few tens of megabytes.
inline constexpr std::uint64_t kMaxCopiedCells = 1'000'000;

// The sizes and colours that every face of the viewer shows alike. Lengths are in
// device-independent pixels (96 per inch), which a face scales to its screen.
struct ViewerLook {
    // The window's size when it opens, as far as the screen allows.
    int startWidth = 1100;
    int startHeight = 700;
    // How often the status line follows a running read or search, in milliseconds.
    int progressTickMs = 100;
    // Until the user moves the splitter, the list of sections takes at most this share of the
    // window's width.
    double mostSectionsShare = 0.4;
    // The table's columns are sized to their heading and the cells of so many first rows, so
    // that a section of any size costs the same ...
    int measuredRows = 100;
    // ... each at most a fifth of the window wide, or this wide where a fifth is less.
    int columnWidthFloor = 120;

    // The widest that a column is sized to its cells, in a window `windowWidth` wide; `floor` is
    // columnWidthFloor scaled to the screen.
    static int MostColumnWidth(int windowWidth, int floor) {
        return windowWidth / 5 > floor ? windowWidth / 5 : floor;
    }

    // Row and cell colours, light, with dark text on them whatever the system's colours.
    struct Colour {
        std::uint8_t red;
        std::uint8_t green;
        std::uint8_t blue;
    };
    Colour faultyRow{0xfd, 0xe2, 0xe1};
    Colour deletionRow{0xe4, 0xe4, 0xe4};
    Colour findingCell{0xff, 0xd8, 0x8a};
    Colour textOnMark{0x20, 0x20, 0x20};
};
inline constexpr ViewerLook kViewerLook;

// A finding as the findings pane lists it.
struct FindingEntry {
    std::string severity;    // "Fehler", "Warnung", "Hinweis"
    std::string title;       // the kind of finding, as the check report heads it
    std::uint32_t line = 0;  // 0: the file as a whole
    std::uint32_t column = 0;
    std::string element;  // "800006 Geburtsdatum", or empty
    std::string found;
    std::string explanation;
    bool hasTarget = false;  // the finding points at a section of the table
};

// The split of the viewer's panes, in per mille (see ViewerForm::RememberedSplit).
struct PaneSplit {
    int sectionsPerMille = 0;
    int tablePerMille = 0;
    friend bool operator==(const PaneSplit&, const PaneSplit&) = default;
};

// The width of the list of sections in panes `panesWidth` wide (the sections beside the table),
// until the user moves the splitter in this window: the remembered split's share where there is
// one, else what the list's columns need (`columnsWidth`, its frame and a scroll bar included),
// at most ViewerLook::mostSectionsShare of the panes. Every face of the viewer opens with it.
int StartSectionsWidth(int columnsWidth, int panesWidth,
                       const std::optional<PaneSplit>& remembered);

// The widths of the findings pane's columns (Zeile, Spalte, Art, Befund, Element, Gefunden)
// fitted into `room` pixels, so that every column shows: where the pane is too narrow, "Element"
// and then "Befund" give way (their tooltips hold the whole texts), down to `least` each. Widths
// that fit already, and a `room` of 0 or less, are returned as they are.
std::vector<int> FitFindingWidths(std::vector<int> widths, int room, int least);

// How the row of a table looks: its status word, and whether it is marked.
enum class RowLook { Plain, Faulty, Deletion };

class ViewerForm {
  public:
    // `programFolder` holds Elemente.dat and ADED.dat and ends in a path delimiter. `view` and
    // `dialogs` must outlive the form.
    // `opener` (may be null: no help page opens) and `settings` (may be null: the split of the
    // panes is not remembered) must outlive the form.
    ViewerForm(std::string programFolder, ViewerView& view, MessageDialogs& dialogs,
               DocumentOpener* opener = nullptr, SettingsStore* settings = nullptr);
    // Asks the workers to stop and waits for them.
    ~ViewerForm();
    ViewerForm(const ViewerForm&) = delete;
    ViewerForm& operator=(const ViewerForm&) = delete;

    // Opens a file: reads it on a worker thread, shows it, then checks it. A file that cannot
    // be opened, or a dictionary that cannot be read, ends in one message dialog.
    void Open(const std::string& fileName);

    // ---- The state, as the view shows it.
    const std::string& FileName() const { return fileName_; }
    // "milchleistung.ads – Ansicht – Hofblick"; "Ansicht – Hofblick" without a file.
    std::string Title() const;
    // "milchleistung.ads · 4,1 KB · 45 Zeilen · 3 Abschnitte · Windows-1252 · 2 Befunde" (the
    // code page in which the file was read), with what has become of the file where it shrank
    // while open.
    std::string StatusText() const;
    // The code page chosen for reading; nothing: detected ("automatisch").
    std::optional<TextEncoding> CodePage() const { return codePage_; }
    // Reads the open file again in another code page (nothing: the detected one); the next file
    // opened is read in it too.
    void SetCodePage(std::optional<TextEncoding> codePage);
    // The data dictionary in ADIS form laid over Elemente.dat and ADED.dat (empty: none): at
    // first the one that the conversion window remembers, or "/ADED=" of the command line.
    const std::string& DictionaryFile() const { return dictionaryFile_; }
    // Reads the open file again with another such dictionary; the next file opened is read with
    // it too. A file that is missing or no dictionary ends the reading with its message.
    void SetDictionaryFile(const std::string& fileName);
    // What the last action found or failed to find ("Nicht gefunden: »xyz«"); empty for none.
    const std::string& MessageText() const { return message_; }
    // The status line as a view shows it: StatusText(), then " — " and MessageText() where there
    // is a message.
    std::string StatusLine() const;
    // True while the file is being read, or a search or filter runs; their progress.
    bool Loading() const { return loading_; }
    bool Searching() const { return searching_; }
    int ProgressPerMille() const;
    // "ADIS-Datei lesen … 42 %", "Suche … 7 %"; empty when nothing runs.
    std::string ProgressText() const;
    const ViewerModel* Model() const { return model_.get(); }

    // ---- Sections.
    std::uint32_t SectionCount() const { return model_ ? model_->SectionCount() : 0; }
    // "880001", "Betriebsdaten MLP", "Normal", "12".
    std::vector<std::string> SectionTexts(std::uint32_t section) const;
    std::optional<std::uint32_t> CurrentSection() const { return section_; }
    void SelectSection(std::uint32_t section);

    // ---- The table of the current section.
    std::uint64_t TableRowCount() const;
    std::uint32_t TableColumnCount() const;
    // "Status", or the element number and description of a field ("900032\nPrüfdatum").
    std::string HeaderText(std::uint32_t column) const;
    // The field's type, length and decimals ("Datum (D), Länge 8"); empty for the status.
    std::string HeaderTip(std::uint32_t column) const;
    bool RightAligned(std::uint32_t column) const;
    // The column that names a row: the first ear tag of the section, else its first farm
    // number, else its first field; 0 (the status) for a section without fields. It stays in
    // view beside the status while the table scrolls sideways.
    std::uint32_t KeyColumn() const;
    // The line number of a row in the file (the row's heading).
    std::uint32_t LineOfRow(std::uint64_t tableRow);
    RowLook LookOfRow(std::uint64_t tableRow);
    // A code with a meaning in ADED.dat shows it after the code ("05 – Verkauf zur Zucht"),
    // once the check has read ADED.dat.
    std::string CellText(std::uint64_t tableRow, std::uint32_t column);
    // The cell's value as the reports show it, without a code's meaning: what a search finds
    // and what Ctrl+C copies.
    std::string ValueText(std::uint64_t tableRow, std::uint32_t column);
    // The stored form of an ear tag that shows in its national form ("276091890341234"); nothing
    // for any other cell, or where the two are alike.
    std::optional<std::string> StoredFormAt(std::uint64_t tableRow, std::uint32_t column);
    // The explanation of a finding at that cell ("Warnung: Ungültiges Datum – …"), if any.
    std::optional<std::string> FindingAt(std::uint64_t tableRow, std::uint32_t column);
    // The tooltip of a cell: its findings' explanations, then an ear tag's stored form
    // ("Gespeichert als 276000934127856") on a line of its own; nothing where it has neither.
    std::optional<std::string> CellTip(std::uint64_t tableRow, std::uint32_t column);
    // The row of the section that a table row shows.
    std::uint64_t SectionRowOf(std::uint64_t tableRow) const;

    // The cell the user is on (the view tells the form whenever it changes).
    void SetCurrentCell(std::uint64_t tableRow, std::uint32_t column);

    // The selected cells as tab-separated text: the rectangle around all ranges, rows one per
    // line (LF), cells not selected left empty, tabs and line breaks in values as blanks.
    // Nothing (and a message) when it would hold more than kMaxCopiedCells cells.
    std::optional<std::string> CopyText(const std::vector<TableRange>& ranges);

    // ---- Search.
    const std::string& SearchText() const { return searchText_; }
    // A new search text; with the filter on, the current section's rows are filtered anew.
    void SetSearchText(const std::string& text);
    // The next (previous) cell after the current one that holds the search text, round the
    // whole file; the view is told to show it.
    void FindNext();
    void FindPrevious();
    bool FilterOn() const { return filterOn_; }
    // Shows only the current section's rows that hold the search text, or all rows again.
    void SetFilter(bool on);
    // Stops a running search or filter.
    void CancelSearch();
    // ---- The split of the window, as the user left it: the share of the window's width
    // that the list of sections takes, and of the right side's height that the table takes,
    // each in per mille. Nothing until the user has moved a splitter once.
    std::optional<PaneSplit> RememberedSplit() const;
    // Remembers the split for the viewers opened later (values outside 1 to 999 are clamped).
    void RememberSplit(PaneSplit split);

    // Escape: stops a running search or filter; with none running, closes the viewer.
    void Escape();
    // F1: opens the help page of the program folder, or says where it lies.
    void OpenHelp();

    // ---- Findings.
    std::size_t FindingCount() const { return findings_.size(); }
    FindingEntry Finding(std::size_t index) const;
    // Shows the finding's cell (or row, or column); says why where it has none.
    void GoToFinding(std::size_t index);

    // "Bericht schreiben …".
    void WriteReport();

  private:
    // A worker's observer: its progress, and a request to stop.
    class Observer : public ConversionProgress {
      public:
        void Reset();
        void RequestStop() { stop_ = true; }
        void Advance(Phase, std::uint64_t done, std::uint64_t total) override;
        bool StopRequested() override { return stop_; }
        int PerMille() const { return perMille_; }

      private:
        std::atomic<bool> stop_ = false;
        std::atomic<int> perMille_ = 0;
    };

    struct LoadOutcome;
    struct CheckOutcome;

    void OnLoaded(const std::shared_ptr<LoadOutcome>& outcome);
    void OnChecked(const std::shared_ptr<CheckOutcome>& outcome);
    void StartSearch(SearchDirection direction);
    void StartFilter();
    void StopSearchWorker();
    void ShowSectionCell(std::uint32_t section, std::uint64_t row, std::uint32_t column);
    std::optional<CellPosition> SearchStart(SearchDirection direction) const;
    void Changed() { view_.StateChanged(); }

    std::string programFolder_;
    ViewerView& view_;
    MessageDialogs& dialogs_;
    DocumentOpener* opener_;
    SettingsStore* settings_;

    std::string fileName_;
    std::optional<TextEncoding> codePage_;
    std::string dictionaryFile_;
    std::uint64_t fileSize_ = 0;
    std::uint64_t lines_ = 0;
    std::shared_ptr<const ViewerModel> model_;
    // The facts of ADED.dat that the check read: the meanings of codes.
    std::shared_ptr<const AdedFacts> aded_;
    std::unique_ptr<RowReader> reader_;  // the UI thread's reader of model_
    std::optional<std::uint32_t> section_;
    std::uint64_t currentRow_ = 0;  // table row and column of the current cell
    std::uint32_t currentColumn_ = 0;
    bool hasCurrentCell_ = false;

    // The check: its findings in file order, where each points, and the findings by line.
    enum class CheckState { None, Running, Done, Unavailable };
    CheckState checkState_ = CheckState::None;
    std::string checkUnavailable_;
    std::shared_ptr<const FileCheck> check_;
    std::vector<ListedFinding> findings_;
    std::vector<std::optional<FindingTarget>> targets_;
    std::unordered_multimap<std::uint32_t, std::size_t> findingsOfLine_;

    std::string searchText_;
    bool filterOn_ = false;
    std::optional<std::vector<std::uint32_t>> filteredRows_;  // section rows shown, when filtered
    std::optional<CellPosition> pendingCell_;  // shown once the filter of its section is ready
    std::string message_;

    bool loading_ = false;
    bool searching_ = false;
    std::thread loader_;
    std::thread searcher_;
    Observer loadObserver_;
    Observer searchObserver_;
    std::uint64_t searchGeneration_ = 0;  // outcomes of an older search are dropped
    std::shared_ptr<ViewerForm*> alive_;
};

}  // namespace hofblick

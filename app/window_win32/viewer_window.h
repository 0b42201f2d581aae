// The viewer window on Windows: a view of a ViewerForm (app/viewer_form.h) made of the system's
// own controls (user32 and comctl32 version 6). Above, the search row: "Suchen:" with its field,
// "Weiter", "Zurück", the filter "Nur passende Zeilen" and "Bericht schreiben …". Left the list of
// sections; right the table of the current section, a list view in virtual mode (LVS_OWNERDATA)
// that asks the form for the cells it shows, its first column the row's line in the file; over
// its left edge a second list view of the same rows with the line, the status and the row's key
// column, which stay in view while the table scrolls sideways; below it the findings, a list
// view in virtual mode as well; at the bottom the status bar with the file's facts and the
// progress of a read or search. A cell's tooltip gives its finding and an ear tag's stored form.
//
// The keyboard works as in the Qt viewer and in a dialog: Tab, Alt with the underlined letters,
// Ctrl+F goes to the search field, Enter there and F3 find the next cell, Shift+F3 the previous
// one, Enter on a finding jumps to its cell, Ctrl+C in the table copies the selected rows as
// tab-separated text, Escape stops a running search and otherwise closes the window, as Ctrl+W
// does; F1 opens the help page. The split of the panes that the user chose is remembered for the
// next viewer. The window is laid out in device-independent pixels at its monitor's DPI, in the
// system's message font.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/forms/document_opener.h"
#include "app/forms/viewer_form.h"
#include "app/window_win32/window_parts.h"
#include "platform/settings_store.h"

namespace hofblick {

class WindowsViewerWindow final : public TopWindow, private ViewerView {
  public:
    // `programFolder` holds Elemente.dat and ADED.dat and ends in a path delimiter; `dialogs`
    // and `opener` (the help page) must outlive the window, and `settings` (may be null: the
    // split of the panes is not remembered) too. `openConversionWindow` is called for "Bericht
    // schreiben …" with the file.
    WindowsViewerWindow(std::string programFolder, MessageDialogs& dialogs, DocumentOpener& opener,
                        SettingsStore* settings,
                        std::function<void(const std::string&)> openConversionWindow);
    // Stops the form's workers and destroys the window.
    ~WindowsViewerWindow() override;
    WindowsViewerWindow(const WindowsViewerWindow&) = delete;
    WindowsViewerWindow& operator=(const WindowsViewerWindow&) = delete;

    // Creates and shows the window, without a file yet; false when it cannot be created.
    bool Create(HINSTANCE instance, int show);
    // Opens `fileName` in the window. Its messages come in the message dialogs, which the caller
    // has made modal to this window.
    void Open(const std::string& fileName);
    // Reads with the data dictionary in ADIS form `fileName` (empty: none) from now on.
    void SetDictionaryFile(const std::string& fileName);

    // TopWindow: F1, F3, Ctrl+F, Ctrl+W, Ctrl+C in the table, and the keyboard of a dialog.
    bool PreTranslate(MSG& message) override;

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

    // TopWindow.
    void OnCommand(int id, int code) override;
    LRESULT OnNotify(NMHDR& header) override;
    void OnProgressTick() override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void CreateControls();
    void ApplyDpi(UINT dpi);
    void Layout(int clientWidth, int clientHeight);
    // The columns of the list of sections as wide as their texts; the width the list asks for.
    void FitSections();
    // The table's columns as wide as their headings and the cells of the first rows.
    void FitTableColumns();
    // The table's notifications, and those of the frozen columns over its left edge.
    LRESULT OnTableNotify(NMHDR& header);
    // What the table (`frozen` false) and the frozen columns answer alike: their cells' texts and
    // drawing; typing finds nothing.
    LRESULT OnCellsNotify(NMHDR& header, bool frozen);
    // `frozen`: the list view is the frozen columns', whose sub-items stand for other columns.
    LRESULT OnTableDraw(NMLVCUSTOMDRAW& draw, bool frozen);
    void FillTableCell(NMLVDISPINFOW& info, bool frozen);
    // The form's column that a sub-item of the table (or of the frozen columns) shows; nothing
    // for the line.
    std::optional<std::uint32_t> FormColumnOf(int subItem, bool frozen) const;
    // The frozen columns: the key column moved beside the status in the table, the same
    // columns in the frozen list view, as wide, over the table's left edge, at its rows.
    void FreezeKeyColumns();
    void PlaceFrozenColumns();
    void FollowTableRows();
    // The frozen columns' width in pixels; 0 when there are none.
    int FrozenWidth() const;
    // The tooltip of the cell under the mouse in the table or the frozen columns.
    void FillCellTip(NMTTDISPINFOW& info);
    void MakeCellTips();
    // What the table and the frozen columns do besides the list view's own handling.
    static LRESULT CALLBACK TableProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR self);
    // The findings' columns narrowed where needed, so that all of them show in the pane.
    void FitFindingColumns();
    // The split of the panes: as remembered when the window opens, remembered when it closes
    // where the user moved a splitter.
    void TakeRememberedSplit();
    void RememberSplit();
    void FillFindingCell(NMLVDISPINFOW& info);
    void FillSectionCell(NMLVDISPINFOW& info);
    // The section that typing in the list of sections goes to, or -1.
    LRESULT FindSection(const NMLVFINDITEMW& find) const;
    void CopySelection();
    void ActivateFinding();
    // The hints of the table's headings (the field's type), one per column, where the columns
    // now stand.
    void MakeHeaderTips();
    void PlaceHeaderTips();

    // The splitters between the list of sections and the table, and between the table and the
    // findings, which the mouse moves.
    enum class Splitter { Sections, Findings };
    std::optional<Splitter> SplitterAt(POINT point) const;
    void MoveSplitter(POINT point);

    std::string programFolder_;
    MessageDialogs& dialogs_;
    DocumentOpener& opener_;
    SettingsStore* settings_;
    std::function<void(const std::string&)> openConversionWindow_;
    std::unique_ptr<ViewerForm> form_;

    bool showingState_ = false;        // the window is showing the form's state: no input from it
    int sectionsWidth_ = 0;            // the width that the list of sections asks for, in pixels
    std::uint32_t tableColumns_ = 0;   // the form's columns that the table shows
    std::uint32_t currentColumn_ = 0;  // the form's column of the current cell
    std::wstring cellText_;            // the text last handed to a list view
    bool selectedRow_ = false;         // the table row being drawn is selected
    HWND headerTips_ = nullptr;        // the tooltip control of the table's headings
    HWND cellTips_ = nullptr;          // the tooltip control of the cells
    std::wstring cellTip_;             // the text last handed to it
    // The cell under the mouse whose tooltip shows: list view, row and sub-item.
    HWND tipList_ = nullptr;
    int tipRow_ = -1;
    int tipSubItem_ = -1;
    std::uint32_t keyColumn_ =
        0;  // the form's column that the frozen columns show beside the status
    bool followingRows_ = false;  // the frozen columns are being scrolled to the table's rows
    // Where the splitters are (client coordinates), which one the mouse moves, and what it has
    // chosen: the width of the list of sections (device-independent pixels) and the findings'
    // share of the right pane's height.
    RECT sectionsSplitter_{};
    RECT findingsSplitter_{};
    int paneLeft_ = 0;
    int paneBottom_ = 0;
    int paneHeight_ = 0;
    std::optional<Splitter> dragging_;
    std::optional<int> chosenSectionsWidth_;
    std::optional<double> chosenFindingsShare_;
    // The split as remembered from an earlier viewer, which holds until the user moves a
    // splitter; whether the user moved one in this window.
    std::optional<PaneSplit> rememberedSplit_;
    bool splitMoved_ = false;
    // The panes' sizes in pixels, as last laid out.
    int sectionsPixels_ = 0;
    int panesPixels_ = 0;
    int tablePixels_ = 0;
    int rightPanePixels_ = 0;
};

}  // namespace hofblick

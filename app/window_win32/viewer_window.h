// The viewer window on Windows: a view of a ViewerForm (app/forms/viewer_form.h) made of the system's
// own controls (user32 and comctl32 version 6). Above, the search row: "Suchen:" with its field,
// "Weiter", "Zurück", the filter "Nur passende Zeilen" and "Bericht schreiben …". Left the list of
// sections; right the table of the current section, a list view in virtual mode (LVS_OWNERDATA)
// that asks the form for the cells it shows, its first column the row's line in the file; below
// it the findings, a list view in virtual mode as well; at the bottom the status bar with the
// file's facts and the progress of a read or search.
//
// The keyboard works as in the Qt viewer and in a dialog: Tab, Alt with the underlined letters,
// Ctrl+F goes to the search field, Enter there and F3 find the next cell, Shift+F3 the previous
// one, Enter on a finding jumps to its cell, Ctrl+C in the table copies the selected rows as
// tab-separated text, Escape stops a running search and otherwise closes the window. The window
// is laid out in device-independent pixels at its monitor's DPI, in the system's message font.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/forms/viewer_form.h"
#include "app/window_win32/window_parts.h"

namespace hofblick {

class WindowsViewerWindow final : public TopWindow, private ViewerView {
  public:
    // `programFolder` holds Elemente.dat and ADED.dat and ends in a path delimiter; `dialogs`
    // must outlive the window. `openConversionWindow` is called for "Bericht schreiben …" with
    // the file.
    WindowsViewerWindow(std::string programFolder, MessageDialogs& dialogs,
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

    // TopWindow: F3, Ctrl+F, Ctrl+C in the table, and the keyboard of a dialog.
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
    LRESULT OnTableDraw(NMLVCUSTOMDRAW& draw);
    void FillTableCell(NMLVDISPINFOW& info);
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
    std::function<void(const std::string&)> openConversionWindow_;
    std::unique_ptr<ViewerForm> form_;

    bool showingState_ = false;        // the window is showing the form's state: no input from it
    int sectionsWidth_ = 0;            // the width that the list of sections asks for, in pixels
    std::uint32_t tableColumns_ = 0;   // the form's columns that the table shows
    std::uint32_t currentColumn_ = 0;  // the form's column of the current cell
    std::wstring cellText_;            // the text last handed to a list view
    bool selectedRow_ = false;         // the table row being drawn is selected
    HWND headerTips_ = nullptr;        // the tooltip control of the table's headings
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
};

}  // namespace hofblick

// What the parts of the Windows viewer window share: the
// identifiers of its controls, its distances and colours, and small helpers of its list views.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "app/forms/viewer_form.h"
#include "app/window_win32/wide_text.h"

namespace hofblick::viewer_controls {

// The control ids, in the order of the tab stops; Windows' own IDOK (1) and IDCANCEL (2) stay
// free for Enter and Escape.
enum ControlId : int {
    kSearchLabelId = 100,
    kSearchEditId,
    kFindNextId,
    kFindPreviousId,
    kFilterCheckId,
    kWriteReportId,
    kSectionsLabelId,
    kSectionsListId,
    kTableId,
    kFindingsLabelId,
    kFindingsListId,
    kStatusBarId,
    kCodePageChoiceId,
    kFrozenColumnsId,  // over the table's left edge; no tab stop: the table keeps the keyboard
};

// Distances and sizes in device-independent pixels (96 per inch).
constexpr int kBorder = 7;
constexpr int kNear = 7;
constexpr int kLabelGap = 4;
constexpr int kLabelHeight = 16;
constexpr int kRowHeight = 25;  // the search row: its field and buttons
constexpr int kSearchLabelWidth = 52;
constexpr int kSearchEditMinWidth = 120;
constexpr int kFindButtonWidth = 75;
constexpr int kFilterWidth = 145;
constexpr int kWriteReportWidth = 150;
constexpr int kCodePageWidth = 120;
constexpr int kProgressPartWidth = 220;  // the status bar's part for the progress
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 400;
constexpr int kLineColumnWidth = 60;
constexpr int kCellTipWidth = 480;  // a cell's tooltip breaks its lines at this width
// Until the user moves a splitter, the findings take this share of the right pane's height (the
// sections' share of the width is kViewerLook's). A splitter leaves each pane at least this wide
// or high.
constexpr double kFindingsShare = 0.25;
constexpr int kMinPaneWidth = 160;
constexpr int kMinPaneHeight = 60;
// A list view shows at most so many columns: a definition of more fields shows its first ones
// (the status bar names the file's size; the reports show all of them).
constexpr std::uint32_t kMostTableColumns = 2000;

// The widths of the findings' columns (Zeile, Spalte, Art, Befund, Element, Gefunden).
constexpr std::array<int, 6> kFindingWidths = {55, 55, 70, 260, 200, 160};

constexpr COLORREF ColourRef(ViewerLook::Colour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// Row colours, whatever the system's colours; a selected row is light blue.
constexpr COLORREF kFaultyRow = ColourRef(kViewerLook.faultyRow);
constexpr COLORREF kDeletionRow = ColourRef(kViewerLook.deletionRow);
constexpr COLORREF kFindingCell = ColourRef(kViewerLook.findingCell);
constexpr COLORREF kTextOnMark = ColourRef(kViewerLook.textOnMark);
constexpr COLORREF kSelectedRow = RGB(0xcc, 0xe8, 0xff);

// Copies `text` into a list view's buffer, cut to its size.
inline void HandOver(const std::wstring& text, LVITEMW& item) {
    if (item.pszText == nullptr || item.cchTextMax <= 0) return;
    const std::size_t room = static_cast<std::size_t>(item.cchTextMax) - 1;
    const std::size_t count = std::min(room, text.size());
    std::copy_n(text.data(), count, item.pszText);
    item.pszText[count] = L'\0';
}

inline void InsertColumn(HWND list, int index, const std::wstring& heading, int width, bool right) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = width;
    std::wstring text = heading;
    column.pszText = text.data();
    ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&column));
}

inline int ColumnCount(HWND list) {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    return header == nullptr ? 0 : static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

inline int StringWidth(HWND list, const std::wstring& text) {
    return static_cast<int>(
        ::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

// The heading of a table column on one line: "900032 Prüfdatum".
inline std::wstring OneLine(const std::string& text) {
    std::wstring wide = Wide(text);
    std::replace(wide.begin(), wide.end(), L'\n', L' ');
    return wide;
}

}  // namespace hofblick::viewer_controls

// The table of the Windows viewer: its columns and their hints, the cells handed to the list
// view as it asks, their colours, the current cell, and the rows copied to the clipboard.
#include "app/window_win32/viewer_window.h"

#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/forms/window_texts.h"
#include "app/window_win32/viewer_window_controls.h"
#include "app/window_win32/wide_text.h"
#include "app/window_win32/window_parts.h"
#include "base/text.h"

namespace hofblick {

using namespace viewer_controls;

void WindowsViewerWindow::RowsChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    HWND table = Control(window, kTableId);
    ::SendMessageW(table, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(table, LVM_SETITEMCOUNT, 0, 0);
    for (int c = ColumnCount(table); c > 0; --c) ::SendMessageW(table, LVM_DELETECOLUMN, 0, 0);

    // The first column holds the row's line in the file; then the form's columns: the status,
    // then one per field. Each as wide as its heading and the cells of the first rows, at most a
    // fifth of the window.
    tableColumns_ = std::min(form_->TableColumnCount(), kMostTableColumns);
    const auto rows = static_cast<int>(std::min<std::uint64_t>(form_->TableRowCount(), INT_MAX));
    if (tableColumns_ > 0) InsertColumn(table, 0, L"Zeile", Scaled(kLineColumnWidth), false);
    RECT client{};
    ::GetClientRect(window, &client);
    const int most = ViewerLook::MostColumnWidth(static_cast<int>(client.right),
                                                 Scaled(kViewerLook.columnWidthFloor));
    const int padding = Scaled(16);
    for (std::uint32_t c = 0; c < tableColumns_; ++c) {
        const std::wstring heading = OneLine(form_->HeaderText(c));
        int wanted = StringWidth(table, heading) + padding;
        for (int r = 0; r < rows && r < kViewerLook.measuredRows && wanted < most; ++r) {
            wanted = std::max(
                wanted,
                StringWidth(table, Wide(form_->CellText(static_cast<std::uint64_t>(r), c))) +
                    padding);
        }
        InsertColumn(table, static_cast<int>(c) + 1, heading, std::min(most, wanted),
                     form_->RightAligned(c));
    }
    ::SendMessageW(table, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
    MakeHeaderTips();
    currentColumn_ = std::min(currentColumn_, tableColumns_ == 0 ? 0 : tableColumns_ - 1);
    ::SendMessageW(table, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(table, nullptr, TRUE);
}

void WindowsViewerWindow::MakeHeaderTips() {
    HWND window = window_;
    HWND table = Control(window, kTableId);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(table, LVM_GETHEADER, 0, 0));
    if (headerTips_ != nullptr) ::DestroyWindow(headerTips_);
    headerTips_ = nullptr;
    if (header == nullptr) return;
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window, GWLP_HINSTANCE));
    headerTips_ =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
    if (headerTips_ == nullptr) return;
    // Tool c + 1 is the heading of the form's column c (the list view's column 0 is the line).
    for (std::uint32_t c = 0; c < tableColumns_; ++c) {
        std::wstring text = Wide(form_->HeaderTip(c));
        if (text.empty()) continue;
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = header;
        tool.uId = c + 1;
        ::SendMessageW(header, HDM_GETITEMRECT, c + 1, reinterpret_cast<LPARAM>(&tool.rect));
        tool.lpszText = text.data();
        ::SendMessageW(headerTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void WindowsViewerWindow::PlaceHeaderTips() {
    HWND table = Control(window_, kTableId);
    HWND header = reinterpret_cast<HWND>(::SendMessageW(table, LVM_GETHEADER, 0, 0));
    if (headerTips_ == nullptr || header == nullptr) return;
    for (std::uint32_t c = 0; c < tableColumns_; ++c) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = header;
        tool.uId = c + 1;
        ::SendMessageW(header, HDM_GETITEMRECT, c + 1, reinterpret_cast<LPARAM>(&tool.rect));
        ::SendMessageW(headerTips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void WindowsViewerWindow::ShowCell(std::uint64_t tableRow, std::uint32_t tableColumn) {
    HWND window = window_;
    if (window == nullptr || tableRow > static_cast<std::uint64_t>(INT_MAX)) return;
    HWND table = Control(window, kTableId);
    const int row = static_cast<int>(tableRow);
    currentColumn_ = std::min(tableColumn, tableColumns_ == 0 ? 0 : tableColumns_ - 1);
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED;
    state.state = 0;
    ::SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&state));
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageW(table, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&state));
    ::SendMessageW(table, LVM_SETSELECTIONMARK, 0, row);
    ::SendMessageW(table, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    // The cell's column into view, a third from the left where it was outside.
    RECT cell{};
    cell.top = static_cast<LONG>(currentColumn_) + 1;
    cell.left = LVIR_BOUNDS;
    RECT view{};
    ::GetClientRect(table, &view);
    if (::SendMessageW(table, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&cell)) != 0 &&
        (cell.left < 0 || cell.right > view.right)) {
        ::SendMessageW(table, LVM_SCROLL, static_cast<WPARAM>(cell.left - view.right / 3), 0);
    }
    ::InvalidateRect(table, nullptr, FALSE);
    form_->SetCurrentCell(tableRow, currentColumn_);
}

void WindowsViewerWindow::FillTableCell(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0) return;
    const auto row = static_cast<std::uint64_t>(item.iItem);
    if (item.iSubItem == 0) {
        cellText_ = std::to_wstring(form_->LineOfRow(row));
    } else {
        cellText_ = Wide(form_->CellText(row, static_cast<std::uint32_t>(item.iSubItem - 1)));
    }
    HandOver(cellText_, item);
}

LRESULT WindowsViewerWindow::OnTableDraw(NMLVCUSTOMDRAW& draw) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT:
            // The selection is drawn here, in colours that leave the row's marks readable: the
            // system's own highlight is taken out of the item's state.
            selectedRow_ = (draw.nmcd.uItemState & CDIS_SELECTED) != 0;
            draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            return CDRF_NOTIFYSUBITEMDRAW;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const auto row = static_cast<std::uint64_t>(draw.nmcd.dwItemSpec);
            const int subItem = draw.iSubItem;
            const std::uint32_t column =
                subItem > 0 ? static_cast<std::uint32_t>(subItem - 1) : kStatusColumn;
            HWND table = draw.nmcd.hdr.hwndFrom;
            const bool focusedRow = ::SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                   LVNI_FOCUSED) == static_cast<LRESULT>(row);
            draw.clrText = ::GetSysColor(COLOR_WINDOWTEXT);
            draw.clrTextBk = ::GetSysColor(COLOR_WINDOW);
            if (selectedRow_ && focusedRow && subItem > 0 && column == currentColumn_) {
                draw.clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
                draw.clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
            } else if (subItem > 0 && form_->FindingAt(row, column)) {
                draw.clrText = kTextOnMark;
                draw.clrTextBk = kFindingCell;
            } else if (selectedRow_) {
                draw.clrText = kTextOnMark;
                draw.clrTextBk = kSelectedRow;
            } else {
                switch (form_->LookOfRow(row)) {
                    case RowLook::Faulty:
                        draw.clrText = kTextOnMark;
                        draw.clrTextBk = kFaultyRow;
                        break;
                    case RowLook::Deletion:
                        draw.clrText = kTextOnMark;
                        draw.clrTextBk = kDeletionRow;
                        break;
                    case RowLook::Plain:
                        break;
                }
            }
            return CDRF_NEWFONT;
        }
        default:
            return CDRF_DODEFAULT;
    }
}

void WindowsViewerWindow::CopySelection() {
    HWND window = window_;
    HWND table = Control(window, kTableId);
    if (tableColumns_ == 0) return;
    // The selected rows, whole, in runs of neighbours; a selection too large to copy is handed
    // over as one range, for the form to say so.
    std::vector<TableRange> ranges;
    const auto selected =
        static_cast<std::uint64_t>(::SendMessageW(table, LVM_GETSELECTEDCOUNT, 0, 0));
    const std::uint32_t lastColumn = tableColumns_ - 1;
    if (selected * tableColumns_ > kMaxCopiedCells) {
        ranges.push_back({0, selected - 1, 0, lastColumn});
    } else {
        LRESULT item = -1;
        while ((item = ::SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(item),
                                      LVNI_SELECTED)) >= 0) {
            const auto row = static_cast<std::uint64_t>(item);
            if (!ranges.empty() && ranges.back().lastRow + 1 == row) {
                ranges.back().lastRow = row;
            } else {
                ranges.push_back({row, row, 0, lastColumn});
            }
        }
    }
    if (ranges.empty()) return;
    const std::optional<std::string> text = form_->CopyText(ranges);
    if (!text) return;
    // The clipboard of Windows holds text with CR LF.
    const std::wstring wide = Wide(WithCrLf(*text));
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    if (memory == nullptr) return;
    if (auto* target = static_cast<wchar_t*>(::GlobalLock(memory))) {
        std::copy(wide.begin(), wide.end(), target);
        target[wide.size()] = L'\0';
        ::GlobalUnlock(memory);
    }
    if (::OpenClipboard(window)) {
        ::EmptyClipboard();
        if (::SetClipboardData(CF_UNICODETEXT, memory) != nullptr) memory = nullptr;
        ::CloseClipboard();
    }
    if (memory != nullptr) ::GlobalFree(memory);
}

}  // namespace hofblick

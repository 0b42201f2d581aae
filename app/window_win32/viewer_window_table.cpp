// The table of the Windows viewer: its columns and their hints, the frozen columns over its left
// edge, the cells handed to the list views as they ask, their colours and tooltips, the current
// cell, and the rows copied to the clipboard.
#include "app/window_win32/viewer_window.h"

#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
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

namespace {

// The tools of the cells' tooltip control, one per list view.
constexpr UINT_PTR kTableTool = 1;
constexpr UINT_PTR kFrozenTool = 2;

int ColumnWidth(HWND list, int column) {
    return static_cast<int>(
        ::SendMessageW(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
}

void SetColumnWidth(HWND list, int column, int width) {
    if (ColumnWidth(list, column) != width) {
        ::SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width);
    }
}

// The row and sub-item of a list view at `point` (client coordinates); a row of -1: none.
std::pair<int, int> CellAt(HWND list, POINT point) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    if (::SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) < 0 ||
        hit.iItem < 0) {
        return {-1, -1};
    }
    return {hit.iItem, hit.iSubItem};
}

}  // namespace

void WindowsViewerWindow::RowsChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    HWND table = Control(window, kTableId);
    HWND frozen = Control(window, kFrozenColumnsId);
    for (HWND list : {table, frozen}) {
        ::SendMessageW(list, WM_SETREDRAW, FALSE, 0);
        ::SendMessageW(list, LVM_SETITEMCOUNT, 0, 0);
        for (int c = ColumnCount(list); c > 0; --c) ::SendMessageW(list, LVM_DELETECOLUMN, 0, 0);
    }

    // The first column holds the row's line in the file; then the form's columns: the status,
    // then one per field. The frozen columns repeat the line, the status and the key column.
    tableColumns_ = std::min(form_->TableColumnCount(), kMostTableColumns);
    keyColumn_ = tableColumns_ == 0 ? 0 : std::min(form_->KeyColumn(), tableColumns_ - 1);
    const auto rows = static_cast<int>(std::min<std::uint64_t>(form_->TableRowCount(), INT_MAX));
    if (tableColumns_ > 0) {
        InsertColumn(table, 0, L"Zeile", Scaled(kLineColumnWidth), false);
        InsertColumn(frozen, 0, L"Zeile", Scaled(kLineColumnWidth), false);
        InsertColumn(frozen, 1, OneLine(form_->HeaderText(kStatusColumn)), 0, false);
        if (keyColumn_ != kStatusColumn) {
            InsertColumn(frozen, 2, OneLine(form_->HeaderText(keyColumn_)), 0,
                         form_->RightAligned(keyColumn_));
        }
    }
    for (std::uint32_t c = 0; c < tableColumns_; ++c) {
        InsertColumn(table, static_cast<int>(c) + 1, OneLine(form_->HeaderText(c)), 0,
                     form_->RightAligned(c));
    }
    FitTableColumns();
    FreezeKeyColumns();
    for (HWND list : {table, frozen}) {
        ::SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), 0);
    }
    MakeHeaderTips();
    currentColumn_ = std::min(currentColumn_, tableColumns_ == 0 ? 0 : tableColumns_ - 1);
    for (HWND list : {table, frozen}) {
        ::SendMessageW(list, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(list, nullptr, TRUE);
    }
    PlaceFrozenColumns();
}

void WindowsViewerWindow::FitTableColumns() {
    // Each column as wide as its heading and the cells of the first rows (codes with their
    // meanings, once the check has read them), at most a fifth of the window.
    HWND window = window_;
    HWND table = Control(window, kTableId);
    const auto rows = static_cast<int>(std::min<std::uint64_t>(form_->TableRowCount(), INT_MAX));
    RECT client{};
    ::GetClientRect(window, &client);
    const int most = ViewerLook::MostColumnWidth(static_cast<int>(client.right),
                                                 Scaled(kViewerLook.columnWidthFloor));
    const int padding = Scaled(16);
    for (std::uint32_t c = 0; c < tableColumns_; ++c) {
        int wanted = StringWidth(table, OneLine(form_->HeaderText(c))) + padding;
        for (int r = 0; r < rows && r < kViewerLook.measuredRows && wanted < most; ++r) {
            wanted = std::max(
                wanted,
                StringWidth(table, Wide(form_->CellText(static_cast<std::uint64_t>(r), c))) +
                    padding);
        }
        SetColumnWidth(table, static_cast<int>(c) + 1, std::min(most, wanted));
    }
}

std::optional<std::uint32_t> WindowsViewerWindow::FormColumnOf(int subItem, bool frozen) const {
    if (subItem <= 0) return std::nullopt;
    if (!frozen) return static_cast<std::uint32_t>(subItem - 1);
    return subItem == 1 ? kStatusColumn : keyColumn_;
}

void WindowsViewerWindow::FreezeKeyColumns() {
    // The key column stands beside the status in the table too, so that the frozen columns
    // cover the same columns of the table where it is not scrolled.
    HWND table = Control(window_, kTableId);
    const int count = ColumnCount(table);
    if (count == 0) return;
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(count));
    const int key = static_cast<int>(keyColumn_) + 1;
    for (int c = 0; c < count; ++c) {
        if (c == 2 && key > 2) order.push_back(key);
        if (c != key || key <= 2) order.push_back(c);
    }
    ::SendMessageW(table, LVM_SETCOLUMNORDERARRAY, order.size(),
                   reinterpret_cast<LPARAM>(order.data()));
}

int WindowsViewerWindow::FrozenWidth() const {
    HWND table = Control(window_, kTableId);
    if (tableColumns_ == 0 || table == nullptr) return 0;
    int width = ColumnWidth(table, 0) + ColumnWidth(table, 1);
    if (keyColumn_ != kStatusColumn) width += ColumnWidth(table, static_cast<int>(keyColumn_) + 1);
    return width;
}

void WindowsViewerWindow::PlaceFrozenColumns() {
    HWND window = window_;
    if (window == nullptr) return;
    HWND table = Control(window, kTableId);
    HWND frozen = Control(window, kFrozenColumnsId);
    if (table == nullptr || frozen == nullptr) return;
    if (tableColumns_ == 0) {
        Show(frozen, false);
        return;
    }
    // As wide as the table's columns that it covers.
    SetColumnWidth(frozen, 0, ColumnWidth(table, 0));
    SetColumnWidth(frozen, 1, ColumnWidth(table, 1));
    if (keyColumn_ != kStatusColumn) {
        SetColumnWidth(frozen, 2, ColumnWidth(table, static_cast<int>(keyColumn_) + 1));
        // The hint of its heading where the heading now stands.
        HWND frozenHeader = reinterpret_cast<HWND>(::SendMessageW(frozen, LVM_GETHEADER, 0, 0));
        if (headerTips_ != nullptr && frozenHeader != nullptr) {
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = frozenHeader;
            tool.uId = 2;
            ::SendMessageW(frozenHeader, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tool.rect));
            ::SendMessageW(headerTips_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    // Over the table's client area at its left, above its horizontal scroll bar; never wider
    // than the table, which then still scrolls. The frozen columns' own vertical scroll bar
    // stands right of the region that shows: the table's scroll bar moves both.
    RECT client{};
    ::GetClientRect(table, &client);
    POINT origin{0, 0};
    ::MapWindowPoints(table, window, &origin, 1);
    const int width = std::min(FrozenWidth(), static_cast<int>(client.right));
    const int height = static_cast<int>(client.bottom);
    const int scrollBar = ::GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
    ::SetWindowPos(frozen, nullptr, origin.x, origin.y, width + scrollBar, height,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    ::SetWindowRgn(frozen, ::CreateRectRgn(0, 0, width, height), TRUE);
    FollowTableRows();
}

void WindowsViewerWindow::FollowTableRows() {
    // The frozen columns show the rows that the table shows.
    HWND window = window_;
    if (window == nullptr || followingRows_ || tableColumns_ == 0) return;
    HWND table = Control(window, kTableId);
    HWND frozen = Control(window, kFrozenColumnsId);
    if (table == nullptr || frozen == nullptr) return;
    // Every message that the two list views take ends here, those sent from here too.
    followingRows_ = true;
    const auto done = [this](void*) { followingRows_ = false; };
    const std::unique_ptr<void, decltype(done)> following(this, done);
    const auto top = static_cast<int>(::SendMessageW(table, LVM_GETTOPINDEX, 0, 0));
    const auto frozenTop = static_cast<int>(::SendMessageW(frozen, LVM_GETTOPINDEX, 0, 0));
    if (top == frozenTop) return;
    RECT item{};
    item.left = LVIR_BOUNDS;
    if (::SendMessageW(frozen, LVM_GETITEMRECT, static_cast<WPARAM>(frozenTop),
                       reinterpret_cast<LPARAM>(&item)) == 0 ||
        item.bottom <= item.top) {
        return;
    }
    ::SendMessageW(frozen, LVM_SCROLL, 0, (top - frozenTop) * (item.bottom - item.top));
}

LRESULT CALLBACK WindowsViewerWindow::TableProcedure(HWND list, UINT message, WPARAM wParam,
                                                     LPARAM lParam, UINT_PTR id, DWORD_PTR self) {
    auto& viewer = *reinterpret_cast<WindowsViewerWindow*>(self);
    const bool frozen = id == kFrozenColumnsId;
    switch (message) {
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(list, &WindowsViewerWindow::TableProcedure, id);
            return ::DefSubclassProc(list, message, wParam, lParam);
        case WM_MOUSEWHEEL:
            // The wheel over the frozen columns scrolls the table, which they follow.
            if (frozen) {
                return ::SendMessageW(Control(viewer.window_, kTableId), message, wParam, lParam);
            }
            break;
        case WM_SETFOCUS:
            // The keyboard stays with the table.
            if (frozen) {
                ::SetFocus(Control(viewer.window_, kTableId));
                return 0;
            }
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            // A click on the frozen columns makes the cell the table's current one.
            if (frozen && viewer.form_) {
                const auto [row, subItem] =
                    CellAt(list, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                HWND table = Control(viewer.window_, kTableId);
                ::SetFocus(table);
                if (row >= 0) {
                    viewer.ShowCell(static_cast<std::uint64_t>(row),
                                    viewer.FormColumnOf(subItem, true).value_or(kStatusColumn));
                }
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            // Another cell under the mouse: its own tooltip, after the usual delay.
            if (viewer.cellTips_ != nullptr) {
                const auto [row, subItem] =
                    CellAt(list, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
                if (list != viewer.tipList_ || row != viewer.tipRow_ ||
                    subItem != viewer.tipSubItem_) {
                    viewer.tipList_ = list;
                    viewer.tipRow_ = row;
                    viewer.tipSubItem_ = subItem;
                    ::SendMessageW(viewer.cellTips_, TTM_POP, 0, 0);
                    ::SendMessageW(viewer.cellTips_, TTM_ACTIVATE, FALSE, 0);
                    ::SendMessageW(viewer.cellTips_, TTM_ACTIVATE, TRUE, 0);
                }
            }
            break;
        default:
            break;
    }
    const LRESULT result = ::DefSubclassProc(list, message, wParam, lParam);
    if (!frozen && (message == WM_SIZE || message == WM_WINDOWPOSCHANGED)) {
        viewer.PlaceFrozenColumns();
    }
    viewer.FollowTableRows();
    return result;
}

void WindowsViewerWindow::MakeCellTips() {
    HWND window = window_;
    cellTips_ =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance_, nullptr);
    if (cellTips_ == nullptr) return;
    // One tool over each list view's whole area; the text is asked for when it shows.
    for (const auto& [id, tool] :
         {std::pair{kTableTool, kTableId}, std::pair{kFrozenTool, kFrozenColumnsId}}) {
        TTTOOLINFOW info{};
        info.cbSize = sizeof info;
        info.uFlags = TTF_SUBCLASS;
        info.hwnd = Control(window, tool);
        info.uId = id;
        info.rect = {0, 0, SHRT_MAX, SHRT_MAX};
        info.lpszText = LPSTR_TEXTCALLBACKW;
        ::SendMessageW(cellTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    }
    ::SendMessageW(cellTips_, TTM_SETMAXTIPWIDTH, 0, Scaled(kCellTipWidth));
}

void WindowsViewerWindow::FillCellTip(NMTTDISPINFOW& info) {
    // The finding of the cell under the mouse, and an ear tag's stored form.
    cellTip_.clear();
    const bool frozen = info.hdr.idFrom == kFrozenTool;
    HWND list = Control(window_, frozen ? kFrozenColumnsId : kTableId);
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(list, &point);
    const auto [row, subItem] = CellAt(list, point);
    const std::optional<std::uint32_t> column = FormColumnOf(subItem, frozen);
    if (row >= 0 && column) {
        if (const auto tip = form_->CellTip(static_cast<std::uint64_t>(row), *column)) {
            cellTip_ = Wide(WithCrLf(*tip));
        }
    }
    info.lpszText = cellTip_.data();
    info.hinst = nullptr;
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
    // The key column's heading over the table's: its hint too (tool 2 of the frozen heading).
    HWND frozenHeader = reinterpret_cast<HWND>(
        ::SendMessageW(Control(window, kFrozenColumnsId), LVM_GETHEADER, 0, 0));
    std::wstring keyTip =
        keyColumn_ == kStatusColumn ? std::wstring() : Wide(form_->HeaderTip(keyColumn_));
    if (frozenHeader != nullptr && !keyTip.empty()) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = frozenHeader;
        tool.uId = 2;
        ::SendMessageW(frozenHeader, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&tool.rect));
        tool.lpszText = keyTip.data();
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
    // The cell's column into view right of the frozen columns, a third into the rest where it
    // was outside; the frozen columns are always in view.
    const bool inFrozen = currentColumn_ == kStatusColumn || currentColumn_ == keyColumn_;
    RECT cell{};
    cell.top = static_cast<LONG>(currentColumn_) + 1;
    cell.left = LVIR_BOUNDS;
    RECT view{};
    ::GetClientRect(table, &view);
    const int left = FrozenWidth();
    if (!inFrozen &&
        ::SendMessageW(table, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&cell)) != 0 &&
        (cell.left < left || cell.right > view.right)) {
        const int target = left + std::max(0, static_cast<int>(view.right) - left) / 3;
        ::SendMessageW(table, LVM_SCROLL, static_cast<WPARAM>(cell.left - target), 0);
    }
    ::InvalidateRect(table, nullptr, FALSE);
    ::InvalidateRect(Control(window, kFrozenColumnsId), nullptr, FALSE);
    form_->SetCurrentCell(tableRow, currentColumn_);
}

LRESULT WindowsViewerWindow::OnTableNotify(NMHDR& header) {
    HWND window = window_;
    auto& list = reinterpret_cast<NMLISTVIEW&>(header);
    switch (header.code) {
        case NM_CLICK:
        case NM_DBLCLK: {
            // The cell clicked becomes the current one.
            const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
            const auto [row, subItem] = CellAt(header.hwndFrom, click.ptAction);
            if (row >= 0) {
                currentColumn_ = FormColumnOf(subItem, false).value_or(kStatusColumn);
                form_->SetCurrentCell(static_cast<std::uint64_t>(row), currentColumn_);
                ::InvalidateRect(header.hwndFrom, nullptr, FALSE);
                ::InvalidateRect(Control(window, kFrozenColumnsId), nullptr, FALSE);
            }
            return 0;
        }
        case LVN_ITEMCHANGED:
            if (list.iItem >= 0 && (list.uNewState & LVIS_FOCUSED) != 0 &&
                (list.uOldState & LVIS_FOCUSED) == 0) {
                form_->SetCurrentCell(static_cast<std::uint64_t>(list.iItem), currentColumn_);
            }
            // The frozen columns show the table's selection.
            ::InvalidateRect(Control(window, kFrozenColumnsId), nullptr, FALSE);
            return 0;
        default:
            return OnCellsNotify(header, false);
    }
}

LRESULT WindowsViewerWindow::OnCellsNotify(NMHDR& header, bool frozen) {
    switch (header.code) {
        case LVN_GETDISPINFOW:
            FillTableCell(reinterpret_cast<NMLVDISPINFOW&>(header), frozen);
            return 0;
        case NM_CUSTOMDRAW:
            return OnTableDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header), frozen);
        case LVN_ODFINDITEMW:
            return -1;  // typing in the table finds nothing
        default:
            return 0;
    }
}

void WindowsViewerWindow::FillTableCell(NMLVDISPINFOW& info, bool frozen) {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0) return;
    const auto row = static_cast<std::uint64_t>(item.iItem);
    if (const std::optional<std::uint32_t> column = FormColumnOf(item.iSubItem, frozen)) {
        cellText_ = Wide(form_->CellText(row, *column));
    } else {
        cellText_ = std::to_wstring(form_->LineOfRow(row));
    }
    HandOver(cellText_, item);
}

LRESULT WindowsViewerWindow::OnTableDraw(NMLVCUSTOMDRAW& draw, bool frozen) {
    switch (draw.nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            return CDRF_NOTIFYITEMDRAW;
        case CDDS_ITEMPREPAINT: {
            // The selection is drawn here, in colours that leave the row's marks readable: the
            // system's own highlight is taken out of the item's state. The frozen columns show
            // the table's selection.
            HWND table = Control(window_, kTableId);
            selectedRow_ =
                ::SendMessageW(table, LVM_GETITEMSTATE, draw.nmcd.dwItemSpec, LVIS_SELECTED) != 0;
            draw.nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            return CDRF_NOTIFYSUBITEMDRAW;
        }
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const auto row = static_cast<std::uint64_t>(draw.nmcd.dwItemSpec);
            const std::optional<std::uint32_t> cell = FormColumnOf(draw.iSubItem, frozen);
            const std::uint32_t column = cell.value_or(kStatusColumn);
            HWND table = Control(window_, kTableId);
            const bool focusedRow = ::SendMessageW(table, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                   LVNI_FOCUSED) == static_cast<LRESULT>(row);
            draw.clrText = ::GetSysColor(COLOR_WINDOWTEXT);
            draw.clrTextBk = ::GetSysColor(COLOR_WINDOW);
            if (selectedRow_ && focusedRow && cell && column == currentColumn_) {
                draw.clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
                draw.clrTextBk = ::GetSysColor(COLOR_HIGHLIGHT);
            } else if (cell && form_->FindingAt(row, column)) {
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

// The panes of the Windows viewer: their arrangement at the window's DPI, the splitters between
// them that the mouse moves, the list of sections and the findings.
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

// Arranges the viewer's panes, turns splitter drags into a new arrangement, and supplies the texts
// of the sections and findings lists from the form. Layout is the centre: it weighs the dragged,
// remembered and measured sizes, clamps them and places the controls. It then keeps the resulting
// rectangles and pixel sizes in members, which SplitterAt, MoveSplitter and RememberSplit read, so
// a Layout must have run before them. MoveSplitter stores its wish and calls Layout itself, while
// FitSections and TakeRememberedSplit only store values for the next one. Cell texts are not kept
// here: they are fetched from the form whenever a list asks.
void WindowsViewerWindow::Layout(int clientWidth, int clientHeight) {
    HWND window = window_;
    HWND status = Control(window, kStatusBarId);
    if (status == nullptr) return;  // the controls are not made yet
    ::SendMessageW(status, WM_SIZE, 0, 0);
    // The status bar sizes itself on WM_SIZE, so its height is read only after that message.
    RECT statusRect{};
    ::GetWindowRect(status, &statusRect);
    const int statusHeight = statusRect.bottom - statusRect.top;
    // The parts are given by their right edges, and -1 reaches to the end of the bar. At 96 DPI a
    // client width of 1000 ends the first part at 780.
    const std::array<int, 2> parts = {std::max(0, clientWidth - Scaled(kProgressPartWidth)), -1};
    ::SendMessageW(status, SB_SETPARTS, parts.size(), reinterpret_cast<LPARAM>(parts.data()));

    // Twelve is the number of place calls below. DeferWindowPos can return another handle, or null
    // on failure, so the result is stored each time; after a null the remaining calls do nothing
    // and EndDeferWindowPos is skipped.
    HDWP places = ::BeginDeferWindowPos(12);
    auto place = [&](int id, int x, int y, int w, int h) {
        if (places != nullptr) {
            places = ::DeferWindowPos(places, Control(window, id), nullptr, x, y, std::max(w, 0),
                                      std::max(h, 0), SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    const int left = Scaled(kBorder);
    const int right = clientWidth - Scaled(kBorder);
    int y = Scaled(kBorder);
    const int row = Scaled(kRowHeight);
    // The search row: the field takes the room the buttons leave.
    const int buttons = Scaled(2 * kFindButtonWidth + kFilterWidth + kWriteReportWidth +
                               kCodePageWidth + 5 * kNear);
    // At 96 DPI the buttons with their gaps take 600, so a client width of 1000 leaves 986 - 56 -
    // 600 = 330 for the field. In a narrow window the field keeps its minimum and the controls
    // after it run past the right edge.
    const int editWidth = std::max(Scaled(kSearchEditMinWidth),
                                   right - left - Scaled(kSearchLabelWidth + kLabelGap) - buttons);
    int x = left;
    place(kSearchLabelId, x, y, Scaled(kSearchLabelWidth), row);
    x += Scaled(kSearchLabelWidth + kLabelGap);
    place(kSearchEditId, x, y, editWidth, row);
    x += editWidth + Scaled(kNear);
    place(kFindNextId, x, y, Scaled(kFindButtonWidth), row);
    x += Scaled(kFindButtonWidth + kNear);
    place(kFindPreviousId, x, y, Scaled(kFindButtonWidth), row);
    x += Scaled(kFindButtonWidth + kNear);
    place(kFilterCheckId, x, y, Scaled(kFilterWidth), row);
    x += Scaled(kFilterWidth + kNear);
    place(kWriteReportId, x, y, Scaled(kWriteReportWidth), row);
    x += Scaled(kWriteReportWidth + kNear);
    // Its height includes the open list.
    place(kCodePageChoiceId, x, y, Scaled(kCodePageWidth),
          row + Scaled(24 * static_cast<int>(kCodePageChoices.size())));
    y += row + Scaled(kNear);

    // Left the sections, right the table above the findings; between them the splitters.
    const int bottom = clientHeight - statusHeight - Scaled(kBorder);
    const int label = Scaled(kLabelHeight + kLabelGap);
    const int gap = Scaled(kNear);
    // The right pane keeps its minimum width too. The outer max keeps this limit from falling
    // below the lower one, which std::clamp requires.
    const int widest = std::max(Scaled(kMinPaneWidth), right - left - gap - Scaled(kMinPaneWidth));
    // A width dragged in this window wins; otherwise the start width comes from the measured
    // columns and the remembered split.
    const int wantedSections =
        chosenSectionsWidth_ ? Scaled(*chosenSectionsWidth_)
                             : StartSectionsWidth(sectionsWidth_, right - left, rememberedSplit_);
    const int sectionsWidth = std::clamp(wantedSections, Scaled(kMinPaneWidth), widest);
    place(kSectionsLabelId, left, y, sectionsWidth, Scaled(kLabelHeight));
    place(kSectionsListId, left, y + label, sectionsWidth, bottom - y - label);
    const int tableLeft = left + sectionsWidth + gap;
    const int paneTop = y + label;
    const int paneHeight = bottom - paneTop;
    // Besides its own minimum, the table needs the gap and the findings' label taken off; the max
    // again keeps the clamp's limits in order.
    const int highest =
        std::max(Scaled(kMinPaneHeight), paneHeight - gap - label - Scaled(kMinPaneHeight));
    int wantedFindings =
        static_cast<int>(paneHeight * chosenFindingsShare_.value_or(kFindingsShare));
    // The remembered split holds the table's share, so the findings get what is left. With a pane
    // height of 400 at 96 DPI and 700 per mille, that is 400 - 280 - 20 - 7 = 93.
    if (!chosenFindingsShare_ && rememberedSplit_) {
        wantedFindings =
            paneHeight - paneHeight * rememberedSplit_->tablePerMille / 1000 - label - gap;
    }
    const int findingsHeight = std::clamp(wantedFindings, Scaled(kMinPaneHeight), highest);
    // The table takes the remainder, so rounding and clamping of the findings never leave a hole.
    // In a very low window this can be negative, which place turns into 0.
    const int tableHeight = paneHeight - findingsHeight - label - gap;
    place(kTableId, tableLeft, paneTop, right - tableLeft, tableHeight);
    const int findingsTop = paneTop + tableHeight + gap;
    place(kFindingsLabelId, tableLeft, findingsTop, right - tableLeft, Scaled(kLabelHeight));
    place(kFindingsListId, tableLeft, findingsTop + label, right - tableLeft, findingsHeight);
    if (places != nullptr) ::EndDeferWindowPos(places);

    // The splitters are no windows of their own, only the gaps between the panes, kept in client
    // coordinates for SplitterAt.
    sectionsSplitter_ = {left + sectionsWidth, paneTop, tableLeft, bottom};
    findingsSplitter_ = {tableLeft, paneTop + tableHeight, right, findingsTop};
    paneLeft_ = left;
    paneBottom_ = bottom;
    paneHeight_ = paneHeight;
    // These are the sizes after clamping, so RememberSplit stores what was on screen and not what
    // was wished for.
    sectionsPixels_ = sectionsWidth;
    panesPixels_ = right - left;
    tablePixels_ = tableHeight;
    rightPanePixels_ = paneHeight;
    // Both calls read the client areas of the lists, so they must follow EndDeferWindowPos, which
    // gives the lists their new sizes.
    FitFindingColumns();
    PlaceFrozenColumns();
}

void WindowsViewerWindow::FitFindingColumns() {
    HWND findings = Control(window_, kFindingsListId);
    if (findings == nullptr) return;
    RECT client{};
    ::GetClientRect(findings, &client);
    std::vector<int> widths;
    for (const int width : kFindingWidths) widths.push_back(Scaled(width));
    // The lower limit for a column: wide enough for this word plus some padding.
    const int least = StringWidth(findings, L"Ungültig") + Scaled(12);
    widths = FitFindingWidths(std::move(widths), static_cast<int>(client.right), least);
    for (std::size_t c = 0; c < widths.size(); ++c) {
        // A column that already has its width is left alone, which spares needless redrawing while
        // a splitter is dragged.
        if (::SendMessageW(findings, LVM_GETCOLUMNWIDTH, c, 0) != widths[c]) {
            ::SendMessageW(findings, LVM_SETCOLUMNWIDTH, c, widths[c]);
        }
    }
}

// Moves nothing by itself: the next Layout uses the split, and only for a splitter that the user
// has not dragged.
void WindowsViewerWindow::TakeRememberedSplit() {
    rememberedSplit_ = form_->RememberedSplit();
}

void WindowsViewerWindow::RememberSplit() {
    // Only a split that the user chose: a viewer closed untouched leaves the last one.
    if (!splitMoved_ || !form_ || panesPixels_ <= 0 || rightPanePixels_ <= 0) return;
    // The product is formed in 64 bits so that it cannot overflow. The result is cut, not rounded:
    // 247 of 986 gives 250.
    const auto perMille = [](int part, int whole) {
        return static_cast<int>(static_cast<long long>(part) * 1000 / whole);
    };
    form_->RememberSplit(
        {perMille(sectionsPixels_, panesPixels_), perMille(tablePixels_, rightPanePixels_)});
    // A further call stores nothing until a splitter moves again.
    splitMoved_ = false;
}

// Takes client coordinates, like the rectangles from Layout. PtInRect leaves out the right and
// bottom edges, so the first pixel of the pane beyond is not part of the splitter.
std::optional<WindowsViewerWindow::Splitter> WindowsViewerWindow::SplitterAt(POINT point) const {
    if (::PtInRect(&sectionsSplitter_, point)) return Splitter::Sections;
    if (::PtInRect(&findingsSplitter_, point)) return Splitter::Findings;
    return std::nullopt;
}

void WindowsViewerWindow::MoveSplitter(POINT point) {
    if (dragging_ == Splitter::Sections) {
        // The splitter's middle follows the mouse; the width is kept at any DPI.
        const int width = point.x - paneLeft_ - Scaled(kNear) / 2;
        // Stored in device-independent pixels, which Layout scales again: 300 pixels at 120 DPI
        // become 240.
        chosenSectionsWidth_ = ::MulDiv(width, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi_));
    } else if (paneHeight_ > 0) {
        // Layout's arithmetic backwards: below the mouse lie half the gap, the label and then the
        // list. With the bottom at 700, the mouse at 500 and 96 DPI, this gives 700 - 500 - 3 - 20
        // = 177.
        const int findingsHeight =
            paneBottom_ - point.y - Scaled(kNear) / 2 - Scaled(kLabelHeight + kLabelGap);
        // Kept as a share, so the findings grow and shrink with the window. It may lie outside the
        // allowed range here; Layout clamps the height.
        chosenFindingsShare_ = static_cast<double>(findingsHeight) / paneHeight_;
    }
    splitMoved_ = true;
    HWND window = window_;
    RECT client{};
    ::GetClientRect(window, &client);
    Layout(client.right, client.bottom);
    // The panes drawn anew at once where they now stand, with the gaps between them.
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void WindowsViewerWindow::FitSections() {
    // Each column as wide as its texts and heading, the list as wide as its columns, as far as
    // the window allows.
    HWND sections = Control(window_, kSectionsListId);
    // Starts with what the list needs besides its columns: both edges and the vertical scroll bar.
    int wanted = 2 * ::GetSystemMetricsForDpi(SM_CXEDGE, dpi_) +
                 ::GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
    for (std::size_t c = 0; c < kSectionHeadings.size(); ++c) {
        ::SendMessageW(sections, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        // LVSCW_AUTOSIZE has measured the item texts alone, so the heading is compared separately,
        // with room for its padding.
        const int width =
            std::max(static_cast<int>(::SendMessageW(sections, LVM_GETCOLUMNWIDTH, c, 0)),
                     StringWidth(sections, Wide(kSectionHeadings[c])) + Scaled(16));
        ::SendMessageW(sections, LVM_SETCOLUMNWIDTH, c, width);
        wanted += width;
    }
    // The list itself keeps its size until the next Layout, where a dragged width still goes
    // first.
    sectionsWidth_ = wanted;
}

void WindowsViewerWindow::FillSectionCell(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 ||
        static_cast<std::uint32_t>(item.iItem) >= form_->SectionCount()) {
        return;
    }
    const std::vector<std::string> texts =
        form_->SectionTexts(static_cast<std::uint32_t>(item.iItem));
    const auto column = static_cast<std::size_t>(item.iSubItem);
    // A column without a text becomes an empty cell instead of a read past the end.
    cellText_ = column < texts.size() ? Wide(texts[column]) : std::wstring();
    HandOver(cellText_, item);
}

LRESULT WindowsViewerWindow::FindSection(const NMLVFINDITEMW& find) const {
    // Typing in the list goes to the next section whose entity number begins with the keys
    // typed, as in a list of items; from the start again after the last.
    if ((find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 || find.lvfi.psz == nullptr)
        return -1;
    const std::string typed = Utf8(find.lvfi.psz);
    const std::uint32_t count = form_->SectionCount();
    if (count == 0 || typed.empty()) return -1;
    // A negative start counts as 0, and one past the last section wraps: with 5 sections, 5
    // becomes 0.
    const auto start = static_cast<std::uint32_t>(std::max(find.iStart, 0)) % count;
    // Visits each section once. From 3 of 5 the order is 3, 4, 0, 1, 2.
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::uint32_t s = (start + n) % count;
        if (form_->SectionTexts(s)[0].starts_with(typed)) return static_cast<LRESULT>(s);
    }
    return -1;
}

void WindowsViewerWindow::FindingsChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    HWND findings = Control(window, kFindingsListId);
    ::SendMessageW(findings, LVM_SETITEMCOUNT,
                   static_cast<WPARAM>(std::min<std::size_t>(form_->FindingCount(), INT_MAX)), 0);
    // The first finding is the one that Enter shows.
    if (form_->FindingCount() > 0) {
        // Focus is set along with the selection because ActivateFinding looks for the focused
        // item.
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(findings, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    }
    ::InvalidateRect(findings, nullptr, TRUE);
    // The marks of the cells shown change, and codes show their meanings: the columns are
    // measured again.
    FitTableColumns();
    // Must follow FitTableColumns, since the frozen columns copy the table's column widths.
    PlaceFrozenColumns();
    ::InvalidateRect(Control(window, kTableId), nullptr, TRUE);
    ::InvalidateRect(Control(window, kFrozenColumnsId), nullptr, TRUE);
}

void WindowsViewerWindow::FillFindingCell(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 ||
        static_cast<std::size_t>(item.iItem) >= form_->FindingCount()) {
        return;
    }
    const FindingEntry entry = form_->Finding(static_cast<std::size_t>(item.iItem));
    switch (item.iSubItem) {
        case 0:
            // A line or column of 0 means that the finding has none, and the cell stays blank.
            cellText_ = entry.line == 0 ? std::wstring() : std::to_wstring(entry.line);
            break;
        case 1:
            cellText_ = entry.column == 0 ? std::wstring() : std::to_wstring(entry.column);
            break;
        case 2:
            cellText_ = Wide(entry.severity);
            break;
        case 3:
            cellText_ = Wide(entry.title);
            break;
        case 4:
            cellText_ = Wide(entry.element);
            break;
        default:
            cellText_ = Wide(entry.found);
            break;
    }
    HandOver(cellText_, item);
}

// Goes by the focused finding, not the selected one, and does nothing if there is none. The
// keyboard then moves to the table, so the user can go on from there.
void WindowsViewerWindow::ActivateFinding() {
    HWND window = window_;
    const LRESULT index = ::SendMessageW(Control(window, kFindingsListId), LVM_GETNEXTITEM,
                                         static_cast<WPARAM>(-1), LVNI_FOCUSED);
    if (index < 0) return;
    form_->GoToFinding(static_cast<std::size_t>(index));
    ::SetFocus(Control(window, kTableId));
}

}  // namespace hofblick

// The viewer window on Windows: its controls, their arrangement at the window's DPI, the form's
// state drawn on them, the cells handed to the list views as they ask, and the user's actions
// handed to the form.
#include "app/window_win32/viewer_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/forms/window_texts.h"
#include "app/window_win32/wide_text.h"
#include "app/window_win32/window_parts.h"
#include "base/text.h"

namespace hofblick {

namespace {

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
void HandOver(const std::wstring& text, LVITEMW& item) {
    if (item.pszText == nullptr || item.cchTextMax <= 0) return;
    const std::size_t room = static_cast<std::size_t>(item.cchTextMax) - 1;
    const std::size_t count = std::min(room, text.size());
    std::copy_n(text.data(), count, item.pszText);
    item.pszText[count] = L'\0';
}

void InsertColumn(HWND list, int index, const std::wstring& heading, int width, bool right) {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = right ? LVCFMT_RIGHT : LVCFMT_LEFT;
    column.cx = width;
    std::wstring text = heading;
    column.pszText = text.data();
    ::SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&column));
}

int ColumnCount(HWND list) {
    HWND header = reinterpret_cast<HWND>(::SendMessageW(list, LVM_GETHEADER, 0, 0));
    return header == nullptr ? 0 : static_cast<int>(::SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

int StringWidth(HWND list, const std::wstring& text) {
    return static_cast<int>(
        ::SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

// The heading of a table column on one line: "900032 Prüfdatum".
std::wstring OneLine(const std::string& text) {
    std::wstring wide = Wide(text);
    std::replace(wide.begin(), wide.end(), L'\n', L' ');
    return wide;
}

}  // namespace

WindowsViewerWindow::WindowsViewerWindow(
    std::string programFolder, MessageDialogs& dialogs,
    std::function<void(const std::string&)> openConversionWindow)
    : programFolder_(std::move(programFolder)),
      dialogs_(dialogs),
      openConversionWindow_(std::move(openConversionWindow)) {}

WindowsViewerWindow::~WindowsViewerWindow() {
    // The form ends its workers before the window stops taking their tasks.
    form_.reset();
    DestroyWindowNow();
}

bool WindowsViewerWindow::Create(HINSTANCE instance, int show) {
    constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
    constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
    if (!MakeWindow(instance, L"HofblickViewerWindow", kStyle, kExStyle)) return false;
    HWND window = window_;

    form_ = std::make_unique<ViewerForm>(programFolder_, static_cast<ViewerView&>(*this), dialogs_);
    CreateControls();
    ApplyDpi(::GetDpiForWindow(window));

    // Centred on the work area of its monitor, as large as it allows up to the start size.
    PlaceCentred(Scaled(kViewerLook.startWidth), Scaled(kViewerLook.startHeight));

    StateChanged();
    ::ShowWindow(window, show);
    ::UpdateWindow(window);
    ::SetFocus(Control(window, kTableId));
    return true;
}

void WindowsViewerWindow::Open(const std::string& fileName) {
    if (form_) form_->Open(fileName);
}

void WindowsViewerWindow::SetDictionaryFile(const std::string& fileName) {
    if (form_) form_->SetDictionaryFile(fileName);
}

void WindowsViewerWindow::CreateControls() {
    HWND window = window_;
    // Created in the order of the tab stops; a label stands before the control that its access
    // key reaches.
    MakeControl(L"STATIC", Wide(kSearchLabel), SS_CENTERIMAGE, kSearchLabelId);
    HWND search = MakeControl(L"EDIT", L"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kSearchEditId,
                              WS_EX_CLIENTEDGE);
    ::SendMessageW(search, EM_SETCUEBANNER, TRUE,
                   reinterpret_cast<LPARAM>(Wide(kSearchHint).c_str()));
    MakeControl(L"BUTTON", Wide(kFindNextText), BS_PUSHBUTTON | WS_TABSTOP, kFindNextId);
    MakeControl(L"BUTTON", Wide(kFindPreviousText), BS_PUSHBUTTON | WS_TABSTOP, kFindPreviousId);
    MakeControl(L"BUTTON", Wide(kFilterText), BS_AUTOCHECKBOX | WS_TABSTOP, kFilterCheckId);
    MakeControl(L"BUTTON", Wide(kWriteReportText), BS_PUSHBUTTON | WS_TABSTOP, kWriteReportId);
    // The code page in which the file is read.
    HWND codePages = MakeControl(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                                 kCodePageChoiceId);
    for (const CodePageChoice& choice : kCodePageChoices) {
        ::SendMessageW(codePages, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(Wide(choice.text).c_str()));
    }

    constexpr DWORD kListStyle = WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SHOWSELALWAYS;
    constexpr DWORD kListExStyle =
        LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_GRIDLINES;
    MakeControl(L"STATIC", Wide(kSectionsCaption), 0, kSectionsLabelId);
    // The list of sections asks for the texts it shows, like the table: a file may have
    // millions of sections, and an item with four texts each would cost kilobytes per section.
    HWND sections = MakeControl(WC_LISTVIEWW, L"",
                                kListStyle | LVS_SINGLESEL | LVS_OWNERDATA | LVS_NOSORTHEADER,
                                kSectionsListId, WS_EX_CLIENTEDGE);
    HWND table = MakeControl(WC_LISTVIEWW, L"", kListStyle | LVS_OWNERDATA | LVS_NOSORTHEADER,
                             kTableId, WS_EX_CLIENTEDGE);
    MakeControl(L"STATIC", Wide(kFindingsCaption), 0, kFindingsLabelId);
    HWND findings = MakeControl(WC_LISTVIEWW, L"",
                                kListStyle | LVS_SINGLESEL | LVS_OWNERDATA | LVS_NOSORTHEADER,
                                kFindingsListId, WS_EX_CLIENTEDGE);
    for (HWND list : {sections, table, findings}) {
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, kListExStyle, kListExStyle);
    }
    MakeControl(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, kStatusBarId);

    for (std::size_t i = 0; i < kSectionHeadings.size(); ++i) {
        InsertColumn(sections, static_cast<int>(i), Wide(kSectionHeadings[i]), 80, i == 3);
    }
    for (std::size_t i = 0; i < kFindingHeadings.size(); ++i) {
        InsertColumn(findings, static_cast<int>(i), Wide(kFindingHeadings[i]), kFindingWidths[i],
                     i < 2);
    }

    // The hints of the search field's buttons.
    const std::array<std::pair<int, std::string_view>, 4> hints = {{
        {kSearchEditId, kSearchHint},
        {kFindNextId, kFindNextHint},
        {kFindPreviousId, kFindPreviousHint},
        {kWriteReportId, kWriteReportHint},
    }};
    AddHints(window, instance_, hints);
}

void WindowsViewerWindow::ApplyDpi(UINT dpi) {
    HWND window = window_;
    ApplyLook(dpi);
    HWND findings = Control(window, kFindingsListId);
    for (std::size_t i = 0; i < kFindingWidths.size(); ++i) {
        ::SendMessageW(findings, LVM_SETCOLUMNWIDTH, i, Scaled(kFindingWidths[i]));
    }
    RECT client{};
    ::GetClientRect(window, &client);
    Layout(client.right, client.bottom);
}

void WindowsViewerWindow::Layout(int clientWidth, int clientHeight) {
    HWND window = window_;
    HWND status = Control(window, kStatusBarId);
    if (status == nullptr) return;  // the controls are not made yet
    ::SendMessageW(status, WM_SIZE, 0, 0);
    RECT statusRect{};
    ::GetWindowRect(status, &statusRect);
    const int statusHeight = statusRect.bottom - statusRect.top;
    const std::array<int, 2> parts = {std::max(0, clientWidth - Scaled(kProgressPartWidth)), -1};
    ::SendMessageW(status, SB_SETPARTS, parts.size(), reinterpret_cast<LPARAM>(parts.data()));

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
    const int widest = std::max(Scaled(kMinPaneWidth), right - left - gap - Scaled(kMinPaneWidth));
    const int sectionsWidth =
        std::clamp(chosenSectionsWidth_
                       ? Scaled(*chosenSectionsWidth_)
                       : std::min(sectionsWidth_,
                                  static_cast<int>((right - left) * kViewerLook.mostSectionsShare)),
                   Scaled(kMinPaneWidth), widest);
    place(kSectionsLabelId, left, y, sectionsWidth, Scaled(kLabelHeight));
    place(kSectionsListId, left, y + label, sectionsWidth, bottom - y - label);
    const int tableLeft = left + sectionsWidth + gap;
    const int paneTop = y + label;
    const int paneHeight = bottom - paneTop;
    const int highest =
        std::max(Scaled(kMinPaneHeight), paneHeight - gap - label - Scaled(kMinPaneHeight));
    const int findingsHeight =
        std::clamp(static_cast<int>(paneHeight * chosenFindingsShare_.value_or(kFindingsShare)),
                   Scaled(kMinPaneHeight), highest);
    const int tableHeight = paneHeight - findingsHeight - label - gap;
    place(kTableId, tableLeft, paneTop, right - tableLeft, tableHeight);
    const int findingsTop = paneTop + tableHeight + gap;
    place(kFindingsLabelId, tableLeft, findingsTop, right - tableLeft, Scaled(kLabelHeight));
    place(kFindingsListId, tableLeft, findingsTop + label, right - tableLeft, findingsHeight);
    if (places != nullptr) ::EndDeferWindowPos(places);

    sectionsSplitter_ = {left + sectionsWidth, paneTop, tableLeft, bottom};
    findingsSplitter_ = {tableLeft, paneTop + tableHeight, right, findingsTop};
    paneLeft_ = left;
    paneBottom_ = bottom;
    paneHeight_ = paneHeight;
}

std::optional<WindowsViewerWindow::Splitter> WindowsViewerWindow::SplitterAt(POINT point) const {
    if (::PtInRect(&sectionsSplitter_, point)) return Splitter::Sections;
    if (::PtInRect(&findingsSplitter_, point)) return Splitter::Findings;
    return std::nullopt;
}

void WindowsViewerWindow::MoveSplitter(POINT point) {
    if (dragging_ == Splitter::Sections) {
        // The splitter's middle follows the mouse; the width is kept at any DPI.
        const int width = point.x - paneLeft_ - Scaled(kNear) / 2;
        chosenSectionsWidth_ = ::MulDiv(width, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi_));
    } else if (paneHeight_ > 0) {
        const int findingsHeight =
            paneBottom_ - point.y - Scaled(kNear) / 2 - Scaled(kLabelHeight + kLabelGap);
        chosenFindingsShare_ = static_cast<double>(findingsHeight) / paneHeight_;
    }
    HWND window = window_;
    RECT client{};
    ::GetClientRect(window, &client);
    Layout(client.right, client.bottom);
    // The panes drawn anew at once where they now stand, with the gaps between them.
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void WindowsViewerWindow::StateChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    const ViewerForm& form = *form_;
    showingState_ = true;
    SetTextIfOther(window, Wide(form.Title()));
    ::SendMessageW(Control(window, kStatusBarId), SB_SETTEXTW, 0,
                   reinterpret_cast<LPARAM>(Wide(form.StatusLine()).c_str()));
    OnProgressTick();
    FollowProgress(form.Loading() || form.Searching(),
                   static_cast<UINT>(kViewerLook.progressTickMs));
    const bool hasFile = form.Model() != nullptr;
    for (int id : {kFindNextId, kFindPreviousId, kFilterCheckId}) {
        Enable(Control(window, id), hasFile);
    }
    Enable(Control(window, kWriteReportId), !form.FileName().empty());
    ::SendMessageW(Control(window, kFilterCheckId), BM_SETCHECK,
                   form.FilterOn() ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageW(Control(window, kCodePageChoiceId), CB_SETCURSEL,
                   static_cast<WPARAM>(CodePageChoiceIndex(form.CodePage())), 0);
    if (const auto section = form.CurrentSection()) {
        HWND sections = Control(window, kSectionsListId);
        const int item = static_cast<int>(*section);
        if (::SendMessageW(sections, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) !=
            item) {
            LVITEMW state{};
            state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            ::SendMessageW(sections, LVM_SETITEMSTATE, static_cast<WPARAM>(item),
                           reinterpret_cast<LPARAM>(&state));
            ::SendMessageW(sections, LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
        }
    }
    showingState_ = false;
}

void WindowsViewerWindow::OnDestroy() {
    headerTips_ = nullptr;  // destroyed with the window that owns it
}

void WindowsViewerWindow::OnProgressTick() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    ::SendMessageW(Control(window, kStatusBarId), SB_SETTEXTW, 1,
                   reinterpret_cast<LPARAM>(Wide(form_->ProgressText()).c_str()));
}

void WindowsViewerWindow::DocumentChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    showingState_ = true;
    HWND sections = Control(window, kSectionsListId);
    ::SendMessageW(sections, WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(sections, LVM_SETITEMCOUNT, 0, 0);
    ::SendMessageW(sections, LVM_SETITEMCOUNT,
                   static_cast<WPARAM>(std::min<std::uint32_t>(form_->SectionCount(), INT_MAX)),
                   LVSICF_NOSCROLL);
    FitSections();
    ::SendMessageW(sections, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(sections, nullptr, TRUE);
    ::SendMessageW(Control(window, kFindingsListId), LVM_SETITEMCOUNT, 0, 0);
    showingState_ = false;
    RECT client{};
    ::GetClientRect(window, &client);
    Layout(client.right, client.bottom);
    RowsChanged();
    StateChanged();
}

void WindowsViewerWindow::FitSections() {
    // Each column as wide as its texts and heading, the list as wide as its columns, as far as
    // the window allows.
    HWND sections = Control(window_, kSectionsListId);
    int wanted = 2 * ::GetSystemMetricsForDpi(SM_CXEDGE, dpi_) +
                 ::GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
    for (std::size_t c = 0; c < kSectionHeadings.size(); ++c) {
        ::SendMessageW(sections, LVM_SETCOLUMNWIDTH, c, LVSCW_AUTOSIZE);
        const int width =
            std::max(static_cast<int>(::SendMessageW(sections, LVM_GETCOLUMNWIDTH, c, 0)),
                     StringWidth(sections, Wide(kSectionHeadings[c])) + Scaled(16));
        ::SendMessageW(sections, LVM_SETCOLUMNWIDTH, c, width);
        wanted += width;
    }
    sectionsWidth_ = wanted;
}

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

void WindowsViewerWindow::FindingsChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    HWND findings = Control(window, kFindingsListId);
    ::SendMessageW(findings, LVM_SETITEMCOUNT,
                   static_cast<WPARAM>(std::min<std::size_t>(form_->FindingCount(), INT_MAX)), 0);
    // The first finding is the one that Enter shows.
    if (form_->FindingCount() > 0) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageW(findings, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    }
    ::InvalidateRect(findings, nullptr, TRUE);
    // The marks of the cells shown change.
    ::InvalidateRect(Control(window, kTableId), nullptr, TRUE);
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

void WindowsViewerWindow::PostToUiThread(std::function<void()> task) {
    // Run only while the form is there: the window outlives it while it is destroyed.
    PostTask([this, task = std::move(task)] {
        if (form_) task();
    });
}

void WindowsViewerWindow::OpenConversionWindow(const std::string& adisFile) {
    if (openConversionWindow_) openConversionWindow_(adisFile);
}

void WindowsViewerWindow::CloseWindow() {
    if (window_ != nullptr) ::PostMessageW(window_, WM_CLOSE, 0, 0);
}

bool WindowsViewerWindow::PreTranslate(MSG& message) {
    if (!Owns(message) || !form_) return false;
    HWND window = window_;
    if (message.message == WM_KEYDOWN) {
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        if (message.wParam == VK_F3) {
            if (shift) {
                form_->FindPrevious();
            } else {
                form_->FindNext();
            }
            return true;
        }
        if (control && message.wParam == 'W') {
            CloseWindow();
            return true;
        }
        if (control && message.wParam == 'F') {
            HWND search = Control(window, kSearchEditId);
            ::SetFocus(search);
            ::SendMessageW(search, EM_SETSEL, 0, -1);
            return true;
        }
        if (control && message.wParam == 'C' && message.hwnd == Control(window, kTableId)) {
            CopySelection();
            return true;
        }
    }
    return ::IsDialogMessageW(window, &message) != FALSE;
}

LRESULT WindowsViewerWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case WM_SIZE:
            if (wParam != SIZE_MINIMIZED) Layout(LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_GETMINMAXINFO: {
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize.x = Scaled(kMinWidth);
            limits->ptMinTrackSize.y = Scaled(kMinHeight);
            return 0;
        }
        case WM_SETCURSOR: {
            // Over a splitter the cursor shows the way it moves.
            POINT point{};
            ::GetCursorPos(&point);
            ::ScreenToClient(window, &point);
            const std::optional<Splitter> splitter = SplitterAt(point);
            if (reinterpret_cast<HWND>(wParam) != window || LOWORD(lParam) != HTCLIENT ||
                !splitter) {
                break;
            }
            ::SetCursor(
                ::LoadCursorW(nullptr, *splitter == Splitter::Sections ? IDC_SIZEWE : IDC_SIZENS));
            return TRUE;
        }
        case WM_LBUTTONDOWN:
            if (const auto splitter = SplitterAt({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
                dragging_ = *splitter;
                ::SetCapture(window);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (dragging_) MoveSplitter({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) ::ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            dragging_.reset();
            return 0;
        case WM_DPICHANGED: {
            const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
            // Another monitor: the font, the icons, the columns and the layout at its DPI, in the
            // place that the system suggests.
            ApplyDpi(HIWORD(wParam));
            FitSections();
            ::SetWindowPos(window, nullptr, suggested.left, suggested.top,
                           suggested.right - suggested.left, suggested.bottom - suggested.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            RowsChanged();
            return 0;
        }
        case WM_NEXTDLGCTL: {
            // The dialog manager's move of the focus (an access key of a label, whose control is
            // the next tab stop), which only a dialog's own procedure would make.
            HWND target = MoveFocus(wParam, lParam);
            if (target == Control(window, kSearchEditId)) {
                ::SendMessageW(target, EM_SETSEL, 0, -1);
            }
            return 0;
        }
        case WM_CLOSE:
            ::DestroyWindow(window);
            return 0;
        default:
            break;
    }
    return TopWindow::OnMessage(message, wParam, lParam);
}

void WindowsViewerWindow::OnCommand(int id, int code) {
    if (!form_) return;
    HWND window = window_;
    switch (id) {
        case kSearchEditId:
            if (code == EN_CHANGE && !showingState_) {
                form_->SetSearchText(Utf8(TextOf(Control(window, kSearchEditId))));
            }
            break;
        case IDOK:
            // Enter: on a finding its cell, elsewhere the next hit.
            if (::GetFocus() == Control(window, kFindingsListId)) {
                ActivateFinding();
            } else if (::GetFocus() != Control(window, kSectionsListId)) {
                form_->FindNext();
            }
            break;
        case kFindNextId:
            form_->FindNext();
            break;
        case kFindPreviousId:
            form_->FindPrevious();
            break;
        case kFilterCheckId:
            if (code == BN_CLICKED && !showingState_) {
                form_->SetFilter(::SendMessageW(Control(window, id), BM_GETCHECK, 0, 0) ==
                                 BST_CHECKED);
            }
            break;
        case kWriteReportId:
            form_->WriteReport();
            break;
        case kCodePageChoiceId:
            if (code == CBN_SELCHANGE && !showingState_) {
                const LRESULT index = ::SendMessageW(Control(window, id), CB_GETCURSEL, 0, 0);
                if (index >= 0 && static_cast<std::size_t>(index) < kCodePageChoices.size()) {
                    form_->SetCodePage(kCodePageChoices[static_cast<std::size_t>(index)].codePage);
                }
            }
            break;
        case IDCANCEL:
            // Escape stops a running search; with none running it closes the viewer.
            form_->Escape();
            break;
        default:
            break;
    }
}

LRESULT WindowsViewerWindow::OnNotify(NMHDR& header) {
    if (!form_) return 0;
    HWND window = window_;
    const auto id = static_cast<int>(header.idFrom);
    if (id == kTableId) {
        auto& list = reinterpret_cast<NMLISTVIEW&>(header);
        switch (header.code) {
            case LVN_GETDISPINFOW:
                FillTableCell(reinterpret_cast<NMLVDISPINFOW&>(header));
                return 0;
            case NM_CUSTOMDRAW:
                return OnTableDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
            case LVN_ODFINDITEMW:
                return -1;  // typing in the table finds nothing
            case NM_CLICK:
            case NM_DBLCLK: {
                // The cell clicked becomes the current one.
                auto& click = reinterpret_cast<NMITEMACTIVATE&>(header);
                LVHITTESTINFO hit{};
                hit.pt = click.ptAction;
                if (::SendMessageW(header.hwndFrom, LVM_SUBITEMHITTEST, 0,
                                   reinterpret_cast<LPARAM>(&hit)) >= 0 &&
                    hit.iItem >= 0) {
                    currentColumn_ = hit.iSubItem > 0 ? static_cast<std::uint32_t>(hit.iSubItem - 1)
                                                      : kStatusColumn;
                    form_->SetCurrentCell(static_cast<std::uint64_t>(hit.iItem), currentColumn_);
                    ::InvalidateRect(header.hwndFrom, nullptr, FALSE);
                }
                return 0;
            }
            case LVN_ITEMCHANGED:
                if (list.iItem >= 0 && (list.uNewState & LVIS_FOCUSED) != 0 &&
                    (list.uOldState & LVIS_FOCUSED) == 0) {
                    form_->SetCurrentCell(static_cast<std::uint64_t>(list.iItem), currentColumn_);
                }
                return 0;
            default:
                return 0;
        }
    }
    // A heading of the table made wider or narrower (the list view passes its header's
    // notifications on): the hints follow.
    if (header.code == HDN_ITEMCHANGEDW &&
        ::GetParent(header.hwndFrom) == Control(window, kTableId)) {
        PlaceHeaderTips();
        return 0;
    }
    if (id == kSectionsListId) {
        switch (header.code) {
            case LVN_GETDISPINFOW:
                FillSectionCell(reinterpret_cast<NMLVDISPINFOW&>(header));
                return 0;
            case LVN_ODFINDITEMW:
                return FindSection(reinterpret_cast<const NMLVFINDITEMW&>(header));
            case LVN_ITEMCHANGED: {
                const auto& list = reinterpret_cast<const NMLISTVIEW&>(header);
                if (!showingState_ && list.iItem >= 0 && (list.uNewState & LVIS_SELECTED) != 0 &&
                    (list.uOldState & LVIS_SELECTED) == 0) {
                    form_->SelectSection(static_cast<std::uint32_t>(list.iItem));
                }
                return 0;
            }
            default:
                return 0;
        }
    }
    if (id == kFindingsListId) {
        switch (header.code) {
            case LVN_GETDISPINFOW:
                FillFindingCell(reinterpret_cast<NMLVDISPINFOW&>(header));
                return 0;
            case LVN_ODFINDITEMW:
                return -1;
            case LVN_ITEMACTIVATE:
                ActivateFinding();
                return 0;
            default:
                return 0;
        }
    }
    return 0;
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

void WindowsViewerWindow::FillSectionCell(NMLVDISPINFOW& info) {
    LVITEMW& item = info.item;
    if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 ||
        static_cast<std::uint32_t>(item.iItem) >= form_->SectionCount()) {
        return;
    }
    const std::vector<std::string> texts =
        form_->SectionTexts(static_cast<std::uint32_t>(item.iItem));
    const auto column = static_cast<std::size_t>(item.iSubItem);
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
    const auto start = static_cast<std::uint32_t>(std::max(find.iStart, 0)) % count;
    for (std::uint32_t n = 0; n < count; ++n) {
        const std::uint32_t s = (start + n) % count;
        if (form_->SectionTexts(s)[0].starts_with(typed)) return static_cast<LRESULT>(s);
    }
    return -1;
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

void WindowsViewerWindow::ActivateFinding() {
    HWND window = window_;
    const LRESULT index = ::SendMessageW(Control(window, kFindingsListId), LVM_GETNEXTITEM,
                                         static_cast<WPARAM>(-1), LVNI_FOCUSED);
    if (index < 0) return;
    form_->GoToFinding(static_cast<std::size_t>(index));
    ::SetFocus(Control(window, kTableId));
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

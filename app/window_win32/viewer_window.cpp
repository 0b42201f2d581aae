// The viewer window on Windows: its controls, the form's state drawn on them, the keys, and the
// user's actions handed to the form; the panes and the table are in viewer_window_panes.cpp and
// viewer_window_table.cpp.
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

// Only stores what it is given. The window and the form come into being in Create; until then
// form_ is null, and Open and SetDictionaryFile do nothing.
WindowsViewerWindow::WindowsViewerWindow(
    std::string programFolder, MessageDialogs& dialogs, DocumentOpener& opener,
    SettingsStore* settings, std::function<void(const std::string&)> openConversionWindow)
    : programFolder_(std::move(programFolder)),
      dialogs_(dialogs),
      opener_(opener),
      settings_(settings),
      openConversionWindow_(std::move(openConversionWindow)) {}

WindowsViewerWindow::~WindowsViewerWindow() {
    // The form ends its workers before the window stops taking their tasks.
    form_.reset();
    // Destroyed here and not left to the base class, because a virtual call made during
    // destruction reaches this class's overrides only until this destructor ends. OnCommand and
    // OnNotify find form_ null by now and return at once.
    DestroyWindowNow();
}

// The order matters: the form needs the window as its view, the layout needs the controls and the
// remembered split, and StateChanged needs both form and controls. On failure no form is made, so
// the object stays inert.
bool WindowsViewerWindow::Create(HINSTANCE instance, int show) {
    constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
    constexpr DWORD kExStyle = WS_EX_CONTROLPARENT;
    if (!MakeWindow(instance, L"HofblickViewerWindow", kStyle, kExStyle)) return false;
    HWND window = window_;

    // The cast has to stand here: ViewerView is a private base, so the conversion is allowed
    // inside this class but not inside make_unique.
    form_ = std::make_unique<ViewerForm>(programFolder_, static_cast<ViewerView&>(*this), dialogs_,
                                         &opener_, settings_);
    CreateControls();
    // Taken before ApplyDpi, which ends in Layout, so that the first layout already has the
    // remembered split.
    TakeRememberedSplit();
    ApplyDpi(::GetDpiForWindow(window));

    // Centred on the work area of its monitor, as large as it allows up to the start size.
    PlaceCentred(Scaled(kViewerLook.startWidth), Scaled(kViewerLook.startHeight));

    // Fills in the title, the status bar and the buttons' states before the window shows; with no
    // file yet the search buttons and the filter are disabled.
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
    // Added in the order of kCodePageChoices and not sorted by the box, so that an entry's index
    // is its index in that table. StateChanged and OnCommand both rely on this.
    for (const CodePageChoice& choice : kCodePageChoices) {
        ::SendMessageW(codePages, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(Wide(choice.text).c_str()));
    }

    // LVS_SHOWSELALWAYS keeps a selection visible while the focus is elsewhere, as in the search
    // field. LVS_SINGLESEL is not part of the shared style, since the table lets several rows be
    // selected for Ctrl+C.
    constexpr DWORD kListStyle = WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SHOWSELALWAYS;
    constexpr DWORD kListExStyle =
        LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP | LVS_EX_GRIDLINES;
    MakeControl(L"STATIC", Wide(kSectionsCaption), 0, kSectionsLabelId);
    // The list of sections asks for the texts it shows, like the table: a file may have
    // millions of sections, and an item with four texts each would cost kilobytes per section.
    HWND sections = MakeControl(WC_LISTVIEWW, L"",
                                kListStyle | LVS_SINGLESEL | LVS_OWNERDATA | LVS_NOSORTHEADER,
                                kSectionsListId, WS_EX_CLIENTEDGE);
    // The table leaves the frozen columns over its left edge to them.
    HWND table = MakeControl(WC_LISTVIEWW, L"",
                             kListStyle | LVS_OWNERDATA | LVS_NOSORTHEADER | WS_CLIPSIBLINGS,
                             kTableId, WS_EX_CLIENTEDGE);
    MakeControl(L"STATIC", Wide(kFindingsCaption), 0, kFindingsLabelId);
    HWND findings = MakeControl(WC_LISTVIEWW, L"",
                                kListStyle | LVS_SINGLESEL | LVS_OWNERDATA | LVS_NOSORTHEADER,
                                kFindingsListId, WS_EX_CLIENTEDGE);
    // The frozen columns: no tab stop, above the table (the next in the order of the windows).
    HWND frozen = MakeControl(WC_LISTVIEWW, L"",
                              LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDATA | LVS_NOSORTHEADER,
                              kFrozenColumnsId);
    ::SetWindowPos(frozen, sections, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Hidden from the start, as there are no columns to freeze without a file.
    Show(frozen, false);
    // The styles are passed as the mask too, so only these bits change and the list's other
    // extended styles stay.
    for (HWND list : {sections, table, frozen, findings}) {
        ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, kListExStyle, kListExStyle);
    }
    // One static procedure serves both lists: the subclass id tells it which list it is called
    // for, and the reference data leads back to this object, which must therefore outlive the
    // controls.
    for (const auto& [list, id] :
         {std::pair{table, kTableId}, std::pair{frozen, kFrozenColumnsId}}) {
        ::SetWindowSubclass(list, &WindowsViewerWindow::TableProcedure, static_cast<UINT_PTR>(id),
                            reinterpret_cast<DWORD_PTR>(this));
    }
    MakeControl(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, kStatusBarId);

    // The 80 is only a starting width; DocumentChanged has FitSections fit the columns to their
    // texts.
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
    MakeCellTips();
}

// Run by Create and again whenever the window's DPI changes. ApplyLook comes first, because Scaled
// and Layout work with the DPI that it sets.
void WindowsViewerWindow::ApplyDpi(UINT dpi) {
    HWND window = window_;
    ApplyLook(dpi);
    // The tooltip control takes its width in pixels, so it has to be told again at each DPI.
    // Setting a maximum width is also what lets a tip break into several lines.
    if (cellTips_ != nullptr)
        ::SendMessageW(cellTips_, TTM_SETMAXTIPWIDTH, 0, Scaled(kCellTipWidth));
    // Laid out explicitly, since a change of DPI need not change the client size and so need not
    // bring a WM_SIZE.
    RECT client{};
    ::GetClientRect(window, &client);
    Layout(client.right, client.bottom);
}

// Draws the form's whole state anew, so it can be called after any change and as often as needed.
// It does nothing before Create has made the form or once the form is gone.
void WindowsViewerWindow::StateChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    const ViewerForm& form = *form_;
    // Selecting a section below makes the list send LVN_ITEMCHANGED during the call; without this
    // flag OnNotify would take it for the user's choice and call SelectSection. Any return added
    // before the flag is cleared would leave the window deaf to input.
    showingState_ = true;
    SetTextIfOther(window, Wide(form.Title()));
    ::SendMessageW(Control(window, kStatusBarId), SB_SETTEXTW, 0,
                   reinterpret_cast<LPARAM>(Wide(form.StatusLine()).c_str()));
    // Called directly as well as by the ticks, so that the progress text is also right once
    // loading or searching has ended and the ticks stop.
    OnProgressTick();
    FollowProgress(form.Loading() || form.Searching(),
                   static_cast<UINT>(kViewerLook.progressTickMs));
    const bool hasFile = form.Model() != nullptr;
    for (int id : {kFindNextId, kFindPreviousId, kFilterCheckId}) {
        Enable(Control(window, id), hasFile);
    }
    // Depends on the file's name and not on the model, so a report can be asked for even when the
    // viewer has no model of the file.
    Enable(Control(window, kWriteReportId), !form.FileName().empty());
    ::SendMessageW(Control(window, kFilterCheckId), BM_SETCHECK,
                   form.FilterOn() ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageW(Control(window, kCodePageChoiceId), CB_SETCURSEL,
                   static_cast<WPARAM>(CodePageChoiceIndex(form.CodePage())), 0);
    // With no current section the list keeps the selection it has.
    if (const auto section = form.CurrentSection()) {
        HWND sections = Control(window, kSectionsListId);
        const int item = static_cast<int>(*section);
        // Acts only when another item, or none (-1), is selected. Were the section scrolled into
        // view on every call, the list would jump back while the user scrolls through it. With
        // item 5 selected and section 5 current nothing happens; with section 7 current the
        // selection moves to 7.
        if (::SendMessageW(sections, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) !=
            item) {
            LVITEMW state{};
            // The mask names the bits to change; the item's other state bits are left alone.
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
    // Destroyed with the window that owns them.
    headerTips_ = nullptr;
    // ApplyDpi tests this handle before using it and OnNotify compares senders with it, so it must
    // not keep the value of a destroyed window.
    cellTips_ = nullptr;
}

void WindowsViewerWindow::OnProgressTick() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    ::SendMessageW(Control(window, kStatusBarId), SB_SETTEXTW, 1,
                   reinterpret_cast<LPARAM>(Wide(form_->ProgressText()).c_str()));
}

// Takes over another document: first the number of sections, then the widths and the layout, then
// the rows, and last the state, which can select the current section only once the list has its
// items.
void WindowsViewerWindow::DocumentChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    showingState_ = true;
    // Drawing is off while the count and the columns change, and the list is invalidated
    // afterwards because turning it on again does not repaint by itself. List view items are
    // numbered with int, so the count is capped: 3,000,000,000 sections would show as
    // 2,147,483,647.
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
    // Cleared before the calls below, because the flag does not nest: StateChanged sets and clears
    // it itself.
    showingState_ = false;
    RECT client{};
    ::GetClientRect(window, &client);
    Layout(client.right, client.bottom);
    RowsChanged();
    StateChanged();
}

void WindowsViewerWindow::PostToUiThread(std::function<void()> task) {
    // Run only while the form is there: the window outlives it while it is destroyed.
    PostTask([this, task = std::move(task)] {
        // Tested when the task runs, not when it is posted, so a task still queued when the
        // destructor resets form_ is dropped instead of reaching a form that is gone.
        if (form_) task();
    });
}

void WindowsViewerWindow::OpenConversionWindow(const std::string& adisFile) {
    if (openConversionWindow_) openConversionWindow_(adisFile);
}

void WindowsViewerWindow::CloseWindow() {
    // Posted and not sent: the form itself may be the caller, and the window must not be destroyed
    // before that call has returned. Going through WM_CLOSE also lets the split be remembered.
    if (window_ != nullptr) ::PostMessageW(window_, WM_CLOSE, 0, 0);
}

// Sees a message before it is dispatched; true means that it is dealt with and must not be
// dispatched again. The window's own keys are tested before the dialog keyboard gets the message.
bool WindowsViewerWindow::PreTranslate(MSG& message) {
    if (!Owns(message) || !form_) return false;
    HWND window = window_;
    if (message.message == WM_KEYDOWN) {
        // GetKeyState sets the high bit of its signed result while the key is down, so a negative
        // value means pressed.
        const bool control = ::GetKeyState(VK_CONTROL) < 0;
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        if (message.wParam == VK_F1) {
            form_->OpenHelp();
            return true;
        }
        if (message.wParam == VK_F3) {
            if (shift) {
                form_->FindPrevious();
            } else {
                form_->FindNext();
            }
            return true;
        }
        // The virtual key codes of letters are the capital letters, so 'W' matches whether or not
        // Shift is down.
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
        // Only with the focus in the table; in the search field Ctrl+C goes on to the edit
        // control, which copies its own selected text.
        if (control && message.wParam == 'C' && message.hwnd == Control(window, kTableId)) {
            CopySelection();
            return true;
        }
    }
    // Gives the window the keyboard of a dialog though it is none: Tab and the access keys move
    // the focus, and Enter and Escape arrive in OnCommand as IDOK and IDCANCEL.
    return ::IsDialogMessageW(window, &message) != FALSE;
}

LRESULT WindowsViewerWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case WM_SIZE:
            // A minimized window reports a client area of 0 by 0, for which the panes are not laid
            // out.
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
            // Child controls pass this message up to their parent, so the test below also asks
            // whether the mouse is over the window itself and in its client area. Otherwise the
            // message goes to the base class and the usual cursor shows.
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
                // The capture set next keeps the mouse messages coming when the pointer leaves the
                // window during the drag.
                dragging_ = *splitter;
                ::SetCapture(window);
            }
            return 0;
        case WM_MOUSEMOVE:
            // The macros read signed coordinates, which matters under capture: 10 pixels left of
            // the client area x is -10, where LOWORD would give 65526.
            if (dragging_) MoveSplitter({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return 0;
        case WM_LBUTTONUP:
            // Releasing the capture brings WM_CAPTURECHANGED, which ends the drag. It is ended
            // there alone, so that it also ends when another window takes the capture.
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
            // Measured after ApplyDpi, with the new font. The move to the suggested place then
            // brings a WM_SIZE, and with it a new layout, if the size changes.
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
            // Ctrl+W and the close box both lead here, so the split is stored while the window
            // still exists.
            RememberSplit();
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
            // An edit control sends EN_CHANGE for text set by the program too, so the flag keeps
            // such a change from starting as a search.
            if (code == EN_CHANGE && !showingState_) {
                form_->SetSearchText(Utf8(TextOf(Control(window, kSearchEditId))));
            }
            break;
        case IDOK:
            // Enter: on a finding its cell, elsewhere the next hit.
            if (::GetFocus() == Control(window, kFindingsListId)) {
                ActivateFinding();
            } else if (::GetFocus() != Control(window, kSectionsListId)) {
                // The list of sections is left out, since selecting a section there has already
                // shown it.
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
            // The automatic check box has switched itself before BN_CLICKED arrives, so its check
            // mark is already the new state.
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
                // The box answers -1 when nothing is selected; the test keeps that and any index
                // past the table from being used.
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

// The table and the frozen columns are told by their ids. Tooltips and the lists' headers send ids
// of their own, so those are recognized by the window they come from or by its parent.
LRESULT WindowsViewerWindow::OnNotify(NMHDR& header) {
    if (!form_) return 0;
    HWND window = window_;
    const auto id = static_cast<int>(header.idFrom);
    if (id == kTableId) return OnTableNotify(header);
    if (id == kFrozenColumnsId) return OnCellsNotify(header, true);
    if (header.hwndFrom == cellTips_ && header.code == TTN_GETDISPINFOW) {
        FillCellTip(reinterpret_cast<NMTTDISPINFOW&>(header));
        return 0;
    }
    // A heading of the table made wider or narrower (the list view passes its header's
    // notifications on): the hints follow.
    if (header.code == HDN_ITEMCHANGEDW &&
        ::GetParent(header.hwndFrom) == Control(window, kTableId)) {
        PlaceHeaderTips();
        PlaceFrozenColumns();
        return 0;
    }
    // A frozen column made wider or narrower: the table's column follows, and the frozen
    // columns with it.
    if (header.code == HDN_ITEMCHANGEDW &&
        ::GetParent(header.hwndFrom) == Control(window, kFrozenColumnsId)) {
        const auto& change = reinterpret_cast<const NMHEADERW&>(header);
        const std::optional<std::uint32_t> column = FormColumnOf(change.iItem, true);
        HWND frozen = Control(window, kFrozenColumnsId);
        const auto width = ::SendMessageW(frozen, LVM_GETCOLUMNWIDTH, change.iItem, 0);
        // The table's first column is the line in the file, so the form's columns stand one
        // further right: form column 4 is table column 5. The line itself has no form column and
        // gives 0.
        const int tableColumn = column ? static_cast<int>(*column) + 1 : 0;
        HWND table = Control(window, kTableId);
        // Setting the width brings the table's own HDN_ITEMCHANGED, which places the frozen
        // columns again. The comparison ends this exchange: with 120 against 90 the table is set
        // to 120, and a further notification finds both equal.
        if (::SendMessageW(table, LVM_GETCOLUMNWIDTH, tableColumn, 0) != width) {
            ::SendMessageW(table, LVM_SETCOLUMNWIDTH, tableColumn, width);
        }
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
                // Lets through only an item that becomes selected. Moving from section 3 to 5 also
                // reports that 3 lost its selection, and a mere change of focus is reported too.
                // An index of -1 stands for all items at once.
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
                // Typing in the findings finds nothing.
                return -1;
            case LVN_ITEMACTIVATE:
                // Reached by a double click. Enter usually comes as IDOK instead, because
                // PreTranslate gives the key to the dialog keyboard first; both ways end in the
                // same method.
                ActivateFinding();
                return 0;
            default:
                return 0;
        }
    }
    return 0;
}

}  // namespace hofblick

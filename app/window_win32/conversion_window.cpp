// The conversion window on Windows: its controls, their arrangement at the window's DPI, the
// form's state drawn on them, and the user's actions handed to the form.
#include "app/window_win32/conversion_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/forms/help_page.h"
#include "app/forms/window_texts.h"
#include "app/window_win32/conversion_window_ids.h"
#include "app/window_win32/wide_text.h"
#include "app/window_win32/window_parts.h"
#include "platform/file_names.h"

namespace hofblick {

namespace {

// Milliseconds between two looks at the run's progress, so the bar and its text are renewed at
// most 20 times a second, however fast the conversion reports.
constexpr UINT kProgressTickMs = 50;
// Distances in device-independent pixels (96 per inch): 11 around the window and between groups
// of controls, 7 between related controls, 4 between a label and its field. The content is at
// least 300 wide, room for the longest check-box text; the buttons are 101 × 29.
constexpr int kBorder = 11;
constexpr int kApart = 11;
constexpr int kNear = 7;
constexpr int kLabelGap = 4;
// With the border on both sides this gives the narrowest client area, 300 + 2 × 11 = 322 at 96
// DPI. Create, ApplyDpi and WM_GETMINMAXINFO all use that sum and have to agree on it.
constexpr int kContentWidth = 300;
constexpr int kLabelHeight = 16;
constexpr int kEditHeight = 23;
constexpr int kBrowseWidth = 27;
constexpr int kCheckHeight = 19;
// From one radio button's top to the next. It has to stay at least kCheckHeight (19), else
// neighbouring choices overlap; 21 leaves 2 between them.
constexpr int kRadioStep = 21;
constexpr int kGroupTop = 20;    // from the group box's top to its first radio button
constexpr int kGroupBottom = 8;  // below its last radio button
constexpr int kButtonWidth = 101;
constexpr int kButtonHeight = 29;
constexpr int kProgressHeight = 20;

}  // namespace

// Only stores what it is given. The window, its controls and the form come into being in Create,
// so until then window-dependent methods such as StateChanged have nothing to work on.
WindowsConversionWindow::WindowsConversionWindow(std::string programFolder,
                                                 std::vector<std::string> arguments,
                                                 MessageDialogs& dialogs, DocumentOpener& opener,
                                                 SettingsStore* settings)
    : programFolder_(std::move(programFolder)),
      arguments_(std::move(arguments)),
      dialogs_(dialogs),
      opener_(opener),
      settings_(settings) {}

// The order matters twice: the form goes while the window still exists, and reset() empties form_
// before it destroys the form, so a StateChanged arriving from the ending form returns at once.
WindowsConversionWindow::~WindowsConversionWindow() {
    // The form ends its worker before the window stops taking its tasks.
    form_.reset();
    // Messages sent while the window goes down find form_ null, which OnCommand, OnNotify,
    // OnProgressTick and the WM_CLOSE case all check for.
    DestroyWindowNow();
}

// Builds everything in a fixed order: window, form, controls, look and layout, size, and only then
// the form's start with the arguments. Returns false when the window could not be made; there is
// no form then.
bool WindowsConversionWindow::Create(HINSTANCE instance, int show) {
    // Not WS_CLIPCHILDREN: the group box of the report kinds is drawn transparent, the window's
    // own background shows through it (else its inside stays unpainted between the choices).
    constexpr DWORD kStyle =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
    constexpr DWORD kExStyle = WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES;
    if (!MakeWindow(instance, L"HofblickConversionWindow", kStyle, kExStyle)) return false;
    HWND window = window_;

    // The form exists before the controls because creating and filling them can already send
    // notifications. A StateChanged from inside the form's constructor is ignored, since form_ is
    // not assigned until the constructor has returned.
    form_ = std::make_unique<ConversionForm>(programFolder_, static_cast<FormView&>(*this),
                                             dialogs_, opener_, nullptr, settings_);
    CreateControls();
    // Has to follow CreateControls, whose controls it lays out, and precede the sizing below,
    // which needs the heightNeeded_ it computes.
    ApplyDpi(::GetDpiForWindow(window));

    // Centred on the work area of its monitor, as wide as its content needs.
    RECT frame{0, 0, Scaled(kContentWidth + 2 * kBorder), heightNeeded_};
    ::AdjustWindowRectExForDpi(&frame, kStyle, FALSE, kExStyle, dpi_);
    PlaceCentred(frame.right - frame.left, frame.bottom - frame.top);

    // Comes after the placing, so that state changes caused by the arguments find complete
    // controls and can fit the height, and before ShowWindow, so that the window first appears
    // with its fields filled.
    form_->Start(arguments_);
    ::ShowWindow(window, show);
    ::UpdateWindow(window);
    // The focus starts on "Ausgeben" when an ADIS file is given, else in the ADIS field.
    ::SetFocus(Control(window, form_->InitialFocus() == FirstFocus::OutputButton
                                   ? kOutputButtonId
                                   : kAdisFileEditId));
    return true;
}

// Makes each control once, without a position: Layout places them and StateChanged fills, enables
// and shows them. Controls that belong to a run, a result or a note start hidden, matching the
// flags progressVisible_, statusVisible_ and noteVisible_.
void WindowsConversionWindow::CreateControls() {
    HWND window = window_;
    // Created in the order of the tab stops; WS_GROUP starts a group of the arrow keys.
    MakeControl(L"STATIC", Wide(kAdisFileLabel), WS_GROUP, kAdisFileLabelId);
    HWND adisEdit = MakeControl(L"EDIT", L"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL,
                                kAdisFileEditId, WS_EX_CLIENTEDGE);
    MakeControl(L"BUTTON", L"…", BS_PUSHBUTTON | WS_TABSTOP, kAdisBrowseId);
    MakeControl(L"BUTTON", Wide(kReportKindCaption), BS_GROUPBOX | WS_GROUP, kReportKindGroupId);
    // The ids run on from kFirstReportKindId in the order of kReportKinds, so id minus first id is
    // the index that OnCommand turns back into a kind. Only the first button has WS_GROUP, which
    // keeps the arrow keys inside the choices; the tab stop is given by StateChanged to the
    // checked one.
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        MakeControl(L"BUTTON", Wide(ReportKindText(kReportKinds[i].kind)),
                    BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0),
                    kFirstReportKindId + static_cast<int>(i));
    }
    MakeControl(L"STATIC", Wide(kOutputFileLabel), WS_GROUP, kOutputFileLabelId);
    HWND outputEdit = MakeControl(L"EDIT", L"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL,
                                  kOutputFileEditId, WS_EX_CLIENTEDGE);
    MakeControl(L"BUTTON", L"…", BS_PUSHBUTTON | WS_TABSTOP, kOutputBrowseId);
    MakeControl(L"STATIC", Wide(kCodePageLabel), WS_GROUP, kCodePageLabelId);
    HWND codePages = MakeControl(L"COMBOBOX", L"",
                                 CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP,
                                 kCodePageChoiceId);
    // The entries are added in the order of kCodePageChoices and the list is not sorted, so an
    // entry's position is its index there. StateChanged and OnCommand both rely on that; a
    // CBS_SORT style would break it.
    for (const CodePageChoice& choice : kCodePageChoices) {
        ::SendMessageW(codePages, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(Wide(choice.text).c_str()));
    }
    MakeControl(L"STATIC", Wide(kDictionaryFileLabel), WS_GROUP, kDictionaryFileLabelId);
    MakeControl(L"EDIT", L"", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, kDictionaryFileEditId,
                WS_EX_CLIENTEDGE);
    MakeControl(L"BUTTON", L"…", BS_PUSHBUTTON | WS_TABSTOP, kDictionaryBrowseId);
    MakeControl(L"BUTTON", Wide(kOpenReportText), BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP,
                kOpenReportCheckId);
    // Has no text and stays hidden until the form has a note for the chosen kind; Layout gives it
    // room only while noteVisible_ is set.
    Show(MakeControl(L"STATIC", L"", SS_NOPREFIX, kKindNoteId), false);
    MakeControl(L"BUTTON", Wide(kCloseWindowText), BS_AUTOCHECKBOX | WS_TABSTOP,
                kCloseWindowCheckId);
    MakeControl(L"BUTTON", Wide(kOutputButtonText), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP,
                kOutputButtonId);
    MakeControl(L"BUTTON", Wide(kViewButtonText), BS_PUSHBUTTON | WS_TABSTOP, kViewButtonId);
    MakeControl(L"BUTTON", Wide(kCloseButtonText), BS_PUSHBUTTON | WS_TABSTOP, kCloseButtonId);
    Show(MakeControl(L"STATIC", L"", SS_NOPREFIX | WS_GROUP, kProgressTextId), false);
    Show(MakeControl(PROGRESS_CLASSW, L"", 0, kProgressBarId), false);
    Show(MakeControl(L"BUTTON", Wide(kCancelButtonText), BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP,
                     kCancelButtonId),
         false);
    Show(MakeControl(L"STATIC", L"", SS_NOPREFIX | WS_GROUP, kStatusTextId), false);
    Show(MakeControl(WC_LINK, L"<a>" + Wide(kFolderLinkText) + L"</a>", WS_TABSTOP, kStatusLinkId),
         false);
    Show(MakeControl(L"STATIC", L"", SS_NOPREFIX | SS_PATHELLIPSIS, kStatusPathId), false);
    MakeControl(WC_LINK, L"<a>" + Wide(kHelpLinkText) + L"</a>", WS_TABSTOP | WS_GROUP,
                kHelpLinkId);

    // Alt+Down in a file field opens its chooser; the fields take no dropped text of their own.
    ::SetWindowSubclass(adisEdit, &WindowsConversionWindow::EditProcedure, kAdisFileEditId,
                        reinterpret_cast<DWORD_PTR>(this));
    ::SetWindowSubclass(outputEdit, &WindowsConversionWindow::EditProcedure, kOutputFileEditId,
                        reinterpret_cast<DWORD_PTR>(this));

    // The hints of the browse buttons and the links.
    // The file fields' hints are their whole paths, set as they change.
    const std::array<std::pair<int, std::string_view>, 9> hints = {{
        {kAdisFileEditId, ""},
        {kOutputFileEditId, ""},
        {kDictionaryFileEditId, ""},
        {kDictionaryBrowseId, kBrowseHint},
        {kAdisBrowseId, kBrowseHint},
        {kViewButtonId, kViewButtonHint},
        {kOutputBrowseId, kBrowseHint},
        {kStatusLinkId, kFolderLinkHint},
        {kHelpLinkId, kHelpLinkHint},
    }};
    // Kept because StateChanged replaces the hints of the three file fields through it whenever
    // their paths change.
    tips_ = AddHints(window, instance_, hints);
}

// Sets the look for the DPI first, because Layout scales its distances by it and measures the note
// in the new font. The width is held to the minimum, so a client area that is still too small does
// not give a layout narrower than the content.
void WindowsConversionWindow::ApplyDpi(UINT dpi) {
    HWND window = window_;
    ApplyLook(dpi);
    RECT client{};
    ::GetClientRect(window, &client);
    heightNeeded_ = Layout(std::max<int>(client.right, Scaled(kContentWidth + 2 * kBorder)));
}

// Places the controls from top to bottom for the given client width and returns the client height
// they need. It does not resize the window: the callers store the result in heightNeeded_, and
// FitHeight, Create or WM_DPICHANGED act on it. y is always the top of the next free row.
int WindowsConversionWindow::Layout(int clientWidth) {
    HWND window = window_;
    const int left = Scaled(kBorder);
    const int width = std::max(clientWidth - 2 * left, Scaled(kContentWidth));
    int y = Scaled(kBorder);
    // The moves are collected and carried out together, so the window does not show half of an
    // arrangement. 24 is only the initial room; the system enlarges the list when more controls
    // are added.
    HDWP places = ::BeginDeferWindowPos(24);
    auto place = [&](int id, int x, int top, int w, int h) {
        // DeferWindowPos returns a new handle that replaces the old one, or null on failure. After
        // a null the whole batch is given up, and neither further moves nor EndDeferWindowPos may
        // use it; y is still counted on, so the returned height stays right.
        if (places != nullptr) {
            places = ::DeferWindowPos(places, Control(window, id), nullptr, x, top, w, h,
                                      SWP_NOZORDER | SWP_NOACTIVATE);
        }
    };
    // A label above a field with its browse button at the right edge; moves y to the field's
    // bottom, 16 + 4 + 23 = 43 further at 96 DPI. With a width of 300 the field is 300 - 27 - 4 =
    // 269 wide and ends at 280, and the button starts at 284.
    auto fileField = [&](int labelId, int editId, int browseId) {
        place(labelId, left, y, width, Scaled(kLabelHeight));
        y += Scaled(kLabelHeight + kLabelGap);
        const int browse = Scaled(kBrowseWidth);
        place(editId, left, y, width - browse - Scaled(kLabelGap), Scaled(kEditHeight));
        place(browseId, left + width - browse, y, browse, Scaled(kEditHeight));
        y += Scaled(kEditHeight);
    };

    fileField(kAdisFileLabelId, kAdisFileEditId, kAdisBrowseId);
    y += Scaled(kApart);
    // Grows with the number of kinds: three, for example, would need 20 + 3 × 21 + 8 = 91. Their
    // rows would start at 20, 41 and 62, and the last would end at 81, inside the frame.
    const int groupHeight =
        Scaled(kGroupTop + kRadioStep * static_cast<int>(kReportKinds.size()) + kGroupBottom);
    place(kReportKindGroupId, left, y, width, groupHeight);
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        place(kFirstReportKindId + static_cast<int>(i), left + Scaled(12),
              y + Scaled(kGroupTop + kRadioStep * static_cast<int>(i)), width - Scaled(24),
              Scaled(kCheckHeight));
    }
    y += groupHeight + Scaled(kApart);
    fileField(kOutputFileLabelId, kOutputFileEditId, kOutputBrowseId);
    y += Scaled(kNear);
    // The code page: its label, and the list beside it (its height includes the open list).
    const int codePageLabel = Scaled(150);
    // Moved down by 4 so that the 16 high label stands about in the middle of the 23 high closed
    // list.
    place(kCodePageLabelId, left, y + Scaled(4), codePageLabel, Scaled(kLabelHeight));
    place(kCodePageChoiceId, left + codePageLabel + Scaled(kNear), y, Scaled(140),
          Scaled(kEditHeight + 24 * static_cast<int>(kCodePageChoices.size())));
    // Only the closed height counts here. The rest of the height given to the list is what it
    // covers while it is open.
    y += Scaled(kEditHeight + kNear);
    fileField(kDictionaryFileLabelId, kDictionaryFileEditId, kDictionaryBrowseId);
    y += Scaled(kNear);
    place(kOpenReportCheckId, left, y, width, Scaled(kCheckHeight));
    y += Scaled(kCheckHeight + kNear);
    if (noteVisible_) {
        // The note about the CSV file, as many lines as it takes at this width.
        HWND note = Control(window, kKindNoteId);
        // DT_CALCRECT keeps the width and extends the bottom to the wrapped text; as the top is 0,
        // the bottom is then the height.
        RECT text{0, 0, width, 0};
        HDC dc = ::GetDC(note);
        // A fresh device context carries the system's default font, so the control's own font is
        // selected for the measuring; otherwise the number of lines could come out wrong. The old
        // font is put back before the context is released.
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(note, WM_GETFONT, 0, 0));
        const HGDIOBJ old = ::SelectObject(dc, font);
        // Measures what the control holds now, so StateChanged has to set the note's text before
        // it asks for a new layout.
        const std::wstring shown = TextOf(note);
        ::DrawTextW(dc, shown.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        ::SelectObject(dc, old);
        ::ReleaseDC(note, dc);
        place(kKindNoteId, left, y, width, text.bottom);
        y += text.bottom + Scaled(kNear);
    }
    place(kCloseWindowCheckId, left, y, width, Scaled(kCheckHeight));
    y += Scaled(kCheckHeight + kApart);
    // "Ausgeben" and "Ansehen" left, "Schließen" right; narrower where the three do not fit.
    const int button = std::min(Scaled(kButtonWidth), (width - 2 * Scaled(kNear)) / 3);
    place(kOutputButtonId, left, y, button, Scaled(kButtonHeight));
    place(kViewButtonId, left + button + Scaled(kNear), y, button, Scaled(kButtonHeight));
    place(kCloseButtonId, left + width - button, y, button, Scaled(kButtonHeight));
    y += Scaled(kButtonHeight);

    // Adds 11 + 16 + 4 + 29 = 60 to the height at 96 DPI while a run is shown.
    if (progressVisible_) {
        // The progress bar's text above it, "Abbrechen" beside it.
        y += Scaled(kApart);
        place(kProgressTextId, left, y, width, Scaled(kLabelHeight));
        y += Scaled(kLabelHeight + kLabelGap);
        // Hides the outer button width on purpose of this row: "Abbrechen" has the full width even
        // where the three buttons above were narrowed, and the bar takes what is left, 300 - 101 -
        // 7 = 192 at the smallest width.
        const int button = Scaled(kButtonWidth);
        // Centres the bar on the button beside it: (29 - 20) / 2 gives 4 above it.
        place(kProgressBarId, left, y + (Scaled(kButtonHeight) - Scaled(kProgressHeight)) / 2,
              width - button - Scaled(kNear), Scaled(kProgressHeight));
        place(kCancelButtonId, left + width - button, y, button, Scaled(kButtonHeight));
        y += Scaled(kButtonHeight);
    }
    // Adds 11 + 16 + 4 + 16 = 47 at 96 DPI. The path's row is reserved even when the status has no
    // path, so the height depends on statusVisible_ alone.
    if (statusVisible_) {
        // What happened, the link to the report's folder beside it, the report's path below.
        y += Scaled(kApart);
        // A provisional width for the link; once the batch has been carried out, the link is
        // narrowed to its text.
        const int link = Scaled(110);
        place(kStatusTextId, left, y, width - link - Scaled(kNear), Scaled(kLabelHeight));
        place(kStatusLinkId, left + width - link, y, link, Scaled(kLabelHeight));
        y += Scaled(kLabelHeight + kLabelGap);
        place(kStatusPathId, left, y, width, Scaled(kLabelHeight));
        y += Scaled(kLabelHeight);
    }
    y += Scaled(kApart);
    place(kHelpLinkId, left, y, width, Scaled(kLabelHeight));
    y += Scaled(kLabelHeight + kBorder);
    if (places != nullptr) ::EndDeferWindowPos(places);
    // The link to the folder sits at the right end of its row.
    if (statusVisible_) {
        // Has to come after EndDeferWindowPos, because the link's row is read back from its real
        // position. With an ideal width of 90, for example, the link moves to 11 + 300 - 90 = 221.
        // When the control gives no usable size, it keeps the provisional 110.
        HWND link = Control(window, kStatusLinkId);
        SIZE ideal{};
        const int linkWidth = Scaled(110);
        // LM_GETIDEALSIZE (the same message as LM_GETIDEALHEIGHT) gives the width too.
        if (::SendMessageW(link, LM_GETIDEALHEIGHT, static_cast<WPARAM>(linkWidth),
                           reinterpret_cast<LPARAM>(&ideal)) > 0 &&
            ideal.cx > 0 && ideal.cx < linkWidth) {
            // GetWindowRect answers in screen coordinates while SetWindowPos takes a child's place
            // in its parent's, hence the mapping in between.
            RECT r{};
            ::GetWindowRect(link, &r);
            ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            ::SetWindowPos(link, nullptr, left + width - ideal.cx, r.top, ideal.cx,
                           r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return y;
}

// Brings the window to the height its controls need at the present width, after a row has appeared
// or gone. The upper left corner stays where it is.
void WindowsConversionWindow::FitHeight() {
    HWND window = window_;
    RECT client{};
    ::GetClientRect(window, &client);
    // Stored before the resizing, because WM_GETMINMAXINFO limits the window to exactly
    // heightNeeded_; with the old value the new height would be cut back. The resizing sends
    // WM_SIZE, which lays out again but never calls FitHeight, so there is no loop.
    heightNeeded_ = Layout(client.right);
    if (client.bottom == heightNeeded_) return;
    RECT frame{0, 0, client.right, heightNeeded_};
    ::AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)),
                               FALSE, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)),
                               dpi_);
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The controls that moved below the old bottom were cut off there; the window paints its
    // background over them (it does not clip its children), so they are drawn anew.
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Draws the form's whole state on the controls, and may be called at any time and repeatedly.
// Texts, checks and enabling are set on each call, while showing, hiding and the new layout of the
// optional rows happen only when their visibility changes. Does nothing before the form is
// assigned or after it has gone.
void WindowsConversionWindow::StateChanged() {
    HWND window = window_;
    if (window == nullptr || !form_) return;
    const ConversionForm& form = *form_;
    // Setting a field's text sends EN_CHANGE back to OnCommand before the call returns. This flag
    // makes OnCommand ignore it, since otherwise displaying a value would hand it to the form as
    // if the user had typed it.
    showingState_ = true;
    SetTextIfOther(window, Wide(form.Title()));
    // A file set from elsewhere (the command line, a dialog, a drop, the derived output name)
    // shows its end, the file name; the whole path is the field's hint.
    for (const auto& [id, text] :
         {std::pair{kAdisFileEditId, Wide(form.AdisFile())},
          std::pair{kOutputFileEditId, Wide(form.OutputFile())},
          std::pair{kDictionaryFileEditId, Wide(form.DictionaryFile())}}) {
        HWND edit = Control(window, id);
        SetHint(tips_, window, id, text);
        // While the user types, the form already holds the field's text. Setting it again would
        // move the caret and drop the selection, so an equal text is left alone.
        if (TextOf(edit) == text) continue;
        ::SetWindowTextW(edit, text.c_str());
        ShowTextEnd(edit);
    }
    SetTextIfOther(Control(window, kOutputFileLabelId),
                   Wide(form.OutputNamesFolder() ? kOutputFolderLabel : kOutputFileLabel));
    const std::size_t checked = ReportKindIndex(form.Kind());
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        HWND radio = Control(window, kFirstReportKindId + static_cast<int>(i));
        ::SendMessageW(radio, BM_SETCHECK, i == checked ? BST_CHECKED : BST_UNCHECKED, 0);
        // The group is one tab stop, at its chosen kind.
        LONG_PTR style = ::GetWindowLongPtrW(radio, GWL_STYLE);
        style = i == checked ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
        ::SetWindowLongPtrW(radio, GWL_STYLE, style);
    }
    ::SendMessageW(Control(window, kCodePageChoiceId), CB_SETCURSEL,
                   static_cast<WPARAM>(CodePageChoiceIndex(form.CodePage())), 0);
    ::SendMessageW(Control(window, kOpenReportCheckId), BM_SETCHECK,
                   form.OpenReportAfterwards() ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageW(Control(window, kCloseWindowCheckId), BM_SETCHECK,
                   form.CloseWindowAfterwards() ? BST_CHECKED : BST_UNCHECKED, 0);
    showingState_ = false;

    // During a run every input is disabled; the focus, if it was on one, goes to "Abbrechen" or
    // the window.
    const bool inputs = form.InputsEnabled();
    // Read before anything is disabled or hidden, so that the end of this method still knows where
    // the focus was. It is null when the focus is not in this thread's windows, and then the focus
    // is left alone.
    HWND focus = ::GetFocus();
    const std::array<std::pair<int, bool>, 16> enabled = {{
        {kAdisFileLabelId, inputs},
        {kAdisFileEditId, inputs},
        {kAdisBrowseId, inputs},
        {kReportKindGroupId, inputs && form.KindEnabled()},
        {kOutputFileLabelId, inputs},
        {kOutputFileEditId, inputs},
        {kOutputBrowseId, inputs},
        {kCodePageLabelId, inputs},
        {kCodePageChoiceId, inputs},
        {kDictionaryFileLabelId, inputs},
        {kDictionaryFileEditId, inputs},
        {kDictionaryBrowseId, inputs},
        {kOpenReportCheckId, inputs && form.OpenReportEnabled()},
        {kCloseWindowCheckId, inputs},
        {kOutputButtonId, inputs},
        {kViewButtonId, inputs},
    }};
    for (const auto& [id, on] : enabled) Enable(Control(window, id), on);
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        // A kind can be chosen only when no run blocks the inputs, the form allows a choice at all
        // and this kind is among those it offers.
        Enable(Control(window, kFirstReportKindId + static_cast<int>(i)),
               inputs && form.KindEnabled() && form.KindOffered(kReportKinds[i].kind));
    }
    Enable(Control(window, kCloseButtonId), inputs && form.CloseButtonEnabled());

    // Collects the changes of the optional rows, so that the window is fitted once at the end
    // instead of once for each row.
    bool relayout = false;
    // Entered only when the display of progress starts or ends. Further state changes during a run
    // must not set the bar back to busy or clear its text.
    if (form.ShowsProgress() != progressVisible_) {
        progressVisible_ = form.ShowsProgress();
        for (int id : {kProgressTextId, kProgressBarId, kCancelButtonId})
            Show(Control(window, id), progressVisible_);
        HWND bar = Control(window, kProgressBarId);
        if (progressVisible_) {
            // Busy until the conversion says how far it has come.
            ShowBusy(bar, true);
            ::SetWindowTextW(Control(window, kProgressTextId), L"");
        }
        FollowProgress(progressVisible_, kProgressTickMs);
        relayout = true;
    }
    Enable(Control(window, kCancelButtonId), form.CancelEnabled());

    // True exactly when the display is out of date: a note exists but is hidden (false == false),
    // or there is none but one is shown (true == true).
    if (form.KindNote().empty() == noteVisible_) {
        noteVisible_ = !form.KindNote().empty();
        SetTextIfOther(Control(window, kKindNoteId), Wide(form.KindNote()));
        Show(Control(window, kKindNoteId), noteVisible_);
        relayout = true;
    }

    const std::optional<StatusLine>& status = form.Status();
    if (status.has_value() != statusVisible_) {
        statusVisible_ = status.has_value();
        relayout = true;
    }
    if (status) {
        ::SetWindowTextW(Control(window, kStatusTextId), Wide(status->text).c_str());
        statusPath_ = Wide(status->path);
        ::SetWindowTextW(Control(window, kStatusPathId), statusPath_.c_str());
    }
    Show(Control(window, kStatusTextId), statusVisible_);
    // The path and the link appear separately, each only when the status carries a value for it; a
    // message without a report shows its text alone.
    Show(Control(window, kStatusPathId), statusVisible_ && status && !status->path.empty());
    Show(Control(window, kStatusLinkId), statusVisible_ && status && !status->folder.empty());
    if (relayout) FitHeight();

    // Done last, since it depends on what has been enabled and shown above. Without it the
    // keyboard would be stuck on a disabled control at the start of a run; once the inputs are
    // back, a focus waiting on the window itself goes to "Ausgeben".
    if (focus != nullptr && !::IsWindowEnabled(focus)) {
        HWND cancel = Control(window, kCancelButtonId);
        ::SetFocus(::IsWindowVisible(cancel) && ::IsWindowEnabled(cancel) ? cancel : window);
    } else if (inputs && (focus == window || focus == Control(window, kCancelButtonId))) {
        ::SetFocus(Control(window, kOutputButtonId));
    }
}

void WindowsConversionWindow::PostToUiThread(std::function<void()> task) {
    PostTask(std::move(task));
}

// Posted, not sent: the form may ask for this from one of its own methods, which can return before
// the window is destroyed. WM_CLOSE then still asks MayClose.
void WindowsConversionWindow::CloseWindow() {
    if (HWND window = window_) ::PostMessageW(window, WM_CLOSE, 0, 0);
}

// Does nothing as long as no opener has been set.
void WindowsConversionWindow::OpenViewer(const std::string& adisFile) {
    if (openViewer_) openViewer_(adisFile);
}

// Sees messages before they are dispatched; true means that the message is dealt with and must not
// be dispatched again. F1 is taken first so that it works from every control.
bool WindowsConversionWindow::PreTranslate(MSG& message) {
    if (!Owns(message)) return false;
    HWND window = window_;
    if (message.message == WM_KEYDOWN && message.wParam == VK_F1) {
        if (form_) form_->OpenHelp();
        return true;
    }
    // Gives this ordinary window the keyboard of a dialog: Tab, arrow keys, access keys, Enter by
    // way of DM_GETDEFID, and Escape, which arrives in OnCommand as IDCANCEL.
    return ::IsDialogMessageW(window, &message) != FALSE;
}

// Runs before the edit control's own procedure. `data` is the window object given at subclassing
// and `id` the field's control id, which tells the ADIS field from the output field.
LRESULT CALLBACK WindowsConversionWindow::EditProcedure(HWND edit, UINT message, WPARAM wParam,
                                                        LPARAM lParam, UINT_PTR id,
                                                        DWORD_PTR data) {
    auto* self = reinterpret_cast<WindowsConversionWindow*>(data);
    if (message == WM_SYSKEYDOWN && wParam == VK_DOWN) {
        self->OpenChooser(id == kAdisFileEditId);
        return 0;
    }
    // A subclass has to be removed before its window is gone, and this is the last message the
    // control gets. It is still passed on, so that the control can clean up.
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(edit, &WindowsConversionWindow::EditProcedure, id);
    }
    return ::DefSubclassProc(edit, message, wParam, lParam);
}

LRESULT WindowsConversionWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND window = window_;
    switch (message) {
        case DM_GETDEFID:
            // Enter presses "Ausgeben" wherever the focus is (but on another button).
            return MAKELRESULT(kOutputButtonId, DC_HASDEFID);
        case WM_DROPFILES:
            OnDropFiles(reinterpret_cast<HDROP>(wParam));
            return 0;
        case WM_SIZE:
            // A minimized window has no client width worth laying out, so the last arrangement and
            // height are kept. Otherwise the height is computed anew, as the note may wrap into
            // fewer or more lines at the new width.
            if (wParam != SIZE_MINIMIZED) heightNeeded_ = Layout(LOWORD(lParam));
            return 0;
        case WM_GETMINMAXINFO: {
            // As wide as the content needs or wider; exactly as high as the controls need.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            RECT frame{0, 0, Scaled(kContentWidth + 2 * kBorder), heightNeeded_};
            ::AdjustWindowRectExForDpi(
                &frame, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi_);
            // Before the first layout there is no height yet, and the system's own limits stay.
            // Afterwards the equal smallest and largest height allow dragging in width only; the
            // largest width is left to the system.
            if (heightNeeded_ > 0) {
                limits->ptMinTrackSize.x = frame.right - frame.left;
                limits->ptMinTrackSize.y = frame.bottom - frame.top;
                limits->ptMaxTrackSize.y = frame.bottom - frame.top;
            }
            return 0;
        }
        case WM_DPICHANGED: {
            // Another monitor: the font, the icons and the layout at its DPI, in the place that
            // the system suggests, as high as the controls need there.
            const RECT suggested = *reinterpret_cast<const RECT*>(lParam);
            ApplyDpi(HIWORD(wParam));
            // The width is 0 because only the height of the resulting frame is used; the width
            // comes from the system's suggestion.
            RECT frame{0, 0, 0, heightNeeded_};
            ::AdjustWindowRectExForDpi(
                &frame, static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE)), dpi_);
            ::SetWindowPos(window, nullptr, suggested.left, suggested.top,
                           suggested.right - suggested.left, frame.bottom - frame.top,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_NEXTDLGCTL: {
            // The dialog manager's move of the focus (the access key of a label or of the group
            // box, whose control is the next tab stop), which only a dialog's own procedure would
            // make.
            MoveFocus(wParam, lParam);
            return 0;
        }
        case WM_CLOSE:
            // Returning without DestroyWindow keeps the window open when the form refuses. The
            // default handling must not see this message, since it would destroy the window
            // regardless.
            if (!form_ || form_->MayClose()) ::DestroyWindow(window);
            return 0;
        default:
            return TopWindow::OnMessage(message, wParam, lParam);
    }
}

// Translates the controls' notifications into calls of the form. The form answers through
// StateChanged, so nothing is drawn here. Notifications caused by StateChanged itself are dropped
// by way of showingState_.
void WindowsConversionWindow::OnCommand(int id, int code) {
    if (!form_) return;
    HWND window = window_;
    ConversionForm& form = *form_;
    if (id >= kFirstReportKindId &&
        id < kFirstReportKindId + static_cast<int>(kReportKinds.size())) {
        if (code == BN_CLICKED && !showingState_) {
            // ReportKindAt may give no kind for an index, and then the form is left unchanged.
            if (const auto kind = ReportKindAt(static_cast<std::size_t>(id - kFirstReportKindId)))
                form.SetKind(*kind);
        }
        return;
    }
    switch (id) {
        case kAdisFileEditId:
            if (code == EN_CHANGE && !showingState_)
                form.SetAdisFile(Utf8(TextOf(Control(window, kAdisFileEditId))));
            break;
        case kOutputFileEditId:
            if (code == EN_CHANGE && !showingState_)
                form.SetOutputFile(Utf8(TextOf(Control(window, kOutputFileEditId))));
            break;
        case kDictionaryFileEditId:
            if (code == EN_CHANGE && !showingState_)
                form.SetDictionaryFile(Utf8(TextOf(Control(window, kDictionaryFileEditId))));
            break;
        case kDictionaryBrowseId:
            BrowseDictionary();
            break;
        case kAdisBrowseId:
            OpenChooser(true);
            break;
        case kOutputBrowseId:
            OpenChooser(false);
            break;
        case kCodePageChoiceId:
            if (code == CBN_SELCHANGE && !showingState_) {
                const LRESULT index = ::SendMessageW(Control(window, id), CB_GETCURSEL, 0, 0);
                // CB_GETCURSEL gives a negative value when nothing is selected, which must not
                // become a huge index through the cast.
                if (index >= 0 && static_cast<std::size_t>(index) < kCodePageChoices.size()) {
                    form.SetCodePage(kCodePageChoices[static_cast<std::size_t>(index)].codePage);
                }
            }
            break;
        case kOpenReportCheckId:
            // An automatic check box has already switched itself when it notifies, so the state
            // read here is the new one.
            if (!showingState_) {
                form.SetOpenReportAfterwards(
                    ::SendMessageW(Control(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED);
            }
            break;
        case kCloseWindowCheckId:
            if (!showingState_) {
                form.SetCloseWindowAfterwards(
                    ::SendMessageW(Control(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED);
            }
            break;
        case IDOK:
        case kOutputButtonId:
            form.Output();
            break;
        case kViewButtonId:
            form.View();
            break;
        case kCloseButtonId:
            form.CloseButtonClicked();
            break;
        case IDCANCEL:
            // Escape cancels a run; an idle window it closes, as "Schließen" does.
            if (form.CancelEnabled()) {
                form.Cancel();
            } else {
                form.CloseButtonClicked();
            }
            break;
        case kCancelButtonId:
            form.Cancel();
            break;
        default:
            break;
    }
}

LRESULT WindowsConversionWindow::OnNotify(NMHDR& header) {
    // NM_CLICK is the mouse, NM_RETURN the Enter key on a focused link; both do the same.
    if (!form_ || (header.code != NM_CLICK && header.code != NM_RETURN)) return 0;
    if (header.idFrom == kHelpLinkId) form_->OpenHelp();
    if (header.idFrom == kStatusLinkId) form_->OpenReportFolder();
    return 0;
}

void WindowsConversionWindow::OnDropFiles(HDROP drop) {
    // Several files dropped together are converted together.
    std::vector<std::string> names;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // The length excludes the closing null, but the copy needs room for it: for an 8 character
        // path the buffer has 9, and the resize to the copied count brings the name back to 8.
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        name.resize(::DragQueryFileW(drop, i, name.data(), length + 1));
        if (!name.empty()) names.push_back(Utf8(name));
    }
    ::DragFinish(drop);
    // The drop handle has been released by now, so a drop that the form does not accept leaks
    // nothing. Names that could not be read are left out, and an entirely empty list is not handed
    // on.
    if (form_ && form_->AcceptsDrop() && !names.empty()) form_->DropFiles(names);
}

void WindowsConversionWindow::OnProgressTick() {
    if (!form_) return;
    HWND window = window_;
    const RunProgress progress = form_->Progress();
    // Nothing is known yet, so the busy bar and the empty text set by StateChanged stay.
    if (progress.phase == RunProgress::Phase::Starting) return;
    HWND bar = Control(window, kProgressBarId);
    // Finishing the report is a step of unknown length: busy again.
    const bool busy = progress.phase == RunProgress::Phase::Finishing;
    // Switched only when the phase calls for it; doing so on every tick would set up the marquee
    // or the range again 20 times a second.
    if (busy != progressBusy_) ShowBusy(bar, busy);
    // perMille fits the range 0 to 1000 that ShowBusy sets, so 425 fills 42.5 % of the bar.
    if (!busy) ::SendMessageW(bar, PBM_SETPOS, static_cast<WPARAM>(progress.perMille), 0);
    SetTextIfOther(Control(window, kProgressTextId), Wide(ProgressText(progress)));
}

// Switches the bar between a running marquee and a measured position. The order is mirrored: the
// style must be there before the marquee is started, and the marquee is stopped before the style
// is taken away.
void WindowsConversionWindow::ShowBusy(HWND bar, bool busy) {
    const LONG_PTR style = ::GetWindowLongPtrW(bar, GWL_STYLE);
    if (busy) {
        ::SetWindowLongPtrW(bar, GWL_STYLE, style | PBS_MARQUEE);
        ::SendMessageW(bar, PBM_SETMARQUEE, TRUE, 30);
    } else {
        ::SendMessageW(bar, PBM_SETMARQUEE, FALSE, 0);
        ::SetWindowLongPtrW(bar, GWL_STYLE, style & ~PBS_MARQUEE);
        ::SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
    }
    // Remembered for OnProgressTick, which compares it with the phase, so the bar's mode should be
    // changed only through this method.
    progressBusy_ = busy;
}

}  // namespace hofblick

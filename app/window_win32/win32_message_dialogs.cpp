// MessageBoxIndirectW with the system's icon of the kind. The sound is played by MessageBeep
// alone: a message box of a user icon plays none of its own. A hook of the box's thread sets the
// buttons' German texts and centres the box on the screen before it shows.
#include "app/window_win32/win32_message_dialogs.h"

#include <array>
#include <string_view>

#include "app/window_win32/wide_text.h"
#include "base/text.h"

namespace hofblick {

namespace {

// The sets of buttons that a message box knows, in its layout order, with its style.
struct ButtonSet {
    DialogButtons buttons;
    UINT style;
};
const std::array<ButtonSet, 6> kButtonSets = {{
    {{DialogButton::OK}, MB_OK},
    {{DialogButton::Yes, DialogButton::No}, MB_YESNO},
    {{DialogButton::OK, DialogButton::Cancel}, MB_OKCANCEL},
    {{DialogButton::Yes, DialogButton::No, DialogButton::Cancel}, MB_YESNOCANCEL},
    {{DialogButton::Retry, DialogButton::Cancel}, MB_RETRYCANCEL},
    {{DialogButton::Abort, DialogButton::Retry, DialogButton::Ignore}, MB_ABORTRETRYIGNORE},
}};

// The message box's buttons by their control ids: each one's German caption, and the answer
// that a box closed by it gives.
struct BoxButton {
    int id;
    const wchar_t* text;
    DialogAnswer answer;
};
constexpr std::array<BoxButton, 7> kBoxButtons = {{
    {IDOK, L"OK", DialogAnswer::Ok},
    {IDCANCEL, L"Abbrechen", DialogAnswer::Cancel},
    {IDYES, L"&Ja", DialogAnswer::Yes},
    {IDNO, L"&Nein", DialogAnswer::No},
    {IDABORT, L"&Abbrechen", DialogAnswer::Abort},
    {IDRETRY, L"&Wiederholen", DialogAnswer::Retry},
    {IDIGNORE, L"&Ignorieren", DialogAnswer::Ignore},
}};

// Every box is captioned with the program's name, as Windows' programs do; the icon tells the
// kind.
constexpr const wchar_t* kBoxCaption = L"Hofblick";

struct KindLook {
    LPCWSTR icon;  // a system icon; nullptr: none
    UINT sound;
};
const std::array<KindLook, 5> kKinds = {{
    {IDI_WARNING, MB_ICONQUESTION},
    {IDI_ERROR, MB_ICONEXCLAMATION},
    {IDI_INFORMATION, MB_ICONEXCLAMATION},
    {IDI_QUESTION, MB_ICONQUESTION},
    {nullptr, MB_ICONQUESTION},
}};

DialogAnswer AnswerOfId(int id) {
    for (const BoxButton& button : kBoxButtons) {
        if (button.id == id) return button.answer;
    }
    return DialogAnswer::None;
}

// The hook of the thread's next message box: one at a time, as the boxes are modal.
thread_local HHOOK tHook = nullptr;

LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto box = reinterpret_cast<HWND>(wParam);
        for (const BoxButton& button : kBoxButtons) {
            if (HWND control = ::GetDlgItem(box, button.id)) ::SetWindowTextW(control, button.text);
        }
        // In the middle of the work area of the monitor that the box is on.
        RECT rect{};
        ::GetWindowRect(box, &rect);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
            const RECT& area = monitor.rcWork;
            const LONG width = rect.right - rect.left;
            const LONG height = rect.bottom - rect.top;
            ::SetWindowPos(box, nullptr, area.left + (area.right - area.left - width) / 2,
                           area.top + (area.bottom - area.top - height) / 2, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        ::UnhookWindowsHookEx(tHook);
        tHook = nullptr;
        return 0;
    }
    return ::CallNextHookEx(tHook, code, wParam, lParam);
}

}  // namespace

DialogAnswer WindowsMessageDialogs::ShowMessageDialog(const std::string& message, MessageKind kind,
                                                      DialogButtons buttons,
                                                      std::int32_t defaultIndex) {
    const KindLook& look = kKinds[static_cast<std::size_t>(kind)];
    ::MessageBeep(look.sound);

    const ButtonSet* set = &kButtonSets[0];
    for (const ButtonSet& candidate : kButtonSets) {
        if (candidate.buttons == buttons) set = &candidate;
    }
    // The button that Enter presses, counted in the box's layout order (that of DialogButton).
    const DialogButton enter = EnterButton(set->buttons, defaultIndex);
    UINT defaultStyle = MB_DEFBUTTON1;
    int position = 0;
    for (int b = 0; b < kDialogButtonCount; ++b) {
        const auto button = static_cast<DialogButton>(b);
        if (!set->buttons.Contains(button)) continue;
        if (button == enter)
            defaultStyle = position == 1   ? MB_DEFBUTTON2
                           : position == 2 ? MB_DEFBUTTON3
                           : position >= 3 ? MB_DEFBUTTON4
                                           : MB_DEFBUTTON1;
        ++position;
    }

    // A carriage return alone is a line break, as the dialog shows CR LF.
    const std::wstring text = Wide(WithLoneCrAsCrLf(message));

    MSGBOXPARAMSW params{};
    params.cbSize = sizeof params;
    params.hwndOwner = owner_;
    params.hInstance = nullptr;  // the icon is one of the system's
    params.lpszText = text.c_str();
    params.lpszCaption = kBoxCaption;
    params.dwStyle = set->style | defaultStyle | MB_SETFOREGROUND |
                     (look.icon != nullptr ? MB_USERICON : 0) |
                     (owner_ ? MB_APPLMODAL : MB_TASKMODAL);
    params.lpszIcon = look.icon;
    params.dwLanguageId = MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);

    tHook = ::SetWindowsHookExW(WH_CBT, BoxHook, nullptr, ::GetCurrentThreadId());
    const int id = ::MessageBoxIndirectW(&params);
    if (tHook != nullptr) {
        ::UnhookWindowsHookEx(tHook);
        tHook = nullptr;
    }
    return AnswerOfId(id);
}

}  // namespace hofblick

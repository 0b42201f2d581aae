#include "app/window_win32/window_parts.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "app/window_win32/wide_text.h"

namespace hofblick {

namespace {

// A task from a worker thread (lParam: a std::function<void()> on the heap).
constexpr UINT kTaskMessage = WM_APP + 1;
// The timer of a run's progress.
constexpr UINT_PTR kProgressTimer = 1;

}  // namespace

HWND Control(HWND window, int id) {
    return ::GetDlgItem(window, id);
}

std::wstring TextOf(HWND control) {
    const int length = ::GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}

void SetTextIfOther(HWND control, const std::wstring& text) {
    if (TextOf(control) != text) ::SetWindowTextW(control, text.c_str());
}

void Show(HWND control, bool show) {
    ::ShowWindow(control, show ? SW_SHOWNA : SW_HIDE);
}

void Enable(HWND control, bool enable) {
    if ((::IsWindowEnabled(control) != FALSE) != enable) ::EnableWindow(control, enable);
}

namespace {

// The tooltip entry of control `id` of `window`, showing `text` (which must outlive the entry's
// use in a message).
TTTOOLINFOW HintTool(HWND window, int id, std::wstring& text) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(Control(window, id));
    tool.lpszText = text.data();
    return tool;
}

}  // namespace

HWND AddHints(HWND window, HINSTANCE instance,
              std::span<const std::pair<int, std::string_view>> hints) {
    HWND tips =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
    for (const auto& [id, hint] : hints) {
        std::wstring text = Wide(hint);
        TTTOOLINFOW tool = HintTool(window, id, text);
        ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Room for a whole path in a few lines.
    ::SendMessageW(tips, TTM_SETMAXTIPWIDTH, 0, 600);
    return tips;
}

void SetHint(HWND tips, HWND window, int id, const std::wstring& text) {
    if (tips == nullptr) return;
    std::wstring copy = text;
    TTTOOLINFOW tool = HintTool(window, id, copy);
    ::SendMessageW(tips, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ShowTextEnd(HWND edit) {
    if (::GetFocus() == edit) return;
    const int length = ::GetWindowTextLengthW(edit);
    // The caret at the end scrolls the text so far that the end shows.
    ::SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

WindowLook::~WindowLook() {
    if (font_ != nullptr) ::DeleteObject(font_);
    if (bigIcon_ != nullptr) ::DestroyIcon(bigIcon_);
    if (smallIcon_ != nullptr) ::DestroyIcon(smallIcon_);
}

void WindowLook::Apply(HWND window, UINT dpi) {
    // The message font of the system at this DPI.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    HFONT font = nullptr;
    if (::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        font = ::CreateFontIndirectW(&metrics.lfMessageFont);
    }
    if (font != nullptr) {
        for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
             child = ::GetWindow(child, GW_HWNDNEXT)) {
            ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        if (font_ != nullptr) ::DeleteObject(font_);
        font_ = font;
    }
    // The icons at the sizes of this DPI.
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window, GWLP_HINSTANCE));
    for (auto [which, metric, icon] : {std::tuple{ICON_BIG, SM_CXICON, &bigIcon_},
                                       std::tuple{ICON_SMALL, SM_CXSMICON, &smallIcon_}}) {
        const int size = ::GetSystemMetricsForDpi(metric, dpi);
        const auto loaded = static_cast<HICON>(
            ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        if (loaded != nullptr) {
            ::SendMessageW(window, WM_SETICON, static_cast<WPARAM>(which),
                           reinterpret_cast<LPARAM>(loaded));
            if (*icon != nullptr) ::DestroyIcon(*icon);
            *icon = loaded;
        }
    }
}

bool TopWindow::MakeWindow(HINSTANCE instance, const wchar_t* className, DWORD style,
                           DWORD exStyle) {
    instance_ = instance;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TopWindow::Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = className;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    if (::RegisterClassExW(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    // Placed and sized once its controls are made.
    return ::CreateWindowExW(exStyle, className, L"Hofblick", style, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                             this) != nullptr;
}

TopWindow::~TopWindow() {
    DestroyWindowNow();
}

void TopWindow::DestroyWindowNow() {
    if (HWND window = window_.exchange(nullptr)) ::DestroyWindow(window);
}

HWND TopWindow::MakeControl(const wchar_t* type, const std::wstring& text, DWORD style, int id,
                            DWORD exStyle) const {
    return ::CreateWindowExW(exStyle, type, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 10,
                             10, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             instance_, nullptr);
}

void TopWindow::ApplyLook(UINT dpi) {
    dpi_ = dpi == 0 ? USER_DEFAULT_SCREEN_DPI : dpi;
    look_.Apply(window_, dpi_);
}

int TopWindow::Scaled(int dips) const {
    return ::MulDiv(dips, static_cast<int>(dpi_), USER_DEFAULT_SCREEN_DPI);
}

void TopWindow::PlaceCentred(int width, int height) {
    HWND window = window_;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& area = monitor.rcWork;
    width = std::min<int>(width, area.right - area.left);
    height = std::min<int>(height, area.bottom - area.top);
    ::SetWindowPos(window, nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, width, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void TopWindow::PostTask(std::function<void()> task) {
    auto posted = std::make_unique<std::function<void()>>(std::move(task));
    HWND window = window_;
    if (window != nullptr &&
        ::PostMessageW(window, kTaskMessage, 0, reinterpret_cast<LPARAM>(posted.get()))) {
        posted.release();  // the window's procedure owns it now
    }
}

void TopWindow::FollowProgress(bool running, UINT everyMs) {
    if (running) {
        ::SetTimer(window_, kProgressTimer, everyMs, nullptr);
    } else {
        ::KillTimer(window_, kProgressTimer);
    }
}

bool TopWindow::Owns(const MSG& message) const {
    HWND window = window_;
    return window != nullptr && (message.hwnd == window || ::IsChild(window, message.hwnd));
}

HWND TopWindow::MoveFocus(WPARAM wParam, LPARAM lParam) {
    HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                      : ::GetNextDlgTabItem(window_, ::GetFocus(), wParam != 0);
    if (target != nullptr) ::SetFocus(target);
    return target;
}

LRESULT CALLBACK TopWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TopWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
    }
    auto* self = reinterpret_cast<TopWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == kTaskMessage) {
        // Taken over whether or not the window still runs it.
        const std::unique_ptr<std::function<void()>> task(
            reinterpret_cast<std::function<void()>*>(lParam));
        if (self != nullptr && self->window_ != nullptr && *task) (*task)();
        return 0;
    }
    if (self == nullptr || self->window_ == nullptr) {
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Route(message, wParam, lParam);
}

LRESULT TopWindow::Route(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
        case WM_TIMER:
            if (wParam == kProgressTimer) OnProgressTick();
            return 0;
        case WM_ACTIVATE:
            // Leaving: the focused control is kept. Coming back (from a message box, another
            // program or the taskbar): it gets the focus again, where the system's handling would
            // give it to the window itself, which takes no keys.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = ::GetFocus();
                if (focus != nullptr && ::IsChild(window_, focus)) savedFocus_ = focus;
                return 0;
            }
            if (HIWORD(wParam) == 0 && !RestoreFocus()) {
                HWND focus = ::GetFocus();
                if (focus == nullptr || !::IsChild(window_, focus)) {
                    if (HWND first = ::GetNextDlgTabItem(window_, nullptr, FALSE)) ::SetFocus(first);
                }
            }
            return 0;
        case WM_SETFOCUS:
            // The focus given to the window itself goes on to the kept control.
            RestoreFocus();
            return 0;
        case WM_DESTROY:
            ::KillTimer(window_, kProgressTimer);
            OnDestroy();
            // The message loop ends when the last window of the program is gone.
            window_ = nullptr;
            return 0;
        default:
            return OnMessage(message, wParam, lParam);
    }
}

bool TopWindow::RestoreFocus() {
    HWND window = window_;
    HWND target = savedFocus_;
    savedFocus_ = nullptr;
    // Not to a control that has since gone, been hidden or disabled (as during a run).
    if (target == nullptr || !::IsChild(window, target) || !::IsWindowVisible(target) ||
        !::IsWindowEnabled(target)) {
        return false;
    }
    ::SetFocus(target);
    return true;
}

LRESULT TopWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace hofblick

/*
 * Gives a window's child controls their tooltips, message font and icons through plain Win32
 * calls. AddHints finds each control through Control and registers it with one tooltip window
 * owned by the parent. WindowLook keeps the font and icon handles it created: Apply replaces them
 * for a given DPI, and the destructor releases the last ones. The controls must exist before
 * either runs, since both work on the children present at that moment.
 */
#include "app/window_windows/window_parts.h"

#include <commctrl.h>

#include <string>
#include <tuple>

#include "app/window_windows/wide_text.h"

namespace hofblick {

HWND Control(HWND window, int id) {
    return ::GetDlgItem(window, id);
}

void AddHints(HWND window, HINSTANCE instance,
              std::span<const std::pair<int, std::string_view>> hints) {
    HWND tips =
        ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                          WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr, instance, nullptr);
    for (const auto& [id, hint] : hints) {
        std::wstring text = Wide(hint);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // TTF_IDISHWND makes uId a window handle instead of a number, and TTF_SUBCLASS lets the
        // tooltip watch that control's mouse messages itself, so the message loop need not relay
        // them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = window;
        tool.uId = reinterpret_cast<UINT_PTR>(Control(window, id));
        tool.lpszText = text.data();
        ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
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
        // The old font goes only after every direct child has the new one; deleted earlier, it
        // would leave controls drawing with a dead handle. If no new font could be made, the old
        // one stays in use.
        if (font_ != nullptr) ::DeleteObject(font_);
        font_ = font;
    }
    // The icons at the sizes of this DPI.
    const auto instance = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(window, GWLP_HINSTANCE));
    for (auto [which, metric, icon] : {std::tuple{ICON_BIG, SM_CXICON, &bigIcon_},
                                       std::tuple{ICON_SMALL, SM_CXSMICON, &smallIcon_}}) {
        // At 96 DPI the usual sizes are 32 and 16 pixels, at 144 DPI 48 and 24.
        const int size = ::GetSystemMetricsForDpi(metric, dpi);
        const auto loaded = static_cast<HICON>(
            ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        // A failed load keeps the previous icon, still owned here and still set on the window.
        if (loaded != nullptr) {
            ::SendMessageW(window, WM_SETICON, static_cast<WPARAM>(which),
                           reinterpret_cast<LPARAM>(loaded));
            if (*icon != nullptr) ::DestroyIcon(*icon);
            *icon = loaded;
        }
    }
}

}  // namespace hofblick

// What the Windows windows of the program share: their controls by identifier, the hints of
// their controls, and the system's message font and the program's icon at the window's DPI.
#pragma once

// windows.h first: the other headers of Windows build on it.
#include <windows.h>

#include <span>
#include <string_view>
#include <utility>

namespace hofblick {

// The control `id` of `window`.
HWND Control(HWND window, int id);

// Gives the controls of `window` their hints (tooltips): pairs of a control's identifier and
// its text.
void AddHints(HWND window, HINSTANCE instance,
              std::span<const std::pair<int, std::string_view>> hints);

// The font and icons of a window at its DPI, released with it.
class WindowLook {
  public:
    WindowLook() = default;
    ~WindowLook();
    WindowLook(const WindowLook&) = delete;
    WindowLook& operator=(const WindowLook&) = delete;

    // Sets the system's message font at `dpi` on every child of `window`, and the program's icon
    // (resource 1) at the sizes of `dpi` as the window's icons.
    void Apply(HWND window, UINT dpi);

  private:
    HFONT font_ = nullptr;
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
};

}  // namespace hofblick

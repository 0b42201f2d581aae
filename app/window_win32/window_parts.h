// What the Windows windows of the program share: the top-level window with its class, its
// procedure, its place and its DPI, its focus kept while it is inactive, and the tasks that worker threads hand to it; their controls
// by identifier and their texts; the hints of their controls; and the system's message font and
// the program's icon at the window's DPI.
#pragma once

// windows.h first: the other headers of Windows build on it.
#include <windows.h>

#include <atomic>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace hofblick {

// The control `id` of `window`.
HWND Control(HWND window, int id);

// The text of a control, and setting it only where it differs (no flicker, no change message).
std::wstring TextOf(HWND control);
void SetTextIfOther(HWND control, const std::wstring& text);

// Shows or hides a control without activating it; enables or disables it where that changes.
void Show(HWND control, bool show);
void Enable(HWND control, bool enable);

// Gives the controls of `window` their hints (tooltips): pairs of a control's identifier and
// its text (empty: none shown until SetHint gives one). Returns the tooltip control.
HWND AddHints(HWND window, HINSTANCE instance,
              std::span<const std::pair<int, std::string_view>> hints);
// Changes the hint of the control `id` of `window`, one that AddHints gave a hint.
void SetHint(HWND tips, HWND window, int id, const std::wstring& text);

// Shows the end of a one-line edit's text (a long path's file name) rather than its beginning;
// not while the user edits it.
void ShowTextEnd(HWND edit);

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

// A top-level window of the program: registers its class, keeps the object behind the window's
// handle, hands the window's messages to its handlers, runs the tasks of worker threads on the
// window's thread and ticks while a run shows its progress. A derived window destroys its window in
// its destructor (DestroyWindowNow), after its own parts that work for the window, such as a worker
// thread that posts tasks.
class TopWindow {
  public:
    TopWindow() = default;
    virtual ~TopWindow();
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;

    // The window's handle (null before it is made and after it was destroyed).
    HWND Handle() const { return window_; }

    // What the message loop asks of a message before it dispatches it: true when the window has
    // handled it (its keys, and the keyboard of a dialog through IsDialogMessageW).
    virtual bool PreTranslate(MSG& message) = 0;

  protected:
    // Registers the class `className` (the program's icon, the arrow, the colour of dialogs) and
    // makes the window, hidden; false when it cannot be made.
    bool MakeWindow(HINSTANCE instance, const wchar_t* className, DWORD style, DWORD exStyle);
    // Destroys the window now, without its messages reaching OnMessage.
    void DestroyWindowNow();

    // A child control of the window, visible, with the identifier `id`.
    HWND MakeControl(const wchar_t* type, const std::wstring& text, DWORD style, int id,
                     DWORD exStyle = 0) const;

    // Sets the window's DPI (0: the default one), its font and its icons at that DPI.
    void ApplyLook(UINT dpi);
    // Device-independent pixels (96 per inch) at the window's DPI.
    int Scaled(int dips) const;
    // Gives the window the outer size `width` × `height`, at most the work area of its monitor,
    // and places it in the middle of that area.
    void PlaceCentred(int width, int height);

    // Runs `task` on the window's thread; from any thread. A task for a window that is gone is
    // dropped.
    void PostTask(std::function<void()> task);
    // While `running`, OnProgressTick every `everyMs` milliseconds.
    void FollowProgress(bool running, UINT everyMs);
    // True when `message` is for the window or one of its controls.
    bool Owns(const MSG& message) const;
    // The dialog manager's move of the focus (WM_NEXTDLGCTL: the access key of a label, whose
    // control is the next tab stop), which only a dialog's own procedure would make: the control
    // that now has the focus, or null.
    HWND MoveFocus(WPARAM wParam, LPARAM lParam);

    // The handlers of the window's messages, while the window is there: a control's command
    // (WM_COMMAND) and notification (WM_NOTIFY), the tick of a run's progress, the window's end
    // (WM_DESTROY, before Handle() becomes null), and every other message (by default the
    // system's handling).
    virtual void OnCommand(int id, int code) = 0;
    virtual LRESULT OnNotify(NMHDR& header) = 0;
    virtual void OnProgressTick() {}
    virtual void OnDestroy() {}
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_ = nullptr;
    std::atomic<HWND> window_ = nullptr;  // read by worker threads that post tasks
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;

  private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Gives the focus back to the control that had it when the window was deactivated, once;
    // false when there is none that can take it.
    bool RestoreFocus();
    LRESULT Route(UINT message, WPARAM wParam, LPARAM lParam);

    WindowLook look_;  // the font and icons at the window's DPI
    // The control that had the focus when the window was last deactivated: it gets it back when
    // the window is active again, as in a dialog.
    HWND savedFocus_ = nullptr;
};

}  // namespace hofblick

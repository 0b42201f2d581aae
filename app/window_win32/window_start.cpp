// Opening the window on Windows: the common controls, COM for the shell, the first window (the
// conversion window, or the viewer for "/ANSICHT <datei>") with its message dialogs, the shell's
// opener and the settings in the registry, and the loop of the messages of all windows that
// "Ansehen" and "Bericht schreiben …" open beside it, until the last one is closed.
// windows.h first: the other headers of Windows build on it.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/command_line.h"
#include "app/forms/remembered_settings.h"
#include "app/forms/window_start.h"
#include "app/window_win32/conversion_window.h"
#include "app/window_win32/shell_document_opener.h"
#include "app/window_win32/viewer_window.h"
#include "app/window_win32/win32_message_dialogs.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

namespace hofblick {

namespace {

// The windows of one run. A window that was closed is deleted by the message loop (never inside
// one of its own messages); the program ends when none is left.
class WindowSet {
  public:
    WindowSet(std::string programFolder, WindowsMessageDialogs& dialogs,
              ShellDocumentOpener& opener, SettingsStore* settings)
        : programFolder_(std::move(programFolder)),
          dialogs_(dialogs),
          opener_(opener),
          settings_(settings) {}

    // A conversion window with `arguments` as its command line; false when it cannot open.
    bool OpenConversionWindow(const std::vector<std::string>& arguments, int show) {
        auto window = std::make_unique<WindowsConversionWindow>(programFolder_, arguments, dialogs_,
                                                                opener_, settings_);
        // "Ansehen" reads with the window's own dictionary, as its runs do.
        WindowsConversionWindow* opened = window.get();
        window->SetViewerOpener([this, opened](const std::string& file) {
            OpenViewer(file, SW_SHOWNORMAL, opened->DictionaryFile());
        });
        if (!window->Create(::GetModuleHandleW(nullptr), show)) return false;
        windows_.push_back(std::move(window));
        Tidy();
        return true;
    }

    // A viewer of `file` (an empty name: none yet), read with the data dictionary in ADIS form
    // `dictionary` (else the one that the conversion window remembers); false when it cannot
    // open.
    bool OpenViewer(const std::string& file, int show,
                    const std::optional<std::string>& dictionary = std::nullopt) {
        auto window = std::make_unique<WindowsViewerWindow>(
            programFolder_, dialogs_, opener_, settings_, [this](const std::string& adisFile) {
                OpenConversionWindow({adisFile}, SW_SHOWNORMAL);
            });
        // The viewer is kept before it opens its file: a message about the file may come while
        // it opens.
        WindowsViewerWindow* opened = window.get();
        windows_.push_back(std::move(window));
        if (!opened->Create(::GetModuleHandleW(nullptr), show)) {
            std::erase_if(windows_, [opened](const auto& w) { return w.get() == opened; });
            return false;
        }
        // A message about the file belongs to the viewer: a box of its own, without an owner,
        // would get a button in the taskbar and leave the viewer behind it.
        dialogs_.SetOwner(opened->Handle());
        opener_.SetOwner(opened->Handle());
        if (dictionary) {
            opened->SetDictionaryFile(*dictionary);
        } else if (settings_ != nullptr) {
            opened->SetDictionaryFile(
                SettingsFromValues(settings_->Load()).dictionaryFile.value_or(""));
        }
        if (!file.empty()) opened->Open(file);
        Tidy();
        return true;
    }

    // The window that a message belongs to handles its keyboard.
    bool PreTranslate(MSG& message) {
        // By index, and no further once a window has taken the message: a window it opens is
        // appended meanwhile.
        for (std::size_t i = 0; i < windows_.size(); ++i) {
            if (windows_[i]->PreTranslate(message)) return true;
        }
        return false;
    }

    // Deletes the windows that were closed and makes the message dialogs modal to an open one;
    // false when no window is open any more.
    bool Tidy() {
        std::erase_if(windows_, [](const auto& w) { return w->Handle() == nullptr; });
        HWND owner = nullptr;
        HWND active = ::GetActiveWindow();
        for (const auto& w : windows_) {
            if (owner == nullptr || w->Handle() == active) owner = w->Handle();
        }
        dialogs_.SetOwner(owner);
        opener_.SetOwner(owner);
        return owner != nullptr;
    }

  private:
    std::string programFolder_;
    WindowsMessageDialogs& dialogs_;
    ShellDocumentOpener& opener_;
    SettingsStore* settings_;
    std::vector<std::unique_ptr<TopWindow>> windows_;  // in the order they opened
};

}  // namespace

int RunWindow(int argc, char** argv) {
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS | ICC_BAR_CLASSES |
                     ICC_LISTVIEW_CLASSES;
    ::InitCommonControlsEx(&controls);
    // The shell's opener and the file dialogs want a single-threaded apartment.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    WindowsMessageDialogs dialogs;
    ShellDocumentOpener opener;
    const std::unique_ptr<SettingsStore> settings = UserSettingsStore();
    int exitCode = 0;
    {
        WindowSet windows(ProgramFolder(), dialogs, opener, settings.get());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ::GetStartupInfoW(&startup);
        const int show =
            (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;
        const std::optional<std::string> viewerFile = ViewerFileOf(arguments);
        const bool opened = viewerFile
                                ? windows.OpenViewer(*viewerFile, show, DictionaryFileOf(arguments))
                                : windows.OpenConversionWindow(arguments, show);
        if (!opened) {
            MessageOutput() << "Das Fenster von Hofblick kann nicht geöffnet werden.\n";
            MessageOutput().flush();
            exitCode = 1;
        } else {
            MSG message{};
            while (windows.Tidy() && ::GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (windows.PreTranslate(message)) continue;
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        dialogs.SetOwner(nullptr);
        opener.SetOwner(nullptr);
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return exitCode;
}

}  // namespace hofblick

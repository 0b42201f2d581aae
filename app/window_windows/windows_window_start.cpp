// Opening the conversion window on Windows: the common controls, COM for the shell, the window
// with its message dialogs, the shell's opener and the settings in the registry, and the loop of
// its messages until it is closed.
// windows.h first: the other headers of Windows build on it.
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

#include "app/window_start.h"
#include "app/window_windows/shell_document_opener.h"
#include "app/window_windows/windows_conversion_window.h"
#include "app/window_windows/windows_message_dialogs.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

namespace hofblick {

int RunWindow(int argc, char** argv) {
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_LINK_CLASS | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    // The shell's opener and the file dialogs want a single-threaded apartment.
    const HRESULT com =
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);

    WindowsMessageDialogs dialogs;
    ShellDocumentOpener opener;
    const std::unique_ptr<SettingsStore> settings = UserSettingsStore();
    int exitCode = 0;
    {
        WindowsConversionWindow window(ProgramFolder(), arguments, dialogs, opener, settings.get());
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ::GetStartupInfoW(&startup);
        const int show =
            (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWNORMAL;
        if (!window.Create(::GetModuleHandleW(nullptr), show)) {
            MessageOutput() << "Das Fenster von Hofblick kann nicht geöffnet werden.\n";
            MessageOutput().flush();
            exitCode = 1;
        } else {
            dialogs.SetOwner(window.Handle());
            opener.SetOwner(window.Handle());
            MSG message{};
            while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (window.PreTranslate(message)) continue;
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

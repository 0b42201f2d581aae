// The conversion window on Windows: a view of a ConversionForm (app/forms/conversion_form.h) made
// of the system's own controls (user32 and comctl32 version 6). It draws the form's state and hands
// the user's actions to it: the ADIS file field with "…", the report kinds as a radio group, the
// output file field with "…", the two check boxes (with the note that a CSV file opened afterwards
// is for programs), "Ausgeben" (the default button), "Ansehen" and "Schließen", during a run of a
// large file a progress bar with "Abbrechen", afterwards a status line, and the link to the help
// page.
//
// The window is laid out in device-independent pixels scaled to its monitor's DPI, in the
// system's message font, and laid out anew when it moves to a monitor of another DPI. It may
// grow in width; the file fields take the room. The keyboard works as in a dialog: Tab and the
// arrow keys (Tab reaches the "…" buttons too), Alt with the underlined letters, Enter presses
// "Ausgeben", Escape cancels a run and otherwise closes the window as "Schließen" does, F1 opens
// the help, Alt+Down in a file field opens its dialog or the list of recent files. A file
// dropped on the window becomes the ADIS file.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/forms/conversion_form.h"
#include "app/window_win32/window_parts.h"

namespace hofblick {

class WindowsConversionWindow final : public TopWindow, private FormView {
  public:
    // `programFolder` holds Elemente.dat and the help page and ends in a path delimiter;
    // `arguments` is the command line without the program name. `dialogs`, `opener` and
    // `settings` (may be null) must outlive the window.
    WindowsConversionWindow(std::string programFolder, std::vector<std::string> arguments,
                            MessageDialogs& dialogs, DocumentOpener& opener,
                            SettingsStore* settings);
    // Asks a running conversion to stop, waits for it, and destroys the window.
    ~WindowsConversionWindow() override;
    WindowsConversionWindow(const WindowsConversionWindow&) = delete;
    WindowsConversionWindow& operator=(const WindowsConversionWindow&) = delete;

    // Creates the window, shows it centred and presets it from the command line; false when the
    // window cannot be created.
    bool Create(HINSTANCE instance, int show);

    // TopWindow: F1, and the keyboard of a dialog.
    bool PreTranslate(MSG& message) override;

    // "Ansehen" calls `openViewer` with the ADIS file.
    void SetViewerOpener(std::function<void(const std::string&)> openViewer) {
        openViewer_ = std::move(openViewer);
    }

    // The data dictionary in ADIS form that the window's runs read with (empty: none).
    const std::string& DictionaryFile() const { return form_->DictionaryFile(); }

  private:
    // FormView.
    void StateChanged() override;
    void PostToUiThread(std::function<void()> task) override;
    void CloseWindow() override;
    void OpenViewer(const std::string& adisFile) override;

    static LRESULT CALLBACK EditProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR id, DWORD_PTR data);
    // TopWindow.
    void OnCommand(int id, int code) override;
    LRESULT OnNotify(NMHDR& header) override;
    void OnProgressTick() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void CreateControls();
    void ApplyDpi(UINT dpi);
    // Places the controls for the client width; returns the client height they need.
    int Layout(int clientWidth);
    // Sets the window's height to what the controls need (rows appear and go).
    void FitHeight();
    void OnDropFiles(HDROP drop);
    // The progress bar busy (moving, for a step of unknown length) or showing how far a run has
    // come.
    void ShowBusy(HWND bar, bool busy);
    void Browse(bool adisField);
    // The file dialog of the own dictionary's "…".
    void BrowseDictionary();
    // Shows the menu of recent files under the ADIS field's "…", or the file dialog.
    void OpenChooser(bool adisField);

    std::string programFolder_;
    std::vector<std::string> arguments_;
    MessageDialogs& dialogs_;
    DocumentOpener& opener_;
    SettingsStore* settings_;
    std::unique_ptr<ConversionForm> form_;
    std::function<void(const std::string&)> openViewer_;

    bool showingState_ = false;  // the window is showing the form's state: no input from it
    bool progressVisible_ = false;
    bool progressBusy_ = false;  // the bar shows that something happens, not how much
    bool statusVisible_ = false;
    bool noteVisible_ = false;  // the note that a CSV file is for programs
    int heightNeeded_ = 0;  // the client height of the last layout
    std::wstring statusPath_;
    HWND tips_ = nullptr;  // the hints of the controls
};

}  // namespace hofblick

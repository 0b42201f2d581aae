// The window's message dialogs on Windows: MessageBoxW, modal to the window, with the kind's
// system sound (MessageBeep) and German button texts whatever the language of Windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "app/forms/message_dialogs.h"

namespace hofblick {

class WindowsMessageDialogs final : public MessageDialogs {
  public:
    // The window that the dialogs are modal to (may be null: then to none).
    void SetOwner(HWND owner) { owner_ = owner; }

    // Plays the exclamation sound for errors and information and the question sound for the
    // other kinds, then shows the message box centred on the screen. The message box offers one
    // of the sets it knows (OK; Yes and No; OK and Cancel; …); any other set shows OK.
    DialogAnswer ShowMessageDialog(const std::string& message, MessageKind kind,
                                   DialogButtons buttons, std::int32_t defaultIndex) override;

  private:
    HWND owner_ = nullptr;
};

}  // namespace hofblick

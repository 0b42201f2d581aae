// The message dialogs of the Qt window, on QMessageBox, centred on the screen, with German
// button texts and the system sound of their kind.
#pragma once

#include "app/forms/message_dialogs.h"

#include <QPointer>
#include <QWidget>

namespace hofblick {

class QtMessageDialogs : public MessageDialogs {
  public:
    // `owner` (may be null) owns the dialogs for the window manager while no window of the
    // program is active.
    explicit QtMessageDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    DialogAnswer ShowMessageDialog(const std::string& message, MessageKind kind,
                                   DialogButtons buttons, std::int32_t defaultIndex) override;

  private:
    QPointer<QWidget> owner_;  // null once that window is gone
};

}  // namespace hofblick

// The default button of a dialog, its modal results, and the formatting of its text.
#include "app/forms/message_dialogs.h"

#include <array>

namespace hofblick {

std::optional<DialogButton> DefaultButtonAt(DialogButtons buttons, std::int32_t defaultIndex) {
    if (defaultIndex <= 0) return std::nullopt;
    std::int32_t count = 0;
    for (int b = 0; b < kDialogButtonCount; ++b) {
        if (!buttons.Contains(static_cast<DialogButton>(b))) continue;
        if (count == defaultIndex) return static_cast<DialogButton>(b);
        ++count;
    }
    return std::nullopt;
}

DialogButton OwnDefaultButton(DialogButtons buttons) {
    if (buttons.Contains(DialogButton::OK)) return DialogButton::OK;
    if (buttons.Contains(DialogButton::Yes)) return DialogButton::Yes;
    for (int b = 0; b < kDialogButtonCount; ++b) {
        if (buttons.Contains(static_cast<DialogButton>(b))) return static_cast<DialogButton>(b);
    }
    return DialogButton::OK;
}

DialogButton EnterButton(DialogButtons buttons, std::int32_t defaultIndex) {
    return DefaultButtonAt(buttons, defaultIndex).value_or(OwnDefaultButton(buttons));
}

DialogAnswer AnswerOf(DialogButton button) {
    static constexpr std::array<DialogAnswer, kDialogButtonCount> kResults = {
        DialogAnswer::Yes,     DialogAnswer::No,       DialogAnswer::Ok,     DialogAnswer::Cancel,
        DialogAnswer::Abort,   DialogAnswer::Retry,    DialogAnswer::Ignore, DialogAnswer::All,
        DialogAnswer::NoToAll, DialogAnswer::YesToAll, DialogAnswer::Help,   DialogAnswer::Close};
    return kResults[static_cast<std::size_t>(button)];
}

std::string FormatText(const std::string& format, const std::vector<std::string>& arguments) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
            if ((format[i + 1] == 's' || format[i + 1] == 'S') && next < arguments.size()) {
                text += arguments[next++];
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

DialogAnswer MessageDialogs::ShowError(const std::string& message) {
    return ShowMessageDialog(message, MessageKind::Error, {DialogButton::OK}, 0);
}

DialogAnswer MessageDialogs::AskYesNo(const std::string& format,
                                      const std::vector<std::string>& arguments,
                                      std::int32_t defaultIndex) {
    return ShowMessageDialog(FormatText(format, arguments), MessageKind::Confirmation,
                             {DialogButton::Yes, DialogButton::No}, defaultIndex);
}

}  // namespace hofblick

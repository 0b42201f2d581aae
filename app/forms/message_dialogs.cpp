// The default button of a dialog and its modal results.
#include "app/forms/message_dialogs.h"

#include <array>

#include "base/text.h"

namespace hofblick {

// `count` advances only for buttons in the set, so it is a position among those shown, not an enum
// value. For Yes and No with index 1, Yes raises it to 1 and No is returned.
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

// Without OK and Yes, the first button in enum order wins: Retry and Cancel give Cancel. An empty
// set gives OK, so callers get a button in every case.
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
    // The entries follow the order of DialogButton, which differs from that of DialogAnswer, so a
    // plain cast would give wrong results. A new button needs its entry at the same position; an
    // entry missing at the end would silently become DialogAnswer::None.
    static constexpr std::array<DialogAnswer, kDialogButtonCount> kResults = {
        DialogAnswer::Yes,     DialogAnswer::No,       DialogAnswer::Ok,     DialogAnswer::Cancel,
        DialogAnswer::Abort,   DialogAnswer::Retry,    DialogAnswer::Ignore, DialogAnswer::All,
        DialogAnswer::NoToAll, DialogAnswer::YesToAll, DialogAnswer::Help,   DialogAnswer::Close};
    return kResults[static_cast<std::size_t>(button)];
}

DialogAnswer MessageDialogs::ShowError(const std::string& message) {
    return ShowMessageDialog(message, MessageKind::Error, {DialogButton::OK}, 0);
}

DialogAnswer MessageDialogs::AskYesNo(const std::string& format,
                                      const std::vector<std::string>& arguments,
                                      std::int32_t defaultIndex) {
    // By the counting in DefaultButtonAt, index 1 means No, while 0 leaves the choice to
    // OwnDefaultButton, which gives Yes here.
    return ShowMessageDialog(FormatText(format, arguments), MessageKind::Confirmation,
                             {DialogButton::Yes, DialogButton::No}, defaultIndex);
}

}  // namespace hofblick

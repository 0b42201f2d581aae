// The modal message dialogs of the window: a dialog kind with its system sound, a set of buttons,
// and a default button chosen by its index. The window's logic asks through MessageDialogs,
// which each window's toolkit implements (and tests answer without a modal loop).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "base/enum_set.h"

namespace hofblick {

// The kind of a message dialog: its icon, title and sound.
enum class MessageKind { Warning, Error, Information, Confirmation, Custom };

// The buttons a dialog can offer, in the order in which it lays them out and counts them.
enum class DialogButton : std::uint32_t {
    Yes,
    No,
    OK,
    Cancel,
    Abort,
    Retry,
    Ignore,
    All,
    NoToAll,
    YesToAll,
    Help,
    Close,
};
inline constexpr int kDialogButtonCount = static_cast<int>(DialogButton::Close) + 1;

// A set of buttons.
using DialogButtons = EnumSet<DialogButton>;

// Which button closed a dialog; DialogAnswer::None when it was closed without one.
enum class DialogAnswer {
    None,
    Ok,
    Cancel,
    Abort,
    Retry,
    Ignore,
    Yes,
    No,
    All,
    NoToAll,
    YesToAll,
    Help,
    Close,
};

// The button that gets the input focus for `defaultIndex`: counting the buttons of the set from 0
// in their layout order. Nothing when the index is 0 or less (the dialog keeps its own default:
// OK when present, else Yes) or beyond the last button.
std::optional<DialogButton> DefaultButtonAt(DialogButtons buttons, std::int32_t defaultIndex);

// The button that a dialog of these buttons presses on Enter without a default index.
DialogButton OwnDefaultButton(DialogButtons buttons);

// The button that a dialog presses on Enter: the one at `defaultIndex`, else its own default.
DialogButton EnterButton(DialogButtons buttons, std::int32_t defaultIndex);

// The modal result of a button.
DialogAnswer AnswerOf(DialogButton button);

class MessageDialogs {
  public:
    virtual ~MessageDialogs() = default;

    // Plays the kind's sound, shows `message` ("\r" is a line break) modally and returns the
    // result.
    virtual DialogAnswer ShowMessageDialog(const std::string& message, MessageKind kind,
                                           DialogButtons buttons, std::int32_t defaultIndex) = 0;

    // An error dialog with OK.
    DialogAnswer ShowError(const std::string& message);

    // A confirmation dialog with Yes and No showing the formatted text.
    DialogAnswer AskYesNo(const std::string& format, const std::vector<std::string>& arguments,
                          std::int32_t defaultIndex);
};

}  // namespace hofblick

// Tests of the message dialogs' rules without a toolkit: which button Enter presses, the modal
// result of each button, and the formatting of a dialog's text.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/forms/message_dialogs.h"

namespace hofblick {
namespace {

// The index counts in the dialog's own button order, not in the order the braces list them:
// {Cancel, OK} at 1 gives Cancel, because OK comes first. Index 0, a negative index and one past
// the last button all give no explicit default.
TEST(MessageDialogs, DefaultButtonByIndex) {
    using B = DialogButton;
    const struct {
        const char* name;
        DialogButtons buttons;
        std::int32_t index;
        std::optional<DialogButton> expected;  // nothing: the dialog keeps its own default
        DialogButton ownDefault;
    } cases[] = {
        {"Yes No, 0", {B::Yes, B::No}, 0, std::nullopt, B::Yes},
        {"Yes No, 1", {B::Yes, B::No}, 1, B::No, B::Yes},
        {"Yes No, 2 is beyond", {B::Yes, B::No}, 2, std::nullopt, B::Yes},
        {"negative", {B::Yes, B::No}, -3, std::nullopt, B::Yes},
        {"OK Cancel, 1", {B::Cancel, B::OK}, 1, B::Cancel, B::OK},
        {"Yes No Cancel, 2", {B::Cancel, B::No, B::Yes}, 2, B::Cancel, B::Yes},
        {"Abort Retry Ignore", {B::Ignore, B::Retry, B::Abort}, 1, B::Retry, B::Abort},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DefaultButtonAt(c.buttons, c.index), c.expected);
        EXPECT_EQ(OwnDefaultButton(c.buttons), c.ownDefault);
        // Enter falls back to the dialog's own default when the index names no button: Yes/No
        // gives No at 1, but Yes at 2 or -3.
        EXPECT_EQ(EnterButton(c.buttons, c.index), c.expected.value_or(c.ownDefault));
    }
}

TEST(MessageDialogs, AnswerOfEveryButton) {
    // The cast needs the button values to run from 0 without gaps; a button added without an
    // answer of its own would show up here as None.
    for (int b = 0; b < kDialogButtonCount; ++b) {
        EXPECT_NE(AnswerOf(static_cast<DialogButton>(b)), DialogAnswer::None);
    }
    EXPECT_EQ(AnswerOf(DialogButton::Yes), DialogAnswer::Yes);
    EXPECT_EQ(AnswerOf(DialogButton::No), DialogAnswer::No);
    EXPECT_EQ(AnswerOf(DialogButton::OK), DialogAnswer::Ok);
}

// Answers every dialog with Yes and notes what it was asked.
class AnsweringDialogs : public MessageDialogs {
  public:
    MessageKind kind{};
    DialogButtons buttons;
    // Starts at a value no call below passes, so the check for 0 after ShowError proves that the
    // index was really handed over.
    std::int32_t defaultIndex = -1;
    std::string message;
    DialogAnswer ShowMessageDialog(const std::string& m, MessageKind k, DialogButtons b,
                                   std::int32_t d) override {
        message = m;
        kind = k;
        buttons = b;
        defaultIndex = d;
        return DialogAnswer::Yes;
    }
};

TEST(MessageDialogs, ErrorAndQuestion) {
    AnsweringDialogs dialogs;
    dialogs.ShowError("kaputt");
    EXPECT_EQ(dialogs.message, "kaputt");
    EXPECT_EQ(dialogs.kind, MessageKind::Error);
    EXPECT_EQ(dialogs.buttons, DialogButtons{DialogButton::OK});
    EXPECT_EQ(dialogs.defaultIndex, 0);
    // The text is formatted before it reaches ShowMessageDialog, the index 1 passes through
    // unchanged, and the fake's Yes comes back as the result.
    EXPECT_EQ(dialogs.AskYesNo("%s?", {"Weiter"}, 1), DialogAnswer::Yes);
    EXPECT_EQ(dialogs.message, "Weiter?");
    EXPECT_EQ(dialogs.kind, MessageKind::Confirmation);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(dialogs.buttons, (DialogButtons{DialogButton::Yes, DialogButton::No}));
    EXPECT_EQ(dialogs.defaultIndex, 1);
}

}  // namespace
}  // namespace hofblick

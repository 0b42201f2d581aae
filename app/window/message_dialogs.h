// The modal message dialogs of the window (unit Tools): a dialog kind with its system sound, a set
// of buttons, and a default button chosen by its index. The window reaches them through
// IMessageDialogs, so that tests can answer them without a modal loop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class QWidget;

// The kind of a message dialog: its icon, title and sound.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons a dialog can offer, in the order in which it lays them out and counts them.
enum TMsgDlgBtn : std::uint32_t {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};
inline constexpr int kMsgDlgBtnCount = mbClose + 1;

// A set of TMsgDlgBtn: bit n stands for the button with value n.
class TMsgDlgButtons {
  public:
    constexpr TMsgDlgButtons() = default;
    constexpr TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons) {
        for (TMsgDlgBtn b : buttons) bits_ |= 1u << b;
    }
    constexpr void Include(TMsgDlgBtn b) { bits_ |= 1u << b; }
    constexpr bool Contains(TMsgDlgBtn b) const { return (bits_ & (1u << b)) != 0; }
    constexpr std::uint32_t Bits() const { return bits_; }
    friend constexpr bool operator==(TMsgDlgButtons, TMsgDlgButtons) = default;

  private:
    std::uint32_t bits_ = 0;
};

// Which button closed a dialog; mrNone when it was closed without one.
enum TModalResult {
    mrNone,
    mrOk,
    mrCancel,
    mrAbort,
    mrRetry,
    mrIgnore,
    mrYes,
    mrNo,
    mrAll,
    mrNoToAll,
    mrYesToAll,
    mrHelp,
    mrClose,
};

// The button that gets the input focus for `defaultIndex`: counting the buttons of the set from 0
// in their layout order. False when the index is 0 or less (the dialog keeps its own default: OK
// when present, else Yes) or beyond the last button.
bool DefaultButtonAt(TMsgDlgButtons buttons, std::int32_t defaultIndex, TMsgDlgBtn& button);

// The button that a dialog of these buttons presses on Enter without a default index.
TMsgDlgBtn OwnDefaultButton(TMsgDlgButtons buttons);

// The modal result of a button.
TModalResult ModalResultOf(TMsgDlgBtn button);

// Replaces each "%s" of `format` by the next argument ("%%" gives one "%"); a "%s" without an
// argument left stays as it is.
std::string FormatMessage(const std::string& format, const std::vector<std::string>& arguments);

class IMessageDialogs {
  public:
    virtual ~IMessageDialogs() = default;

    // Plays the kind's sound, shows `message` ("\r" is a line break) modally and returns the
    // result. The help context is kept with the dialog; there is no help system behind it.
    virtual TModalResult ShowMessageDialog(const std::string& message, TMsgDlgType kind,
                                           TMsgDlgButtons buttons, std::int32_t helpContext,
                                           std::int32_t defaultIndex) = 0;

    // An error dialog with OK.
    TModalResult ShowError(const std::string& message);

    // A confirmation dialog with Yes and No showing the formatted text.
    TModalResult AskYesNo(const std::string& format, const std::vector<std::string>& arguments,
                          std::int32_t defaultIndex);
};

// The dialogs on QMessageBox, centred on the screen.
class TQtMessageDialogs : public IMessageDialogs {
  public:
    // `owner` (may be null) owns the dialogs for the window manager.
    explicit TQtMessageDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void SetOwner(QWidget* owner) { owner_ = owner; }

    TModalResult ShowMessageDialog(const std::string& message, TMsgDlgType kind,
                                   TMsgDlgButtons buttons, std::int32_t helpContext,
                                   std::int32_t defaultIndex) override;

  private:
    QWidget* owner_;
};

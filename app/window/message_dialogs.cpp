// Message dialogs over QMessageBox.
#include "app/window/message_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <array>

namespace {

// The German caption of each button; Qt's own texts depend on an installed translation.
struct ButtonSpec {
    QMessageBox::StandardButton standard;  // NoButton: a button of its own
    const char* text;
};
// Indexed by the value of TMsgDlgBtn, so the rows must keep the order of that enum. QMessageBox
// has no standard button for mbAll, hence its NoButton.
constexpr std::array<ButtonSpec, kMsgDlgBtnCount> kButtons = {{
    {QMessageBox::Yes, "&Ja"},
    {QMessageBox::No, "&Nein"},
    {QMessageBox::Ok, "OK"},
    {QMessageBox::Cancel, "Abbrechen"},
    {QMessageBox::Abort, "&Abbrechen"},
    {QMessageBox::Retry, "&Wiederholen"},
    {QMessageBox::Ignore, "&Ignorieren"},
    {QMessageBox::NoButton, "&Alle"},
    {QMessageBox::NoToAll, "N&ein für alle"},
    {QMessageBox::YesToAll, "Ja für &alle"},
    {QMessageBox::Help, "&Hilfe"},
    {QMessageBox::Close, "&Schließen"},
}};

struct TKindLook {
    QMessageBox::Icon icon;
    const char* title;  // nullptr: the application's name
};
// Indexed by the value of TMsgDlgType, from mtWarning to mtCustom; a new kind needs its row at the
// same place.
constexpr std::array<TKindLook, 5> kKinds = {{
    {QMessageBox::Warning, "Warnung"},
    {QMessageBox::Critical, "Fehler"},
    {QMessageBox::Information, "Information"},
    {QMessageBox::Question, "Bestätigen"},
    {QMessageBox::NoIcon, nullptr},
}};

// A message box that places itself in the middle of the screen once it knows its size.
class TCenteredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        // The centre of the box's own rectangle is half its size. On an available area of 1920 x
        // 1040 at (0, 0), a box of 400 x 200 moves to (959 - 199, 519 - 99) = (760, 420).
        if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
    }
};

// Qt offers one system sound; it stands for both the exclamation (errors and information) and
// the question sound (all other kinds).
void PlaySystemSound(TMsgDlgType /*kind*/) {
    QApplication::beep();
}

}  // namespace

// Walks the enum in ascending order and counts only the buttons in the set. For {mbCancel, mbYes,
// mbNo} and index 2, Yes is 0, No is 1 and Cancel is 2, so `button` becomes mbCancel. On false
// `button` is left untouched, so the caller must fill it.
bool DefaultButtonAt(TMsgDlgButtons buttons, std::int32_t defaultIndex, TMsgDlgBtn& button) {
    if (defaultIndex <= 0) return false;
    std::int32_t count = 0;
    for (int b = 0; b < kMsgDlgBtnCount; ++b) {
        if (!buttons.Contains(static_cast<TMsgDlgBtn>(b))) continue;
        if (count == defaultIndex) {
            button = static_cast<TMsgDlgBtn>(b);
            return true;
        }
        ++count;
    }
    return false;
}

TMsgDlgBtn OwnDefaultButton(TMsgDlgButtons buttons) {
    if (buttons.Contains(mbOK)) return mbOK;
    if (buttons.Contains(mbYes)) return mbYes;
    // Neither OK nor Yes is there, so the first button in layout order is taken.
    for (int b = 0; b < kMsgDlgBtnCount; ++b) {
        if (buttons.Contains(static_cast<TMsgDlgBtn>(b))) return static_cast<TMsgDlgBtn>(b);
    }
    // An empty set still gives mbOK, a button the dialog then does not have.
    return mbOK;
}

// The two enums are ordered differently (mbYes is 0, mrYes is 6), so the result comes from a table
// in the order of TMsgDlgBtn and not from arithmetic.
TModalResult ModalResultOf(TMsgDlgBtn button) {
    static constexpr std::array<TModalResult, kMsgDlgBtnCount> kResults = {
        mrYes,    mrNo,  mrOk,      mrCancel,   mrAbort, mrRetry,
        mrIgnore, mrAll, mrNoToAll, mrYesToAll, mrHelp,  mrClose};
    return kResults[button];
}

// One pass over `format` only: an inserted argument is not scanned again, so a "%s" inside it
// stays text. "%s: 100%%" with "A" gives "A: 100%".
std::string FormatMessage(const std::string& format, const std::vector<std::string>& arguments) {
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
        // Also takes a "%" at the very end, one before another letter, and a "%s" with no argument
        // left, whose "s" follows in the next round.
        text += format[i];
    }
    return text;
}

TModalResult IMessageDialogs::ShowError(const std::string& message) {
    return ShowMessageDialog(message, mtError, {mbOK}, 0, 0);
}

TModalResult IMessageDialogs::AskYesNo(const std::string& format,
                                       const std::vector<std::string>& arguments,
                                       std::int32_t defaultIndex) {
    // Index 1 puts the default on No; 0 leaves it on Yes, which OwnDefaultButton finds as there is
    // no OK.
    return ShowMessageDialog(FormatMessage(format, arguments), mtConfirmation, {mbYes, mbNo}, 0,
                             defaultIndex);
}

TModalResult TQtMessageDialogs::ShowMessageDialog(const std::string& message, TMsgDlgType kind,
                                                  TMsgDlgButtons buttons, std::int32_t helpContext,
                                                  std::int32_t defaultIndex) {
    // Sounds before the box opens, because exec() returns only after it has closed.
    PlaySystemSound(kind);

    const TKindLook& look = kKinds[static_cast<std::size_t>(kind)];
    TCenteredMessageBox box(owner_);
    box.setIcon(look.icon);
    box.setWindowTitle(look.title != nullptr ? QString::fromUtf8(look.title)
                                             : QApplication::applicationName());
    QString text = QString::fromStdString(message);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));  // a carriage return is a line break
    box.setText(text);
    // Markup in the message, such as in a file name, is shown as written and not interpreted.
    box.setTextFormat(Qt::PlainText);
    box.setProperty("helpContext", helpContext);

    // Remembers the widget of each button by its enum value, null for those not in the set, so
    // that the click can be traced back below.
    std::array<QAbstractButton*, kMsgDlgBtnCount> created{};
    for (int b = 0; b < kMsgDlgBtnCount; ++b) {
        if (!buttons.Contains(static_cast<TMsgDlgBtn>(b))) continue;
        const ButtonSpec& button = kButtons[static_cast<std::size_t>(b)];
        QAbstractButton* widget =
            button.standard != QMessageBox::NoButton
                ? box.addButton(button.standard)
                : box.addButton(QString::fromUtf8(button.text), QMessageBox::AcceptRole);
        // Replaces the caption Qt gave a standard button; its role in the box stays.
        widget->setText(QString::fromUtf8(button.text));
        created[static_cast<std::size_t>(b)] = widget;
    }

    TMsgDlgBtn focused;
    if (!DefaultButtonAt(buttons, defaultIndex, focused)) focused = OwnDefaultButton(buttons);
    // For an empty set the entry is null, the cast gives null too, and no default is set here.
    if (auto* push = qobject_cast<QPushButton*>(created[focused])) box.setDefaultButton(push);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int b = 0; b < kMsgDlgBtnCount; ++b) {
        // Compares widgets and not standard buttons, since mbAll has no standard value. A box
        // closed without one of these buttons falls through to mrNone.
        if (clicked != nullptr && created[static_cast<std::size_t>(b)] == clicked) {
            return ModalResultOf(static_cast<TMsgDlgBtn>(b));
        }
    }
    return mrNone;
}

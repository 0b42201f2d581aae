// Message dialogs over QMessageBox.
#include "app/window_qt/qt_message_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <array>

namespace hofblick {

namespace {

// The German caption of each button; Qt's own texts depend on an installed translation.
struct ButtonSpec {
    QMessageBox::StandardButton standard;  // NoButton: a button of its own
    const char* text;
};
constexpr std::array<ButtonSpec, kDialogButtonCount> kButtons = {{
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

// Every box is captioned with the program's name, as on Windows; the icon tells the kind.
constexpr std::array<QMessageBox::Icon, 5> kKindIcons = {{
    QMessageBox::Warning,
    QMessageBox::Critical,
    QMessageBox::Information,
    QMessageBox::Question,
    QMessageBox::NoIcon,
}};
constexpr const char* kBoxCaption = "Hofblick";

// A message box that places itself in the middle of the screen once it knows its size.
class CenteredMessageBox : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
    }
};

// Qt offers one system sound; it stands for both the exclamation (errors and information) and
// the question sound (all other kinds).
void PlaySystemSound(MessageKind /*kind*/) {
    QApplication::beep();
}

}  // namespace

DialogAnswer QtMessageDialogs::ShowMessageDialog(const std::string& message, MessageKind kind,
                                                 DialogButtons buttons, std::int32_t defaultIndex) {
    PlaySystemSound(kind);

    // The window the user works in owns the dialog; the given owner while none is active.
    QWidget* active = QApplication::activeWindow();
    CenteredMessageBox box(active != nullptr ? active : owner_.data());
    box.setIcon(kKindIcons[static_cast<std::size_t>(kind)]);
    box.setWindowTitle(QString::fromUtf8(kBoxCaption));
    QString text = QString::fromStdString(message);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));  // a carriage return is a line break
    box.setText(text);
    box.setTextFormat(Qt::PlainText);

    std::array<QAbstractButton*, kDialogButtonCount> created{};
    for (int b = 0; b < kDialogButtonCount; ++b) {
        if (!buttons.Contains(static_cast<DialogButton>(b))) continue;
        const ButtonSpec& button = kButtons[static_cast<std::size_t>(b)];
        QAbstractButton* widget =
            button.standard != QMessageBox::NoButton
                ? box.addButton(button.standard)
                : box.addButton(QString::fromUtf8(button.text), QMessageBox::AcceptRole);
        widget->setText(QString::fromUtf8(button.text));
        created[static_cast<std::size_t>(b)] = widget;
    }

    const DialogButton focused = EnterButton(buttons, defaultIndex);
    if (auto* push = qobject_cast<QPushButton*>(created[static_cast<std::size_t>(focused)]))
        box.setDefaultButton(push);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int b = 0; b < kDialogButtonCount; ++b) {
        if (clicked != nullptr && created[static_cast<std::size_t>(b)] == clicked) {
            return AnswerOf(static_cast<DialogButton>(b));
        }
    }
    return DialogAnswer::None;
}

}  // namespace hofblick

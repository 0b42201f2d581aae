// A label that shows one link: underlined, in the palette's link colour (made readable on a dark
// palette), a tab stop of its own that Enter follows, and linkActivated when it is followed.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>

class QPalette;

namespace hofblick {

// The colour of links on `palette`: its link colour, moved towards the text colour where it
// would stand out from the window's background by less than 4.5:1 (a dark palette that keeps the
// default blue).
QColor ReadableLinkColour(const QPalette& palette);

class LinkLabel : public QLabel {
    Q_OBJECT

  public:
    // `target` is the text that linkActivated carries.
    LinkLabel(const QString& text, const QString& target, QWidget* parent = nullptr);

  protected:
    // Reached by Tab, the link itself has the focus, so that Enter follows it at once.
    void focusInEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void showLink();

    QString text_;
    QString target_;
};

}  // namespace hofblick

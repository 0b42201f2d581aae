// The window's style for its push buttons: the toolkit's own, with a focus frame that shows also
// on the default button, which some styles draw alike with and without the focus.
#pragma once

#include <QProxyStyle>

namespace hofblick {

class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT

  public:
    // Draws as the application's style does, which it follows when that changes.
    FocusFrameStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace hofblick

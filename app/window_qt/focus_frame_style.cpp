// The focus frame of push buttons.
#include "app/window_qt/focus_frame_style.h"

#include <QPainter>
#include <QPen>
#include <QStyleOptionButton>

namespace hofblick {

FocusFrameStyle::FocusFrameStyle() : QProxyStyle(nullptr) {}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (element != CE_PushButton) return;
    // The frame shows once the keyboard has been used (or the window asks for it from the
    // start), as the toolkit's own focus frames do.
    if (!(option->state & State_HasFocus) || !(option->state & State_KeyboardFocusChange)) return;
    const QRect frame =
        subElementRect(SE_PushButtonFocusRect, option, widget).adjusted(1, 1, -1, -1);
    painter->save();
    QPen pen(option->palette.color(QPalette::ButtonText), 1, Qt::DotLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    painter->restore();
}

}  // namespace hofblick

// The link label.
#include "app/window_qt/link_label.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace hofblick {

namespace {

// The contrast that text needs against its background to be read easily (WCAG AA).
constexpr double kReadableContrast = 4.5;

// The relative luminance of WCAG: each sRGB channel is made linear, then weighted. Black gives 0,
// white 1.
double Luminance(const QColor& colour) {
    auto channel = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

// The lighter colour is always divided by the darker, so the order of the arguments does not
// matter: black and white give 1.05 / 0.05 = 21, two equal colours 1.
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor Mixed(const QColor& from, const QColor& to, double share) {
    auto mix = [share](float a, float b) { return static_cast<float>(a + (b - a) * share); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()));
}

}  // namespace

QColor ReadableLinkColour(const QPalette& palette) {
    const QColor link = palette.color(QPalette::Link);
    const QColor background = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    // Step 0 is the link colour itself and step 10 the text colour. The first readable mixture
    // wins, which keeps the colour as near to the palette's link as it can be.
    for (int step = 0; step <= 10; ++step) {
        const QColor colour = Mixed(link, text, step / 10.0);
        if (Contrast(colour, background) >= kReadableContrast) return colour;
    }
    // Reached when even the text colour stays below the wanted contrast.
    return text;
}

LinkLabel::LinkLabel(const QString& text, const QString& target, QWidget* parent)
    : QLabel(parent), text_(text), target_(target) {
    setTextFormat(Qt::RichText);
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setCursor(Qt::PointingHandCursor);
    showLink();
}

void LinkLabel::showLink() {
    // Both texts are escaped because they become part of HTML. One arg() call with all three
    // values puts them in at once, so a "%1" inside a value stays as it is.
    setText(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:underline\">%3</a>")
                .arg(target_.toHtmlEscaped(), ReadableLinkColour(palette()).name(),
                     text_.toHtmlEscaped()));
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    QLabel::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        // Selects the label's one link; the next Tab leaves the label.
        QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
    }
}

void LinkLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The colour is written into the HTML, so a new palette shows only once the text is built
    // again.
    if (event->type() == QEvent::PaletteChange) showLink();
}

}  // namespace hofblick

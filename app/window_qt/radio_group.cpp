// The radio group.
#include "app/window_qt/radio_group.h"

#include <QButtonGroup>
#include <QFocusEvent>
#include <QRadioButton>
#include <QVBoxLayout>

namespace hofblick {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        // The button's id is its index; item(), checkedIndex() and the signal rely on this.
        group_->addButton(button, i);
        layout->addWidget(button);
        button->installEventFilter(this);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A change toggles two buttons, the old one off and the new one on; only the second is
        // passed on, so one change gives one signal.
        if (checked) emit checkedIndexChanged(id);
    });
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QAbstractButton* checked = group_->checkedButton();
        // Focus by mouse or arrow keys stays where it went. Setting the focus below sends a
        // FocusIn through this filter again; the comparison with the checked button ends that.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) &&
            checked != nullptr && watched != checked) {
            checked->setFocus(reason);
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

bool RadioGroup::event(QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        // With no item selected, the group box handles the access key itself.
        if (QAbstractButton* checked = group_->checkedButton()) {
            checked->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QGroupBox::event(event);
}

int RadioGroup::count() const {
    return static_cast<int>(group_->buttons().size());
}

QRadioButton* RadioGroup::item(int index) const {
    return qobject_cast<QRadioButton*>(group_->button(index));
}

int RadioGroup::checkedIndex() const {
    return group_->checkedId();
}

void RadioGroup::setCheckedIndex(int index) {
    // An index without a button changes nothing, and selecting the selected item again raises no
    // signal.
    if (QRadioButton* button = item(index)) button->setChecked(true);
}

}  // namespace hofblick

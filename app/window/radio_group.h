// A captioned group of radio buttons chosen by index, like a radio group of one column. The
// group is one tab stop: the keyboard enters it at the selected item.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int Count() const;
    QRadioButton* Item(int index) const;
    // The index of the selected item, or -1.
    int ItemIndex() const;
    void SetItemIndex(int index);

  protected:
    // Tabbing into the group lands on its selected item, as in a radio group of the platform.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QButtonGroup* group_;
};

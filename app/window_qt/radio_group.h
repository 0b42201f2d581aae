// A captioned group of radio buttons in one column, chosen by index. The group is one tab stop:
// the keyboard enters it at the selected item, by Tab and by the caption's access key.
#pragma once

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace hofblick {

class RadioGroup : public QGroupBox {
    Q_OBJECT

  public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int count() const;
    QRadioButton* item(int index) const;
    // The index of the selected item, or -1.
    int checkedIndex() const;
    void setCheckedIndex(int index);

  signals:
    // Another item was selected, by the user or by setCheckedIndex.
    void checkedIndexChanged(int index);

  protected:
    // Tabbing into the group lands on its selected item.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The access key of the caption lands there too.
    bool event(QEvent* event) override;

  private:
    QButtonGroup* group_;
};

}  // namespace hofblick

// A file-name field: a line edit with a browse button that opens a file-open or file-save dialog.
// Writing the file name changes the visible text and raises changed(), as typing and browsing do.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace hofblick {

class FileNameEdit : public QWidget {
    Q_OBJECT

  public:
    enum class DialogKind { Open, Save };

    FileNameEdit(DialogKind kind, const QString& dialogTitle, const QString& filter,
                 QWidget* parent = nullptr);

    QString fileName() const;
    // Sets the text and raises changed(), also when the text stays the same.
    void setFileName(const QString& fileName);

    // The folder the dialog starts in while the field is empty.
    QString initialDir() const { return initialDir_; }
    void setInitialDir(const QString& folder) { initialDir_ = folder; }

    QLineEdit* edit() const { return edit_; }
    QToolButton* browseButton() const { return button_; }

    // Opens the dialog; a chosen file becomes the file name.
    void browse();

  signals:
    void changed();

  private:
    DialogKind kind_;
    QString dialogTitle_;
    QString filter_;
    QString initialDir_;
    QLineEdit* edit_;
    QToolButton* button_;
};

}  // namespace hofblick

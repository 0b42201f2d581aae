// A file-name field: a line edit with a browse button that opens a file-open or file-save dialog.
// Writing the file name changes the visible text and raises Change, as typing and browsing do.
#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class TFileNameEdit : public QWidget {
    Q_OBJECT

  public:
    enum TDialogKind { dkOpen, dkSave };

    TFileNameEdit(TDialogKind kind, const QString& dialogTitle, const QString& filter,
                  QWidget* parent = nullptr);

    QString FileName() const;
    // Sets the text and raises Change, also when the text stays the same.
    void SetFileName(const QString& fileName);

    // The folder the dialog starts in while the field is empty.
    QString InitialDir() const { return initialDir_; }
    void SetInitialDir(const QString& folder) { initialDir_ = folder; }

    QLineEdit* Edit() const { return edit_; }
    QToolButton* BrowseButton() const { return button_; }

    // Opens the dialog; a chosen file becomes the file name.
    void Browse();

  signals:
    void Change();

  private:
    TDialogKind kind_;
    QString dialogTitle_;
    QString filter_;
    QString initialDir_;
    QLineEdit* edit_;
    QToolButton* button_;
};

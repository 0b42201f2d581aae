// A file-name field: a line edit with a browse button that opens a file-open or file-save dialog.
// Typing, browsing and setFileName raise changed(); showFileName shows a name without it. The
// field may offer a list of recent files: the browse button then opens a menu of them (below
// "Datei auswählen …"), from the mouse or with Alt+Down in the field.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;

namespace hofblick {

class FileNameEdit : public QWidget {
    Q_OBJECT

  public:
    // OpenMany: the open dialog takes several files at once (filesChosen()).
    enum class DialogKind { Open, OpenMany, Save };

    FileNameEdit(DialogKind kind, const QString& dialogTitle, const QString& filter,
                 QWidget* parent = nullptr);

    QString fileName() const;
    // Sets the text and raises changed(), also when the text stays the same.
    void setFileName(const QString& fileName);
    // Shows the name without raising changed(); the text stays when it is the same.
    void showFileName(const QString& fileName);

    // The folder the dialog starts in while the field is empty.
    QString initialDir() const { return initialDir_; }
    void setInitialDir(const QString& folder) { initialDir_ = folder; }

    // The menu entries of the recent files (with their access keys); none: the button browses.
    void setRecentFiles(const QStringList& entries);
    // The menu of the browse button, or null while there are no recent files.
    QMenu* recentMenu() const { return menu_; }

    QLineEdit* edit() const { return edit_; }
    QToolButton* browseButton() const { return button_; }

    // Opens the dialog; a chosen file becomes the file name, several raise filesChosen().
    void browse();

  signals:
    void changed();
    // The recent file at `index` was chosen from the menu.
    void recentFileChosen(int index);
    // Several files were chosen at once in the open dialog (DialogKind::OpenMany).
    void filesChosen(const QStringList& fileNames);

  private:
    // The browse button, or the menu of recent files when there are any.
    void openChooser();

    DialogKind kind_;
    QString dialogTitle_;
    QString filter_;
    QString initialDir_;
    QStringList recentEntries_;
    QLineEdit* edit_;
    QToolButton* button_;
    QMenu* menu_ = nullptr;
};

}  // namespace hofblick

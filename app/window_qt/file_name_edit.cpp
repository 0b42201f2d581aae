// The file-name field with its browse button.
#include "app/window_qt/file_name_edit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolButton>

#include "app/forms/window_texts.h"

namespace hofblick {

FileNameEdit::FileNameEdit(DialogKind kind, const QString& dialogTitle, const QString& filter,
                           QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      dialogTitle_(dialogTitle),
      filter_(filter),
      edit_(new QLineEdit(this)),
      button_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);

    button_->setText(QStringLiteral("…"));
    button_->setToolTip(QString::fromUtf8(kBrowseHint.data(), kBrowseHint.size()));
    // The button belongs to the field: it is no tab stop of its own; Alt+Down opens the dialog
    // (or the menu of recent files) from the keyboard.
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);

    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), edit_);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &FileNameEdit::openChooser);
    connect(button_, &QToolButton::clicked, this, &FileNameEdit::browse);
    connect(edit_, &QLineEdit::textChanged, this, &FileNameEdit::changed);
}

QString FileNameEdit::fileName() const {
    return edit_->text();
}

void FileNameEdit::setFileName(const QString& fileName) {
    if (edit_->text() == fileName) {
        emit changed();
    } else {
        edit_->setText(fileName);  // raises changed() through textChanged
    }
}

void FileNameEdit::showFileName(const QString& fileName) {
    if (edit_->text() == fileName) return;
    const QSignalBlocker quiet(edit_);
    edit_->setText(fileName);
}

void FileNameEdit::setRecentFiles(const QStringList& entries) {
    if (entries == recentEntries_) return;
    recentEntries_ = entries;
    button_->setMenu(nullptr);
    delete menu_;
    menu_ = nullptr;
    button_->setPopupMode(QToolButton::DelayedPopup);
    if (entries.isEmpty()) return;

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("recentFilesMenu"));
    connect(menu_->addAction(QString::fromUtf8(kBrowseMenuText.data(), kBrowseMenuText.size())),
            &QAction::triggered, this, &FileNameEdit::browse);
    menu_->addSeparator();
    for (int i = 0; i < entries.size(); ++i) {
        connect(menu_->addAction(entries[i]), &QAction::triggered, this,
                [this, i] { emit recentFileChosen(i); });
    }
    button_->setMenu(menu_);
    button_->setPopupMode(QToolButton::MenuButtonPopup);
}

void FileNameEdit::openChooser() {
    if (menu_ != nullptr) {
        button_->showMenu();
    } else {
        browse();
    }
}

void FileNameEdit::browse() {
    // The dialog opens at the current file when there is one, else in the start folder.
    const QString current = fileName();
    QString start = initialDir_;
    if (!current.isEmpty() && QFileInfo(current).absoluteDir().exists()) start = current;

    QString chosen;
    if (kind_ == DialogKind::OpenMany) {
        const QStringList files = QFileDialog::getOpenFileNames(this, dialogTitle_, start, filter_);
        if (files.size() > 1) {
            QStringList native;
            for (const QString& file : files) native << QDir::toNativeSeparators(file);
            emit filesChosen(native);
            return;
        }
        if (!files.isEmpty()) chosen = files.front();
    } else if (kind_ == DialogKind::Open) {
        chosen = QFileDialog::getOpenFileName(this, dialogTitle_, start, filter_);
    } else {
        // "Ausgeben" asks before it replaces a file; the dialog does not ask as well.
        chosen = QFileDialog::getSaveFileName(this, dialogTitle_, start, filter_, nullptr,
                                              QFileDialog::DontConfirmOverwrite);
    }
    if (!chosen.isEmpty()) setFileName(QDir::toNativeSeparators(chosen));
}

}  // namespace hofblick

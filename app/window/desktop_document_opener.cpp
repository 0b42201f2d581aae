// Opening files and folders with the desktop's associated program.
#include "app/window/document_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace hofblick {

namespace {

// A relative name is resolved against the current folder, where the report was written.
QString AbsolutePath(const std::string& fileName) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).absoluteFilePath();
}

}  // namespace

DesktopDocumentOpener::~DesktopDocumentOpener() {
    for (QProcess* process : findChildren<QProcess*>()) {
        process->disconnect();
        if (process->state() != QProcess::NotRunning) process->setParent(nullptr);
    }
}

void DesktopDocumentOpener::OpenDocument(const std::string& fileName) {
    (void)QDesktopServices::openUrl(QUrl::fromLocalFile(AbsolutePath(fileName)));
}

void DesktopDocumentOpener::OpenDocumentChecked(const std::string& path,
                                                std::function<void()> nothingOpened) {
    const QString absolute = AbsolutePath(path);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(absolute)) && nothingOpened) {
            nothingOpened();
        }
        return;
    }
    // xdg-open ends with 0 once a program has the file; with another code when none could take it.
    auto* process = new QProcess(this);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto report = [process, nothingOpened](bool opened) {
        if (!opened && nothingOpened) nothingOpened();
        process->deleteLater();
    };
    connect(process, &QProcess::finished, this,
            [report](int exitCode, QProcess::ExitStatus status) {
                report(status == QProcess::NormalExit && exitCode == 0);
            });
    connect(process, &QProcess::errorOccurred, this, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) report(false);
    });
    process->start(xdgOpen, {absolute});
}

}  // namespace hofblick

// Opening files and folders with the desktop's associated program.
#include "app/window_qt/desktop_document_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>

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

void DesktopDocumentOpener::Open(const std::string& path, std::function<void(bool opened)> done) {
    const QString absolute = AbsolutePath(path);
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(absolute));
        if (done) done(opened);
        return;
    }
    // xdg-open ends with 0 once a program has the file; with another code when none could take
    // it. The answer is given once: by its end, or when it is still running after the patience.
    auto* process = new QProcess(this);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto answered = std::make_shared<bool>(false);
    auto report = [process, done, answered](bool opened, bool ended) {
        if (!*answered) {
            *answered = true;
            if (done) done(opened);
        }
        if (ended) process->deleteLater();
    };
    connect(process, &QProcess::finished, this,
            [report](int exitCode, QProcess::ExitStatus status) {
                report(status == QProcess::NormalExit && exitCode == 0, true);
            });
    connect(process, &QProcess::errorOccurred, this, [report](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) report(false, true);
    });
    QTimer::singleShot(kOpenerPatienceMs, process, [report] { report(true, false); });
    process->start(xdgOpen, {absolute});
}

}  // namespace hofblick

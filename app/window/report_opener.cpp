// Opening files with the desktop's associated program.
#include "app/window/report_opener.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

void DesktopReportOpener::OpenDocument(const std::string& fileName) {
    // A relative name is resolved against the current folder, where the report was written.
    const QString path =
        QFileInfo(QFile::decodeName(QByteArray::fromStdString(fileName))).absoluteFilePath();
    (void)QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

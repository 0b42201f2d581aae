// Renders the conversion window into PNG files for the README, without a display: as it opens
// with an ADIS file given (the focus on "Ausgeben"), on the toolkit's light palette and on a dark
// one that keeps the default blue of links, and with three files chosen together; and the viewer
// with an example file whose line 5 holds a date that is none, at the section of test-day results
// after a search.
//
//   QT_QPA_PLATFORM=offscreen build-test/tests/window/window_screenshot docs/
//
// writes docs/fenster.png, docs/fenster-dunkel.png, docs/fenster-mehrere.png, docs/fenster-csv.png
// (the note under "Anzeigeprogramm anschließend starten" that a CSV table is for programs),
// docs/ansicht.png and docs/ansicht-seitlich.png (the same viewer scrolled sideways).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/document_opener.h"
#include "app/window_qt/conversion_window.h"
#include "app/window_qt/qt_message_dialogs.h"
#include "app/window_qt/viewer_window.h"
#include "platform/settings_store.h"
#include "tests/form_fakes.h"

namespace {

using namespace hofblick;

// Remembers one file converted before, so that the ADIS field offers its list.
class OneRecentFile : public SettingsStore {
  public:
    explicit OneRecentFile(std::string file) : file_(std::move(file)) {}
    SettingValues Load() const override { return {{"RecentFile1", file_}}; }
    bool Save(const SettingValues&) override { return false; }

  private:
    std::string file_;
};

QPalette DarkPalette() {
    QPalette palette;  // the link colour stays the default blue
    const QColor window(0x2b, 0x2e, 0x33);
    const QColor base(0x1e, 0x20, 0x23);
    const QColor text(0xe8, 0xe8, 0xe8);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3e, 0x44));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return palette;
}

// `chosenTogether`: files chosen at once after the window opened; `kind`: a kind chosen then, with
// the report to be opened afterwards.
bool Render(const QString& file, const std::string& adisFile, const std::string& programFolder,
            const std::vector<std::string>& chosenTogether = {},
            std::optional<ReportKind> kind = std::nullopt) {
    QtMessageDialogs dialogs;
    NoOpener opener;
    OneRecentFile settings(adisFile);
    ConversionWindow window(programFolder, {adisFile}, dialogs, opener, nullptr, &settings);
    if (!chosenTogether.empty()) window.form().SetAdisFiles(chosenTogether);
    if (kind) {
        window.form().SetKind(*kind);
        window.form().SetOpenReportAfterwards(true);
    }
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window);
    QTest::qWait(50);
    return window.grab().save(file);
}

// The viewer of a copy of the example whose line 5 holds the date 31.02.2024, at the section of
// test-day results, after a search for an ear tag.
bool RenderViewer(const QString& file, const QString& example) {
    QFile source(QStringLiteral(HOFBLICK_SOURCE_DIR "/data/examples/milchleistung.ads"));
    if (!source.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = source.readAll();
    const QByteArray good = "VN880001276091890341234012024031";
    const qsizetype at = bytes.indexOf(good);
    if (at < 0) return false;
    bytes.replace(at + good.size() - 7, 8, "20240231");
    QFile copy(example);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) return false;
    copy.close();

    QtMessageDialogs dialogs;
    ViewerWindow window(HOFBLICK_SOURCE_DIR "/data/", QFile::encodeName(example).toStdString(),
                        dialogs, nullptr);
    QSignalSpy findings(&window, &ViewerWindow::findingsShown);
    window.resize(1000, 560);
    window.show();
    if (!findings.wait(60000)) return false;
    auto* sections = window.findChild<QTreeView*>(QStringLiteral("sections"));
    sections->setCurrentIndex(sections->model()->index(3, 0));
    auto* search = window.findChild<QLineEdit*>(QStringLiteral("searchEdit"));
    QSignalSpy searched(&window, &ViewerWindow::searchFinished);
    QTest::keyClicks(search, QStringLiteral("DE 09 456"));
    window.form().FindNext();
    if (!searched.wait(60000)) return false;
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window);
    QTest::qWait(50);
    if (!window.grab().save(file)) return false;
    // Scrolled sideways: the status and the ear tag stay in view.
    auto* table = window.findChild<QTableView*>(QStringLiteral("table"));
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QTest::qWait(50);
    return window.grab().save(
        QString(file).replace(QStringLiteral(".png"), QStringLiteral("-seitlich.png")));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    if (argc != 2) {
        std::cerr << "usage: window_screenshot FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // An example file in a folder of the kind a user has (it exists, so that the list of recent
    // files offers it; made for the picture and removed again), and a program folder without
    // files: the window is not run.
    const QString data = QDir::temp().filePath(QStringLiteral("Daten"));
    const QString example = data + QStringLiteral("/milchleistung.ads");
    const bool madeFolder = !QDir(data).exists() && QDir().mkpath(data);
    const bool madeFile = !QFile::exists(example) && QFile(example).open(QIODevice::WriteOnly);
    const std::string adisFile = QFile::encodeName(example).toStdString();
    const std::string programFolder = "/opt/hofblick/";
    bool written = Render(folder.filePath(QStringLiteral("fenster.png")), adisFile, programFolder);
    const std::string dataFolder = QFile::encodeName(data).toStdString();
    written =
        Render(folder.filePath(QStringLiteral("fenster-mehrere.png")), adisFile, programFolder,
               {adisFile, dataFolder + "/besamung.vit", dataFolder + "/bestand.ads"}) &&
        written;
    written = Render(folder.filePath(QStringLiteral("fenster-csv.png")), adisFile, programFolder,
                     {}, ReportKind::Csv) &&
              written;
    QApplication::setPalette(DarkPalette());
    written =
        Render(folder.filePath(QStringLiteral("fenster-dunkel.png")), adisFile, programFolder) &&
        written;
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The viewer's file in a folder of its own, removed again.
    const QString viewed = QDir::temp().filePath(QStringLiteral("hofblick-ansicht"));
    QDir().mkpath(viewed);
    written = RenderViewer(folder.filePath(QStringLiteral("ansicht.png")),
                           viewed + QStringLiteral("/milchleistung.ads")) &&
              written;
    QDir(viewed).removeRecursively();
    if (madeFile) QFile::remove(example);
    if (madeFolder) QDir().rmdir(data);
    return written ? 0 : 1;
}

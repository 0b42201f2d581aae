// Every report kind through every way in: the batch run of one file, of a folder and of a
// pattern, the window with one file and with several, and the viewer's "Bericht schreiben …".
// Each report must be what the single batch run of the same file writes under the C locale: the
// same bytes, and for a workbook the same parts (only the time of writing differs). The window's
// ways go through the real Qt window, whose QApplication sets the C library's locale from the
// environment, as the program does; CTest runs this program once per locale (LC_ALL), and the
// batch runs inherit it. A new kind comes from the table of report kinds; a new way in is one
// row of kDoors.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/batch/output_name.h"
#include "app/window_qt/conversion_window.h"
#include "app/window_qt/file_name_edit.h"
#include "app/window_qt/radio_group.h"
#include "app/window_qt/viewer_window.h"
#include "report/report_kinds.h"
#include "tests/form_fakes.h"

using namespace hofblick;

namespace {

// The example files, each converted on every way in (a folder of them, and a folder of their JSON
// forms for the kinds that read JSON).
const char* const kExamples[] = {"bestand.ads", "milchleistung.ads", "besamung.vit"};

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToStd(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

QString ProgramFolder() {
    return QStringLiteral(HOFBLICK_PROGRAM_DIR "/");
}

// The kind's name in its switch: "XLSX" of "/OUTPUT=XLSX".
std::string_view KindName(const ReportKindInfo& kind) {
    return kind.outputSwitch.substr(std::string_view("/OUTPUT=").size());
}

// The name a report of `input` gets when its name is derived (as in a folder of reports).
QString ReportName(const ReportKindInfo& kind, const QString& input) {
    return FromUtf8(DerivedOutputName(ToStd(QFileInfo(input).fileName()), kind.kind));
}

struct ProgramRun {
    int exitCode = -1;
    QString output;
};

// The built program with `arguments`; with `locale` that locale instead of the inherited one.
ProgramRun RunProgram(const QStringList& arguments, const QString& locale = {}) {
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        environment.insert(QStringLiteral("LANG"), locale);
        process.setProcessEnvironment(environment);
    }
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(HOFBLICK_EXE), arguments);
    if (!process.waitForFinished(300000)) return {-1, QStringLiteral("the program did not end")};
    const QString output = QString::fromUtf8(process.readAll());
    if (process.exitStatus() != QProcess::NormalExit) {
        return {-1, output + QStringLiteral("[the program crashed]")};
    }
    return {process.exitCode(), output};
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Why two reports of one kind differ, or "" when they are the same report.
QString Difference(const ReportKindInfo& kind, const QString& expected, const QString& actual) {
    if (!QFileInfo::exists(actual)) return QStringLiteral("no report ") + actual;
    if (kind.kind == ReportKind::Xlsx) {
        QProcess python;
        python.setProcessChannelMode(QProcess::MergedChannels);
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(HOFBLICK_SOURCE_DIR "/tests/xlsx_parts.py"), expected, actual});
        if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit) {
            return QStringLiteral("tests/xlsx_parts.py did not run (python3 is needed)");
        }
        if (python.exitCode() == 0) return {};
        return QString::fromUtf8(python.readAll()).trimmed();
    }
    const QByteArray a = ReadAll(expected);
    const QByteArray b = ReadAll(actual);
    if (a == b) return {};
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return QStringLiteral("differs at byte %1: expected \"%2\", written \"%3\"")
        .arg(at)
        .arg(QString::fromLatin1(
            a.mid(qMax<qsizetype>(0, at - 40), 80).toPercentEncoding(" <>/=\"")))
        .arg(QString::fromLatin1(
            b.mid(qMax<qsizetype>(0, at - 40), 80).toPercentEncoding(" <>/=\"")));
}

// The controls of a conversion window that the ways in use.
struct WindowControls {
    FileNameEdit* adisFile = nullptr;
    RadioGroup* kinds = nullptr;
    FileNameEdit* outputFile = nullptr;
    QPushButton* output = nullptr;

    explicit WindowControls(ConversionWindow& window)
        : adisFile(window.findChild<FileNameEdit*>(QStringLiteral("adisFileEdit"))),
          kinds(window.findChild<RadioGroup*>(QStringLiteral("reportKindChoice"))),
          outputFile(window.findChild<FileNameEdit*>(QStringLiteral("outputFileEdit"))),
          output(window.findChild<QPushButton*>(QStringLiteral("outputButton"))) {}
};

}  // namespace

class ReportMatrixTest : public QObject {
    Q_OBJECT

  public:
    // A way in: converts `inputs` (all of the kind's input kind) into the empty folder `out`,
    // failing the test (QVERIFY) when it cannot.
    using Run = void (ReportMatrixTest::*)(const ReportKindInfo& kind, const QStringList& inputs,
                                           const QString& out);
    struct Door {
        const char* name;
        Run run;
        bool takesJson;  // the way takes a JSON input (the viewer shows ADIS files only)
    };
    static const Door kDoors[];

  private slots:
    void initTestCase();
    void everyWayInWritesWhatTheSingleBatchRunWrites_data();
    void everyWayInWritesWhatTheSingleBatchRunWrites();

  private:
    void BatchOneFile(const ReportKindInfo& kind, const QStringList& inputs, const QString& out);
    void BatchFolder(const ReportKindInfo& kind, const QStringList& inputs, const QString& out);
    void BatchPattern(const ReportKindInfo& kind, const QStringList& inputs, const QString& out);
    void WindowOneFile(const ReportKindInfo& kind, const QStringList& inputs, const QString& out);
    void WindowSeveralFiles(const ReportKindInfo& kind, const QStringList& inputs,
                            const QString& out);
    void ViewerWriteReport(const ReportKindInfo& kind, const QStringList& inputs,
                           const QString& out);

    // Chooses `kind`, the ADIS field's text (unless empty: kept as preset) and the output field's
    // in the window, presses "Ausgeben" and waits for the end of the run.
    void ConvertInWindow(ConversionWindow& window, const ScriptedDialogs& dialogs,
                         const ReportKindInfo& kind, const QString& adisField,
                         const QString& outputField);

    QString Folder(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QString InputFolder(const ReportKindInfo& kind) const {
        return Folder(InputOf(kind.kind) == InputKind::Json ? "json" : "ein");
    }
    QStringList Inputs(const ReportKindInfo& kind) const;
    QString Expected(const ReportKindInfo& kind, const QString& input) const {
        return Folder("einzeln") + '/' + FromUtf8(KindName(kind)) + '/' + ReportName(kind, input);
    }

    QTemporaryDir dir_;
};

const ReportMatrixTest::Door ReportMatrixTest::kDoors[] = {
    {"batch one file", &ReportMatrixTest::BatchOneFile, true},
    {"batch folder", &ReportMatrixTest::BatchFolder, true},
    {"batch pattern", &ReportMatrixTest::BatchPattern, true},
    {"window one file", &ReportMatrixTest::WindowOneFile, true},
    {"window several files", &ReportMatrixTest::WindowSeveralFiles, true},
    {"viewer Bericht schreiben", &ReportMatrixTest::ViewerWriteReport, false},
};

void ReportMatrixTest::initTestCase() {
    // The locale that CTest asked for must be the one that Qt has set, or the rows would not
    // test it.
    const char* wanted = std::getenv("LC_ALL");
    QVERIFY2(wanted != nullptr && *wanted != '\0', "LC_ALL names the locale under test");
    const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric != wanted) {
        QSKIP(qPrintable(QStringLiteral("the locale %1 is not installed here (tools/setup.sh "
                                        "generates de_DE.UTF-8); the C library kept %2")
                             .arg(QString::fromLatin1(wanted), QString::fromStdString(numeric))));
    }
    if (numeric.rfind("de_DE", 0) == 0) {
        QCOMPARE(std::localeconv()->decimal_point, ",");
    }

    QVERIFY(dir_.isValid());
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("ein")));
    QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("json")));
    for (const char* example : kExamples) {
        const QString name = QString::fromLatin1(example);
        const QString input = Folder("ein") + '/' + name;
        QVERIFY(QFile::copy(QStringLiteral(HOFBLICK_SOURCE_DIR "/data/examples/") + name, input));
        const QString json = Folder("json") + '/' + QFileInfo(name).completeBaseName() + ".json";
        const ProgramRun run = RunProgram({QStringLiteral("/BATCH"), "/INFILE=" + input,
                                           "/OUTFILE=" + json, QStringLiteral("/OUTPUT=JSON")},
                                          QStringLiteral("C.UTF-8"));
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    }
    // The single batch runs under the C locale that every way in is compared with.
    for (const ReportKindInfo& kind : kReportKinds) {
        if (kind.kind == ReportKind::Xlsx && !HOFBLICK_XLSX) continue;
        for (const QString& input : Inputs(kind)) {
            const QString expected = Expected(kind, input);
            QVERIFY(QDir().mkpath(QFileInfo(expected).path()));
            const ProgramRun run = RunProgram({QStringLiteral("/BATCH"), "/INFILE=" + input,
                                               "/OUTFILE=" + expected, FromUtf8(kind.outputSwitch)},
                                              QStringLiteral("C.UTF-8"));
            QVERIFY2(run.exitCode == 0, qPrintable(expected + ": " + run.output));
            QVERIFY2(QFileInfo::exists(expected), qPrintable(expected));
        }
    }
}

QStringList ReportMatrixTest::Inputs(const ReportKindInfo& kind) const {
    QStringList inputs;
    for (const char* example : kExamples) {
        const QString name = QString::fromLatin1(example);
        inputs << (InputOf(kind.kind) == InputKind::Json
                       ? Folder("json") + '/' + QFileInfo(name).completeBaseName() + ".json"
                       : Folder("ein") + '/' + name);
    }
    return inputs;
}

void ReportMatrixTest::everyWayInWritesWhatTheSingleBatchRunWrites_data() {
    QTest::addColumn<int>("kindIndex");
    QTest::addColumn<int>("doorIndex");
    for (std::size_t k = 0; k < kReportKinds.size(); ++k) {
        const ReportKindInfo& kind = kReportKinds[k];
        if (kind.kind == ReportKind::Xlsx && !HOFBLICK_XLSX) continue;
        for (std::size_t d = 0; d < std::size(kDoors); ++d) {
            if (InputOf(kind.kind) == InputKind::Json && !kDoors[d].takesJson) continue;
            const std::string row = std::string(KindName(kind)) + ", " + kDoors[d].name;
            QTest::newRow(row.c_str()) << static_cast<int>(k) << static_cast<int>(d);
        }
    }
}

void ReportMatrixTest::everyWayInWritesWhatTheSingleBatchRunWrites() {
    QFETCH(int, kindIndex);
    QFETCH(int, doorIndex);
    const ReportKindInfo& kind = kReportKinds[static_cast<std::size_t>(kindIndex)];
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QStringList inputs = Inputs(kind);
    const Run run = kDoors[static_cast<std::size_t>(doorIndex)].run;
    std::invoke(run, this, kind, inputs, out.path());
    if (QTest::currentTestFailed()) return;
    QStringList expectedNames;
    for (const QString& input : inputs) {
        const QString report = ReportName(kind, input);
        expectedNames << report;
        const QString difference = Difference(kind, Expected(kind, input), out.filePath(report));
        QVERIFY2(difference.isEmpty(), qPrintable(report + ": " + difference));
    }
    expectedNames.sort();
    QCOMPARE(QDir(out.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
             expectedNames);
}

void ReportMatrixTest::BatchOneFile(const ReportKindInfo& kind, const QStringList& inputs,
                                    const QString& out) {
    for (const QString& input : inputs) {
        const ProgramRun run = RunProgram({QStringLiteral("/BATCH"), "/INFILE=" + input,
                                           "/OUTFILE=" + out + '/' + ReportName(kind, input),
                                           FromUtf8(kind.outputSwitch)});
        QVERIFY2(run.exitCode == 0, qPrintable(input + ": " + run.output));
    }
}

void ReportMatrixTest::BatchFolder(const ReportKindInfo& kind, const QStringList& inputs,
                                   const QString& out) {
    const ProgramRun run = RunProgram({QStringLiteral("/BATCH"), "/INFILE=" + InputFolder(kind),
                                       "/OUTFILE=" + out, FromUtf8(kind.outputSwitch)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(run.output, QStringLiteral("%1 von %1 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n")
                             .arg(inputs.size()));
}

void ReportMatrixTest::BatchPattern(const ReportKindInfo& kind, const QStringList& inputs,
                                    const QString& out) {
    const ProgramRun run =
        RunProgram({QStringLiteral("/BATCH"), "/INFILE=" + InputFolder(kind) + "/*",
                    "/OUTFILE=" + out, FromUtf8(kind.outputSwitch)});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QCOMPARE(run.output, QStringLiteral("%1 von %1 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n")
                             .arg(inputs.size()));
}

void ReportMatrixTest::ConvertInWindow(ConversionWindow& window, const ScriptedDialogs& dialogs,
                                       const ReportKindInfo& kind, const QString& adisField,
                                       const QString& outputField) {
    const WindowControls controls(window);
    QVERIFY(controls.adisFile && controls.kinds && controls.outputFile && controls.output);
    if (!adisField.isEmpty()) controls.adisFile->setFileName(adisField);
    const int index = static_cast<int>(ReportKindIndex(kind.kind));
    QRadioButton* choice = controls.kinds->item(index);
    QVERIFY(choice != nullptr);
    QVERIFY2(choice->isEnabled(), "the kind can be chosen for this input");
    choice->click();
    QCOMPARE(controls.kinds->checkedIndex(), index);
    controls.outputFile->setFileName(outputField);
    QSignalSpy finished(&window, &ConversionWindow::conversionFinished);
    controls.output->click();
    if (window.form().Busy()) QVERIFY2(finished.wait(300000), "the conversion ends");
    QVERIFY2(
        dialogs.shown.empty(),
        qPrintable("no message: " +
                   FromUtf8(dialogs.shown.empty() ? std::string() : dialogs.shown[0].message)));
}

void ReportMatrixTest::WindowOneFile(const ReportKindInfo& kind, const QStringList& inputs,
                                     const QString& out) {
    for (const QString& input : inputs) {
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        ConversionWindow window(ToStd(ProgramFolder()), {}, dialogs, opener);
        window.show();
        ConvertInWindow(window, dialogs, kind, input, out + '/' + ReportName(kind, input));
        if (QTest::currentTestFailed()) return;
    }
}

void ReportMatrixTest::WindowSeveralFiles(const ReportKindInfo& kind, const QStringList& inputs,
                                          const QString& out) {
    ScriptedDialogs dialogs;
    RecordingOpener opener;
    ConversionWindow window(ToStd(ProgramFolder()), {}, dialogs, opener);
    window.show();
    // The files dropped together onto the window, as from a file manager.
    QMimeData files;
    QList<QUrl> urls;
    for (const QString& input : inputs) urls << QUrl::fromLocalFile(input);
    files.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY2(enter.isAccepted(), "the window takes the files");
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    QCOMPARE(window.windowTitle(), QStringLiteral("%1 ADIS-Dateien – Hofblick").arg(inputs.size()));
    ConvertInWindow(window, dialogs, kind, {}, out);
}

void ReportMatrixTest::ViewerWriteReport(const ReportKindInfo& kind, const QStringList& inputs,
                                         const QString& out) {
    for (const QString& input : inputs) {
        RecordingDialogs viewerDialogs;
        ScriptedDialogs dialogs;
        RecordingOpener opener;
        std::unique_ptr<ConversionWindow> window;
        // As the program opens it: a conversion window preset with the viewer's file.
        ViewerWindow viewer(
            ToStd(ProgramFolder()), ToStd(input), viewerDialogs, [&](const std::string& file) {
                window = std::make_unique<ConversionWindow>(
                    ToStd(ProgramFolder()), std::vector<std::string>{file}, dialogs, opener);
                window->show();
            });
        QSignalSpy shown(&viewer, &ViewerWindow::documentShown);
        viewer.show();
        QVERIFY2(viewer.form().Model() != nullptr || shown.wait(300000), "the file shows");
        QVERIFY2(viewerDialogs.shown.empty(), "the viewer shows no message");
        auto* writeReport = viewer.findChild<QPushButton*>(QStringLiteral("writeReportButton"));
        QVERIFY(writeReport != nullptr && writeReport->isEnabled());
        writeReport->click();
        QVERIFY2(window != nullptr, "\"Bericht schreiben …\" opens the conversion window");
        QCOMPARE(WindowControls(*window).adisFile->fileName(), input);
        ConvertInWindow(*window, dialogs, kind, {}, out + '/' + ReportName(kind, input));
        if (QTest::currentTestFailed()) return;
    }
}

QTEST_MAIN(ReportMatrixTest)
#include "report_matrix_test.moc"

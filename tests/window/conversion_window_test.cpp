// Tests of the conversion window: command-line presets, the derived output name, every dialog of
// "Ausgeben", the overwrite question, opening and closing after output, unforeseen errors, the
// message dialogs and the arrangement of the controls. Dialogs and the opening of files are
// answered by fakes, so no test waits in a modal loop of the window.
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/conversion.h"
#include "base/error.h"
#include "app/window/conversion_window.h"
#include "app/window/document_opener.h"
#include "app/window/file_name_edit.h"
#include "app/window/message_dialogs.h"
#include "app/window/radio_group.h"
#include "app/window/window_startup.h"

using namespace hofblick;

namespace {

struct ShownDialog {
    std::string message;
    MessageKind kind;
    DialogButtons buttons;
    std::int32_t defaultIndex;
};

// Records every dialog and answers with the pre-set results in turn; a dialog with OK needs no
// pre-set answer.
class ScriptedDialogs : public MessageDialogs {
  public:
    std::vector<ShownDialog> shown;
    std::deque<DialogAnswer> answers;
    int unanswered = 0;

    DialogAnswer ShowMessageDialog(const std::string& message, MessageKind kind,
                                   DialogButtons buttons, std::int32_t defaultIndex) override {
        shown.push_back({message, kind, buttons, defaultIndex});
        if (!answers.empty()) {
            const DialogAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        }
        if (buttons.Contains(DialogButton::OK)) return DialogAnswer::Ok;
        ++unanswered;
        return DialogAnswer::None;
    }
};

// Records what is opened; a checked opening reports that nothing took it while `nothingOpens`.
class RecordingOpener : public DocumentOpener {
  public:
    std::vector<std::string> opened;
    std::vector<std::string> openedChecked;
    bool nothingOpens = false;
    void OpenDocument(const std::string& fileName) override { opened.push_back(fileName); }
    void OpenDocumentChecked(const std::string& path,
                             std::function<void()> nothingOpened) override {
        openedChecked.push_back(path);
        if (nothingOpens) nothingOpened();
    }
};

// While it lives, file permissions hold for this thread even when it runs as root: the overrides
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH are taken out of the effective set (and put back).
class PermissionsEnforced {
  public:
    PermissionsEnforced() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~PermissionsEnforced() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

  private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

// A window under test with its controls, found by their object names.
struct OpenWindow {
    std::unique_ptr<ConversionWindow> window;
    QLabel* adisFileLabel = nullptr;
    FileNameEdit* adisFileEdit = nullptr;
    RadioGroup* reportKindChoice = nullptr;
    QLabel* outputFileLabel = nullptr;
    FileNameEdit* outputFileEdit = nullptr;
    QCheckBox* openReportCheck = nullptr;
    QCheckBox* closeWindowCheck = nullptr;
    QPushButton* outputButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* helpLink = nullptr;
    QWidget* progressRow = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;
    QWidget* statusRow = nullptr;
    QLabel* statusText = nullptr;
    QLabel* statusPath = nullptr;
    QLabel* statusLink = nullptr;

    explicit OpenWindow(std::unique_ptr<ConversionWindow> w) : window(std::move(w)) {
        Find(adisFileLabel, "adisFileLabel");
        Find(adisFileEdit, "adisFileEdit");
        Find(reportKindChoice, "reportKindChoice");
        Find(outputFileLabel, "outputFileLabel");
        Find(outputFileEdit, "outputFileEdit");
        Find(openReportCheck, "openReportCheck");
        Find(closeWindowCheck, "closeWindowCheck");
        Find(outputButton, "outputButton");
        Find(closeButton, "closeButton");
        Find(helpLink, "helpLink");
        Find(progressRow, "progressRow");
        Find(progressBar, "progressBar");
        Find(cancelButton, "cancelButton");
        Find(statusRow, "statusRow");
        Find(statusText, "statusText");
        Find(statusPath, "statusPath");
        Find(statusLink, "statusLink");
    }
    ConversionWindow* operator->() const { return window.get(); }
    ConversionWindow* get() const { return window.get(); }

  private:
    template <typename Widget>
    void Find(Widget*& widget, const char* name) {
        widget = window->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) qFatal("the window has no %s", name);
    }
};

// Presses "Ausgeben" and, when that started a conversion, waits until it has ended; false when it
// does not end.
bool ClickOutput(const OpenWindow& form) {
    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    form.outputButton->click();
    return !form->isConverting() || finished.wait(60000);
}

// A conversion that the test moves on step by step: two steps of reading, two of writing, each
// reported to the window; while it waits for the next step it stops with ConversionCancelled when
// asked to. At its end it writes a report of `reportBytes` bytes (a sparse file when large).
class SteppedConversion {
  public:
    static constexpr int kSteps = 4;

    struct State {
        std::mutex mutex;
        std::condition_variable moved;
        int released = 0;
        int runs = 0;
        bool cancelled = false;
        qint64 reportBytes = 100;
    };

    SteppedConversion() : state_(std::make_shared<State>()) {}

    void Release(int steps = 1) {
        const std::lock_guard lock(state_->mutex);
        state_->released += steps;
        state_->moved.notify_all();
    }
    void SetReportBytes(qint64 bytes) { state_->reportBytes = bytes; }
    int Runs() const {
        const std::lock_guard lock(state_->mutex);
        return state_->runs;
    }
    bool Cancelled() const {
        const std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }

    ConversionFunction Function() const {
        return [state = state_](const std::string&, const std::string&, ReportKind,
                                const std::string& outputFile,
                                ConversionProgress* progress) {
            std::unique_lock lock(state->mutex);
            ++state->runs;
            for (int step = 1; step <= kSteps; ++step) {
                while (state->released < step) {
                    if (progress->StopRequested()) {
                        state->cancelled = true;
                        throw ConversionCancelled();
                    }
                    state->moved.wait_for(lock, std::chrono::milliseconds(5));
                }
                const bool reading = step <= kSteps / 2;
                progress->Advance(reading ? ConversionProgress::Phase::Reading
                                          : ConversionProgress::Phase::Writing,
                                  static_cast<std::uint64_t>(reading ? step : step - kSteps / 2),
                                  kSteps / 2);
            }
            QFile report(QFile::decodeName(QByteArray::fromStdString(outputFile)));
            if (!report.open(QIODevice::WriteOnly) || !report.resize(state->reportBytes)) {
                throw ConversionError(ErrorCode::OutputNotWritten,
                                      "the test report cannot be written");
            }
        };
    }

  private:
    std::shared_ptr<State> state_;
};

// Clicks a check box or radio button on its indicator, as a user does.
void ClickIndicator(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// A step of filling in the window: the field written (A the ADIS file, O the output name as the
// user types it, K the report kind, clicked by the index in `text`) and the output name expected
// afterwards.
struct NameStep {
    char field;
    const char* text;
    const char* output;
};

// Takes the steps in turn; returns the empty text, or what went wrong at the first step after
// which the output name differs.
QString FollowNameSteps(const OpenWindow& form, std::initializer_list<NameStep> steps) {
    for (const NameStep& step : steps) {
        const QString text = QString::fromUtf8(step.text);
        if (step.field == 'A') {
            form.adisFileEdit->setFileName(text);
        } else if (step.field == 'O') {
            form.outputFileEdit->edit()->setText(text);
        } else {
            ClickIndicator(form.reportKindChoice->item(text.toInt()));
        }
        if (form.outputFileEdit->fileName() != QString::fromUtf8(step.output)) {
            return QStringLiteral("after %1 '%2': output '%3'")
                .arg(QChar::fromLatin1(step.field), text, form.outputFileEdit->fileName());
        }
    }
    return {};
}

std::vector<std::string> ToArguments(const QStringList& list) {
    std::vector<std::string> arguments;
    for (const QString& s : list) arguments.push_back(s.toStdString());
    return arguments;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// A small dictionary: element number, type letter, code set, description.
const QByteArray kDictionary =
    "800001A00Betriebsnummer\r\n"
    "800002D00Geburtsdatum\r\n"
    "800003N00Gewicht\r\n";

// One definition of entity 800005 (farm number, 8 characters; date, 8; weight, 5 with one
// decimal place) and two value lines.
const QByteArray kAdisFile =
    "DN800005"
    "00800001080"
    "00800002080"
    "00800003051\r\n"
    "VN800005"
    "12345678"
    "20240131"
    "01234\r\n"
    "VN800005"
    "87654321"
    "20231224"
    "00705\r\n"
    "ZN\r\n";

const QStringList kMessagesOfSteps = {
    QString::fromUtf8(kMsgAdisFileMissing.data(), kMsgAdisFileMissing.size()),
    QString::fromUtf8(kMsgDictionaryMissing.data(), kMsgDictionaryMissing.size()),
    QString::fromUtf8(kMsgOutputFileMissing.data(), kMsgOutputFileMissing.size()),
    QString::fromUtf8(kMsgDictionaryReadError.data(), kMsgDictionaryReadError.size()),
    QString::fromUtf8(kMsgAdisReadError.data(), kMsgAdisReadError.size()),
    QString::fromUtf8(kMsgAdisUnreadable.data(), kMsgAdisUnreadable.size()),
};

}  // namespace

Q_DECLARE_METATYPE(MessageKind)
Q_DECLARE_METATYPE(DialogAnswer)

class ConversionWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void commandLinePresets_data();
    void commandLinePresets();
    void outputNameFollowsAdisFileUntilUserNamesIt();
    void emptyAdisFieldGivesBareExtension_data();
    void emptyAdisFieldGivesBareExtension();
    void outputAdjustsExtensionFirst_data();
    void outputAdjustsExtensionFirst();
    void failingStepShowsOneDialogAndWritesNothing_data();
    void failingStepShowsOneDialogAndWritesNothing();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void outputOverAdisFileIsRefused();
    void outputOverFolderOrDictionaryIsRefused_data();
    void outputOverFolderOrDictionaryIsRefused();
    void checkBoxesAfterOutput_data();
    void checkBoxesAfterOutput();
    void onlyPathClosesAfterOutputWithoutOpening();
    void reportKindsWriteTheirReport_data();
    void reportKindsWriteTheirReport();
    void unforeseenErrorShowsOneErrorBox();
    void closeButtonClosesEscapeDoesNot();
    void droppedFileBecomesAdisFile();
    void progressAndCancelForALargeFile();
    void smallFileShowsNoProgress();
    void inputsAreDisabledDuringARun_data();
    void inputsAreDisabledDuringARun();
    void closingDuringARunAsks_data();
    void closingDuringARunAsks();
    void largeReportIsOpenedAfterAQuestion_data();
    void largeReportIsOpenedAfterAQuestion();
    void statusLineSaysWhereTheReportIs_data();
    void statusLineSaysWhereTheReportIs();
    void reportKindChangesTheExtensionAtOnce();
    void windowGrowsInWidthAndFieldsShowTheFileName();
    void helpLinkOpensHelpPage_data();
    void helpLinkOpensHelpPage();
    void desktopOpenerReportsWhenNothingOpens_data();
    void desktopOpenerReportsWhenNothingOpens();
    void controlsTextsAndOrder();
    void noTextIsClipped();
    void defaultButtonIndex_data();
    void defaultButtonIndex();
    void formatText_data();
    void formatText();
    void qtMessageDialog_data();
    void qtMessageDialog();
    void displayAvailability_data();
    void displayAvailability();
    void programWithoutDisplayPrintsNotice();

  private:
    OpenWindow MakeForm(const QStringList& arguments = {}, ConversionFunction conversion = nullptr);
    QString Path(const QString& name) const { return dir_->filePath(name); }
    QString ProgramFolder() const { return dir_->filePath(QStringLiteral("program")) + '/'; }
    // An existing ADIS file and dictionary, and a window with the ADIS file chosen.
    OpenWindow ReadyForm();

    std::unique_ptr<QTemporaryDir> dir_;
    ScriptedDialogs dialogs_;
    RecordingOpener opener_;
};

void ConversionWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY2(dir_->isValid(), "a temporary folder is needed");
    QVERIFY2(QDir(dir_->path()).mkdir(QStringLiteral("program")), "program folder");
    QVERIFY2(WriteAll(ProgramFolder() + "Elemente.dat", kDictionary), "dictionary written");
    QVERIFY2(WriteAll(Path("herde.ads"), kAdisFile), "ADIS file written");
    dialogs_ = ScriptedDialogs();
    opener_ = RecordingOpener();
}

void ConversionWindowTest::cleanup() {
    dir_.reset();
}

OpenWindow ConversionWindowTest::MakeForm(const QStringList& arguments,
                                          ConversionFunction conversion) {
    OpenWindow form(std::make_unique<ConversionWindow>(ProgramFolder().toStdString(),
                                                       ToArguments(arguments), dialogs_, opener_,
                                                       std::move(conversion)));
    form->show();
    return form;
}

OpenWindow ConversionWindowTest::ReadyForm() {
    auto form = MakeForm();
    form.adisFileEdit->setFileName(Path("herde.ads"));
    return form;
}

void ConversionWindowTest::commandLinePresets_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("adisFile");
    QTest::addColumn<QString>("outputFile");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("onlyPath");  // kind, viewer and Schliessen disabled, viewer cleared
    QTest::addColumn<QString>("adisFolder");
    QTest::addColumn<QString>("outputFolder");

    QTest::newRow("none") << QStringList{} << ""
                          << "" << 1 << false << ""
                          << "";
    QTest::newRow("one argument is the ADIS file")
        << QStringList{"/daten/Herde 1.ads"} << "/daten/Herde 1.ads"
        << "/daten/Herde 1.html" << 1 << false << ""
        << "";
    QTest::newRow("one argument, even a switch") << QStringList{"/OUTPUT=TEXT"} << "/OUTPUT=TEXT"
                                                 << "/OUTPUT=TEXT.html" << 1 << false << ""
                                                 << "";
    QTest::newRow("one argument /ONLYPATH") << QStringList{"/ONLYPATH"} << "/ONLYPATH"
                                            << "/ONLYPATH.html" << 1 << false << ""
                                            << "";
    QTest::newRow("/INFILE before /OUTFILE")
        << QStringList{"/INFILE=/d/a.ads", "/OUTFILE=/e/bericht.txt"} << "/d/a.ads"
        << "/e/bericht.txt" << 1 << false << ""
        << "";
    QTest::newRow("/OUTFILE before /INFILE")
        << QStringList{"/OUTFILE=/e/bericht.txt", "/INFILE=/d/a.ads"} << "/d/a.ads"
        << "/e/bericht.txt" << 1 << false << ""
        << "";
    QTest::newRow("kind before /INFILE derives its extension")
        << QStringList{"/OUTPUT=EXCEL", "/INFILE=/d/a.ads"} << "/d/a.ads"
        << "/d/a.xls" << 2 << false << ""
        << "";
    QTest::newRow("kind after /INFILE changes the derived name's extension")
        << QStringList{"/INFILE=/d/a.ads", "/OUTPUT=EXCEL"} << "/d/a.ads"
        << "/d/a.xls" << 2 << false << ""
        << "";
    QTest::newRow("switches in lower case, values as typed")
        << QStringList{"/output=text", "/infile=/D/Kuh.ADS"} << "/D/Kuh.ADS"
        << "/D/Kuh.txt" << 3 << false << ""
        << "";
    QTest::newRow("/OUTPUT=HTML") << QStringList{"/OUTPUT=HTML", "/X"} << ""
                                  << "" << 0 << false << ""
                                  << "";
    QTest::newRow("/OUTPUT=HTML-KOMPAKT after TEXT")
        << QStringList{"/OUTPUT=TEXT", "/OUTPUT=HTML-KOMPAKT"} << ""
        << "" << 1 << false << ""
        << "";
    QTest::newRow("unknown kind and trailing blank ignored")
        << QStringList{"/OUTPUT=EXCEL", "/OUTPUT=PDF", "/OUTPUT=TEXT "} << ""
        << "" << 2 << false << ""
        << "";
    QTest::newRow("/ONLYPATH") << QStringList{"/ONLYPATH", "/OUTPUT=TEXT"} << ""
                               << "" << 3 << true << ""
                               << "";
    QTest::newRow("/ONLYPATH must be whole") << QStringList{"/ONLYPATHS", "/onlypath "} << ""
                                             << "" << 1 << false << ""
                                             << "";
    QTest::newRow("/INITPATH and /OUTPATH")
        << QStringList{"/INITPATH=/home/Daten", "/outpath=/tmp/Aus"} << ""
        << "" << 1 << false << "/home/Daten"
        << "/tmp/Aus";
    QTest::newRow("last /INFILE wins")
        << QStringList{"/INFILE=/a/eins.ads", "/INFILE=/a/zwei.vit"} << "/a/zwei.vit"
        << "/a/zwei.html" << 1 << false << ""
        << "";
    QTest::newRow("empty /INFILE still derives") << QStringList{"/INFILE=", "/OUTPUT=TEXT"} << ""
                                                 << ".txt" << 3 << false << ""
                                                 << "";
}

void ConversionWindowTest::commandLinePresets() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, adisFile);
    QFETCH(QString, outputFile);
    QFETCH(int, kind);
    QFETCH(bool, onlyPath);
    QFETCH(QString, adisFolder);
    QFETCH(QString, outputFolder);

    auto form = MakeForm(arguments);
    QCOMPARE(form.adisFileEdit->fileName(), adisFile);
    QCOMPARE(form.outputFileEdit->fileName(), outputFile);
    QCOMPARE(form.reportKindChoice->checkedIndex(), kind);
    QVERIFY2(form.reportKindChoice->isEnabled() == !onlyPath,
             "report kind fixed only by /ONLYPATH");
    QVERIFY2(form.openReportCheck->isEnabled() == !onlyPath,
             "viewer box disabled only by /ONLYPATH");
    QVERIFY2(form.openReportCheck->isChecked() == !onlyPath,
             "viewer box cleared only by /ONLYPATH");
    QVERIFY2(form.closeButton->isEnabled() == !onlyPath, "Schließen disabled only by /ONLYPATH");
    QVERIFY2(form.closeWindowCheck->isEnabled() && form.closeWindowCheck->isChecked(),
             "the close box stays ticked and enabled");
    QCOMPARE(form.adisFileEdit->initialDir(), adisFolder);
    QCOMPARE(form.outputFileEdit->initialDir(), outputFolder);
    QVERIFY2(dialogs_.shown.empty(), "presets show no dialog");
}

void ConversionWindowTest::outputNameFollowsAdisFileUntilUserNamesIt() {
    auto form = MakeForm();
    const QString failure = FollowNameSteps(form, {
                                                      {'A', "/d/eins.ads", "/d/eins.html"},
                                                      {'A', "/d/zwei.vit", "/d/zwei.html"},
                                                      {'A', "/d/ohne_punkt", "/d/ohne_punkt.html"},
                                                      {'A', "/d.x/datei", "/d.x/datei.html"},
                                                      {'O', "/e/meins.txt", "/e/meins.txt"},
                                                      {'A', "/d/drei.ads", "/e/meins.txt"},
                                                      {'O', "", ""},
                                                      {'A', "/d/vier.ads", "/d/vier.html"},
                                                      {'A', "/d/fünf.ads", "/d/fünf.html"},
                                                  });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void ConversionWindowTest::emptyAdisFieldGivesBareExtension_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("detailed HTML") << 0 << ".html";
    QTest::newRow("compact HTML") << 1 << ".html";
    QTest::newRow("Excel") << 2 << ".xls";
    QTest::newRow("text") << 3 << ".txt";
}

void ConversionWindowTest::emptyAdisFieldGivesBareExtension() {
    QFETCH(int, kind);
    QFETCH(QString, expected);
    auto form = MakeForm({"/d/herde.ads"});
    QCOMPARE(form.outputFileEdit->fileName(), QStringLiteral("/d/herde.html"));
    form.reportKindChoice->setCheckedIndex(kind);
    QVERIFY2(form.outputFileEdit->fileName() == "/d/herde" + expected,
             "choosing a kind changes the extension at once");
    form.adisFileEdit->edit()->clear();
    QCOMPARE(form.outputFileEdit->fileName(), expected);
}

void ConversionWindowTest::outputAdjustsExtensionFirst_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("derived name to Excel") << "herde.html" << 2 << "herde.xls";
    QTest::newRow("to text") << "herde.html" << 3 << "herde.txt";
    QTest::newRow("text to detailed HTML") << "herde.txt" << 0 << "herde.html";
    QTest::newRow("name without extension") << "bericht" << 2 << "bericht.xls";
    QTest::newRow("other extension") << "bericht.doc" << 1 << "bericht.html";
    QTest::newRow("point in a folder name") << "a.b/bericht" << 3 << "a.b/bericht.txt";
}

void ConversionWindowTest::outputAdjustsExtensionFirst() {
    QFETCH(QString, output);
    QFETCH(int, kind);
    QFETCH(QString, expected);
    // Without a dictionary the click ends at its third check, after the extension was adjusted.
    QVERIFY2(QFile::remove(ProgramFolder() + "Elemente.dat"), "dictionary removed");
    auto form = ReadyForm();
    form.reportKindChoice->setCheckedIndex(kind);
    form.outputFileEdit->edit()->setText(Path(output));
    QVERIFY2(form.outputFileEdit->fileName() == Path(output), "a typed name stays as typed");
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QCOMPARE(form.outputFileEdit->fileName(), Path(expected));
    QCOMPARE(dialogs_.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(dialogs_.shown[0].message), kMessagesOfSteps[1]);
}

// The failing steps; each is set up in the temporary folder.
enum class Failure {
    AdisMissing,
    AdisEmptyName,
    AdisIsFolder,
    AdisAndDictionaryMissing,
    DictionaryMissing,
    DictionaryInOtherCase,
    OutputEmpty,
    DictionaryUnreadable,
    AdisUnreadable,
    AdisWithoutSection,
};
Q_DECLARE_METATYPE(Failure)

void ConversionWindowTest::failingStepShowsOneDialogAndWritesNothing_data() {
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<int>("message");  // index in kMessagesOfSteps, -1: no dialog
    QTest::addColumn<MessageKind>("kind");

    QTest::newRow("ADIS file missing") << Failure::AdisMissing << 0 << MessageKind::Error;
    QTest::newRow("ADIS file not given") << Failure::AdisEmptyName << 0 << MessageKind::Error;
    QTest::newRow("ADIS name is a folder") << Failure::AdisIsFolder << 0 << MessageKind::Error;
    QTest::newRow("ADIS file checked before dictionary")
        << Failure::AdisAndDictionaryMissing << 0 << MessageKind::Error;
    QTest::newRow("dictionary missing") << Failure::DictionaryMissing << 1 << MessageKind::Error;
    QTest::newRow("dictionary found in any letter case")
        << Failure::DictionaryInOtherCase << -1 << MessageKind::Error;
    QTest::newRow("output name empty") << Failure::OutputEmpty << 2 << MessageKind::Information;
    QTest::newRow("dictionary unreadable")
        << Failure::DictionaryUnreadable << 3 << MessageKind::Error;
    QTest::newRow("ADIS file unreadable") << Failure::AdisUnreadable << 4 << MessageKind::Error;
    QTest::newRow("ADIS file without section")
        << Failure::AdisWithoutSection << 5 << MessageKind::Error;
}

void ConversionWindowTest::failingStepShowsOneDialogAndWritesNothing() {
    QFETCH(Failure, failure);
    QFETCH(int, message);
    QFETCH(MessageKind, kind);

    auto form = ReadyForm();
    form.openReportCheck->setChecked(false);
    form.closeWindowCheck->setChecked(false);
    const QString output = Path("herde.html");
    QString unreadable;
    switch (failure) {
        case Failure::AdisMissing:
            form.adisFileEdit->setFileName(Path("fehlt.ads"));
            form.outputFileEdit->setFileName(output);
            break;
        case Failure::AdisEmptyName:
            form.adisFileEdit->setFileName("");
            form.outputFileEdit->setFileName(output);
            break;
        case Failure::AdisIsFolder:
            QVERIFY(QDir(dir_->path()).mkdir("ordner.ads"));
            form.adisFileEdit->setFileName(Path("ordner.ads"));
            form.outputFileEdit->setFileName(output);
            break;
        case Failure::AdisAndDictionaryMissing:
            QVERIFY(QFile::remove(ProgramFolder() + "Elemente.dat"));
            form.adisFileEdit->setFileName(Path("fehlt.ads"));
            form.outputFileEdit->setFileName("");
            break;
        case Failure::DictionaryMissing:
            QVERIFY(QFile::remove(ProgramFolder() + "Elemente.dat"));
            form.outputFileEdit->setFileName("");
            break;
        case Failure::DictionaryInOtherCase:
            QVERIFY(
                QFile::rename(ProgramFolder() + "Elemente.dat", ProgramFolder() + "ELEMENTE.DAT"));
            form.outputFileEdit->setFileName("");
            break;
        case Failure::OutputEmpty:
            form.outputFileEdit->setFileName("");
            break;
        case Failure::DictionaryUnreadable:
            unreadable = ProgramFolder() + "Elemente.dat";
            break;
        case Failure::AdisUnreadable:
            unreadable = Path("herde.ads");
            break;
        case Failure::AdisWithoutSection:
            QVERIFY(WriteAll(Path("herde.ads"), "\x1f\x8b\x08\x00 gepackt\r\nkeine Zeile\r\n"));
            break;
    }

    std::unique_ptr<PermissionsEnforced> enforced;
    if (!unreadable.isEmpty()) {
        QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
        enforced = std::make_unique<PermissionsEnforced>();
        QFile probe(unreadable);
        if (probe.open(QIODevice::ReadOnly)) {
            QSKIP("this system lets the test read a file without read permission");
        }
    }
    QVERIFY2(ClickOutput(form), "the conversion ends");
    enforced.reset();

    if (message < 0) {
        // Found despite the letter case: the click got past the dictionary check to step 4.
        QCOMPARE(dialogs_.shown.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(dialogs_.shown[0].message), kMessagesOfSteps[2]);
        return;
    }
    QVERIFY2(dialogs_.shown.size() == 1, "exactly one dialog");
    const ShownDialog& shown = dialogs_.shown[0];
    QCOMPARE(QString::fromStdString(shown.message), kMessagesOfSteps[message]);
    QCOMPARE(shown.kind, kind);
    QVERIFY2(shown.buttons == DialogButtons{DialogButton::OK}, "OK only");
    QCOMPARE(shown.defaultIndex, 0);
    QVERIFY2(!QFile::exists(output), "nothing written");
    QVERIFY2(opener_.opened.empty(), "nothing opened");
    QVERIFY2(form->isVisible(), "the window stays open");
}

void ConversionWindowTest::overwriteQuestion_data() {
    QTest::addColumn<DialogAnswer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("No keeps the file") << DialogAnswer::No << false;
    QTest::newRow("closing the question keeps the file") << DialogAnswer::None << false;
    QTest::newRow("Yes replaces it") << DialogAnswer::Yes << true;
}

void ConversionWindowTest::overwriteQuestion() {
    QFETCH(DialogAnswer, answer);
    QFETCH(bool, replaced);
    const QByteArray before = "alter Inhalt";
    QVERIFY(WriteAll(Path("herde.txt"), before));
    auto form = ReadyForm();
    form.reportKindChoice->setCheckedIndex(3);
    form.outputFileEdit->setFileName(Path("herde.txt"));
    form.openReportCheck->setChecked(false);
    form.closeWindowCheck->setChecked(false);
    dialogs_.answers = {answer};

    QVERIFY2(ClickOutput(form), "the conversion ends");

    QVERIFY2(dialogs_.shown.size() == 1, "the question and nothing more");
    const ShownDialog& question = dialogs_.shown[0];
    QCOMPARE(QString::fromStdString(question.message),
             QStringLiteral("Die Datei %1 ist bereits vorhanden.\r\rSoll diese Datei "
                            "überschrieben werden?")
                 .arg(Path("herde.txt")));
    QCOMPARE(question.kind, MessageKind::Confirmation);
    QVERIFY2((question.buttons == DialogButtons{DialogButton::Yes, DialogButton::No}),
             "Yes and No");
    QCOMPARE(question.defaultIndex, 0);
    const QByteArray after = ReadAll(Path("herde.txt"));
    if (replaced) {
        QVERIFY2(after != before && !after.isEmpty(), "the report replaced the file");
    } else {
        QVERIFY2(after == before, "the file is untouched");
    }
    QVERIFY2(form->isVisible(), "the window stays open with the close box cleared");
}

void ConversionWindowTest::outputOverAdisFileIsRefused() {
    QVERIFY(WriteAll(Path("herde.txt"), kAdisFile));
    auto form = MakeForm({"/OUTPUT=TEXT", "/INFILE=" + Path("herde.txt")});
    QCOMPARE(form.outputFileEdit->fileName(), Path("herde.txt"));
    dialogs_.answers = {DialogAnswer::Yes};
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.size() == 1 && dialogs_.shown[0].kind == MessageKind::Error,
             "one error instead of the overwrite question");
    QVERIFY2(ReadAll(Path("herde.txt")) == kAdisFile, "the ADIS file is untouched");
    QVERIFY2(opener_.opened.empty() && form->isVisible(), "nothing opened, window open");
}

void ConversionWindowTest::outputOverFolderOrDictionaryIsRefused_data() {
    QTest::addColumn<QString>("output");  // in the test's folder
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const QString folder = QString::fromUtf8(kMsgOutputIsFolder.data(), kMsgOutputIsFolder.size());
    const QString dictionary =
        QString::fromUtf8(kMsgOutputIsDictionary.data(), kMsgOutputIsDictionary.size());
    QTest::newRow("folder, Excel") << "ordner" << 2 << folder;
    QTest::newRow("folder with a slash, Excel") << "ordner/" << 2 << folder;
    QTest::newRow("folder with a slash, text") << "ordner/" << 3 << folder;
    // The window gives the name its kind's extension first: the dictionary is reached through a
    // name of that extension.
    QTest::newRow("dictionary through a link") << "verweis.txt" << 3 << dictionary;
    QTest::newRow("dictionary under a second name") << "zweitname.html" << 0 << dictionary;
}

void ConversionWindowTest::outputOverFolderOrDictionaryIsRefused() {
    QFETCH(QString, output);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QVERIFY(QDir(dir_->path()).mkdir("ordner"));
    QVERIFY(QFile::link(ProgramFolder() + "Elemente.dat", Path("verweis.txt")));
    QVERIFY(::link((ProgramFolder() + "Elemente.dat").toLocal8Bit().constData(),
                   Path("zweitname.html").toLocal8Bit().constData()) == 0);
    output = Path(output);
    auto form = ReadyForm();
    form.reportKindChoice->setCheckedIndex(kind);
    form.outputFileEdit->setFileName(output);
    dialogs_.answers = {DialogAnswer::Yes};
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.size() == 1, "one dialog");
    QCOMPARE(QString::fromStdString(dialogs_.shown[0].message), message);
    QCOMPARE(dialogs_.shown[0].kind, MessageKind::Error);
    QVERIFY2(QDir(Path("ordner")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             "nothing written into the folder");
    QVERIFY2(ReadAll(ProgramFolder() + "Elemente.dat") == kDictionary, "dictionary untouched");
    QVERIFY2(opener_.opened.empty() && form->isVisible(), "nothing opened, window open");
}

void ConversionWindowTest::checkBoxesAfterOutput_data() {
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("closeAfter");
    QTest::newRow("both ticked") << true << true;
    QTest::newRow("both cleared") << false << false;
    QTest::newRow("viewer only") << true << false;
    QTest::newRow("close only") << false << true;
}

void ConversionWindowTest::checkBoxesAfterOutput() {
    QFETCH(bool, show);
    QFETCH(bool, closeAfter);
    auto form = ReadyForm();
    QSignalSpy finished(form.get(), &QDialog::finished);
    form.openReportCheck->setChecked(show);
    form.closeWindowCheck->setChecked(closeAfter);
    QVERIFY2(ClickOutput(form), "the conversion ends");

    QVERIFY2(dialogs_.shown.empty(), "a successful conversion shows no dialog");
    QVERIFY2(QFile::exists(Path("herde.html")), "report written");
    if (show) {
        QCOMPARE(opener_.opened, std::vector<std::string>{Path("herde.html").toStdString()});
    } else {
        QVERIFY2(opener_.opened.empty(), "the report is not opened");
    }
    QCOMPARE(form->isVisible(), !closeAfter);
    QCOMPARE(finished.count(), closeAfter ? 1 : 0);
}

void ConversionWindowTest::onlyPathClosesAfterOutputWithoutOpening() {
    auto form = MakeForm({"/ONLYPATH", "/OUTPUT=TEXT", "/INFILE=" + Path("herde.ads")});
    QSignalSpy finished(form.get(), &QDialog::finished);
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.empty(), "no dialog");
    QVERIFY2(QFile::exists(Path("herde.txt")), "the text report is written");
    QVERIFY2(opener_.opened.empty(), "the report is not opened");
    QVERIFY2(!form->isVisible() && finished.count() == 1, "the window closes");
}

void ConversionWindowTest::reportKindsWriteTheirReport_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("detailed HTML") << 0 << "herde.html" << QByteArray("<");
    QTest::newRow("compact HTML") << 1 << "herde.html" << QByteArray("<");
    QTest::newRow("Excel") << 2 << "herde.xls" << QByteArray("\x09\x08", 2);  // BOF record
    QTest::newRow("text") << 3 << "herde.txt" << QByteArray();
}

void ConversionWindowTest::reportKindsWriteTheirReport() {
    QFETCH(int, kind);
    QFETCH(QString, file);
    QFETCH(QByteArray, start);
    auto form = ReadyForm();
    form.openReportCheck->setChecked(false);
    form.closeWindowCheck->setChecked(false);
    form.reportKindChoice->setCheckedIndex(kind);
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.empty(), "no dialog");
    QCOMPARE(form.outputFileEdit->fileName(), Path(file));
    const QByteArray report = ReadAll(Path(file));
    QVERIFY2(!report.isEmpty() && report.startsWith(start), report.left(40).constData());
    QVERIFY2(report.contains("12345678") && report.contains("87654321"), "the values are shown");
    // The same click again asks before replacing the report.
    dialogs_.answers = {DialogAnswer::No};
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.size() == 1 && dialogs_.shown[0].kind == MessageKind::Confirmation,
             "second click asks");
}

void ConversionWindowTest::unforeseenErrorShowsOneErrorBox() {
    auto form = ReadyForm();
    QSignalSpy finished(form.get(), &QDialog::finished);
    const QString output = Path("fehlt/bericht.html");
    form.outputFileEdit->setFileName(output);
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.size() == 1, "one error box");
    QCOMPARE(dialogs_.shown[0].kind, MessageKind::Error);
    const QString text = QString::fromStdString(dialogs_.shown[0].message);
    QVERIFY2(!text.isEmpty() && !kMessagesOfSteps.contains(text), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("bericht.html")), qPrintable(text));
    QVERIFY2(!QFile::exists(output), "nothing written");
    QVERIFY2(opener_.opened.empty(), "the report is not opened");
    QVERIFY2(form->isVisible() && finished.count() == 0, "the window stays open");
}

void ConversionWindowTest::closeButtonClosesEscapeDoesNot() {
    auto form = MakeForm();
    QSignalSpy finished(form.get(), &QDialog::finished);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY2(form->isVisible(), "Escape leaves the window open");
    form.closeButton->click();
    QVERIFY2(!form->isVisible() && finished.count() == 1, "Schließen closes the window");
}

void ConversionWindowTest::droppedFileBecomesAdisFile() {
    auto form = MakeForm();
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/herde.ads")});
    QDragEnterEvent rejected(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton,
                             Qt::NoModifier);
    QApplication::sendEvent(form.get(), &rejected);
    QVERIFY2(!rejected.isAccepted(), "only local files are taken");

    QMimeData files;
    files.setUrls({QUrl("https://example.org/x.ads"), QUrl::fromLocalFile(Path("herde.ads")),
                   QUrl::fromLocalFile(Path("zweite.ads"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY2(enter.isAccepted(), "a local file is accepted");
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QCOMPARE(form.adisFileEdit->fileName(), Path("herde.ads"));
    QCOMPARE(form.outputFileEdit->fileName(), Path("herde.html"));
}

// An ADIS file large enough for the progress bar (sparse: it takes no room), with a window that
// converts it through `conversion`; the report is neither opened nor the window closed.
static void PrepareLargeRun(const QString& adisFile, const OpenWindow& form) {
    QFile file(adisFile);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(kProgressFromBytes));
    file.close();
    form.adisFileEdit->setFileName(adisFile);
    form.openReportCheck->setChecked(false);
    form.closeWindowCheck->setChecked(false);
}

void ConversionWindowTest::progressAndCancelForALargeFile() {
    SteppedConversion conversion;
    auto form = MakeForm({}, conversion.Function());
    PrepareLargeRun(Path("gross.ads"), form);
    QVERIFY2(form.progressRow->isHidden(), "no progress bar at rest");

    form.outputButton->click();
    QVERIFY2(form->isConverting(), "the conversion runs on after the click");
    QVERIFY2(form.progressRow->isVisible() && form.cancelButton->isEnabled(),
             "a large file shows its progress and can be cancelled");
    const struct {
        int value;
        const char* phase;
    } steps[] = {{500, "ADIS-Datei lesen"}, {1000, "ADIS-Datei lesen"}, {500, "Bericht schreiben"}};
    for (const auto& step : steps) {
        conversion.Release();
        QTRY_COMPARE_WITH_TIMEOUT(form.progressBar->value(), step.value, 30000);
        QVERIFY2(form.progressBar->text().startsWith(QString::fromUtf8(step.phase)),
                 qPrintable(form.progressBar->text()));
    }

    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    QTest::mouseClick(form.cancelButton, Qt::LeftButton);
    QVERIFY2(finished.wait(60000), "the conversion stops");
    QVERIFY2(conversion.Cancelled(), "the conversion was asked to stop");
    QVERIFY2(dialogs_.shown.empty(), "cancelling is no error");
    QVERIFY2(opener_.opened.empty(), "nothing is opened");
    QVERIFY2(!QFile::exists(Path("gross.html")), "no report");
    QVERIFY2(form.progressRow->isHidden() && form.outputButton->isEnabled(), "back at rest");
    QVERIFY2(form.statusRow->isVisible(), "the status line says so");
    QCOMPARE(form.statusText->text(), QStringLiteral("Die Umwandlung wurde abgebrochen."));
    QVERIFY2(form.statusLink->isHidden() && form.statusPath->isHidden(), "no report, no folder");
    QVERIFY2(form->isVisible(), "the window stays");
}

void ConversionWindowTest::smallFileShowsNoProgress() {
    SteppedConversion conversion;
    auto form = MakeForm({}, conversion.Function());
    form.adisFileEdit->setFileName(Path("herde.ads"));
    form.closeWindowCheck->setChecked(false);
    form.outputButton->click();
    QVERIFY2(form->isConverting(), "the conversion runs");
    QVERIFY2(form.progressRow->isHidden(), "a small file shows no progress bar");
    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    conversion.Release(SteppedConversion::kSteps);
    QVERIFY2(finished.wait(60000), "the conversion ends");
    QVERIFY2(form.progressRow->isHidden(), "still no progress bar");
    QCOMPARE(opener_.opened, std::vector<std::string>{Path("herde.html").toStdString()});
}

void ConversionWindowTest::inputsAreDisabledDuringARun_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("all inputs free") << QStringList{};
    QTest::newRow("/ONLYPATH") << QStringList{"/ONLYPATH", "/OUTPUT=TEXT"};
}

void ConversionWindowTest::inputsAreDisabledDuringARun() {
    QFETCH(QStringList, arguments);
    SteppedConversion conversion;
    auto form = MakeForm(arguments, conversion.Function());
    PrepareLargeRun(Path("gross.ads"), form);
    QWidget* inputs[] = {form.adisFileEdit->edit(),
                         form.adisFileEdit->browseButton(),
                         form.reportKindChoice,
                         form.outputFileEdit->edit(),
                         form.outputFileEdit->browseButton(),
                         form.openReportCheck,
                         form.closeWindowCheck,
                         form.outputButton,
                         form.closeButton};
    std::vector<bool> enabledBefore;
    for (QWidget* input : inputs) enabledBefore.push_back(input->isEnabled());
    const QString adisBefore = form.adisFileEdit->fileName();
    const QString outputBefore = form.outputFileEdit->fileName();
    const int kindBefore = form.reportKindChoice->checkedIndex();

    form.outputButton->click();
    QVERIFY2(form->isConverting(), "the conversion runs");
    for (QWidget* input : inputs) {
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName() + " is disabled"));
    }
    // Whatever the user does now changes nothing.
    ClickIndicator(form.closeWindowCheck);
    ClickIndicator(form.reportKindChoice->item(2));
    QTest::keyClicks(form.adisFileEdit->edit(), "xyz");
    QTest::keyClicks(form.outputFileEdit->edit(), "xyz");
    QTest::mouseClick(form.outputButton, Qt::LeftButton);
    QTest::mouseClick(form.closeButton, Qt::LeftButton);
    QTest::keyClick(form.get(), Qt::Key_Return);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(Path("herde.ads"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY2(!enter.isAccepted(), "no file is taken during a run");
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);

    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    conversion.Release(SteppedConversion::kSteps);
    QVERIFY2(finished.wait(60000), "the conversion ends");
    QCOMPARE(conversion.Runs(), 1);
    QCOMPARE(form.adisFileEdit->fileName(), adisBefore);
    QCOMPARE(form.outputFileEdit->fileName(), outputBefore);
    QCOMPARE(form.reportKindChoice->checkedIndex(), kindBefore);
    QVERIFY2(!form.closeWindowCheck->isChecked() && form->isVisible(), "the window stays");
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        QVERIFY2(inputs[i]->isEnabled() == enabledBefore[i],
                 qPrintable(inputs[i]->objectName() + " is as before the run"));
    }
    QVERIFY2(dialogs_.shown.empty(), "no dialog");
    ClickIndicator(form.closeWindowCheck);
    QVERIFY2(form.closeWindowCheck->isChecked(), "after the run the same click takes effect");
}

void ConversionWindowTest::closingDuringARunAsks_data() {
    QTest::addColumn<DialogAnswer>("answer");
    QTest::newRow("No: the run goes on") << DialogAnswer::No;
    QTest::newRow("Yes: cancel and close") << DialogAnswer::Yes;
}

void ConversionWindowTest::closingDuringARunAsks() {
    QFETCH(DialogAnswer, answer);
    SteppedConversion conversion;
    auto form = MakeForm({}, conversion.Function());
    PrepareLargeRun(Path("gross.ads"), form);
    QSignalSpy closed(form.get(), &QDialog::finished);
    QSignalSpy ended(form.get(), &ConversionWindow::conversionFinished);
    form.outputButton->click();
    dialogs_.answers = {answer};
    form->close();
    QCOMPARE(dialogs_.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(dialogs_.shown[0].message),
             QStringLiteral("Die Umwandlung läuft noch.\rSoll sie abgebrochen und Hofblick "
                            "geschlossen werden?"));
    QCOMPARE(dialogs_.shown[0].kind, MessageKind::Confirmation);
    QVERIFY2(form->isVisible() && closed.isEmpty(), "the window waits for the conversion");
    if (answer == DialogAnswer::No) {
        conversion.Release(SteppedConversion::kSteps);
        QVERIFY2(ended.wait(60000), "the conversion ends");
        QVERIFY2(!conversion.Cancelled() && QFile::exists(Path("gross.html")), "it was done");
        QVERIFY2(form->isVisible() && closed.isEmpty(), "the window stays");
    } else {
        QVERIFY2(ended.wait(60000), "the conversion stops");
        QVERIFY2(conversion.Cancelled() && !QFile::exists(Path("gross.html")), "it was cancelled");
        QVERIFY2(!form->isVisible() && closed.count() == 1, "the window closes");
    }
}

void ConversionWindowTest::largeReportIsOpenedAfterAQuestion_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<DialogAnswer>("answer");
    QTest::newRow("150 MB: opened") << qint64{150'000'000} << false << DialogAnswer::None;
    QTest::newRow("200 MB: opened")
        << qint64{kAskBeforeOpeningBytes} << false << DialogAnswer::None;
    QTest::newRow("922 MB, Yes: opened") << qint64{921'800'000} << true << DialogAnswer::Yes;
    QTest::newRow("922 MB, No: not opened") << qint64{922'400'000} << true << DialogAnswer::No;
}

void ConversionWindowTest::largeReportIsOpenedAfterAQuestion() {
    QFETCH(qint64, bytes);
    QFETCH(bool, asked);
    QFETCH(DialogAnswer, answer);
    SteppedConversion conversion;
    conversion.SetReportBytes(bytes);
    conversion.Release(SteppedConversion::kSteps);
    auto form = MakeForm({}, conversion.Function());
    form.adisFileEdit->setFileName(Path("herde.ads"));
    form.closeWindowCheck->setChecked(false);
    dialogs_.answers = {answer};
    QVERIFY2(ClickOutput(form), "the conversion ends");
    const bool opened = !asked || answer == DialogAnswer::Yes;
    if (asked) {
        QCOMPARE(dialogs_.shown.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(dialogs_.shown[0].message),
                 QStringLiteral("Der Bericht ist 922 MB groß. Trotzdem öffnen?"));
        QCOMPARE(dialogs_.shown[0].kind, MessageKind::Confirmation);
    } else {
        QVERIFY2(dialogs_.shown.empty(), "no question");
    }
    QCOMPARE(opener_.opened.size(), std::size_t{opened ? 1u : 0u});
    QCOMPARE(form.statusRow->isVisible(), !opened);
}

void ConversionWindowTest::statusLineSaysWhereTheReportIs_data() {
    QTest::addColumn<bool>("openReport");
    QTest::addColumn<bool>("nothingOpensFolder");
    QTest::newRow("not opened: status line") << false << false;
    QTest::newRow("folder cannot be opened") << false << true;
    QTest::newRow("opened: no status line") << true << false;
}

void ConversionWindowTest::statusLineSaysWhereTheReportIs() {
    QFETCH(bool, openReport);
    QFETCH(bool, nothingOpensFolder);
    auto form = ReadyForm();
    form.openReportCheck->setChecked(openReport);
    form.closeWindowCheck->setChecked(false);
    QVERIFY2(form.statusRow->isHidden(), "no status line at rest");
    const int restHeight = form->height();
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.empty(), "no dialog");
    if (openReport) {
        QVERIFY2(form.statusRow->isHidden(), "the opened report speaks for itself");
        return;
    }
    QVERIFY2(form.statusRow->isVisible() && form.statusLink->isVisible(), "status and link");
    QCOMPARE(form.statusText->text(), QStringLiteral("Bericht gespeichert in:"));
    QCOMPARE(form.statusPath->toolTip(), Path("herde.html"));
    QVERIFY2(form.statusPath->text().endsWith(QStringLiteral("herde.html")),
             qPrintable(form.statusPath->text()));
    QTRY_VERIFY2(form->height() > restHeight, "the window makes room for the line");
    opener_.nothingOpens = nothingOpensFolder;
    emit form.statusLink->linkActivated(QStringLiteral("folder"));
    QCOMPARE(opener_.openedChecked, std::vector<std::string>{dir_->path().toStdString()});
    if (nothingOpensFolder) {
        QCOMPARE(dialogs_.shown.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(dialogs_.shown[0].message),
                 QStringLiteral("Der Ordner %1 konnte nicht geöffnet werden.").arg(dir_->path()));
    } else {
        QVERIFY2(dialogs_.shown.empty(), "the folder opened");
    }
    // The next run takes the line away while it runs.
    dialogs_.answers = {DialogAnswer::No};
    form.outputButton->click();
    QVERIFY2(form.statusRow->isVisible(), "declining the overwrite question changes nothing");
}

void ConversionWindowTest::reportKindChangesTheExtensionAtOnce() {
    auto form = MakeForm();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QString failure =
        FollowNameSteps(form, {
                                  {'K', "2", ""},
                                  {'A', "/d/herde.ads", "/d/herde.xls"},
                                  {'K', "3", "/d/herde.txt"},
                                  {'K', "0", "/d/herde.html"},
                                  {'A', "/d/zwei.vit", "/d/zwei.html"},
                                  {'O', "/e/Mein Bericht.dat", "/e/Mein Bericht.dat"},
                                  {'K', "2", "/e/Mein Bericht.xls"},
                                  {'A', "/d/drei.ads", "/e/Mein Bericht.xls"},
                                  {'K', "1", "/e/Mein Bericht.html"},
                                  {'O', "", ""},
                                  {'K', "3", ""},
                                  {'A', "/d/vier.ads", "/d/vier.txt"},
                              });
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void ConversionWindowTest::windowGrowsInWidthAndFieldsShowTheFileName() {
    auto form = MakeForm();
    const QString longPath = QStringLiteral(
        "/sehr/lange/Ordnernamen/die/nicht/in/das/Feld/passen/"
        "Milchleistungspruefung/Betrieb 0815/herde.ads");
    form.adisFileEdit->setFileName(longPath);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    for (FileNameEdit* field : {form.adisFileEdit, form.outputFileEdit}) {
        QLineEdit* edit = field->edit();
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width(),
                 "the path is longer than the field");
        QCOMPARE(edit->cursorPosition(), edit->text().size());
        QVERIFY2(
            edit->rect().contains(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()),
            "the end of the path is in view");
    }

    const QSize rest = form->size();
    const int fieldWidth = form.adisFileEdit->width();
    const int buttonWidth = form.outputButton->width();
    form->resize(rest.width() + 200, rest.height() + 200);
    QTRY_COMPARE(form->width(), rest.width() + 200);
    QCOMPARE(form->height(), rest.height());
    QCOMPARE(form.adisFileEdit->width(), fieldWidth + 200);
    QCOMPARE(form.outputFileEdit->width(), fieldWidth + 200);
    QCOMPARE(form.outputButton->width(), buttonWidth);
    QVERIFY2(form.closeButton->geometry().right() > form.outputFileEdit->geometry().right() - 5,
             "Schließen stays at the right edge");
}

void ConversionWindowTest::helpLinkOpensHelpPage_data() {
    QTest::addColumn<bool>("pageExists");
    QTest::addColumn<bool>("nothingOpens");
    QTest::addColumn<QString>("message");  // with %1 for the page's path; empty: no dialog
    QTest::newRow("the browser opens it") << true << false << "";
    QTest::newRow("nothing can open it")
        << true << true << "Die Hilfeseite konnte nicht geöffnet werden.\rSie liegt hier:\r%1";
    QTest::newRow("page missing") << false << false << "Die Hilfeseite %1 ist nicht vorhanden.";
}

void ConversionWindowTest::helpLinkOpensHelpPage() {
    QFETCH(bool, pageExists);
    QFETCH(bool, nothingOpens);
    QFETCH(QString, message);
    const QString page = ProgramFolder() + "hilfe.html";
    if (pageExists) QVERIFY(WriteAll(page, "<html></html>"));
    opener_.nothingOpens = nothingOpens;
    auto form = MakeForm();
    QVERIFY2(form.helpLink->text().contains(QStringLiteral("Hofblick")), "the notice");
    QVERIFY2(!form.helpLink->toolTip().isEmpty(), "a hint");
    emit form.helpLink->linkActivated(QStringLiteral("hilfe.html"));
    if (pageExists) {
        QCOMPARE(opener_.openedChecked, std::vector<std::string>{page.toStdString()});
    } else {
        QVERIFY2(opener_.openedChecked.empty(), "a missing page is not handed on");
    }
    if (message.isEmpty()) {
        QVERIFY2(dialogs_.shown.empty(), "the page opened; nothing to say");
        return;
    }
    QCOMPARE(dialogs_.shown.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(dialogs_.shown[0].message), message.arg(page));
    QCOMPARE(dialogs_.shown[0].kind, MessageKind::Information);
}

void ConversionWindowTest::desktopOpenerReportsWhenNothingOpens_data() {
    QTest::addColumn<QString>("xdgOpen");  // the script standing in for xdg-open; empty: none
    QTest::addColumn<bool>("nothingOpened");
    QTest::newRow("a program takes the file") << "exit 0" << false;
    QTest::newRow("no program for it") << "exit 3" << true;
    QTest::newRow("no xdg-open, no desktop services") << "" << true;
}

void ConversionWindowTest::desktopOpenerReportsWhenNothingOpens() {
    QFETCH(QString, xdgOpen);
    QFETCH(bool, nothingOpened);
    // A folder of its own as the only PATH, with a stand-in xdg-open that notes its argument.
    const QString bin = Path("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString noted = Path("xdg-open-argument");
    if (!xdgOpen.isEmpty()) {
        const QString script = bin + "/xdg-open";
        QVERIFY(WriteAll(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n")
                                     .arg(noted, xdgOpen)
                                     .toUtf8()));
        QVERIFY(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    bool reported = false;
    bool finished = false;
    {
        DesktopDocumentOpener opener;
        opener.OpenDocumentChecked(Path("herde.ads").toStdString(), [&] { reported = true; });
        qputenv("PATH", savedPath);
        // The stand-in ends at once; wait until its process object is gone.
        QTRY_VERIFY_WITH_TIMEOUT(
            (finished = opener.findChildren<QProcess*>().isEmpty() || reported), 30000);
    }
    QVERIFY(finished);
    QCOMPARE(reported, nothingOpened);
    if (!xdgOpen.isEmpty()) QCOMPARE(QString::fromUtf8(ReadAll(noted)), Path("herde.ads"));
}

void ConversionWindowTest::controlsTextsAndOrder() {
    auto form = MakeForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Hofblick"));
    QVERIFY2(form->minimumHeight() == form->maximumHeight(), "fixed height");
    QVERIFY2(form->maximumWidth() > form->minimumWidth(), "it may grow in width");
    QVERIFY2(!(form->windowFlags() & Qt::WindowMaximizeButtonHint), "no maximise button");
    QCOMPARE(form.adisFileLabel->text(), QStringLiteral("ADIS Datei"));
    QCOMPARE(form.outputFileLabel->text(), QStringLiteral("Ausgabe-Datei"));
    QCOMPARE(form.reportKindChoice->title(), QStringLiteral("Ausgabe"));
    const QStringList items = {"HTML (ausführlich)", "HTML kompakt", "Microsoft Excel 97 (.xls)",
                               "Text"};
    // One choice per report kind, in the order of the table; the first four are these.
    QCOMPARE(form.reportKindChoice->count(), static_cast<int>(kReportKinds.size()));
    for (int i = 0; i < form.reportKindChoice->count(); ++i) {
        const std::string_view label = kReportKinds[static_cast<std::size_t>(i)].windowLabel;
        QCOMPARE(form.reportKindChoice->item(i)->text(),
                 QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
        if (i < items.size()) QCOMPARE(form.reportKindChoice->item(i)->text(), items[i]);
    }
    QCOMPARE(form.reportKindChoice->checkedIndex(), 1);
    QCOMPARE(form.openReportCheck->text(), QStringLiteral("Anzeigeprogramm anschließend starten"));
    QCOMPARE(form.closeWindowCheck->text(), QStringLiteral("Hofblick anschließend schließen"));
    QVERIFY2(form.openReportCheck->isChecked() && form.closeWindowCheck->isChecked(),
             "ticked at start");
    QCOMPARE(form.outputButton->text(), QStringLiteral("Ausgeben"));
    QCOMPARE(form.closeButton->text(), QStringLiteral("Schließen"));
    QVERIFY2(form.outputButton->isDefault() && !form.closeButton->isDefault(), "Enter: Ausgeben");
    for (FileNameEdit* field : {form.adisFileEdit, form.outputFileEdit}) {
        QCOMPARE(field->browseButton()->toolTip(), QStringLiteral("Wählen Sie die Datei aus"));
    }

    // Top to bottom as arranged; the two buttons side by side.
    const QWidget* column[] = {form.adisFileLabel,    form.adisFileEdit,   form.reportKindChoice,
                               form.outputFileLabel,  form.outputFileEdit, form.openReportCheck,
                               form.closeWindowCheck, form.outputButton,   form.helpLink};
    for (std::size_t i = 0; i + 1 < std::size(column); ++i) {
        QVERIFY2(column[i]->geometry().bottom() < column[i + 1]->geometry().top(),
                 qPrintable(QStringLiteral("row %1 above row %2").arg(i).arg(i + 1)));
    }
    QCOMPARE(form.closeButton->geometry().top(), form.outputButton->geometry().top());
    QVERIFY2(form.closeButton->geometry().left() > form.outputButton->geometry().right(),
             "Schließen right of Ausgeben");
    QVERIFY2(form.outputButton->width() >= 101 && form.adisFileEdit->width() >= 257,
             "room for the texts");

    // The tab stops in order; labels are none, and the report kind is one stop (its selected
    // item).
    const QWidget* expected[] = {
        form.adisFileEdit->edit(), form.reportKindChoice->item(1), form.outputFileEdit->edit(),
        form.openReportCheck,      form.closeWindowCheck,          form.outputButton,
        form.closeButton};
    QApplication::setActiveWindow(form.get());
    QVERIFY2(QTest::qWaitForWindowActive(form.get()), "the window can take the focus");
    form.adisFileEdit->edit()->setFocus();
    std::vector<const QWidget*> chain;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        chain.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY2(QApplication::focusWidget() == form.adisFileEdit->edit(), "Tab goes round");
    form.reportKindChoice->setCheckedIndex(3);
    form.outputFileEdit->edit()->setFocus();
    QTest::keyClick(form.outputFileEdit->edit(), Qt::Key_Backtab);
    QVERIFY2(QApplication::focusWidget() == form.reportKindChoice->item(3),
             "Shift+Tab enters the report kind at its selected item");
    QCOMPARE(chain.size(), std::size(expected));
    for (std::size_t i = 0; i < chain.size(); ++i) {
        QVERIFY2(chain[i] == expected[i], qPrintable(QStringLiteral("tab stop %1").arg(i)));
    }
}

void ConversionWindowTest::noTextIsClipped() {
    auto form = MakeForm();
    const QRect client = form->rect();
    const QWidget* texts[] = {form.adisFileLabel,
                              form.outputFileLabel,
                              form.reportKindChoice->item(0),
                              form.reportKindChoice->item(1),
                              form.reportKindChoice->item(2),
                              form.reportKindChoice->item(3),
                              form.openReportCheck,
                              form.closeWindowCheck,
                              form.outputButton,
                              form.closeButton,
                              form.helpLink};
    for (const QWidget* widget : texts) {
        const QSize hint = widget->sizeHint();
        QVERIFY2(widget->width() >= hint.width() && widget->height() >= hint.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 < %4x%5")
                                .arg(widget->metaObject()->className())
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(hint.width())
                                .arg(hint.height())));
        const QRect inForm(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
        QVERIFY2(client.contains(inForm), "inside the window");
    }
}

void ConversionWindowTest::defaultButtonIndex_data() {
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("expected");  // -1: the dialog keeps its own default
    QTest::addColumn<int>("ownDefault");
    QTest::newRow("Yes No, 0") << QList<int>{int(DialogButton::Yes), int(DialogButton::No)} << 0
                               << -1 << int(DialogButton::Yes);
    QTest::newRow("Yes No, 1") << QList<int>{int(DialogButton::Yes), int(DialogButton::No)} << 1
                               << int(DialogButton::No) << int(DialogButton::Yes);
    QTest::newRow("Yes No, 2 is beyond")
        << QList<int>{int(DialogButton::Yes), int(DialogButton::No)} << 2 << -1
        << int(DialogButton::Yes);
    QTest::newRow("negative") << QList<int>{int(DialogButton::Yes), int(DialogButton::No)} << -3
                              << -1 << int(DialogButton::Yes);
    QTest::newRow("OK Cancel, 1") << QList<int>{int(DialogButton::Cancel), int(DialogButton::OK)}
                                  << 1 << int(DialogButton::Cancel) << int(DialogButton::OK);
    QTest::newRow("Yes No Cancel, 2")
        << QList<int>{int(DialogButton::Cancel), int(DialogButton::No), int(DialogButton::Yes)} << 2
        << int(DialogButton::Cancel) << int(DialogButton::Yes);
    QTest::newRow("Abort Retry Ignore")
        << QList<int>{int(DialogButton::Ignore), int(DialogButton::Retry), int(DialogButton::Abort)}
        << 1 << int(DialogButton::Retry) << int(DialogButton::Abort);
}

void ConversionWindowTest::defaultButtonIndex() {
    QFETCH(QList<int>, buttons);
    QFETCH(int, index);
    QFETCH(int, expected);
    QFETCH(int, ownDefault);
    DialogButtons set;
    for (int b : buttons) set.Include(static_cast<DialogButton>(b));
    DialogButton chosen = DialogButton::Help;
    const bool found = DefaultButtonAt(set, index, chosen);
    QCOMPARE(found, expected >= 0);
    if (found) QCOMPARE(int(chosen), expected);
    QCOMPARE(int(OwnDefaultButton(set)), ownDefault);
}

void ConversionWindowTest::formatText_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << "Die Datei %s ist da." << QStringList{"a.txt"}
                         << "Die Datei a.txt ist da.";
    QTest::newRow("two") << "%s und %s" << QStringList{"x", "y"} << "x und y";
    QTest::newRow("percent") << "100%% von %s" << QStringList{"z"} << "100% von z";
    QTest::newRow("argument with %s stays") << "%s!" << QStringList{"%s"} << "%s!";
    QTest::newRow("missing argument") << "%s %s" << QStringList{"a"} << "a %s";
    QTest::newRow("umlauts and returns") << "Ä %s\r\rÜ" << QStringList{"ö"} << "Ä ö\r\rÜ";
}

void ConversionWindowTest::formatText() {
    QFETCH(QString, format);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(FormatText(format.toStdString(), ToArguments(arguments))),
             expected);
}

void ConversionWindowTest::qtMessageDialog_data() {
    QTest::addColumn<int>("dialog");  // 0 ShowError, 1 AskYesNo, 2 information with OK
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");
    QTest::newRow("error") << 0 << 0 << "Fehler\nzweite Zeile"
                           << "OK"
                           << "OK" << int(DialogAnswer::Ok);
    QTest::newRow("question, Yes") << 1 << 0 << "Die Datei x ist bereits vorhanden.\n\nSoll?"
                                   << "&Ja"
                                   << "&Ja" << int(DialogAnswer::Yes);
    QTest::newRow("question, default No") << 1 << 1 << "Die Datei x ist bereits vorhanden.\n\nSoll?"
                                          << "&Nein"
                                          << "&Nein" << int(DialogAnswer::No);
    QTest::newRow("information") << 2 << 0 << "Sie müssen\nsollte"
                                 << "OK"
                                 << "OK" << int(DialogAnswer::Ok);
}

void ConversionWindowTest::qtMessageDialog() {
    QFETCH(int, dialog);
    QFETCH(int, defaultIndex);
    QFETCH(QString, text);
    QFETCH(QString, defaultButton);
    QFETCH(QString, press);
    QFETCH(int, result);

    // Once the box is up, note what it shows and press the button.
    QString shownText, shownDefault;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    bool pressed = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shownText = box->text();
        shownIcon = box->icon();
        if (box->defaultButton() != nullptr) shownDefault = box->defaultButton()->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == press) {
                button->click();
                pressed = true;
                return;
            }
        }
        box->reject();
    });

    QtMessageDialogs dialogs;
    DialogAnswer answer = DialogAnswer::None;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (dialog) {
        case 0:
            answer = dialogs.ShowError("Fehler\rzweite Zeile");
            icon = QMessageBox::Critical;
            break;
        case 1:
            answer = dialogs.AskYesNo("Die Datei %s ist bereits vorhanden.\r\rSoll?", {"x"},
                                      defaultIndex);
            icon = QMessageBox::Question;
            break;
        default:
            answer = dialogs.ShowMessageDialog("Sie müssen\rsollte", MessageKind::Information,
                                               {DialogButton::OK}, 0);
            icon = QMessageBox::Information;
            break;
    }
    QVERIFY2(pressed, "the button was found and pressed");
    QCOMPARE(shownText, text);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(shownDefault, defaultButton);
    QCOMPARE(int(answer), result);
}

namespace {

// A listening Unix socket (an abstract name when `path` starts with "@"), closed at the end.
class ListeningSocket {
  public:
    explicit ListeningSocket(const QByteArray& path) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        if (path.startsWith('@')) address.sun_path[0] = '\0';
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) +
                                                   static_cast<std::size_t>(path.size()));
        listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                     ::listen(fd_, 1) == 0;
    }
    ~ListeningSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool listening() const { return listening_; }

  private:
    int fd_ = -1;
    bool listening_ = false;
};

}  // namespace

void ConversionWindowTest::displayAvailability_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("available");
    // Display 4711 has a (test) server listening; display 4712 has none; wayland-test is a socket
    // in the test's runtime folder.
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << false;
    QTest::newRow("X server listening") << ""
                                        << ":4711"
                                        << "" << true;
    QTest::newRow("X server listening, screen given") << ""
                                                      << "unix:4711.0"
                                                      << "" << true;
    QTest::newRow("X display left over") << ""
                                         << ":4712"
                                         << "" << false;
    QTest::newRow("X display on another host") << ""
                                               << "rechner.example:0"
                                               << "" << true;
    QTest::newRow("DISPLAY malformed") << ""
                                       << "kaputt"
                                       << "" << false;
    QTest::newRow("Wayland socket") << ""
                                    << ""
                                    << "wayland-test" << true;
    QTest::newRow("Wayland left over") << ""
                                       << ""
                                       << "wayland-fehlt" << false;
    QTest::newRow("platform chosen") << "offscreen"
                                     << ""
                                     << "" << true;
}

void ConversionWindowTest::displayAvailability() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, available);
    QTemporaryDir runtime;
    const ListeningSocket xServer("@/tmp/.X11-unix/X4711");
    const ListeningSocket waylandServer(QFile::encodeName(runtime.filePath("wayland-test")));
    QVERIFY2(xServer.listening() && waylandServer.listening(), "the test servers listen");
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    const QString values[] = {platform, display, wayland, runtime.path()};
    QByteArray saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        had[i] = qEnvironmentVariableIsSet(names[i]);
        saved[i] = qgetenv(names[i]);
        if (values[i].isEmpty()) {
            qunsetenv(names[i]);
        } else {
            qputenv(names[i], values[i].toUtf8());
        }
    }
    const bool result = DisplayAvailable();
    for (int i = 0; i < 4; ++i) {
        if (had[i]) {
            qputenv(names[i], saved[i]);
        } else {
            qunsetenv(names[i]);
        }
    }
    QCOMPARE(result, available);
}

void ConversionWindowTest::programWithoutDisplayPrintsNotice() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HOFBLICK_EXE), {Path("herde.ads")});
    QVERIFY2(program.waitForFinished(-1), "the program ends");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
             QString::fromStdString(NoDisplayNotice()) + '\n');
}

QTEST_MAIN(ConversionWindowTest)
#include "conversion_window_test.moc"

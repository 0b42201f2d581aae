// Tests of what is Qt's in the conversion window: the controls, their texts and arrangement,
// keyboard use (tab order, access keys, F1, the links, the visible focus), the drawing of the
// form's state and the handing on of the user's actions, drag and drop, link colours on a dark
// palette, the Qt message dialog, the desktop's opener and the detection of a display. What the
// window does is tested without Qt in tests/conversion_form_test.cpp. Dialogs and the opening of
// files are answered by fakes, so no test waits in a modal loop of the window.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPalette>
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
#include <clocale>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/forms/conversion_form.h"
#include "app/forms/window_texts.h"
#include "app/window_qt/conversion_window.h"
#include "app/window_qt/desktop_document_opener.h"
#include "app/window_qt/file_name_edit.h"
#include "app/window_qt/link_label.h"
#include "app/window_qt/qt_message_dialogs.h"
#include "app/window_qt/radio_group.h"
#include "app/window_qt/window_startup.h"
#include "base/error.h"
#include "platform/display.h"
#include "tests/conversion_test_files.h"
#include "tests/form_fakes.h"

using namespace hofblick;

namespace {

// A window under test with its controls, found by their object names.
struct OpenWindow {
    // The window owns its controls as Qt children, so the plain pointers below are valid as long
    // as this unique_ptr holds the window. Moving an OpenWindow, as on return from MakeForm, moves
    // only the pointer; the window stays where it is and the found controls stay right.
    std::unique_ptr<ConversionWindow> window;
    QLabel* adisFileLabel = nullptr;
    FileNameEdit* adisFileEdit = nullptr;
    RadioGroup* reportKindChoice = nullptr;
    QLabel* outputFileLabel = nullptr;
    FileNameEdit* outputFileEdit = nullptr;
    QLabel* codePageLabel = nullptr;
    QComboBox* codePageChoice = nullptr;
    QLabel* dictionaryFileLabel = nullptr;
    FileNameEdit* dictionaryFileEdit = nullptr;
    QCheckBox* openReportCheck = nullptr;
    QLabel* kindNote = nullptr;
    QCheckBox* closeWindowCheck = nullptr;
    QPushButton* outputButton = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* viewButton = nullptr;
    QLabel* helpLink = nullptr;
    QWidget* progressRow = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* cancelButton = nullptr;
    QWidget* statusRow = nullptr;
    QLabel* statusText = nullptr;
    QLabel* statusPath = nullptr;
    QLabel* statusLink = nullptr;

    // The window must be in its member before the first Find, since Find searches through it; the
    // initialiser list sees to that. After the constructor none of the control pointers is null,
    // so the tests use them unchecked.
    explicit OpenWindow(std::unique_ptr<ConversionWindow> w) : window(std::move(w)) {
        Find(adisFileLabel, "adisFileLabel");
        Find(adisFileEdit, "adisFileEdit");
        Find(reportKindChoice, "reportKindChoice");
        Find(outputFileLabel, "outputFileLabel");
        Find(outputFileEdit, "outputFileEdit");
        Find(codePageLabel, "codePageLabel");
        Find(codePageChoice, "codePageChoice");
        Find(dictionaryFileLabel, "dictionaryFileLabel");
        Find(dictionaryFileEdit, "dictionaryFileEdit");
        Find(kindNote, "kindNote");
        Find(openReportCheck, "openReportCheck");
        Find(closeWindowCheck, "closeWindowCheck");
        Find(outputButton, "outputButton");
        Find(closeButton, "closeButton");
        Find(viewButton, "viewButton");
        Find(helpLink, "helpLink");
        Find(progressRow, "progressRow");
        Find(progressBar, "progressBar");
        Find(cancelButton, "cancelButton");
        Find(statusRow, "statusRow");
        Find(statusText, "statusText");
        Find(statusPath, "statusPath");
        Find(statusLink, "statusLink");
    }
    // With this operator `form->` means the window and `form.` one of its controls, as in
    // `form->height()` beside `form.outputButton->width()`.
    ConversionWindow* operator->() const { return window.get(); }
    ConversionWindow* get() const { return window.get(); }

  private:
    template <typename Widget>
    void Find(Widget*& widget, const char* name) {
        // findChild searches the whole tree of children and asks for the type as well as the name,
        // so a renamed control and one of another class both give null. qFatal then ends the whole
        // test program with the name, instead of a crash later in some test.
        widget = window->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) qFatal("the window has no %s", name);
    }
};

// Presses "Ausgeben" and, when that started a conversion, waits until it has ended; false when it
// does not end.
bool ClickOutput(const OpenWindow& form) {
    // The spy has to be connected before the click: a signal sent earlier than that would not be
    // recorded, and the wait below would run to its end.
    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    form.outputButton->click();
    // True also comes back when the click started nothing, for example because the form refused
    // the input. Callers therefore check the report, the dialogs or the status line themselves.
    // The wait keeps the event loop running for at most 60 seconds.
    return !form->form().Busy() || finished.wait(60000);
}

// A conversion that waits until the test releases it; it stops with ConversionCancelled when
// asked to while it waits, and reports half of the reading on its way.
class HeldConversion {
  public:
    // The state is held by a shared pointer because the window keeps its own copy of the function
    // and runs it beside the test. Whichever of the two lives longer, mutex and flags stay alive.
    HeldConversion() : state_(std::make_shared<State>()) {}

    void Release() {
        const std::lock_guard lock(state_->mutex);
        state_->released = true;
    }
    // The test reads this flag on its own thread while the conversion may be writing it, hence the
    // lock; the mutex is mutable by way of the pointer, so the method can be const.
    bool Cancelled() const {
        const std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }

    ConversionFunction Function() const {
        // The lambda captures the shared state and not `this`, so copies of the function share one
        // set of flags and none depends on the life of the HeldConversion.
        return [state = state_](const std::string&, const std::string&, ReportKind,
                                const std::string& outputFile, ConversionProgress* progress,
                                std::optional<TextEncoding>, const std::string&) {
            // One part of two is half of the reading phase. The progress test waits for exactly
            // this step, which shows as 500 on the bar.
            progress->Advance(ConversionProgress::Phase::Reading, 1, 2);
            for (;;) {
                {
                    // The inner braces end the lock before the stop request is asked for and
                    // before the sleep. Held across the sleep, it would keep the test thread
                    // waiting in Cancelled. The release is looked at first, so it wins over a stop
                    // request made at the same time.
                    const std::lock_guard lock(state->mutex);
                    if (state->released) break;
                }
                if (progress->StopRequested()) {
                    // The flag is set before the exception leaves, so that a test which has seen
                    // conversionFinished can rely on Cancelled without waiting again.
                    const std::lock_guard lock(state->mutex);
                    state->cancelled = true;
                    throw ConversionCancelled();
                }
                // The loop asks again every 5 milliseconds or so: a cancelled run ends almost at
                // once, and the waiting costs hardly any processor time.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Reached only after a release. Opening for writing creates the report as an empty
            // file, or empties an old one; nothing is written into it.
            QFile report(QFile::decodeName(QByteArray::fromStdString(outputFile)));
            if (!report.open(QIODevice::WriteOnly)) {
                throw ConversionError(ErrorCode::OutputNotWritten, "not written");
            }
        };
    }

  private:
    struct State {
        std::mutex mutex;
        bool released = false;
        bool cancelled = false;
    };
    std::shared_ptr<State> state_;
};

// Clicks a check box or radio button on its indicator, as a user does.
void ClickIndicator(QAbstractButton* button) {
    // The point lies 8 pixels from the left edge at half height. mouseClick would otherwise take
    // the middle of the widget, which in a wide row can lie right of the text, where a check box
    // or radio button does not react.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// The window takes its arguments as std::string; toStdString gives UTF-8, so umlauts in a path
// survive the step.
std::vector<std::string> ToArguments(const QStringList& list) {
    std::vector<std::string> arguments;
    for (const QString& s : list) arguments.push_back(s.toStdString());
    return arguments;
}

// The length is passed on because a string_view need not end with a null byte; without it fromUtf8
// would read on past the text.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file that cannot be opened and an empty file give the same empty result. The tests look for
// expected content in it, so they fail in both cases.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// A write that takes fewer bytes than given counts as a failure. The folder must exist already,
// since QFile creates none. The file is closed when the function returns, so what reads it next
// finds it complete.
bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The contrast of two colours as WCAG defines it.
double Contrast(const QColor& a, const QColor& b) {
    // Each channel is made linear before it is weighted, and the weights add up to 1: white has
    // luminance 1 and black 0. For example, the channel value 0x23 is 35/255 = 0.137 and becomes
    // about 0.017.
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // Taking the larger luminance on top makes the order of the two colours irrelevant and the
    // result at least 1. The 0.05 also keeps the divisor from being zero. White and black give
    // 1.05 / 0.05 = 21, the largest value possible.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// Qt Test finds the tests through the meta-object: it runs the private slots in the order of their
// declaration, with init before and cleanup after each run. A slot named like a test with `_data`
// at its end supplies the rows for that test, so both must be renamed together.
class ConversionWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void controlsTextsAndOrder();
    void noTextIsClipped();
    void windowGrowsInWidthAndFieldsShowTheFileName();
    void windowShowsTheFormAndHandsOnTheUsersActions();
    void titleNamesTheAdisFile();
    void outputThroughTheWindow();
    void progressRowAndDisabledInputsDuringARun();
    void closingTheWindowDuringARunAsks();
    void statusLineShowsWhereTheReportIs();
    void closeButtonClosesEscapeDoesNot();
    void escapeCancelsARunningConversion();
    void outputLabelSaysFolderForManyFiles();
    void csvToBeOpenedShowsItIsForPrograms();
    void ansehenWithSeveralFilesOpensEach();
    void droppedFileBecomesAdisFile();
    void codePageChoiceReachesTheForm();
    void dictionaryFileReachesTheForm();
    void accessKeys_data();
    void accessKeys();
    void f1AndTheHelpLinkByKeyboard();
    void focusStartsVisiblyOnAusgebenWhenAFileIsGiven();
    void recentFilesByKeyboard();
    void linkColourFromThePalette_data();
    void linkColourFromThePalette();
    void qtMessageDialog_data();
    void qtMessageDialog();
    void desktopOpenerReportsWhetherAProgramTookTheFile_data();
    void desktopOpenerReportsWhetherAProgramTookTheFile();
    void displayAvailability_data();
    void displayAvailability();
    void programWithoutDisplayPrintsNotice();
    void workbookNumbersUnderAGermanLocale();

  private:
    OpenWindow MakeForm(const QStringList& arguments = {}, ConversionFunction conversion = nullptr,
                        SettingsStore* settings = nullptr);
    // This only puts the path together; whether a file of that name exists depends on init and on
    // what the test writes.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // The path ends with a slash so that a file name can be appended directly, and because the
    // window gets the program folder in this form.
    QString ProgramFolder() const { return dir_->filePath(QStringLiteral("program")) + '/'; }

    // Each run has a folder of its own, made in init and removed in cleanup, so no test finds
    // reports or files of another.
    std::unique_ptr<QTemporaryDir> dir_;
    // The windows work on this very object and on the opener below, which is why a test can set
    // answers after the window was made and read what was shown. Both are members and so outlive
    // the windows, which are local to the tests.
    ScriptedDialogs dialogs_;
    RecordingOpener opener_;
};

// Runs before each test and before each row of a test with data. The order matters: the folder
// comes before the files in it. When one of the checks fails, Qt Test does not run the test
// itself.
void ConversionWindowTest::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY2(dir_->isValid(), "a temporary folder is needed");
    QVERIFY2(QDir(dir_->path()).mkdir(QStringLiteral("program")), "program folder");
    QVERIFY2(WriteAll(ProgramFolder() + "Elemente.dat", kFormDictionary), "dictionary written");
    QVERIFY2(WriteAll(Path("herde.ads"), kFormAdisFile), "ADIS file written");
    // Fresh fakes, so that dialogs and opened files of the previous test are not counted in this
    // one.
    dialogs_ = ScriptedDialogs();
    opener_ = RecordingOpener();
}

// The windows are gone by now, since they are locals of the test. Resetting the pointer deletes
// the temporary folder with its files, also after a test that failed.
void ConversionWindowTest::cleanup() {
    dir_.reset();
}

// Without a conversion the window uses its real one: outputThroughTheWindow gets a written report
// that way. Without a settings store no list of recent files is given to it.
OpenWindow ConversionWindowTest::MakeForm(const QStringList& arguments,
                                          ConversionFunction conversion, SettingsStore* settings) {
    OpenWindow form(std::make_unique<ConversionWindow>(ProgramFolder().toStdString(),
                                                       ToArguments(arguments), dialogs_, opener_,
                                                       std::move(conversion), settings));
    // The window is shown before it is handed out, because visibility, the arranged geometry and
    // the keyboard focus can only be checked on a shown window.
    form->show();
    return form;
}

void ConversionWindowTest::controlsTextsAndOrder() {
    auto form = MakeForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Hofblick"));
    QVERIFY2(form->minimumHeight() == form->maximumHeight(), "fixed height");
    QVERIFY2(form->maximumWidth() > form->minimumWidth(), "it may grow in width");
    QVERIFY2(!(form->windowFlags() & Qt::WindowMaximizeButtonHint), "no maximise button");
    // The texts as they show (an "&" marks the access key).
    QCOMPARE(FromUtf8(ShownText(form.adisFileLabel->text().toStdString())),
             QStringLiteral("ADIS Datei"));
    QCOMPARE(FromUtf8(ShownText(form.outputFileLabel->text().toStdString())),
             QStringLiteral("Ausgabe-Datei"));
    QCOMPARE(FromUtf8(ShownText(form.reportKindChoice->title().toStdString())),
             QStringLiteral("Ausgabe"));
    const QStringList items = {"HTML (ausführlich)", "HTML kompakt", "Microsoft Excel 97 (.xls)",
                               "Text"};
    // One choice per report kind, in the order of the table; the first four are these.
    QCOMPARE(form.reportKindChoice->count(), static_cast<int>(kReportKinds.size()));
    for (int i = 0; i < form.reportKindChoice->count(); ++i) {
        const QString shown =
            FromUtf8(ShownText(form.reportKindChoice->item(i)->text().toStdString()));
        QCOMPARE(shown, FromUtf8(kReportKinds[static_cast<std::size_t>(i)].windowLabel));
        if (i < items.size()) QCOMPARE(shown, items[i]);
    }
    // With no /OUTPUT given, the second entry is selected, which is "HTML kompakt" in the list
    // above.
    QCOMPARE(form.reportKindChoice->checkedIndex(), 1);
    QCOMPARE(FromUtf8(ShownText(form.openReportCheck->text().toStdString())),
             QStringLiteral("Anzeigeprogramm anschließend starten"));
    QCOMPARE(FromUtf8(ShownText(form.closeWindowCheck->text().toStdString())),
             QStringLiteral("Hofblick anschließend schließen"));
    QVERIFY2(form.openReportCheck->isChecked() && form.closeWindowCheck->isChecked(),
             "ticked at start");
    QCOMPARE(FromUtf8(ShownText(form.outputButton->text().toStdString())),
             QStringLiteral("Ausgeben"));
    QCOMPARE(FromUtf8(ShownText(form.closeButton->text().toStdString())),
             QStringLiteral("Schließen"));
    QVERIFY2(form.outputButton->isDefault() && !form.closeButton->isDefault(), "Enter: Ausgeben");
    for (FileNameEdit* field : {form.adisFileEdit, form.outputFileEdit}) {
        QCOMPARE(field->browseButton()->toolTip(), QStringLiteral("Wählen Sie die Datei aus"));
    }

    // Top to bottom as arranged; the two buttons side by side.
    const QWidget* column[] = {
        form.adisFileLabel,       form.adisFileEdit,       form.reportKindChoice,
        form.outputFileLabel,     form.outputFileEdit,     form.codePageChoice,
        form.dictionaryFileLabel, form.dictionaryFileEdit, form.openReportCheck,
        form.closeWindowCheck,    form.outputButton,       form.helpLink};
    // Writing the condition as `i + 1 < size` stops at the last pair. The comparison is strict, so
    // neighbouring rows may not overlap. Geometry is relative to the parent, so the comparison
    // needs controls that share one; the radio buttons inside the report kind are therefore not in
    // the list.
    for (std::size_t i = 0; i + 1 < std::size(column); ++i) {
        QVERIFY2(column[i]->geometry().bottom() < column[i + 1]->geometry().top(),
                 qPrintable(QStringLiteral("row %1 above row %2").arg(i).arg(i + 1)));
    }
    // "Ansehen" and "Schließen" share a row with "Ausgeben" and are missing from the column above,
    // so their place is checked here: same top edge, then from left to right.
    QCOMPARE(form.closeButton->geometry().top(), form.outputButton->geometry().top());
    QCOMPARE(form.viewButton->geometry().top(), form.outputButton->geometry().top());
    QVERIFY2(form.viewButton->geometry().left() > form.outputButton->geometry().right(),
             "Ansehen right of Ausgeben");
    QVERIFY2(form.closeButton->geometry().left() > form.viewButton->geometry().right(),
             "Schließen right of Ansehen");
    QVERIFY2(form.outputButton->width() >= 101 && form.adisFileEdit->width() >= 257,
             "room for the texts");

    // The tab stops in order; labels are none, the report kind is one stop (its selected item),
    // and the help link is the last.
    const QWidget* expected[] = {form.adisFileEdit->edit(),
                                 form.reportKindChoice->item(1),
                                 form.outputFileEdit->edit(),
                                 form.codePageChoice,
                                 form.dictionaryFileEdit->edit(),
                                 form.openReportCheck,
                                 form.closeWindowCheck,
                                 form.outputButton,
                                 form.viewButton,
                                 form.closeButton,
                                 form.helpLink};
    // Only the active window has a focus widget. Without this step QApplication::focusWidget()
    // could be null, and the key presses below would go to no widget.
    QApplication::setActiveWindow(form.get());
    QVERIFY2(QTest::qWaitForWindowActive(form.get()), "the window can take the focus");
    form.adisFileEdit->edit()->setFocus();
    std::vector<const QWidget*> chain;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The widget is noted before Tab is pressed, so the start of the round is the first entry.
        // With eleven stops, eleven presses note all of them and lead back to the first field,
        // which is checked after the loop.
        chain.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY2(QApplication::focusWidget() == form.adisFileEdit->edit(), "Tab goes round");
    // The selection is moved away from the start value, so that Shift+Tab cannot pass by simply
    // landing on item 1 again.
    form.reportKindChoice->item(3)->click();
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
    std::vector<const QWidget*> texts = {
        form.adisFileLabel, form.outputFileLabel, form.openReportCheck, form.closeWindowCheck,
        form.outputButton,  form.viewButton,      form.closeButton,     form.helpLink};
    for (int i = 0; i < form.reportKindChoice->count(); ++i) {
        texts.push_back(form.reportKindChoice->item(i));
    }
    for (const QWidget* widget : texts) {
        // The size hint is what the widget needs to show its whole text in the present font and
        // style. Comparing with it finds clipped texts without fixing any pixel numbers here.
        const QSize hint = widget->sizeHint();
        QVERIFY2(widget->width() >= hint.width() && widget->height() >= hint.height(),
                 qPrintable(QStringLiteral("%1: %2x%3 < %4x%5")
                                .arg(widget->objectName())
                                .arg(widget->width())
                                .arg(widget->height())
                                .arg(hint.width())
                                .arg(hint.height())));
        // The report kinds lie inside their group, so their own geometry is not in window
        // coordinates. mapTo converts it; only then can the position be compared with the window's
        // area.
        const QRect inForm(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
        QVERIFY2(client.contains(inForm), "inside the window");
    }
}

void ConversionWindowTest::windowGrowsInWidthAndFieldsShowTheFileName() {
    auto form = MakeForm();
    const QString longPath = QStringLiteral(
        "/sehr/lange/Ordnernamen/die/nicht/in/das/Feld/passen/"
        "Milchleistungspruefung/Betrieb 0815/herde.ads");
    // Only the ADIS file is set. The output name is derived from it and lies in the same long
    // folder, so both fields have a text to scroll.
    form.adisFileEdit->setFileName(longPath);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    for (FileNameEdit* field : {form.adisFileEdit, form.outputFileEdit}) {
        QLineEdit* edit = field->edit();
        // This checks the premise: had the path fitted into the field, its end would be in view
        // anyway and the next checks would show nothing.
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) > edit->width(),
                 "the path is longer than the field");
        QCOMPARE(edit->cursorPosition(), edit->text().size());
        // A line edit scrolls so that its cursor is visible. With the cursor after the last
        // character, a cursor rectangle inside the field means that the file name at the end of
        // the path can be read.
        QVERIFY2(
            edit->rect().contains(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()),
            "the end of the path is in view");
    }

    const QSize rest = form->size();
    const int fieldWidth = form.adisFileEdit->width();
    const int buttonWidth = form.outputButton->width();
    // Both directions are asked to grow by 200, but the window's least and greatest height are
    // equal, so only the width may follow.
    form->resize(rest.width() + 200, rest.height() + 200);
    // The window system may carry out the new size later, so this comparison is repeated for a
    // while. Once the width is right, the layout below can be compared directly.
    QTRY_COMPARE(form->width(), rest.width() + 200);
    QCOMPARE(form->height(), rest.height());
    // The whole gain goes to the fields, all 200 pixels of it; the button keeps its width.
    QCOMPARE(form.adisFileEdit->width(), fieldWidth + 200);
    QCOMPARE(form.outputFileEdit->width(), fieldWidth + 200);
    QCOMPARE(form.outputButton->width(), buttonWidth);
    QVERIFY2(form.closeButton->geometry().right() > form.outputFileEdit->geometry().right() - 5,
             "Schließen stays at the right edge");
}

void ConversionWindowTest::windowShowsTheFormAndHandsOnTheUsersActions() {
    // The files named here need not exist, as nothing is converted. The report's name comes from
    // /INFILE and /OUTPUT: kuehe.ads becomes kuehe.txt in /d. /OUTPATH does not move it; it shows
    // only as the folder in which the output field's file dialog begins.
    auto form = MakeForm({"/ONLYPATH", "/OUTPUT=TEXT", "/INFILE=/d/kuehe.ads",
                          "/INITPATH=/home/Daten", "/OUTPATH=/tmp/Aus"});
    const ConversionForm& logic = form->form();
    QCOMPARE(form.adisFileEdit->fileName(), QStringLiteral("/d/kuehe.ads"));
    QCOMPARE(form.outputFileEdit->fileName(), QStringLiteral("/d/kuehe.txt"));
    QCOMPARE(form.reportKindChoice->checkedIndex(), 3);
    QVERIFY2(!form.reportKindChoice->isEnabled() && !form.openReportCheck->isEnabled() &&
                 !form.openReportCheck->isChecked() && !form.closeButton->isEnabled(),
             "/ONLYPATH shows");
    QCOMPARE(form.adisFileEdit->initialDir(), QStringLiteral("/home/Daten"));
    QCOMPARE(form.outputFileEdit->initialDir(), QStringLiteral("/tmp/Aus"));

    // Typing and clicking reach the form; what it derives shows at once.
    auto plain = MakeForm();
    // keyClicks sends one key after another, so the form hears of each unfinished name on the way.
    // What counts is that the form and the derived output name are right after the last letter.
    QTest::keyClicks(plain.adisFileEdit->edit(), "/d/herde.ads");
    QCOMPARE(plain->form().AdisFile(), std::string("/d/herde.ads"));
    QCOMPARE(plain.outputFileEdit->fileName(), QStringLiteral("/d/herde.html"));
    ClickIndicator(plain.reportKindChoice->item(2));
    QCOMPARE(plain->form().Kind(), ReportKind::Xls);
    QCOMPARE(plain.outputFileEdit->fileName(), QStringLiteral("/d/herde.xls"));
    // A name typed by the user stays as typed: the report kind is Xls at this point, and the
    // ending .txt is still kept.
    plain.outputFileEdit->edit()->clear();
    QTest::keyClicks(plain.outputFileEdit->edit(), "/e/mein.txt");
    QCOMPARE(plain->form().OutputFile(), std::string("/e/mein.txt"));
    // Both boxes are ticked at the start, so one click on each clears it.
    ClickIndicator(plain.openReportCheck);
    ClickIndicator(plain.closeWindowCheck);
    QVERIFY2(!plain->form().OpenReportAfterwards() && !plain->form().CloseWindowAfterwards(),
             "the boxes reach the form");
    QVERIFY2(dialogs_.shown.empty(), "no dialog");
    (void)logic;
}

void ConversionWindowTest::titleNamesTheAdisFile() {
    auto form = MakeForm();
    // The title takes the file's name without its folder; the umlaut also shows that the text
    // passes undamaged from the field to the form and back to the title.
    form.adisFileEdit->setFileName(QStringLiteral("/daten/kühe.ads"));
    QCOMPARE(form->windowTitle(), QStringLiteral("kühe.ads – Hofblick"));
    form.adisFileEdit->edit()->clear();
    QCOMPARE(form->windowTitle(), QStringLiteral("Hofblick"));
}

void ConversionWindowTest::outputThroughTheWindow() {
    // Declared before the windows and so destroyed after them; the second window reads from it
    // what the first has stored.
    MemoryStore settings;
    // Both boxes stay ticked here. That is why the run is expected to hand the report to the
    // opener and then close the window.
    auto form = MakeForm({Path("herde.ads")}, nullptr, &settings);
    QSignalSpy closed(form.get(), &QDialog::finished);
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.empty(), "no dialog");
    QVERIFY2(ReadAll(Path("herde.html")).contains("12345678"), "the report is written");
    QCOMPARE(opener_.opened, std::vector<std::string>{Path("herde.html").toStdString()});
    QVERIFY2(!form->isVisible() && closed.count() == 1, "the window closes");
    QVERIFY2(settings.values.count("RecentFile1") == 1, "the file is remembered");

    // The next window offers it in the list of recent files.
    auto next = MakeForm({}, nullptr, &settings);
    QMenu* menu = next.adisFileEdit->recentMenu();
    QVERIFY2(menu != nullptr, "a menu of recent files");
    QCOMPARE(menu->actions().size(), 3);  // "Datei auswählen …", a separator, the file
    // The "&1 " in front makes the digit 1 the access key of the first recent file; the rest is
    // its full path.
    QCOMPARE(menu->actions()[2]->text(),
             QStringLiteral("&1 ") + QFileInfo(Path("herde.ads")).absoluteFilePath());
    // Triggering the action has the effect of choosing the entry, without opening the menu, which
    // would wait for the user.
    menu->actions()[2]->trigger();
    QCOMPARE(next.adisFileEdit->fileName(), QFileInfo(Path("herde.ads")).absoluteFilePath());
}

void ConversionWindowTest::progressRowAndDisabledInputsDuringARun() {
    HeldConversion conversion;
    auto form = MakeForm({}, conversion.Function());
    QFile large(Path("gross.ads"));
    // Only the size counts: it brings the file to the limit from which the window is expected to
    // show its progress row. The content does not matter, since the held conversion does not read
    // the file.
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(kProgressFromBytes));
    large.close();
    form.adisFileEdit->setFileName(Path("gross.ads"));
    // With both boxes cleared, the end of the run is not followed by closing the window, and the
    // state at rest can be examined.
    ClickIndicator(form.openReportCheck);
    ClickIndicator(form.closeWindowCheck);
    QVERIFY2(form.progressRow->isHidden(), "no progress bar at rest");

    // The click returns while the conversion is still held, so the checks up to the cancelling see
    // the window in the middle of a run, however fast the machine is.
    form.outputButton->click();
    QVERIFY2(form->form().Busy(), "the conversion runs on after the click");
    QVERIFY2(form.progressRow->isVisible() && form.cancelButton->isEnabled(), "progress row");
    QWidget* inputs[] = {form.adisFileEdit->edit(),
                         form.adisFileEdit->browseButton(),
                         form.reportKindChoice,
                         form.outputFileEdit->edit(),
                         form.outputFileEdit->browseButton(),
                         form.openReportCheck,
                         form.closeWindowCheck,
                         form.outputButton,
                         form.viewButton,
                         form.closeButton};
    for (QWidget* input : inputs) {
        QVERIFY2(!input->isEnabled(), qPrintable(input->objectName() + " is disabled"));
    }
    // The progress comes from the conversion running beside the test, so the bar may follow later.
    // Half of the reading, 1 of 2, is expected as 500.
    QTRY_COMPARE_WITH_TIMEOUT(form.progressBar->value(), 500, 30000);
    QVERIFY2(form.progressBar->text().startsWith(QStringLiteral("ADIS-Datei lesen")),
             qPrintable(form.progressBar->text()));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(Path("herde.ads"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // The event is sent straight to the window, with no real drag. The window has to leave it
    // unaccepted, since a new file would change the input under a running conversion.
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY2(!enter.isAccepted(), "no file is taken during a run");

    // The spy can be set up this late because the conversion is held and cannot end before it is
    // cancelled, so no signal is missed.
    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    QTest::mouseClick(form.cancelButton, Qt::LeftButton);
    QVERIFY2(finished.wait(60000), "the conversion stops");
    QVERIFY2(conversion.Cancelled(), "Abbrechen reached the conversion");
    QVERIFY2(form.progressRow->isHidden() && form.outputButton->isEnabled(), "back at rest");
    QVERIFY2(form.statusRow->isVisible(), "the status line says so");
    QCOMPARE(form.statusText->text(), QStringLiteral("Die Umwandlung wurde abgebrochen."));
    QVERIFY2(form.statusLink->isHidden() && form.statusPath->isHidden(), "no report, no folder");
}

void ConversionWindowTest::closingTheWindowDuringARunAsks() {
    HeldConversion conversion;
    // The boxes are left ticked and the file is small: the question on closing must not depend on
    // the progress row being shown.
    auto form = MakeForm({Path("herde.ads")}, conversion.Function());
    QSignalSpy closed(form.get(), &QDialog::finished);
    QSignalSpy ended(form.get(), &ConversionWindow::conversionFinished);
    form.outputButton->click();
    // The answer has to be laid ready before close(), because the question is put and answered
    // within that call. Yes means that the run is to be stopped.
    dialogs_.answers = {DialogAnswer::Yes};
    form->close();
    QCOMPARE(dialogs_.shown.size(), std::size_t{1});
    QCOMPARE(dialogs_.shown[0].kind, MessageKind::Confirmation);
    // The wish to close is only remembered at first. The window goes when the conversion has
    // really ended, and the count of 1 at the end shows that it closes a single time.
    QVERIFY2(form->isVisible() && closed.isEmpty(), "the window waits for the conversion");
    QVERIFY2(ended.wait(60000), "the conversion stops");
    QVERIFY2(conversion.Cancelled(), "it was cancelled");
    QVERIFY2(!form->isVisible() && closed.count() == 1, "the window closes");
}

void ConversionWindowTest::statusLineShowsWhereTheReportIs() {
    auto form = MakeForm({Path("herde.ads")});
    ClickIndicator(form.openReportCheck);
    ClickIndicator(form.closeWindowCheck);
    QVERIFY2(form.statusRow->isHidden(), "no status line at rest");
    // Taken before the run, as the measure for the growth checked further down.
    const int restHeight = form->height();
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(form.statusRow->isVisible() && form.statusLink->isVisible(), "status and link");
    QCOMPARE(form.statusText->text(), QStringLiteral("Bericht gespeichert in:"));
    // The tooltip must hold the complete path. Of the visible text only the end is checked, so the
    // line may shorten the front of a long path but not the file's name.
    QCOMPARE(form.statusPath->toolTip(), Path("herde.html"));
    QVERIFY2(form.statusPath->text().endsWith(QStringLiteral("herde.html")),
             qPrintable(form.statusPath->text()));
    // The window gets its new height when the layout is worked out again, which may be after the
    // end of the run, hence the repeated check.
    QTRY_VERIFY2(form->height() > restHeight, "the window makes room for the line");
    // Sending the label's signal stands for a click on the link. The opener must get the folder
    // and nothing else: the report itself was not opened, because the box for it was cleared.
    emit form.statusLink->linkActivated(QStringLiteral("folder"));
    QCOMPARE(opener_.opened, std::vector<std::string>{dir_->path().toStdString()});
}

void ConversionWindowTest::closeButtonClosesEscapeDoesNot() {
    auto form = MakeForm();
    QSignalSpy finished(form.get(), &QDialog::finished);
    // A QDialog closes on Escape by default, so the window has to keep this key from doing so.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY2(form->isVisible(), "Escape leaves the window open");
    form.closeButton->click();
    QVERIFY2(!form->isVisible() && finished.count() == 1, "Schließen closes the window");
}

void ConversionWindowTest::escapeCancelsARunningConversion() {
    HeldConversion conversion;
    auto form = MakeForm({}, conversion.Function());
    QFile large(Path("gross.ads"));
    QVERIFY(large.open(QIODevice::WriteOnly) && large.resize(kProgressFromBytes));
    large.close();
    form.adisFileEdit->setFileName(Path("gross.ads"));
    ClickIndicator(form.openReportCheck);
    ClickIndicator(form.closeWindowCheck);
    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    QSignalSpy closed(form.get(), &QDialog::finished);
    // The held conversion guarantees that the run is still going when Escape comes; a real one
    // could have ended before it.
    form.outputButton->click();
    QVERIFY2(form->form().Busy() && form.cancelButton->isEnabled(), "the run shows Abbrechen");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    // The button is disabled within the handling of the key, before the conversion has noticed the
    // request. Looking before the wait is needed, as the row disappears at the end of the run.
    QVERIFY2(!form.cancelButton->isEnabled(), "Escape asked the run to stop");
    QVERIFY2(finished.wait(60000), "the conversion stops");
    QVERIFY2(conversion.Cancelled(), "Escape reached the conversion");
    QCOMPARE(form.statusText->text(), QStringLiteral("Die Umwandlung wurde abgebrochen."));
    QVERIFY2(form->isVisible() && closed.isEmpty(), "the window stays open");
    QVERIFY2(dialogs_.shown.empty(), "no question");
    // At rest, Escape still leaves the window open.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    QVERIFY2(form->isVisible() && closed.isEmpty(), "Escape at rest closes nothing");
}

// A CSV table that the desktop would open in a spreadsheet gets the note that it is for programs;
// another kind, or a report not to be opened, hides it.
void ConversionWindowTest::csvToBeOpenedShowsItIsForPrograms() {
    auto form = MakeForm({Path("herde.ads")});
    form.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.window.get()));
    form.openReportCheck->setChecked(true);
    QVERIFY(form.kindNote->isHidden());
    // The item is found by the kind's place in the table and not by a fixed number, so a new kind
    // in the list does not turn this into a test of another one.
    form.reportKindChoice->item(static_cast<int>(ReportKindIndex(ReportKind::Csv)))->click();
    QVERIFY2(form.kindNote->isVisible(), "the note shows for CSV");
    QCOMPARE(form.kindNote->text(), FromUtf8(kCsvForProgramsNote));
    // The note depends on two things, the kind and the box. Each is changed on its own here, so
    // that it cannot follow just one of them.
    form.openReportCheck->setChecked(false);
    QVERIFY2(form.kindNote->isHidden(), "no report to be opened, no note");
    form.openReportCheck->setChecked(true);
    form.reportKindChoice->item(static_cast<int>(ReportKindIndex(ReportKind::Xlsx)))->click();
    QVERIFY2(form.kindNote->isHidden(), "the workbook needs no note");
}

void ConversionWindowTest::outputLabelSaysFolderForManyFiles() {
    QVERIFY(WriteAll(Path("kuehe.ads"), kFormAdisFile));
    auto form = MakeForm();
    QCOMPARE(form.outputFileLabel->text(), FromUtf8(kOutputFileLabel));
    // The signal stands for several files chosen in the file dialog, without opening one.
    emit form.adisFileEdit->filesChosen({Path("herde.ads"), Path("kuehe.ads")});
    // D is the access key in both forms of the label, "Or&dner" and "&Datei", so Alt+D leads to
    // the field whichever is shown.
    QCOMPARE(form.outputFileLabel->text(), QStringLiteral("Ausgabe-Or&dner"));
    QCOMPARE(form.outputFileEdit->fileName(), dir_->path());
    QVERIFY2(form.outputFileLabel->width() >= form.outputFileLabel->sizeHint().width(),
             "the longer label is not clipped");
    // The label's access key still leads to the field.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_D, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.outputFileEdit->edit()));
    // A pattern counts as many files, too, even when it is typed as a single name. A plain name
    // afterwards brings the label for one file back.
    form.adisFileEdit->setFileName(dir_->path() + QStringLiteral("/*.ads"));
    QCOMPARE(form.outputFileLabel->text(), QStringLiteral("Ausgabe-Or&dner"));
    form.adisFileEdit->setFileName(Path("herde.ads"));
    QCOMPARE(form.outputFileLabel->text(), QStringLiteral("Ausgabe-&Datei"));
}

void ConversionWindowTest::ansehenWithSeveralFilesOpensEach() {
    QVERIFY(WriteAll(Path("kuehe.ads"), kFormAdisFile));
    auto form = MakeForm();
    std::vector<std::string> viewed;
    // The function put in here notes the names in place of starting a viewer. The field shows the
    // two files as one quoted list, but each must arrive as a path of its own, in the order
    // chosen.
    form->setViewerOpener([&](const std::string& file) { viewed.push_back(file); });
    emit form.adisFileEdit->filesChosen({Path("herde.ads"), Path("kuehe.ads")});
    form.viewButton->click();
    QCOMPARE(viewed, (std::vector<std::string>{Path("herde.ads").toStdString(),
                                               Path("kuehe.ads").toStdString()}));
    QVERIFY2(dialogs_.shown.empty(), "no message quotes the list");
}

void ConversionWindowTest::droppedFileBecomesAdisFile() {
    auto form = MakeForm();
    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/herde.ads")});
    QDragEnterEvent rejected(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton,
                             Qt::NoModifier);
    QApplication::sendEvent(form.get(), &rejected);
    QVERIFY2(!rejected.isAccepted(), "only local files are taken");

    QMimeData file;
    // The remote address comes first on purpose: the window must look past it to the local file
    // and not judge by the first entry.
    file.setUrls({QUrl("https://example.org/x.ads"), QUrl::fromLocalFile(Path("herde.ads"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY2(enter.isAccepted(), "a local file is accepted");
    // The drop alone sets the ADIS file, and the output name follows as it does after typing:
    // herde.ads gives herde.html beside it.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &file, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QCOMPARE(form.adisFileEdit->fileName(), Path("herde.ads"));
    QCOMPARE(form.outputFileEdit->fileName(), Path("herde.html"));

    // Several files dropped together are converted together, into their folder.
    QMimeData files;
    // zweite.ads is not on the disk, yet it is taken into the list, so here the window goes by the
    // names dropped.
    files.setUrls(
        {QUrl::fromLocalFile(Path("herde.ads")), QUrl::fromLocalFile(Path("zweite.ads"))});
    QDragEnterEvent enterMany(QPoint(10, 10), Qt::CopyAction, &files, Qt::LeftButton,
                              Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enterMany);
    QDropEvent dropMany(QPointF(10, 10), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &dropMany);
    // Each path stands in quotation marks with a space between them, so paths that contain spaces
    // remain apart.
    QCOMPARE(form.adisFileEdit->fileName(),
             "\"" + Path("herde.ads") + "\" \"" + Path("zweite.ads") + "\"");
    QCOMPARE(form.outputFileEdit->fileName(), QFileInfo(Path("herde.ads")).absolutePath());
    QCOMPARE(form->windowTitle(), QStringLiteral("2 ADIS-Dateien – Hofblick"));

    // An ADIS file is taken by its content whatever its name; another file is refused.
    QVERIFY(WriteAll(Path("stall.iso"), kFormAdisFile));
    QVERIFY(WriteAll(Path("notiz.txt"), "Einkaufsliste\r\n"));
    // The refused file comes first. One dialog in all and stall.iso in the field then show both
    // that notiz.txt was turned away and that this did not hinder the next drop.
    for (const char* name : {"notiz.txt", "stall.iso"}) {
        QMimeData one;
        one.setUrls({QUrl::fromLocalFile(Path(name))});
        QDropEvent dropOne(QPointF(10, 10), Qt::CopyAction, &one, Qt::LeftButton, Qt::NoModifier);
        // Qt delivers a drop only after the drag entered the window.
        QDragEnterEvent enterOne(QPoint(10, 10), Qt::CopyAction, &one, Qt::LeftButton,
                                 Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enterOne);
        QApplication::sendEvent(form.get(), &dropOne);
    }
    QCOMPARE(dialogs_.shown.size(), std::size_t{1});
    QCOMPARE(dialogs_.shown[0].kind, MessageKind::Error);
    QCOMPARE(FromUtf8(dialogs_.shown[0].message),
             "Die abgelegte Datei ist keine ADIS-Datei:\r\r" + Path("notiz.txt"));
    QCOMPARE(form.adisFileEdit->fileName(), Path("stall.iso"));
}

void ConversionWindowTest::codePageChoiceReachesTheForm() {
    auto form = MakeForm({QStringLiteral("/ZEICHENSATZ=WINDOWS-1250"), QStringLiteral("/X")});
    QCOMPARE(form.codePageChoice->count(), static_cast<int>(kCodePageChoices.size()));
    QCOMPARE(form.codePageChoice->itemText(0), QStringLiteral("automatisch"));
    QCOMPARE(form.codePageChoice->currentText(), QStringLiteral("Windows-1250"));
    QCOMPARE(FromUtf8(ShownText(form.codePageLabel->text().toStdString())),
             QStringLiteral("Zeichensatz zum Lesen"));
    // The index is looked up from the encoding, so the test does not depend on the order of the
    // entries. Only entry 0, "automatisch", is relied on as fixed.
    form.codePageChoice->setCurrentIndex(
        static_cast<int>(CodePageChoiceIndex(TextEncoding::Iso885915)));
    QVERIFY2(form->form().CodePage() == TextEncoding::Iso885915, "the choice reaches the form");
    form.codePageChoice->setCurrentIndex(0);
    // The code page is an optional: without a value the form has no fixed one, which is different
    // from naming some default encoding.
    QVERIFY2(!form->form().CodePage(), "\"automatisch\" is no code page");
}

void ConversionWindowTest::dictionaryFileReachesTheForm() {
    auto form = MakeForm({QStringLiteral("/ADED=/d/lkv_dd.ads"), QStringLiteral("/X")});
    QCOMPARE(form.dictionaryFileEdit->fileName(), QStringLiteral("/d/lkv_dd.ads"));
    QCOMPARE(FromUtf8(ShownText(form.dictionaryFileLabel->text().toStdString())),
             QStringLiteral("Eigenes Verzeichnis der Elemente (ADIS-Datei, wahlweise)"));
    form.dictionaryFileEdit->edit()->setText(QStringLiteral("/d/anderes.ads"));
    QCOMPARE(QString::fromStdString(form->form().DictionaryFile()),
             QStringLiteral("/d/anderes.ads"));
    form.dictionaryFileEdit->edit()->clear();
    // Clearing the field has to reach the form as an empty name; otherwise the dictionary typed
    // before would still be used.
    QVERIFY2(form->form().DictionaryFile().empty(), "an empty field chooses none");
}

void ConversionWindowTest::accessKeys_data() {
    QTest::addColumn<QString>("control");  // object name; "kind<n>": the report kind's item n
    QTest::addColumn<QString>("focused");  // the object that has the focus afterwards
    // A label takes no focus itself; its key leads to the field that belongs to it. The key of the
    // report kind's title leads to the selected item, which is number 1 at the start. The check
    // boxes take the focus themselves.
    for (const auto& [control, focused] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"adisFileLabel", "adisFileEdit"},
             {"outputFileLabel", "outputFileEdit"},
             {"codePageLabel", "codePageChoice"},
             {"dictionaryFileLabel", "dictionaryFileEdit"},
             {"reportKindChoice", "kind1"},
             {"openReportCheck", "openReportCheck"},
             {"closeWindowCheck", "closeWindowCheck"},
         }) {
        QTest::newRow(control) << control << focused;
    }
    // One row for each kind in the table, named kind0, kind1 and so on, so a newly added kind is
    // tested without a change here.
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        const QString item = QStringLiteral("kind%1").arg(i);
        QTest::newRow(qPrintable(item)) << item << item;
    }
}

void ConversionWindowTest::accessKeys() {
    QFETCH(QString, control);
    QFETCH(QString, focused);
    auto form = MakeForm();
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // Turns a name of the data rows into the widget. For "kind3" the text after the fourth letter
    // is 3, the item's number. For a file field it gives the line edit inside, because that is
    // what holds the focus.
    auto widgetOf = [&](const QString& name) -> QWidget* {
        if (name.startsWith(QStringLiteral("kind"))) {
            return form.reportKindChoice->item(name.mid(4).toInt());
        }
        QWidget* widget = form->findChild<QWidget*>(name);
        if (auto* field = qobject_cast<FileNameEdit*>(widget)) return field->edit();
        return widget;
    };
    if (control.startsWith(QStringLiteral("kind")) &&
        InputOf(kReportKinds[static_cast<std::size_t>(control.mid(4).toInt())].kind) ==
            InputKind::Json) {
        // A kind that reads the JSON form is offered for a JSON file.
        form->form().SetAdisFile("/d/herde.json");
    }
    QWidget* target = widgetOf(control);
    QString text;
    if (auto* label = qobject_cast<QLabel*>(target)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(target)) text = button->text();
    if (auto* group = qobject_cast<RadioGroup*>(target)) text = group->title();
    // The letter is read from the control's own text, so a changed text needs no change here. It
    // is used as a Qt key code below, and those codes equal the capital letters. Two visible
    // controls with one letter would make the shortcut ambiguous in Qt, so neither would be
    // pressed by it.
    const char letter = AccessKeyOf(text.toStdString());
    QVERIFY2(letter != 0, qPrintable(text + " has an access key"));
    const bool checkedBefore = qobject_cast<QCheckBox*>(target) != nullptr &&
                               qobject_cast<QCheckBox*>(target)->isChecked();

    // The key goes to the window and not to the target, as a user may press it wherever the focus
    // is.
    QTest::keyClick(form.get(), static_cast<Qt::Key>(letter), Qt::AltModifier);
    QTRY_VERIFY2(QApplication::focusWidget() == widgetOf(focused),
                 qPrintable(QStringLiteral("Alt+%1 leads to %2").arg(QChar(letter)).arg(focused)));
    if (auto* check = qobject_cast<QCheckBox*>(target)) {
        // Compared with the state before the key, not with a fixed one, so the start value may
        // change. Qt presses a button for its shortcut with a short delay, hence the repeated
        // check here and for the report kind.
        QTRY_VERIFY2(check->isChecked() != checkedBefore, "Alt+letter ticks or clears the box");
    }
    if (control.startsWith(QStringLiteral("kind"))) {
        QTRY_COMPARE(form.reportKindChoice->checkedIndex(), control.mid(4).toInt());
    }
}

void ConversionWindowTest::f1AndTheHelpLinkByKeyboard() {
    QVERIFY(WriteAll(ProgramFolder() + "hilfe.html", "<html></html>"));
    const std::string page = (ProgramFolder() + "hilfe.html").toStdString();
    auto form = MakeForm({Path("herde.ads")});
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));

    // F1 is sent to the widget that has the focus, as from a real keyboard, so it must find its
    // way from there to the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QCOMPARE(opener_.opened, std::vector<std::string>{page});

    // Alt+A presses Ausgeben.
    QSignalSpy finished(form.get(), &ConversionWindow::conversionFinished);
    QSignalSpy closed(form.get(), &QDialog::finished);
    // The help link is the tab stop after "Schließen"; Enter follows it.
    form.closeButton->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.closeButton, Qt::Key_Tab);
    QVERIFY2(QApplication::focusWidget() == form.helpLink, "Tab reaches the help link");
    // "Ausgeben" is the dialog's default button and would take an Enter that the link leaves
    // unused. The list of opened pages and the empty spy together show that the link used it.
    QTest::keyClick(form.helpLink, Qt::Key_Return);
    QCOMPARE(opener_.opened, (std::vector<std::string>{page, page}));
    QVERIFY2(finished.isEmpty(), "Enter on the link follows the link, not Ausgeben");

    // With both boxes still ticked the run ends by closing the window, which the count below
    // confirms.
    QTest::keyClick(form.get(), Qt::Key_A, Qt::AltModifier);
    QVERIFY2(finished.wait(60000), "Alt+A ran the conversion");
    QVERIFY2(QFile::exists(Path("herde.html")), "the report is written");
    QCOMPARE(closed.count(), 1);
}

void ConversionWindowTest::focusStartsVisiblyOnAusgebenWhenAFileIsGiven() {
    auto empty = MakeForm();
    QApplication::setActiveWindow(empty.get());
    QVERIFY(QTest::qWaitForWindowActive(empty.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(empty.adisFileEdit->edit()));
    // Closed before the second window is made, so that it does not keep the focus or the active
    // state.
    empty->close();

    auto form = MakeForm({Path("herde.ads")});
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.outputButton));
    // The focus is drawn: the button looks different with and without it.
    const QImage focused = form.outputButton->grab().toImage();
    form.closeButton->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = form.outputButton->grab().toImage();
    QVERIFY2(focused != unfocused, "the default button's focus is visible");
}

void ConversionWindowTest::recentFilesByKeyboard() {
    QVERIFY(WriteAll(Path("eins.ads"), kFormAdisFile));
    MemoryStore settings;
    // The store is filled before the window is made, in the form in which a run leaves it, so no
    // conversion is needed first.
    settings.values = {{"RecentFile1", Path("eins.ads").toStdString()},
                       {"RecentFile2", Path("herde.ads").toStdString()}};
    auto form = MakeForm({}, nullptr, &settings);
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form.adisFileEdit->edit()->setFocus();
    // Alt+Down opens the menu; "2" chooses the second file.
    bool shown = false;
    // The key press below returns only after the menu has closed, so whatever uses the menu must
    // be queued beforehand. The timer fires in the event loop that the open menu runs. Choosing by
    // the digit also ends that loop.
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        shown = qobject_cast<QMenu*>(popup) != nullptr;
        if (popup != nullptr) QTest::keyClick(popup, Qt::Key_2);
    });
    QTest::keyClick(form.adisFileEdit->edit(), Qt::Key_Down, Qt::AltModifier);
    QVERIFY2(shown, "the menu of recent files opened");
    // The output name is checked as well, since a recent file must be taken over just like a typed
    // one.
    QTRY_COMPARE(form.adisFileEdit->fileName(), Path("herde.ads"));
    QCOMPARE(form.outputFileEdit->fileName(), Path("herde.html"));
}

void ConversionWindowTest::linkColourFromThePalette_data() {
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("link");
    QTest::addColumn<bool>("kept");  // the palette's link colour is readable as it is
    // Blue on white has a contrast of about 8.6, above the 4.5 asked for in the test, so it is
    // kept.
    QTest::newRow("light, blue links")
        << QColor(Qt::white) << QColor(Qt::black) << QColor(0, 0, 255) << true;
    // The same blue on this dark ground reaches only about 1.8, so another colour has to be
    // chosen.
    QTest::newRow("dark, default blue links")
        << QColor(0x23, 0x26, 0x29) << QColor(0xef, 0xf0, 0xf1) << QColor(0, 0, 255) << false;
    // The light blue on the same ground reaches about 6.1. It shows that a dark palette alone is
    // no reason to replace the colour.
    QTest::newRow("dark, light blue links")
        << QColor(0x23, 0x26, 0x29) << QColor(0xef, 0xf0, 0xf1) << QColor(0x3d, 0xae, 0xe9) << true;
}

void ConversionWindowTest::linkColourFromThePalette() {
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(QColor, link);
    QFETCH(bool, kept);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Link, link);
    const QColor chosen = ReadableLinkColour(palette);
    QVERIFY2(Contrast(chosen, window) >= 4.5, qPrintable(chosen.name()));
    // Checks both directions: a readable colour may not be replaced, and an unreadable one must
    // be.
    QCOMPARE(chosen == link, kept);

    auto form = MakeForm();
    // The palette is changed while the window is open. The colour stands as a name such as #3daee9
    // inside the link's text, so the window has to write these texts anew; a new palette alone
    // would not change them.
    form->setPalette(palette);
    QVERIFY2(form.helpLink->text().contains(chosen.name()),
             qPrintable(form.helpLink->text() + " uses " + chosen.name()));
    QVERIFY2(form.statusLink->text().contains(chosen.name()), "the status link too");
}

void ConversionWindowTest::qtMessageDialog_data() {
    QTest::addColumn<int>("dialog");  // 0 ShowError, 1 AskYesNo, 2 information with OK
    QTest::addColumn<int>("defaultIndex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("defaultButton");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");
    // The texts expected here have line feeds, while the test passes carriage returns to the
    // dialogs: the dialog class must turn each "\r" into "\n". The answers travel as int because
    // the columns are of types that Qt Test knows.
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
    QString shownText, shownDefault, shownCaption;
    QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
    bool pressed = false;
    // The box is modal, so the calls below return only after a button was pressed. The timer is
    // therefore started first and does its work inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        shownText = box->text();
        shownCaption = box->windowTitle();
        shownIcon = box->icon();
        // The texts are copied while the box exists; after the answer there may be nothing left to
        // ask.
        if (box->defaultButton() != nullptr) shownDefault = box->defaultButton()->text();
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == press) {
                button->click();
                pressed = true;
                return;
            }
        }
        // Reached when no button has the wanted text. Closing the box ends the modal loop, so the
        // test fails at the check of `pressed` instead of waiting forever.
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
            // The "%s" is to be filled with x and the two carriage returns are to become an empty
            // line. The default index counts the buttons from Yes: 0 is "&Ja", 1 is "&Nein".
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
    // Every kind is captioned with the program's name, as on Windows; the icon tells the kind.
    QCOMPARE(shownCaption, QStringLiteral("Hofblick"));
    QCOMPARE(shownDefault, defaultButton);
    QCOMPARE(int(answer), result);
}

void ConversionWindowTest::desktopOpenerReportsWhetherAProgramTookTheFile_data() {
    QTest::addColumn<QString>("xdgOpen");  // the script standing in for xdg-open; empty: none
    QTest::addColumn<bool>("opened");
    QTest::newRow("a program takes the file") << "exit 0" << true;
    QTest::newRow("no program for it") << "exit 3" << false;
    QTest::newRow("no xdg-open, no desktop services") << "" << false;
}

void ConversionWindowTest::desktopOpenerReportsWhetherAProgramTookTheFile() {
    QFETCH(QString, xdgOpen);
    QFETCH(bool, opened);
    // A folder of its own as the only PATH, with a stand-in xdg-open that notes its argument.
    const QString bin = Path("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString noted = Path("xdg-open-argument");
    if (!xdgOpen.isEmpty()) {
        const QString script = bin + "/xdg-open";
        // Both values go in with one call of arg, so a percent sign in the path is not taken for a
        // place marker, and the "%s" meant for printf stays as it is. For "exit 3" the script
        // writes its first argument to the note and then ends with code 3.
        QVERIFY(WriteAll(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n%2\n")
                                     .arg(noted, xdgOpen)
                                     .toUtf8()));
        // A file is written without the right to execute it, and without that right the script
        // could not be started.
        QVERIFY(
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // PATH belongs to the whole test process. It is changed only around the call of Open, which
    // must therefore look for xdg-open before it returns, and it is put back before the wait.
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin));
    int answers = 0;
    // The two variables stand outside the block because the callback writes to them. The opener
    // lives until its answer has come and is destroyed before the count is compared, so an extra
    // answer given on destruction would be noticed, too.
    bool answer = false;
    {
        DesktopDocumentOpener opener;
        opener.Open(Path("herde.ads").toStdString(), [&](bool took) {
            ++answers;
            answer = took;
        });
        qputenv("PATH", savedPath);
        QTRY_VERIFY_WITH_TIMEOUT(answers > 0, 30000);
    }
    QCOMPARE(answers, 1);
    QCOMPARE(answer, opened);
    // The program gets the plain path as its argument, not a file URL.
    if (!xdgOpen.isEmpty()) QCOMPARE(QString::fromUtf8(ReadAll(noted)), Path("herde.ads"));
}

namespace {

// A Unix socket bound to a name (an abstract name when `path` starts with "@"), listening when
// `listen` is set, closed at the end. A bound socket that does not listen holds the name without
// answering, as the socket a server left behind.
class BoundSocket {
  public:
    explicit BoundSocket(const QByteArray& path, bool listen = true) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        // Linux marks an abstract name by a null byte in front. Such a name has no file and
        // vanishes with its socket.
        if (path.startsWith('@')) address.sun_path[0] = '\0';
        // The length covers the start of the structure and the characters of the name, no more.
        // For an abstract name each byte within the length belongs to the name, so passing the
        // full size of the structure would bind a different one. "@/tmp/.X11-unix/X4711" counts 21
        // bytes here.
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) +
                                                   static_cast<std::size_t>(path.size()));
        // The steps run from left to right and stop at the first failure, so listen is not called
        // on an unbound socket. After any failure bound() is false, and the destructor still
        // closes what was opened.
        bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
                 (!listen || ::listen(fd_, 1) == 0);
    }
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would hold the same descriptor and close it a second time, perhaps after the number
    // was given to another file.
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound() const { return bound_; }

  private:
    int fd_ = -1;
    bool bound_ = false;
};

// A local X display number of the test's own, found by trying numbers from `from` on until one
// is free: no socket file of that number, and its abstract name bound here (listening when
// `listen` is set). Other runs of the test on the same machine hold other numbers. -1 when none
// of a thousand numbers is free.
class TestDisplay {
  public:
    TestDisplay(int from, bool listen) {
        for (int n = from; n < from + 1000; ++n) {
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(n);
            // A socket file of this number belongs to an X server, running or left over, so the
            // number is passed over.
            if (QFileInfo::exists(QFile::decodeName(name))) continue;
            // Binding is itself the test whether the name is free: the system gives it to one
            // holder only, so two test runs at the same time cannot both get a number. The name
            // stays taken as long as this object lives.
            auto socket = std::make_unique<BoundSocket>("@" + name, listen);
            if (!socket->bound()) continue;
            socket_ = std::move(socket);
            number_ = n;
            return;
        }
    }
    int number() const { return number_; }

  private:
    std::unique_ptr<BoundSocket> socket_;
    int number_ = -1;
};

}  // namespace

void ConversionWindowTest::displayAvailability_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("available");
    // In DISPLAY, %1 stands for a display with a (test) server listening and %2 for one whose
    // socket is left over with no server; wayland-test is a socket in the test's runtime folder.
    QTest::newRow("nothing") << ""
                             << ""
                             << "" << false;
    QTest::newRow("X server listening") << ""
                                        << ":%1"
                                        << "" << true;
    QTest::newRow("X server listening, screen given") << ""
                                                      << "unix:%1.0"
                                                      << "" << true;
    QTest::newRow("X display left over") << ""
                                         << ":%2"
                                         << "" << false;
    // The host is made up and cannot answer, so "true" here says that a display on another host is
    // accepted without proof.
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
    // A platform named in QT_QPA_PLATFORM suffices alone; no display variable is set in this row.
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
    const TestDisplay xServer(4711, true);
    // The search starts after the first number, so the two displays differ even though both look
    // for free numbers in the same way.
    const TestDisplay leftOver(xServer.number() + 1, false);
    const BoundSocket waylandServer(QFile::encodeName(runtime.filePath("wayland-test")));
    QVERIFY2(xServer.number() >= 0 && leftOver.number() >= 0 && waylandServer.bound(),
             "the test servers listen");
    // The place markers must be replaced before the values are gathered below, since the array
    // takes copies. With display 4711, "unix:%1.0" becomes "unix:4711.0".
    display.replace(QLatin1String("%1"), QString::number(xServer.number()))
        .replace(QLatin1String("%2"), QString::number(leftOver.number()));
    const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"};
    const QString values[] = {platform, display, wayland, runtime.path()};
    QByteArray saved[4];
    bool had[4];
    for (int i = 0; i < 4; ++i) {
        // Whether a variable was set is kept apart from its value, because qgetenv gives an empty
        // text for an unset and for an empty variable alike. The restoring below needs the
        // difference.
        had[i] = qEnvironmentVariableIsSet(names[i]);
        saved[i] = qgetenv(names[i]);
        // An empty entry in a data row means that the variable is absent, not that it is set to
        // nothing.
        if (values[i].isEmpty()) {
            qunsetenv(names[i]);
        } else {
            qputenv(names[i], values[i].toUtf8());
        }
    }
    // The result is only stored here and compared after the environment is restored. A failing
    // QCOMPARE leaves the function at once, and the changed variables would then stay for the
    // tests that follow.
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
    // The variables are removed from a copy that only the started program gets; the environment of
    // the test process, which needs its display, is not touched.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(QString::fromLatin1(name));
    }
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(HOFBLICK_EXE), {Path("herde.ads")});
    QVERIFY2(program.waitForFinished(-1), "the program ends");
    // After a crash the exit code means nothing, so the way the program ended is checked before
    // the code.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
             QString::fromStdString(NoDisplayNotice()) + '\n');
}

// What openpyxl reads of a workbook (tests/xlsx_dump.py), or an empty text when it cannot.
QByteArray WorkbookDump(const QString& workbook) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(HOFBLICK_SOURCE_DIR "/tests/xlsx_dump.py"), workbook});
    // A reader that crashed, reported an error or could not be started gives an empty dump; its
    // error output goes to the test's log so that the cause can be seen.
    if (!reader.waitForFinished(-1) || reader.exitStatus() != QProcess::NormalExit ||
        reader.exitCode() != 0) {
        qWarning("xlsx_dump.py: %s", reader.readAllStandardError().constData());
        return {};
    }
    return reader.readAllStandardOutput();
}

// Qt gives the C library the locale of LANG or LC_ALL: under de_DE.UTF-8 a workbook of the
// window keeps its numbers, times and widths as the batch run writes them. Run by the test
// conversion_window_german_locale; in another locale there is nothing to show.
void ConversionWindowTest::workbookNumbersUnderAGermanLocale() {
    if (qEnvironmentVariable("LC_ALL") != QStringLiteral("de_DE.UTF-8")) {
        QSKIP("runs with LC_ALL=de_DE.UTF-8 (conversion_window_german_locale)");
    }
    // With a null pointer setlocale only tells the present setting and changes nothing. When the
    // locale is not installed, the C library does not have it here, and the test would pass
    // without having tested a decimal comma.
    QVERIFY2(std::strcmp(std::setlocale(LC_NUMERIC, nullptr), "de_DE.UTF-8") == 0,
             "the locale de_DE.UTF-8 is missing: tools/setup.sh generates it");
    std::size_t xlsx = 0;
    while (kReportKinds[xlsx].kind != ReportKind::Xlsx) ++xlsx;
    for (const char* name : {"Elemente.dat", "ADED.dat"}) {
        // QFile::copy does not overwrite, so the small dictionary written by init has to go first.
        // Removing ADED.dat, which init does not write, does no harm.
        QFile::remove(ProgramFolder() + name);
        QVERIFY(QFile::copy(QStringLiteral(HOFBLICK_SOURCE_DIR "/data/") + name,
                            ProgramFolder() + name));
    }
    QVERIFY(QFile::copy(QStringLiteral(HOFBLICK_SOURCE_DIR "/data/examples/milchleistung.ads"),
                        Path("milch.ads")));
    QProcess batch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The batch run gets a locale with a decimal point and so provides the workbook to compare
    // with, while the window runs in this process under the German one.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    batch.setProcessEnvironment(environment);
    batch.start(QStringLiteral(HOFBLICK_EXE),
                {QStringLiteral("/BATCH"), "/INFILE=" + Path("milch.ads"),
                 "/OUTFILE=" + Path("batch.xlsx"), QStringLiteral("/OUTPUT=XLSX")});
    QVERIFY2(batch.waitForFinished(-1) && batch.exitCode() == 0, "the batch run writes");
    const QByteArray expected = WorkbookDump(Path("batch.xlsx"));
    // Makes sure that the comparison at the end has something to compare: two failed dumps would
    // both be empty and thus equal. The value 14.6 is also a number that would show a comma.
    QVERIFY2(expected.contains("\tn\t0.0\t\t14.6\t"), expected.constData());

    auto form = MakeForm({Path("milch.ads")});
    form.reportKindChoice->setCheckedIndex(static_cast<int>(xlsx));
    // Both boxes are ticked at the start; cleared, they leave the workbook unopened and the window
    // open.
    ClickIndicator(form.openReportCheck);
    ClickIndicator(form.closeWindowCheck);
    QCOMPARE(form.outputFileEdit->fileName(), Path("milch.xlsx"));
    QVERIFY2(ClickOutput(form), "the conversion ends");
    QVERIFY2(dialogs_.shown.empty(), "no dialog");
    const QByteArray written = WorkbookDump(Path("milch.xlsx"));
    // What is compared is the content as openpyxl reads it, not the bytes of the two files.
    QCOMPARE(written, expected);
}

// Supplies main with a QApplication and runs the class above. The included .moc file holds the
// meta-object code, which is needed here because a class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(ConversionWindowTest)
#include "conversion_window_test.moc"

// Tests of what is Qt's in the viewer: it opens an example file, the table shows the section's
// rows with their line numbers, headings and marks, the search field finds a known value and
// selects its cell (by the keyboard too), a finding of the pane jumps to its line, Ctrl+C copies
// the selection, and "Ansehen" in the conversion window opens the viewer. What the viewer does is
// tested without Qt in tests/viewer_form_test.cpp.
#include <malloc.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/forms/document_opener.h"
#include "app/forms/window_texts.h"
#include "app/window_qt/conversion_window.h"
#include "app/window_qt/viewer_window.h"
#include "tests/form_fakes.h"

using namespace hofblick;

namespace {

// HOFBLICK_SOURCE_DIR has to be a string literal without a closing slash, because it is joined to
// "/" while compiling. The relative part is read as Latin-1.
QString SourceFile(const char* relative) {
    return QStringLiteral(HOFBLICK_SOURCE_DIR "/") + QString::fromLatin1(relative);
}

// The closing slash belongs to the value: the windows take the folder as a prefix and put file
// names straight behind it, as the help page test shows with programFolder + "hilfe.html".
std::string ProgramFolder() {
    return std::string(HOFBLICK_SOURCE_DIR) + "/data/";
}

// The bytes that the process has allocated and not freed, in all of its heaps.
std::size_t HeapInUse() {
    // glibc counts large blocks that it maps directly in hblkhd and not in uordblks, so the sum of
    // both is needed. Without it, a big vector could grow unnoticed.
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

}  // namespace

// Qt Test runs the private slots as tests, in the order of their declaration. A slot whose name
// ends in _data fills the table of rows for the slot of the same name without the ending, which
// then runs once per row.
class ViewerWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls init before each test and each data row. The fresh recorder makes a check such
    // as dialogs_.shown.empty() speak of the current run alone.
    void init() { dialogs_ = RecordingDialogs(); }
    void opensAnExampleWithItsRows();
    void searchSelectsTheCellOfAKnownValue();
    void theCodePageChoiceReadsTheFileAgain();
    void findingJumpsToItsLine();
    void copyPutsTabSeparatedCellsOnTheClipboard();
    void ansehenInTheConversionWindowOpensTheViewer();
    void manySectionsCostAFewBytesEach();
    void statusAndKeyColumnStayInViewWhenScrolledSideways();
    void codesShowTheirMeaningEarTagsTheirStoredForm();
    void theSplitIsRemembered();
    void everyFindingColumnShows();
    void keysCloseTheViewerAndOpenTheHelp_data();
    void keysCloseTheViewerAndOpenTheHelp();
    void focusComesBackAfterAnotherWindowWasActive_data();
    void focusComesBackAfterAnotherWindowWasActive();

  private:
    // A viewer of `file` that has shown it and its findings.
    std::unique_ptr<ViewerWindow> Open(const QString& file);

    // Handed to each window in place of real message boxes, so that no test stops to wait for a
    // click.
    RecordingDialogs dialogs_;
};

// Returns null when the findings don't arrive within 60 seconds. QVERIFY can't be used here, as it
// returns without a value, so each caller has to check the pointer before using it.
std::unique_ptr<ViewerWindow> ViewerWindowTest::Open(const QString& file) {
    auto window = std::make_unique<ViewerWindow>(
        ProgramFolder(), QFile::encodeName(file).toStdString(), dialogs_, nullptr);
    // The spy must exist before the window is shown, or a signal sent early would be missed and
    // the wait would run to its end.
    QSignalSpy findings(window.get(), &ViewerWindow::findingsShown);
    window->show();
    if (!findings.wait(60000)) return nullptr;
    return window;
}

void ViewerWindowTest::statusAndKeyColumnStayInViewWhenScrolledSideways() {
    // A section whose ear tag (900080) is its third field, after a date and a long number.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Each field definition takes 11 characters: eight for the item, two for its length and one
    // more. "00900080150" is thus item 900080 with 15 characters. The four lengths are 8, 10, 15
    // and 3, and the value lines below have to fill exactly these.
    QByteArray bytes = "DN880006" "00900032080" "00800017100" "00900080150" "00800047030\r\n";
    for (int i = 0; i < 200; ++i) {
        // After "VN880006" come the date with 8 characters, the number with 10, the ear tag with
        // 15 and "321" with 3. Starting at 1000000000 keeps the number at ten digits for all 200
        // rows, so no later field shifts.
        bytes += "VN88000620240312" + QByteArray::number(1000000000 + i) + "276091890341234" +
                 "321\r\n";
    }
    const QString file = folder.filePath(QStringLiteral("breit.ads"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    // The viewer opens the file by its path, so the bytes must have left the buffer of this QFile
    // first.
    out.close();
    const auto window = Open(file);
    QVERIFY(window != nullptr);
    window->resize(700, 500);
    auto* table = window->findChild<QTableView*>(QStringLiteral("table"));
    auto* frozen = window->findChild<QTableView*>(QStringLiteral("frozenColumns"));
    QVERIFY(table && frozen);
    // Column 0 is the status, so the third field is table column 3. The column keeps this logical
    // index when it is moved; only its visual index changes, to 1.
    QCOMPARE(window->form().KeyColumn(), 3u);
    // The ear tag stands beside the status, in both views; the frozen one shows only these two.
    QCOMPARE(table->horizontalHeader()->visualIndex(3), 1);
    QCOMPARE(frozen->horizontalHeader()->visualIndex(3), 1);
    // The frozen view has the same columns as the table and hides those it doesn't need. Logical
    // indexes therefore mean the same in both views.
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        QCOMPARE(frozen->isColumnHidden(c), c != 0 && c != 3);
    }
    // Make the columns wide, so that the table scrolls sideways, and scroll to its end.
    for (int c = 1; c < table->model()->columnCount(); ++c) table->setColumnWidth(c, 300);
    // Only the table was resized, so this shows that a new column width is carried over to the
    // frozen view.
    QCOMPARE(frozen->columnWidth(3), 300);
    // Four columns of 300 pixels need 1200 pixels, more than the window's 700, so the maximum lies
    // above 0. The next check makes sure of it, since without real scrolling the rest would prove
    // nothing.
    table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
    QVERIFY2(table->horizontalScrollBar()->value() > 0, "the table scrolled sideways");
    QVERIFY(frozen->isVisible());
    // The frozen view lies on top of the table, just inside its frame. It covers the line numbers
    // too, which is why the width below is the sum of the vertical header, the status column and
    // the 300 pixels of the ear tag.
    const QPoint topLeft = frozen->mapTo(table, QPoint(0, 0));
    QCOMPARE(topLeft, QPoint(table->frameWidth(), table->frameWidth()));
    QCOMPARE(frozen->width(), table->verticalHeader()->width() + table->columnWidth(0) + 300);
    // visualRect gives viewport coordinates, so the cell has to lie wholly inside the viewport's
    // rectangle. A column that is not hidden but scrolled out of sight would fail here.
    const QRect keyCell = frozen->visualRect(frozen->model()->index(0, 3));
    QVERIFY2(frozen->viewport()->rect().contains(keyCell), "the ear tag shows");
    QVERIFY2(frozen->viewport()->rect().contains(
                 frozen->visualRect(frozen->model()->index(0, 0))),
             "the status shows");
    // Rows scroll together, and a selection shows in both.
    table->verticalScrollBar()->setValue(40);
    // 200 rows don't fit into a window 500 pixels high, so 40 is within the scroll bar's range and
    // isn't cut to a smaller value.
    QCOMPARE(frozen->verticalScrollBar()->value(), 40);
    // Both views use one and the same selection model object, so there is nothing to keep in step
    // between them.
    QCOMPARE(frozen->selectionModel(), table->selectionModel());
}

void ViewerWindowTest::codesShowTheirMeaningEarTagsTheirStoredForm() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // An ear tag (900080) and the reason of leaving (800041, ADED code list 3).
    const QByteArray bytes = "DN880006" "00900080150" "00800041020\r\n"
                             "VN88000627600093412785601\r\n";
    const QString file = folder.filePath(QStringLiteral("abgang.ads"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    const auto window = Open(file);
    QVERIFY(window != nullptr);
    auto* table = window->findChild<QTableView*>(QStringLiteral("table"));
    QVERIFY(table != nullptr);
    // The status is column 0, so the second field is column 2. Its stored value is "01"; the cell
    // adds the meaning from the code list.
    QCOMPARE(table->model()->index(0, 2).data().toString(),
             QStringLiteral("01 – Verkauf zur Zucht"));
    // The stored 276000934127856 begins with 276, shown as DE, and its last ten digits 0934127856
    // are grouped as 09 341 27856. The tool tip keeps the full stored number, which the cell no
    // longer shows.
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("DE 09 341 27856"));
    QCOMPARE(table->model()->index(0, 1).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Gespeichert als 276000934127856"));
    // The code still stands in the cell before its meaning, so this cell has no stored form to
    // explain and gives no tool tip.
    QVERIFY(!table->model()->index(0, 2).data(Qt::ToolTipRole).isValid());
    // The column is as wide as the meaning.
    QVERIFY2(table->columnWidth(2) >= table->fontMetrics().horizontalAdvance(
                                          QStringLiteral("01 – Verkauf zur Zucht")),
             "the meaning is not cut");
}

void ViewerWindowTest::everyFindingColumnShows() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A code that its list lacks, in an element with a long description.
    const QByteArray bytes = "DN880006" "00900080150" "00800041020\r\n"
                             "VN88000627600093412785698\r\n";
    const QString file = folder.filePath(QStringLiteral("abgang.ads"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    // Open() is not used here because it shows the window at its default size. The window must be
    // narrow before it is first shown, so that the columns of the findings are laid out for 640
    // pixels.
    auto window = std::make_unique<ViewerWindow>(
        ProgramFolder(), QFile::encodeName(file).toStdString(), dialogs_, nullptr);
    QSignalSpy findingsShown(window.get(), &ViewerWindow::findingsShown);
    window->resize(640, 480);
    window->show();
    QVERIFY(findingsShown.wait(60000));
    auto* findings = window->findChild<QTreeWidget*>(QStringLiteral("findings"));
    QVERIFY(findings != nullptr);
    QVERIFY2(findings->topLevelItemCount() > 0, "the code is a finding");
    QTreeWidgetItem* item = findings->topLevelItem(0);
    // Column 4 names the element: its number, a space and its description. The value line ends in
    // 98, the code that makes this finding.
    QVERIFY2(item->text(4).startsWith(QStringLiteral("800041 ")), qPrintable(item->text(4)));
    // The column may be too narrow for a long description, so the tool tip has to carry the whole
    // text.
    QCOMPARE(item->toolTip(4), item->text(4));
    const int last = findings->columnCount() - 1;
    // The left edge of the last column in the viewport plus its width is the right edge of the
    // list's contents. If it lies beyond the viewport, the user would have to scroll sideways to
    // read a finding.
    const int right = findings->header()->sectionViewportPosition(last) +
                      findings->columnWidth(last);
    QVERIFY2(right <= findings->viewport()->width(),
             qPrintable(QString::number(right) + " > " +
                        QString::number(findings->viewport()->width())));
}

void ViewerWindowTest::theSplitIsRemembered() {
    // Declared before both viewers, so it outlives them. It stands for the settings that last from
    // one run of the program to the next.
    MemoryStore store;
    const std::string file =
        QFile::encodeName(SourceFile("data/examples/milchleistung.ads")).toStdString();
    int sectionsWidth = 0;
    int tableHeight = 0;
    {
        ViewerWindow viewer(ProgramFolder(), file, dialogs_, nullptr, nullptr, nullptr, &store);
        // Only the layout matters in this test, so it waits for the document and not for the
        // findings.
        QSignalSpy shown(&viewer, &ViewerWindow::documentShown);
        viewer.resize(1000, 600);
        viewer.show();
        QVERIFY(shown.wait(60000));
        auto* panes = viewer.findChild<QSplitter*>(QStringLiteral("panes"));
        auto* right = viewer.findChild<QSplitter*>(QStringLiteral("rightPanes"));
        QVERIFY(panes && right);
        // The user drags both splitters.
        const int total = panes->sizes()[0] + panes->sizes()[1];
        // The left pane gets a quarter of the width. For a total of 900 pixels that is 225 and
        // 675; the subtraction gives the rounding remainder to the right pane.
        panes->setSizes({total / 4, total - total / 4});
        // setSizes doesn't send splitterMoved; a drag with the mouse does. The signal is sent by
        // hand so that the viewer takes the new sizes for the user's choice.
        emit panes->splitterMoved(total / 4, 1);
        const int height = right->sizes()[0] + right->sizes()[1];
        right->setSizes({height / 2, height - height / 2});
        emit right->splitterMoved(height / 2, 1);
        // Read back instead of computed, because a splitter may change the wanted sizes to respect
        // the minimum sizes of its panes.
        sectionsWidth = panes->sizes()[0];
        tableHeight = right->sizes()[0];
        viewer.close();
    }
    QVERIFY2(store.values.contains("ViewerSectionsShare"), "the split was saved on closing");
    ViewerWindow again(ProgramFolder(), file, dialogs_, nullptr, nullptr, nullptr, &store);
    QSignalSpy shown(&again, &ViewerWindow::documentShown);
    // The same window size as before, as the pixel widths of the two viewers could not be compared
    // otherwise.
    again.resize(1000, 600);
    again.show();
    QVERIFY(shown.wait(60000));
    auto* panes = again.findChild<QSplitter*>(QStringLiteral("panes"));
    auto* right = again.findChild<QSplitter*>(QStringLiteral("rightPanes"));
    // Two pixels of difference are allowed, for rounding when the split is applied again.
    QVERIFY2(std::abs(panes->sizes()[0] - sectionsWidth) <= 2,
             qPrintable(QString::number(panes->sizes()[0]) + " vs " +
                        QString::number(sectionsWidth)));
    QVERIFY2(std::abs(right->sizes()[0] - tableHeight) <= 2,
             qPrintable(QString::number(right->sizes()[0]) + " vs " +
                        QString::number(tableHeight)));
}

void ViewerWindowTest::keysCloseTheViewerAndOpenTheHelp_data() {
    QTest::addColumn<QKeyCombination>("keys");
    // False means that the keys close just the viewer they are pressed in, true that they close
    // the second viewer as well.
    QTest::addColumn<bool>("closesAll");
    QTest::newRow("Escape") << QKeyCombination(Qt::Key_Escape) << false;
    QTest::newRow("Ctrl+W") << QKeyCombination(Qt::CTRL, Qt::Key_W) << false;
    QTest::newRow("Ctrl+Q") << QKeyCombination(Qt::CTRL, Qt::Key_Q) << true;
}

void ViewerWindowTest::keysCloseTheViewerAndOpenTheHelp() {
    QFETCH(QKeyCombination, keys);
    QFETCH(bool, closesAll);
    // A program folder of its own, with a help page.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The viewer reads its lists from the program folder, so a folder of its own needs copies of
    // them. The help page can then be written without touching the source tree.
    for (const char* file : {"Elemente.dat", "ADED.dat"}) {
        QVERIFY(QFile::copy(SourceFile("data/") + file, folder.filePath(file)));
    }
    QFile page(folder.filePath(QStringLiteral("hilfe.html")));
    QVERIFY(page.open(QIODevice::WriteOnly) && page.write("<html></html>") > 0);
    page.close();
    RecordingOpener opener;
    const std::string programFolder = QFile::encodeName(folder.path()).toStdString() + "/";
    const std::string file =
        QFile::encodeName(SourceFile("data/examples/milchleistung.ads")).toStdString();
    ViewerWindow viewer(programFolder, file, dialogs_, nullptr, nullptr, &opener);
    // The second viewer tells the two kinds of closing apart: it has to stay open after Escape and
    // Ctrl+W and to go with Ctrl+Q.
    ViewerWindow other(programFolder, file, dialogs_, nullptr, nullptr, &opener);
    QSignalSpy shown(&viewer, &ViewerWindow::documentShown);
    viewer.show();
    other.show();
    QVERIFY(shown.wait(60000));
    // Shortcuts work in the active window only, and two windows are open. Without this step the
    // keys could fail to trigger anything in the viewer.
    QApplication::setActiveWindow(&viewer);
    QVERIFY(QTest::qWaitForWindowActive(&viewer));
    auto* table = viewer.findChild<QTableView*>(QStringLiteral("table"));
    QVERIFY(table != nullptr);
    // The keys go to the table and not to the window itself, which shows that they work while a
    // child has the focus.
    table->setFocus();

    QTest::keyClick(table, Qt::Key_F1);
    // Comparing the whole list also proves that one key press opens the page once and opens
    // nothing else.
    QCOMPARE(opener.opened, std::vector<std::string>{programFolder + "hilfe.html"});
    QVERIFY2(viewer.isVisible(), "F1 leaves the viewer open");

    QTest::keyClick(table, keys.key(), keys.keyboardModifiers());
    QVERIFY2(!viewer.isVisible(), "the viewer closed");
    QCOMPARE(other.isVisible(), !closesAll);
    QVERIFY2(dialogs_.shown.empty(), "no question");
}

void ViewerWindowTest::focusComesBackAfterAnotherWindowWasActive_data() {
    QTest::addColumn<QString>("control");  // the object name of the control that has the focus
    // Qt Test stores a plain literal in the row as a QString, which matches the type of the
    // column.
    QTest::newRow("search field") << "searchEdit";
    QTest::newRow("table") << "table";
    QTest::newRow("sections") << "sections";
    QTest::newRow("findings") << "findings";
    QTest::newRow("filter") << "filterCheck";
}

void ViewerWindowTest::focusComesBackAfterAnotherWindowWasActive() {
    QFETCH(QString, control);
    const auto viewer = Open(SourceFile("data/examples/milchleistung.ads"));
    QVERIFY(viewer != nullptr);
    // Another program's window, as far as the viewer can tell: a window of its own.
    QWidget other;
    other.setWindowTitle(QStringLiteral("anderes Programm"));
    // The other window needs a field that can take the focus. Otherwise the viewer's control might
    // never lose it, and its return would prove nothing.
    auto* otherField = new QLineEdit(&other);
    other.show();
    QApplication::setActiveWindow(viewer.get());
    QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
    auto* widget = viewer->findChild<QWidget*>(control);
    QVERIFY2(widget != nullptr, qPrintable(control));
    // Gives the focus as a click would. The comparison that follows is a precondition: a control
    // that refuses the focus fails here and not later as a lost focus.
    widget->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), widget);

    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    otherField->setFocus();
    QCOMPARE(QApplication::focusWidget(), otherField);
    QApplication::setActiveWindow(viewer.get());
    QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
    // On failure the message names the control that has the focus instead, or "nothing" if there
    // is none, since a bare false would not show where it went.
    QVERIFY2(QApplication::focusWidget() == widget,
             qPrintable(control + " lost the focus to " +
                        (QApplication::focusWidget() != nullptr
                             ? QApplication::focusWidget()->objectName()
                             : QStringLiteral("nothing"))));
}

void ViewerWindowTest::opensAnExampleWithItsRows() {
    const auto window = Open(SourceFile("data/examples/milchleistung.ads"));
    QVERIFY2(window != nullptr, "the file and its findings show");
    QVERIFY2(dialogs_.shown.empty(), "no message");
    QCOMPARE(window->windowTitle(), QStringLiteral("milchleistung.ads – Ansicht – Hofblick"));
    auto* sections = window->findChild<QTreeView*>(QStringLiteral("sections"));
    auto* table = window->findChild<QTableView*>(QStringLiteral("table"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("statusText"));
    QVERIFY(sections && table && status);
    const ViewerModel& model = *window->form().Model();
    // The expected counts come from the form's own model, so these checks compare the Qt models
    // with it. The fixed numbers further on, such as the 12 rows, tie both to the example file.
    QCOMPARE(sections->model()->rowCount(), static_cast<int>(model.SectionCount()));
    // The section of the milkings: one row per value line, the status and one column per field.
    const int milkings = 2;
    QCOMPARE(sections->model()->index(milkings, 0).data().toString(), QStringLiteral("880022"));
    // Choosing a section fills the table at once; the checks below read it without waiting for a
    // signal.
    sections->setCurrentIndex(sections->model()->index(milkings, 0));
    QCOMPARE(table->model()->rowCount(), static_cast<int>(model.RowCount(milkings)));
    QCOMPARE(table->model()->rowCount(), 12);
    QCOMPARE(table->model()->columnCount(), static_cast<int>(model.ColumnCount(milkings)) + 1);
    QCOMPARE(table->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("7"));
    QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Status"));
    // A heading is the item number, a line break and then its text. The tool tip holds the
    // explanation.
    QVERIFY(table->model()->headerData(1, Qt::Horizontal).toString().startsWith("900080\n"));
    QVERIFY(!table->model()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString().isEmpty());
    QCOMPARE(table->model()->index(0, 1).data().toString(), QStringLiteral("DE 09 341 27856"));
    QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("Normal"));
    // The status line names the file, its size, its lines and its findings.
    QVERIFY2(status->text().startsWith(QStringLiteral("milchleistung.ads · ")),
             qPrintable(status->text()));
    QVERIFY2(status->text().contains(QStringLiteral(" Zeilen · ")), qPrintable(status->text()));
    QVERIFY2(status->text().contains(QStringLiteral("keine Befunde")), qPrintable(status->text()));

    // A deletion row is marked with its colour and its status word.
    sections->setCurrentIndex(sections->model()->index(3, 0));
    // The deletion row is the second last of its section: with 12 rows it would be index 10.
    const int last = table->model()->rowCount() - 2;
    QCOMPARE(table->model()->index(last, 0).data().toString(), QStringLiteral("Deletion"));
    QVERIFY(table->model()->index(last, 0).data(Qt::BackgroundRole).isValid());
    // The counterpart: a normal row has no background of its own, so the colour really marks the
    // deletion.
    QVERIFY(!table->model()->index(0, 0).data(Qt::BackgroundRole).isValid());
}

void ViewerWindowTest::theCodePageChoiceReadsTheFileAgain() {
    const auto window = Open(SourceFile("data/examples/milchleistung.ads"));
    QVERIFY2(window != nullptr, "the file and its findings show");
    auto* status = window->findChild<QLabel*>(QStringLiteral("statusText"));
    auto* choice = window->findChild<QComboBox*>(QStringLiteral("codePageChoice"));
    QVERIFY(status && choice);
    QCOMPARE(choice->currentText(), QStringLiteral("automatisch"));
    QVERIFY2(status->text().contains(QStringLiteral(" · Windows-1252 · ")),
             qPrintable(status->text()));
    // The spy inside Open() has ended with that call, so the second reading needs a new one, made
    // before the choice changes.
    QSignalSpy findings(window.get(), &ViewerWindow::findingsShown);
    // The entry is looked up by its encoding, so the test doesn't depend on the order of the list.
    choice->setCurrentIndex(static_cast<int>(CodePageChoiceIndex(TextEncoding::Iso885915)));
    QVERIFY2(findings.wait(60000), "the file is read and checked again");
    QVERIFY2(window->form().CodePage() == TextEncoding::Iso885915, "the choice reaches the form");
    QVERIFY2(status->text().contains(QStringLiteral(" · ISO-8859-15 · ")),
             qPrintable(status->text()));
    QCOMPARE(choice->currentText(), QStringLiteral("ISO-8859-15"));
}

void ViewerWindowTest::searchSelectsTheCellOfAKnownValue() {
    const auto window = Open(SourceFile("data/examples/milchleistung.ads"));
    QVERIFY(window != nullptr);
    auto* table = window->findChild<QTableView*>(QStringLiteral("table"));
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("searchEdit"));
    auto* sections = window->findChild<QTreeView*>(QStringLiteral("sections"));
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Ctrl+F leads to the search field; Enter finds the value (a time, as shown).
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    // The focus may arrive only after events have been handled, so the check is repeated until it
    // holds or its time runs out.
    QTRY_VERIFY(search->hasFocus());
    // One spy serves all three searches below, because wait() looks for a new signal from the
    // moment it is called and ignores those already recorded.
    QSignalSpy finished(window.get(), &ViewerWindow::searchFinished);
    QTest::keyClicks(search, QStringLiteral("05:24:08"));
    QTest::keyClick(search, Qt::Key_Return);
    QVERIFY(finished.wait(60000));
    // The test chose no section itself; the search has switched to the one that holds the hit.
    QCOMPARE(sections->currentIndex().data().toString(), QStringLiteral("880022"));
    QCOMPARE(table->currentIndex().row(), 1);
    // The first six characters of the heading are the item number, which is enough to identify the
    // column.
    QCOMPARE(table->model()
                 ->headerData(table->currentIndex().column(), Qt::Horizontal)
                 .toString()
                 .left(6),
             QStringLiteral("900078"));
    // A current cell need not be a selected one in Qt, so both are checked. Ctrl+C works on the
    // selection.
    QVERIFY(table->selectionModel()->isSelected(table->currentIndex()));
    QCOMPARE(table->currentIndex().data().toString(), QStringLiteral("05:24:08"));
    // F3 goes on round the file: the only hit again.
    QTest::keyClick(window.get(), Qt::Key_F3);
    QVERIFY(finished.wait(60000));
    QCOMPARE(table->currentIndex().data().toString(), QStringLiteral("05:24:08"));

    // The filter shows the matching rows of the section.
    search->clear();
    // Typed as it is stored, while the cells show DE 09 341 27856. The filter therefore has to
    // match the stored form too.
    QTest::keyClicks(search, QStringLiteral("276000934127856"));
    auto* filter = window->findChild<QCheckBox*>(QStringLiteral("filterCheck"));
    filter->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(table->model()->rowCount(), 2);
    // Filtered rows keep their line numbers from the file, so the second of the two rows still
    // says 8.
    QCOMPARE(table->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("8"));
}

void ViewerWindowTest::findingJumpsToItsLine() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The example with an impossible date in line 5.
    QFile example(SourceFile("data/examples/milchleistung.ads"));
    QVERIFY(example.open(QIODevice::ReadOnly));
    QByteArray bytes = example.readAll();
    const QByteArray good = "VN880001276091890341234012024031";
    const qsizetype at = bytes.indexOf(good);
    QVERIFY(at >= 0);
    // The search text ends with the first seven digits of the date, 2024031, so the date starts
    // seven characters before its end. Eight bytes are replaced, the last one lying just behind
    // the search text. The line keeps its length and no other field moves.
    bytes.replace(at + good.size() - 7, 8, "20240231");
    const QString file = dir.filePath(QStringLiteral("fehler.ads"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();

    const auto window = Open(file);
    QVERIFY(window != nullptr);
    auto* findings = window->findChild<QTreeWidget*>(QStringLiteral("findings"));
    auto* table = window->findChild<QTableView*>(QStringLiteral("table"));
    auto* sections = window->findChild<QTreeView*>(QStringLiteral("sections"));
    QVERIFY2(findings->topLevelItemCount() >= 1, "the date is found");
    QTreeWidgetItem* date = nullptr;
    for (int i = 0; i < findings->topLevelItemCount(); ++i) {
        // The finding is looked up by its message in column 3, since the changed file may have
        // other findings and their order is not assumed.
        if (findings->topLevelItem(i)->text(3) == QStringLiteral("Ungültiges Datum"))
            date = findings->topLevelItem(i);
    }
    QVERIFY2(date != nullptr, "the finding is listed");
    QCOMPARE(date->text(0), QStringLiteral("5"));
    // Starts from the first section, so that the row and cell checked below are the result of the
    // activation.
    sections->setCurrentIndex(sections->model()->index(0, 0));
    // Stands for a double click or Enter on the finding, which make Qt send this signal.
    emit findings->itemActivated(date, 0);
    QCOMPARE(sections->currentIndex().data().toString(), QStringLiteral("880001"));
    QCOMPARE(table->model()->headerData(table->currentIndex().row(), Qt::Vertical).toString(),
             QStringLiteral("5"));
    // An impossible date is still shown in the usual form, so the user sees what the file holds:
    // 20240231 becomes 31.02.2024.
    QCOMPARE(table->currentIndex().data().toString(), QStringLiteral("31.02.2024"));
    QVERIFY2(table->currentIndex().data(Qt::ToolTipRole).toString().contains("Ungültiges Datum"),
             "the cell explains its finding");
    QVERIFY(table->currentIndex().data(Qt::BackgroundRole).isValid());
}

void ViewerWindowTest::copyPutsTabSeparatedCellsOnTheClipboard() {
    const auto window = Open(SourceFile("data/examples/milchleistung.ads"));
    QVERIFY(window != nullptr);
    auto* table = window->findChild<QTableView*>(QStringLiteral("table"));
    auto* sections = window->findChild<QTreeView*>(QStringLiteral("sections"));
    sections->setCurrentIndex(sections->model()->index(2, 0));
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    table->setFocus();
    // A block of two rows and two columns, the status and the ear tag. ClearAndSelect drops what
    // was selected before, so nothing else gets into the copy.
    table->selectionModel()->select(
        QItemSelection(table->model()->index(0, 0), table->model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // Tabs separate the cells and each row ends with a line break, the last one too. Ear tags are
    // copied as shown and not as stored.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Normal\tDE 09 341 27856\nNormal\tDE 09 341 27856\n"));
}

void ViewerWindowTest::ansehenInTheConversionWindowOpensTheViewer() {
    NoOpener opener;
    const std::string file =
        QFile::encodeName(SourceFile("data/examples/bestand.ads")).toStdString();
    ConversionWindow window(ProgramFolder(), {file}, dialogs_, opener);
    std::vector<std::string> viewed;
    // The opener given here only notes the path, so the test sees the request without a second
    // window being opened.
    window.setViewerOpener([&](const std::string& f) { viewed.push_back(f); });
    window.show();
    auto* view = window.findChild<QPushButton*>(QStringLiteral("viewButton"));
    QVERIFY(view != nullptr);
    // The text is converted with its length, as kViewButtonText is given by data and size and
    // isn't assumed to end in a null character.
    QCOMPARE(view->text(), QString::fromUtf8(kViewButtonText.data(), kViewButtonText.size()));
    view->click();
    // One click asks for the viewer once, with the path exactly as the window received it.
    QCOMPARE(viewed, std::vector<std::string>{file});
}

void ViewerWindowTest::manySectionsCostAFewBytesEach() {
    // A file of many small sections, each a definition and a value line: the window may keep a
    // few hundred bytes per section, not an item per section. Counted as allocated, spare
    // capacity of vectors included, its model, its check and the rows of its lists take about
    // 300 bytes per section here; an item with four texts per section took over 1,100.
    constexpr int kSections = 50000;
    constexpr std::size_t kBytesPerSection = 512;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("abschnitte.ads"));
    QByteArray bytes;
    for (int i = 0; i < kSections; ++i) {
        // Counting from 100000 to 149999 gives each section a number of its own and always six
        // digits, as the line format needs.
        const QByteArray entity = QByteArray::number(100000 + i);
        // The definition is item 00000001 with 8 characters, which the value 12345678 fills
        // exactly.
        bytes += "DN" + entity + "00000001080\r\nVN" + entity + "12345678\r\n";
    }
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();

    // Measured while the test's own bytes are already allocated. They stay alive until the end, so
    // they are in both measurements and cancel out.
    const std::size_t before = HeapInUse();
    // Open() returns after the findings have been shown, so the memory for the check's results is
    // part of the growth.
    const auto window = Open(file);
    QVERIFY2(window != nullptr, "the file and its findings show");
    QCOMPARE(window->form().SectionCount(), static_cast<std::uint32_t>(kSections));
    const std::size_t grown = HeapInUse() - before;
    // The limit is 50,000 times 512, or 25,600,000 bytes for the whole window. Its fixed costs are
    // included and weigh little across so many sections.
    QVERIFY2(grown <= kSections * kBytesPerSection,
             qPrintable(QString::number(grown / kSections) + " bytes per section"));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ViewerWindowTest)
#include "viewer_window_test.moc"

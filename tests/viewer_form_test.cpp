// Tests of the viewer's logic without a toolkit: opening a file and its check on a worker, the
// sections, the table with its headings and rows, the status line and the title, the findings and
// the jump to their cells, the search forward and backward, the filter of a section's rows,
// copying cells as tab-separated text and "Bericht schreiben …". The view and the dialogs are
// fakes; the view runs the posted tasks when the test waits for them.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/forms/viewer_form.h"
#include "tests/form_fakes.h"
#include "tests/test_support.h"
#include "tests/ui_thread.h"
#include "tests/viewer_test_file.h"

namespace hofblick {
namespace {

// Drives ViewerForm as a window would, with fakes in place of the view and the dialogs. The
// fixture writes both dictionaries and a small ADIS file to a temporary folder; Opened then
// creates a form and waits until loading and checking have been reported. Work done elsewhere
// comes back as tasks posted to the view, and these run only while a test waits in RunUntil, so a
// test must wait before it looks at results. The tests at the end also cover the free functions
// for column and pane widths and the split kept in a store.
struct ShownCell {
    std::uint64_t row;
    std::uint32_t column;
    friend bool operator==(const ShownCell&, const ShownCell&) = default;
};

// A view that records what it is told and runs the posted tasks when the test waits.
class FakeViewerView : public ViewerView {
  public:
    // Counters rise and are not reset by the view; a test that waits for another notification from
    // the same form sets the counter to zero first.
    int states = 0, documents = 0, rowChanges = 0, findingChanges = 0;
    std::vector<ShownCell> shown;
    std::vector<std::string> conversionWindows;

    void StateChanged() override { ++states; }
    void DocumentChanged() override { ++documents; }
    void RowsChanged() override { ++rowChanges; }
    void FindingsChanged() override { ++findingChanges; }
    void ShowCell(std::uint64_t row, std::uint32_t column) override {
        shown.push_back({row, column});
    }
    // Only queues the task. It runs later on the thread that calls RunUntil, so form code in it
    // never runs in the middle of a test's own statements.
    void PostToUiThread(std::function<void()> task) override { tasks_.Post(std::move(task)); }
    void OpenConversionWindow(const std::string& file) override {
        conversionWindows.push_back(file);
    }
    void CloseWindow() override { ++closes; }
    int closes = 0;

    // Runs posted tasks until `done` holds; false when it does not within a minute.
    bool RunUntil(const std::function<bool()>& done) { return tasks_.RunUntil(done); }

  private:
    PostedTasks tasks_;
};

// Each line holds a six-digit number, a type letter and a name; the 88 and 99 entries name
// sections. The escape in the weighing entry ends by itself because "g" is no hexadecimal digit.
constexpr char kDictionary[] =
    "000011M  Ohrmarke\r\n"
    "000012D  Geburtsdatum\r\n"
    "000013N  Gewicht\r\n"
    "000014A  Name\r\n"
    "000015B  Betrieb\r\n"
    "000016C  Abgangsgrund\r\n"
    "880005A  Stammdaten\r\n"
    "880006A  W\xE4gung\r\n"
    "990001A  Kopfsatz\r\n";

// Tab-separated: E lines describe elements, L lines the codes of a list, T lines the sections.
// Element 16 points to list 5, where code 05 has a meaning and 07 has an empty one, which the test
// of the codes relies on.
constexpr char kAded[] =
    "HOFBLICK-ADED\t1\n"
    "E\t11\t15\t0\t\tAN\n"
    "E\t12\t8\t0\t\tN\n"
    "E\t13\t5\t1\t\tN\n"
    "E\t14\t10\t\t\tAN\n"
    "E\t15\t15\t\t\tN\n"
    "E\t16\t2\t\t5\tN\n"
    "L\t5\t05\tVerkauf zur Zucht\n"
    "L\t5\t07\t\n"
    "T\t880005\n"
    "T\t880006\n"
    "T\t990001\n";

// The viewer's test file in Windows-1252, its line 12 naming "Gräfin".
std::string AdisBytes() {
    // The name is filled with blanks to ten characters, the length of element 14, so that the
    // record keeps its layout.
    return AdisBytesOfLines(ViewerTestLines("Gräfin    "));
}

class ViewerFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder must exist before the two dictionaries are written to it. Both lie there
        // because the form is given this folder as its program folder.
        std::filesystem::create_directory(dir_.path() / "program");
        WriteBytes(ProgramFolder() + "Elemente.dat", kDictionary);
        WriteBytes(ProgramFolder() + "ADED.dat", kAded);
        WriteBytes(File(), AdisBytes());
    }

    // Ends in a slash, so callers append a file name directly.
    std::string ProgramFolder() const { return dir_.File("program") + "/"; }
    std::string File() const { return dir_.File("herde.ads"); }
    // Another file of the folder: Windows refuses to write over a file that a viewer still maps.
    std::string File(const std::string& name) const { return dir_.File(name); }

    // A form that has opened the file and checked it.
    ViewerForm& Opened(const std::string& file) {
        // Replaces the form of an earlier call, so a reference returned by that call is no longer
        // valid.
        form_ = std::make_unique<ViewerForm>(ProgramFolder(), view_, dialogs_);
        form_->Open(file);
        // The end of loading alone is not enough: the findings come with a notification of their
        // own, and tests read them right after this call.
        EXPECT_TRUE(view_.RunUntil([&] { return !form_->Loading() && view_.findingChanges > 0; }));
        return *form_;
    }

    void WaitForSearch() {
        // Returns at once when no search is running; otherwise it runs the posted tasks until the
        // form has taken in the outcome.
        EXPECT_TRUE(view_.RunUntil([&] { return !form_->Searching(); }));
    }

    TempDir dir_;
    FakeViewerView view_;
    RecordingDialogs dialogs_;
    // Declared last and so destroyed first: the form goes while the view and dialogs it refers to
    // still exist, and before the folder with the file it maps is removed.
    std::unique_ptr<ViewerForm> form_;
};

TEST_F(ViewerFormTest, ShowsTheCodePageAndReadsTheFileAgainInAnother) {
    // Line 12 names "Łódź" in Windows-1250.
    std::string bytes = AdisBytesOfLines(ViewerTestLines("LODZ      "));
    // Four bytes replace four, so the field keeps its length. The literal is split because "d" is
    // a hexadecimal digit and would otherwise be taken into the escape before it. Bytes A3 and 9F
    // are "£" and "Ÿ" in Windows-1252 but "Ł" and "ź" in Windows-1250.
    bytes.replace(bytes.find("LODZ"), 4,
                  "\xA3\xF3"
                  "d\x9F");
    WriteBytes(File(), bytes);
    ViewerForm& form = Opened(File());
    // No value means automatic choice; the status line names the code page that was actually
    // taken.
    EXPECT_EQ(form.CodePage(), std::nullopt);
    EXPECT_NE(form.StatusText().find(" · 3 Abschnitte · Windows-1252 · "), std::string::npos)
        << form.StatusText();
    form.SelectSection(1);
    EXPECT_EQ(form.CellText(4, 3), "£ódŸ");

    // Opening has already raised this counter, so without the reset the second half of the wait
    // below would hold at once.
    view_.findingChanges = 0;
    form.SetCodePage(TextEncoding::Windows1250);
    EXPECT_TRUE(view_.RunUntil([&] { return !form.Loading() && view_.findingChanges > 0; }));
    EXPECT_EQ(form.CodePage(), TextEncoding::Windows1250);
    EXPECT_NE(form.StatusText().find(" · 3 Abschnitte · Windows-1250 · "), std::string::npos)
        << form.StatusText();
    // The section is chosen again after the file has been read anew, so the test does not depend
    // on whether the selection survives.
    form.SelectSection(1);
    EXPECT_EQ(form.CellText(4, 3), "Łódź");

    // Back to "automatisch", a file of UTF-8 without byte order mark is detected as such (another
    // file: the open one stays mapped, which Windows does not let a test write over).
    view_.findingChanges = 0;
    form.SetCodePage(std::nullopt);
    EXPECT_TRUE(view_.RunUntil([&] { return !form.Loading() && view_.findingChanges > 0; }));
    EXPECT_EQ(form.CodePage(), std::nullopt);
    const std::string utf8 = dir_.File("utf8.ads");
    // The three bytes cut off are the UTF-8 byte order mark, so the encoding has to be recognised
    // from the content.
    WriteBytes(utf8, AdisBytesOfLines(ViewerTestLines("Gräfin    "), true).substr(3));
    view_.findingChanges = 0;
    form.Open(utf8);
    EXPECT_TRUE(view_.RunUntil([&] { return !form.Loading() && view_.findingChanges > 0; }));
    EXPECT_NE(form.StatusText().find(" · UTF-8 · "), std::string::npos) << form.StatusText();
}

TEST_F(ViewerFormTest, AnOwnDictionaryNamesTheElementsAsTheWindowChoseIt) {
    // A data dictionary in ADIS form that names element 880901 of entity 880900.
    WriteBytes(File("lkv_dd.ads"),
               AdisBytesOfLines({"DN19000300190001080001900060600019005218000190010020001900110"
                                 "300019001202000190013200001900180600",
                                 "VN190003LKV     880901Milchmenge_Tag    N 00501kg             "
                                 "     000000",
                                 "DN19000900190001080001900060600019005603000190005300",
                                 "VN190009LKV     880901deuTagesmilchmenge               "}));
    WriteBytes(File("tag.ads"), AdisBytesOfLines({"DN88090000880901051", "VN88090000123", "ZN"}));
    // The conversion window's remembered choice is the viewer's first.
    MemoryStore store;
    store.values["DictionaryFile"] = File("lkv_dd.ads");
    // Created here and not by Opened, because the remembered choice must be in the store when the
    // form is constructed; the form knows the dictionary before any file is open.
    form_ = std::make_unique<ViewerForm>(ProgramFolder(), view_, dialogs_, nullptr, &store);
    ViewerForm& form = *form_;
    EXPECT_EQ(form.DictionaryFile(), File("lkv_dd.ads"));
    form.Open(File("tag.ads"));
    EXPECT_TRUE(view_.RunUntil([&] { return !form.Loading() && view_.findingChanges > 0; }));
    form.SelectSection(0);
    // The name comes from the 190009 record, without its "deu" prefix, and not from
    // "Milchmenge_Tag" in the 190003 record.
    EXPECT_EQ(form.HeaderText(1), "880901\nTagesmilchmenge");

    // Without it the element is unknown; a missing one says so.
    view_.findingChanges = 0;
    // An empty path drops the dictionary and reads the open file again, hence the wait and the new
    // choice of section.
    form.SetDictionaryFile("");
    EXPECT_TRUE(view_.RunUntil([&] { return !form.Loading() && view_.findingChanges > 0; }));
    form.SelectSection(0);
    EXPECT_EQ(form.HeaderText(1).find("Tagesmilchmenge"), std::string::npos) << form.HeaderText(1);
    form.SetDictionaryFile(File("fehlt.ads"));
    // Waits only for the end of loading, since the expected outcome is a message and not a new set
    // of findings.
    EXPECT_TRUE(view_.RunUntil([&] { return !form.Loading(); }));
    ASSERT_FALSE(dialogs_.shown.empty());
    EXPECT_NE(dialogs_.shown.back().find("Das Datenverzeichnis"), std::string::npos)
        << dialogs_.shown.back();
}

TEST_F(ViewerFormTest, OpensAFileWithItsSectionsTableStatusAndTitle) {
    ViewerForm& form = Opened(File());
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(form.Title(), "herde.ads – Ansicht – Hofblick");
    // The size is computed from the same bytes that SetUp writes, so a change to the test file's
    // length does not break this text.
    EXPECT_EQ(form.StatusText(),
              "herde.ads · " + std::to_string(AdisBytes().size()) +
                  " Bytes · 15 Zeilen · 3 Abschnitte · Windows-1252 · 4 Befunde");
    EXPECT_EQ(form.StatusLine(), form.StatusText());  // no message yet
    ASSERT_EQ(form.SectionCount(), 3u);
    EXPECT_EQ(form.SectionTexts(0),
              (std::vector<std::string>{"990001", "Kopfsatz", "Header", "1"}));
    EXPECT_EQ(form.SectionTexts(1),
              (std::vector<std::string>{"880005", "Stammdaten", "Normal", "5"}));
    EXPECT_EQ(form.SectionTexts(2), (std::vector<std::string>{"880006", "Wägung", "Normal", "3"}));
    EXPECT_EQ(form.CurrentSection(), 0u);

    form.SelectSection(1);
    EXPECT_EQ(form.TableRowCount(), 5u);
    // Column 0 is the status, so a section with three fields has four columns and field n stands
    // in column n.
    EXPECT_EQ(form.TableColumnCount(), 4u);
    EXPECT_EQ(form.HeaderText(0), "Status");
    EXPECT_EQ(form.HeaderText(2), "000012\nGeburtsdatum");
    EXPECT_EQ(form.HeaderTip(1), "Ohrmarke (M), Länge 15");
    EXPECT_EQ(form.HeaderTip(0), "");
    struct Row {
        std::uint64_t row;
        std::uint32_t line;
        RowLook look;
        std::vector<std::string> cells;
    };
    const Row rows[] = {
        {0, 5, RowLook::Plain, {"Normal", "DE 09 314 58902", "29.02.2024", "Berta"}},
        {2, 7, RowLook::Deletion, {"Deletion", "DE 09 341 27856", "01.01.2023", "Rosi"}},
        {3, 8, RowLook::Faulty, {"Faulty", "", "..", "Zenzi"}},
        {4, 12, RowLook::Plain, {"Normal", "DE 09 341 27856", "24.12.2022", "Gräfin"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(form.LineOfRow(row.row), row.line);
        EXPECT_EQ(form.LookOfRow(row.row), row.look);
        for (std::uint32_t c = 0; c < row.cells.size(); ++c) {
            EXPECT_EQ(form.CellText(row.row, c), row.cells[c]);
        }
    }
    form.SelectSection(2);
    // The weight is a number and so is right-aligned, the ear tag beside it is not. Its one
    // decimal place gives "51,2".
    EXPECT_TRUE(form.RightAligned(2));
    EXPECT_FALSE(form.RightAligned(1));
    EXPECT_EQ(form.CellText(0, 2), "51,2");
}

// A stored date that the tables take for none is marked in its cell, as the check finds it: also
// one of the year 0, which the calendar lacks.
TEST_F(ViewerFormTest, ADateThatIsNoneIsMarkedInItsCell) {
    const std::string file = dir_.File("jahr0.ads");
    // Each record is the eight-character prefix and one date: row 0 has the year 0000, row 1 the
    // leap day of 2024, which exists, and row 2 the 31st of February.
    WriteBytes(file, AdisBytesOfLines({"DN880005" + DefinitionItem(12, 8, 0), "VN88000500000101",
                                       "VN88000520240229", "VN88000520240231", "ZN"}));
    ViewerForm& form = Opened(file);
    form.SelectSection(0);
    // The display only rearranges the digits, so the impossible year still appears as a date; the
    // finding alone marks it.
    EXPECT_EQ(form.CellText(0, 1), "01.01.0000");
    for (const std::uint64_t row : {0, 2}) {
        SCOPED_TRACE(row);
        const std::optional<std::string> finding = form.FindingAt(row, 1);
        ASSERT_TRUE(finding.has_value());
        EXPECT_NE(finding->find("Ungültiges Datum"), std::string::npos) << *finding;
    }
    EXPECT_FALSE(form.FindingAt(1, 1).has_value());
}

TEST_F(ViewerFormTest, FindingsPointAtTheirCells) {
    ViewerForm& form = Opened(File());
    ASSERT_EQ(form.FindingCount(), 4u);
    const FindingEntry date = form.Finding(0);
    EXPECT_EQ(date.severity, "Warnung");
    EXPECT_EQ(date.title, "Ungültiges Datum");
    EXPECT_EQ(date.line, 6u);
    // The column is a position in the line counted from 1: eight characters of prefix and fifteen
    // of ear tag come first, so the date starts at 24.
    EXPECT_EQ(date.column, 24u);
    EXPECT_EQ(date.element, "000012 Geburtsdatum");
    EXPECT_EQ(date.found, "20240231");
    EXPECT_TRUE(date.hasTarget);
    EXPECT_FALSE(form.Finding(3).hasTarget);  // the skipped line 13

    // Each finding with a cell shows it: section, row and column.
    const struct {
        std::size_t finding;
        std::uint32_t section;
        ShownCell cell;
    } jumps[] = {{0, 1, {1, 2}}, {1, 1, {3, 3}}, {2, 2, {1, 2}}};
    for (const auto& jump : jumps) {
        SCOPED_TRACE(jump.finding);
        // Emptied before each jump, so that the comparison below also proves that exactly one cell
        // was shown.
        view_.shown.clear();
        // The jump changes the section itself; the loop never selects one, so a finding of another
        // section must bring its own along.
        form.GoToFinding(jump.finding);
        EXPECT_EQ(form.CurrentSection(), jump.section);
        EXPECT_EQ(view_.shown, std::vector<ShownCell>{jump.cell});
        EXPECT_TRUE(form.FindingAt(jump.cell.row, jump.cell.column).has_value());
    }
    form.SelectSection(1);
    EXPECT_NE(form.FindingAt(1, 2)->find("Ungültiges Datum"), std::string::npos);
    EXPECT_FALSE(form.FindingAt(0, 2).has_value());
    view_.shown.clear();
    // A finding without a target must leave the view alone and explain itself in the message
    // instead.
    form.GoToFinding(3);
    EXPECT_TRUE(view_.shown.empty());
    EXPECT_EQ(form.MessageText(),
              "Zeile 13 steht in keinem Abschnitt: der Leser hat sie übergangen.");
}

TEST_F(ViewerFormTest, SearchFindsTheNextAndThePreviousCellRoundTheFile) {
    ViewerForm& form = Opened(File());
    // Matches the displayed form, not the stored digits, and ignores case: the cells read "DE 09
    // 341 27856".
    form.SetSearchText("de 09 341");
    // The steps build on each other, as each search starts from the cell found before. The fourth
    // passes the end of the file to the first hit, and the fifth goes back over the start to the
    // last hit.
    const struct {
        bool forward;
        std::uint32_t section;
        ShownCell cell;
    } steps[] = {
        {true, 1, {2, 1}},  {true, 1, {4, 1}},
        {true, 2, {1, 1}},  {true, 1, {2, 1}},  // round the end
        {false, 2, {1, 1}}, {false, 1, {4, 1}},
    };
    for (const auto& step : steps) {
        view_.shown.clear();
        step.forward ? form.FindNext() : form.FindPrevious();
        WaitForSearch();
        EXPECT_EQ(form.CurrentSection(), step.section);
        EXPECT_EQ(view_.shown, std::vector<ShownCell>{step.cell});
    }
    EXPECT_EQ(form.MessageText(), "Gefunden in Zeile 12");
    EXPECT_EQ(form.StatusLine(), form.StatusText() + " — Gefunden in Zeile 12");
    form.SetSearchText("nirgends");
    view_.shown.clear();
    form.FindNext();
    WaitForSearch();
    EXPECT_TRUE(view_.shown.empty());
    EXPECT_EQ(form.MessageText(), "Nicht gefunden: »nirgends«");
}

TEST_F(ViewerFormTest, FilterShowsTheMatchingRowsOfTheSection) {
    ViewerForm& form = Opened(File());
    form.SelectSection(1);
    form.SetSearchText("2024");
    // Filtering runs as a search does, so the rows may be counted only after the wait.
    form.SetFilter(true);
    WaitForSearch();
    ASSERT_EQ(form.TableRowCount(), 2u);
    EXPECT_EQ(form.LineOfRow(1), 6u);
    EXPECT_EQ(form.CellText(1, 2), "31.02.2024");
    EXPECT_EQ(form.MessageText(), "2 von 5 Zeilen enthalten »2024«");
    // Another text filters anew; another section too.
    form.SetSearchText("Rosi");
    WaitForSearch();
    EXPECT_EQ(form.TableRowCount(), 1u);
    EXPECT_EQ(form.LineOfRow(0), 7u);
    form.SelectSection(2);
    WaitForSearch();
    // The filter stays on and is applied to the new section, where the text does not occur.
    EXPECT_EQ(form.TableRowCount(), 0u);
    form.SetFilter(false);
    // Switching the filter off needs no wait: all rows of the section are back at once.
    EXPECT_EQ(form.TableRowCount(), 3u);
}

TEST_F(ViewerFormTest, CopiesSelectedCellsAsTabSeparatedText) {
    ViewerForm& form = Opened(File());
    form.SelectSection(1);
    // A range is first row, last row, first column, last column: here rows 0 to 1 and columns 1 to
    // 2. Each row ends in a line break, the last one too.
    EXPECT_EQ(form.CopyText({{0, 1, 1, 2}}),
              "DE 09 314 58902\t29.02.2024\nAT 342 617 258\t31.02.2024\n");
    // Two ranges: the rectangle around them, the cells between left empty.
    EXPECT_EQ(form.CopyText({{0, 0, 0, 0}, {2, 2, 3, 3}}), "Normal\t\t\t\n\t\t\t\n\t\t\tRosi\n");
    // The whole rectangle counts, empty cells included: three rows of four columns make 12.
    EXPECT_EQ(form.MessageText(), "12 Zellen kopiert");
    // A million rows of two columns are two million cells, twice the limit, so nothing is copied.
    EXPECT_EQ(form.CopyText({{0, 999'999, 0, 1}}), std::nullopt);
    EXPECT_EQ(form.MessageText(),
              "Die Auswahl ist zu groß zum Kopieren: höchstens 1.000.000 Zellen auf einmal.");
    EXPECT_EQ(form.CopyText({}), std::nullopt);
}

TEST_F(ViewerFormTest, WriteReportOpensTheConversionWindowWithTheFile) {
    ViewerForm& form = Opened(File());
    form.WriteReport();
    EXPECT_EQ(view_.conversionWindows, std::vector<std::string>{File()});
}

TEST_F(ViewerFormTest, WhatCannotBeOpenedOrChecked) {
    // A missing file: one message naming it, nothing read.
    form_ = std::make_unique<ViewerForm>(ProgramFolder(), view_, dialogs_);
    // No wait is needed: the missing file is reported before Open returns.
    form_->Open(dir_.File("fehlt.ads"));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0], std::string(kMsgAdisFileMissing) + "\r" + dir_.File("fehlt.ads"));
    EXPECT_EQ(form_->Model(), nullptr);

    // Without ADED.dat the file shows, unchecked.
    std::filesystem::remove(ProgramFolder() + "ADED.dat");
    ViewerForm& unchecked = Opened(File());
    EXPECT_EQ(unchecked.SectionCount(), 3u);
    EXPECT_EQ(unchecked.FindingCount(), 0u);
    EXPECT_NE(unchecked.StatusText().find("ohne Prüfung (Die Datei ADED.dat ist nicht vorhanden!)"),
              std::string::npos);

    // A file without anything ADIS in it.
    WriteBytes(dir_.File("leer.ads"), "");
    ViewerForm& empty = Opened(dir_.File("leer.ads"));
    EXPECT_EQ(empty.SectionCount(), 0u);
    EXPECT_EQ(empty.TableRowCount(), 0u);
    EXPECT_EQ(empty.MessageText(), "Die Datei enthält nichts, was Hofblick als ADIS lesen kann.");

    // Without Elemente.dat: its message.
    std::filesystem::remove(ProgramFolder() + "Elemente.dat");
    dialogs_.shown.clear();
    form_ = std::make_unique<ViewerForm>(ProgramFolder(), view_, dialogs_);
    // Waits only for the end of loading, since without the element dictionary no findings are to
    // be expected.
    form_->Open(File());
    EXPECT_TRUE(view_.RunUntil([&] { return !form_->Loading(); }));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0], kMsgDictionaryNotReadable);
}

TEST_F(ViewerFormTest, EscapeStopsASearchElseClosesTheViewer) {
    // Every record carries ten characters of text, as the definition says. The text searched for
    // occurs in none of them, so the search has to go through all 200,000 rows.
    std::string bytes = "DN880005" + DefinitionItem(14, 10, 0) + "\r\n";
    for (int i = 0; i < 200000; ++i) bytes += "VN880005Berta     \r\n";
    WriteBytes(dir_.File("gross.ads"), bytes);
    ViewerForm& form = Opened(dir_.File("gross.ads"));
    form.SetSearchText("nirgends");
    form.FindNext();
    ASSERT_TRUE(form.Searching());  // its end reaches the form only through the view's tasks
    // Takes effect at once: the form stops counting as searching although no posted task has run
    // since the search began.
    form.Escape();
    EXPECT_FALSE(form.Searching());
    EXPECT_EQ(view_.closes, 0) << "Escape stopped the search and left the viewer open";
    form.Escape();
    EXPECT_EQ(view_.closes, 1) << "with no search running, Escape closes the viewer";
}

TEST_F(ViewerFormTest, F1OpensTheHelpPageOrSaysWhereItLies) {
    RecordingOpener opener;
    form_ = std::make_unique<ViewerForm>(ProgramFolder(), view_, dialogs_, &opener);
    const std::string page = ProgramFolder() + "hilfe.html";
    form_->OpenHelp();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(dialogs_.shown,
              std::vector<std::string>{"Die Hilfeseite " + page + " ist nicht vorhanden."});
    WriteBytes(page, "<html></html>");
    dialogs_.shown.clear();
    form_->OpenHelp();
    EXPECT_EQ(opener.opened, std::vector<std::string>{page});
    EXPECT_TRUE(dialogs_.shown.empty());
    // Makes the fake opener fail, so the page exists but cannot be shown; the message then has to
    // give its path.
    opener.nothingOpens = true;
    form_->OpenHelp();
    EXPECT_EQ(dialogs_.shown,
              std::vector<std::string>{
                  "Die Hilfeseite konnte nicht geöffnet werden.\rSie liegt hier:\r" + page});
}

TEST_F(ViewerFormTest, TheKeyColumnIsTheEarTagElseTheFarmElseTheFirstField) {
    // The key is a column number and column 0 is the status, so the first field is 1. An ear tag
    // wins even as the third field, giving 3, and a section without fields falls back to the
    // status column.
    const struct {
        const char* name;
        std::string definition;  // of section 880005
        std::uint32_t key;
    } cases[] = {
        {"ear tag first", DefinitionItem(11, 15, 0) + DefinitionItem(14, 10, 0), 1},
        {"ear tag after a name and a farm",
         DefinitionItem(14, 10, 0) + DefinitionItem(15, 15, 0) + DefinitionItem(11, 15, 0), 3},
        {"farm number after a name", DefinitionItem(14, 10, 0) + DefinitionItem(15, 15, 0), 2},
        {"neither", DefinitionItem(14, 10, 0) + DefinitionItem(12, 8, 0), 1},
        {"no fields", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = File(std::string(c.name) + ".ads");
        // The file holds a definition and no records, so the key column has to come from the
        // definition alone.
        WriteBytes(file, "DN880005" + c.definition + "\r\n");
        ViewerForm& form = Opened(file);
        form.SelectSection(0);
        EXPECT_EQ(form.KeyColumn(), c.key);
    }
}

TEST_F(ViewerFormTest, CodesShowTheirMeaningAndEarTagsTheirStoredForm) {
    // Overwrites the file from SetUp, which is possible because no form has opened it yet. Each
    // record is prefix, fifteen characters of ear tag and two of code.
    WriteBytes(File(), "DN880005" + DefinitionItem(11, 15, 0) + DefinitionItem(16, 2, 0) +
                           "\r\n"
                           "VN88000527600093145890205\r\n"    // a known code
                           "VN88000527600093145890207\r\n"    // a code without a meaning
                           "VN88000527600093145890299\r\n"    // a code not in the list
                           "VN880005ABC            05\r\n");  // an ear tag in no known form
    ViewerForm& form = Opened(File());
    form.SelectSection(0);
    const struct {
        std::uint64_t row;
        const char* code;
        std::optional<std::string> stored;
    } cases[] = {
        {0, "05 – Verkauf zur Zucht", "276000931458902"},
        {1, "07", "276000931458902"},
        {2, "99", "276000931458902"},
        {3, "05 – Verkauf zur Zucht", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(form.CellText(c.row, 2), c.code);
        // The stored form is given only where the cell shows something else: the tag "ABC" is
        // displayed as stored and so has none.
        EXPECT_EQ(form.StoredFormAt(c.row, 1), c.stored);
        EXPECT_EQ(form.StoredFormAt(c.row, 2), std::nullopt) << "a code is shown as stored";
        EXPECT_EQ(form.StoredFormAt(c.row, kStatusColumn), std::nullopt);
    }
    EXPECT_NE(form.CellText(0, 1), "276000931458902") << "the ear tag in its national form";
    // A cell's tooltip: its finding, then an ear tag's stored form.
    EXPECT_EQ(form.CellTip(0, 1), "Gespeichert als 276000931458902");
    EXPECT_EQ(form.CellTip(0, 2), std::nullopt) << "a known code without a finding";
    const std::optional<std::string> unknownCode = form.CellTip(2, 2);
    ASSERT_TRUE(unknownCode.has_value());
    EXPECT_TRUE(unknownCode->starts_with("Warnung: Code nicht in der Codeliste")) << *unknownCode;
    // A line break would separate the finding from a stored form, so its absence shows that the
    // tip has only the finding.
    EXPECT_EQ(unknownCode->find('\n'), std::string::npos) << "no stored form for a code";
    EXPECT_EQ(form.CopyText({{0, 1, 2, 2}}), "05\n07\n")
        << "Ctrl+C copies the codes as the reports show them, without their meanings";
}

TEST(FitFindingWidths, EveryColumnShowsWhereThePaneAllows) {
    // The columns add up to 820. At 770 the element gives up 50; at 500, 320 are missing, so the
    // element falls by 140 to its least of 60 and the finding by 180 to 120. At 100 both stop at
    // 60 and the table stays wider than the pane.
    const struct {
        std::vector<int> widths;
        int room;
        std::vector<int> fitted;
    } cases[] = {
        {{50, 50, 70, 300, 200, 150}, 1000, {50, 50, 70, 300, 200, 150}},  // room enough
        {{50, 50, 70, 300, 200, 150}, 770, {50, 50, 70, 300, 150, 150}},   // the element gives way
        {{50, 50, 70, 300, 200, 150}, 500, {50, 50, 70, 120, 60, 150}},    // then the finding
        {{50, 50, 70, 300, 200, 150}, 100, {50, 50, 70, 60, 60, 150}},     // both at the least
        {{50, 50, 70, 40, 30, 150}, 300, {50, 50, 70, 40, 30, 150}},       // narrower than least
        {{50, 50, 70, 300, 200, 150}, 0, {50, 50, 70, 300, 200, 150}},     // no pane yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        EXPECT_EQ(FitFindingWidths(c.widths, c.room, 60), c.fitted);
    }
}

TEST(StartSectionsWidth, TheColumnsWidthUpToAShareOrTheRememberedSplit) {
    // Derived from the constant, so the test follows a changed share as long as 375 still fits
    // below it.
    const int most = static_cast<int>(1000 * kViewerLook.mostSectionsShare);
    // A remembered split is kept in thousandths of the window: 460 gives 460 at a width of 1000
    // and 920 at 2000. It takes precedence over the width that the columns need.
    const struct {
        int columns;
        int panes;
        std::optional<PaneSplit> remembered;
        int width;
    } cases[] = {
        {375, 1000, std::nullopt, 375},          // what the columns need
        {most + 100, 1000, std::nullopt, most},  // no more than the share of the window
        {375, 1000, PaneSplit{460, 700}, 460},   // as the user left it
        {375, 1000, PaneSplit{100, 700}, 100},   // narrower than the columns, too
        {375, 2000, PaneSplit{460, 700}, 920},   // a share, in a wider window
        {375, 0, std::nullopt, 0},               // no panes yet
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns << " in " << c.panes);
        EXPECT_EQ(StartSectionsWidth(c.columns, c.panes, c.remembered), c.width);
    }
}

TEST_F(ViewerFormTest, TheSplitOfThePanesIsRemembered) {
    MemoryStore store;
    ViewerForm first(ProgramFolder(), view_, dialogs_, nullptr, &store);
    EXPECT_EQ(first.RememberedSplit(), std::nullopt) << "nothing until the user moves a splitter";
    first.RememberSplit({250, 700});
    // A second form on the same store stands for a later start of the program.
    ViewerForm later(ProgramFolder(), view_, dialogs_, nullptr, &store);
    EXPECT_EQ(later.RememberedSplit(), (PaneSplit{250, 700}));
    later.RememberSplit({0, 1200});  // a pane closed, or more than the whole: kept inside
    EXPECT_EQ(later.RememberedSplit(), (PaneSplit{1, 999}));
    // Only whole numbers from 1 to 999 count. One unreadable share discards the whole split, even
    // though the other stored value is still good.
    for (const char* bad : {"", "abc", "0", "1000", "12x", "-5"}) {
        store.values["ViewerSectionsShare"] = bad;
        // The store is changed behind the form's back, so the split has to be read from it on each
        // call.
        EXPECT_EQ(later.RememberedSplit(), std::nullopt) << bad;
    }
    ViewerForm without(ProgramFolder(), view_, dialogs_);
    without.RememberSplit({300, 600});
    // Without a store, remembering does nothing and fails silently.
    EXPECT_EQ(without.RememberedSplit(), std::nullopt);
}

TEST_F(ViewerFormTest, FormGoneDuringASearch) {
    std::string bytes = "DN880005" + DefinitionItem(14, 10, 0) + "\r\n";
    for (int i = 0; i < 200000; ++i) bytes += "VN880005Berta     \r\n";
    WriteBytes(dir_.File("gross.ads"), bytes);
    ViewerForm& form = Opened(dir_.File("gross.ads"));
    form.SetSearchText("nirgends");
    form.FindNext();
    // The reference above is invalid from here on. No task is run afterwards, so one that the
    // search has already posted goes unrun with the view.
    form_.reset();  // stops and waits for the search; its outcome is dropped
    // Reaching this line is the result: the test would otherwise crash or hang.
    SUCCEED();
}

}  // namespace
}  // namespace hofblick

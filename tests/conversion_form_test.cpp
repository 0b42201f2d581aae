// Tests of the window's logic without a toolkit: command-line presets and remembered settings,
// the derived output name, every dialog of "Ausgeben", the overwrite question, what follows a
// written report (opening, closing, the status line), the run on its worker thread with progress
// and cancelling, closing during a run, the large-report question, the help link and the title.
// Dialogs, the opener, the settings and the view are fakes; the conversion is the real one unless
// a case needs to hold it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/batch/command_line.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "app/forms/conversion_form.h"
#include "app/forms/remembered_settings.h"
#include "app/forms/window_texts.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/file_names.h"
#include "tests/conversion_test_files.h"
#include "tests/form_fakes.h"
#include "tests/test_support.h"
#include "tests/ui_thread.h"

namespace hofblick {
namespace {

namespace fs = std::filesystem;

// A view that counts what it is told and runs the posted tasks when the test waits.
class FakeView : public FormView {
  public:
    // Borrowed pointer to the form under test. Make() sets it after building the form and before
    // Start(), because StateChanged() and CloseWindow() use it without checking for null. It has
    // to be set again for every new form; the fixture's Fresh() destroys the form but leaves this
    // pointer as it is until the next Make().
    ConversionForm* form = nullptr;
    int changes = 0;
    // Counts every request to close, including those that the form then refuses through
    // MayClose(). A test that expects no attempt at all checks this counter, while one that
    // expects the window to be gone checks `closed`.
    int closeRequests = 0;
    int runsFinished = 0;
    bool closed = false;
    bool statusDuringRun = false;  // a status line was shown while a conversion ran

    // Fresh() calls this after it has destroyed the form, so tasks still queued from an earlier
    // run are taken out here and cannot reach the next form. The list `viewed` is not emptied,
    // which is why the viewer tests clear it themselves just before they call View().
    void Reset() {
        changes = closeRequests = runsFinished = 0;
        closed = statusDuringRun = false;
        RunPending();
    }
    void StateChanged() override {
        ++changes;
        // The flag latches: one notification that finds the form busy with a status line sets it
        // until the next Reset(). A test can therefore check after the run what was shown in the
        // middle of it, without having to catch the moment.
        if (form->Busy() && form->Status()) statusDuringRun = true;
    }
    // May be called from the worker thread. The task is queued, not executed, so nothing that a
    // run posts takes effect until the test calls RunPending() or RunUntil(). That keeps changes
    // to the form on the test's own thread and makes the state between a click and the wait
    // predictable.
    void PostToUiThread(std::function<void()> task) override { tasks_.Post(std::move(task)); }
    void CloseWindow() override {
        // The request is counted before the form is asked, because MayClose() can refuse and can
        // also show a dialog. During a run it returns false, so a close request then leaves
        // `closed` unset.
        ++closeRequests;
        if (form->MayClose()) closed = true;
    }
    void RunFinished() override { ++runsFinished; }
    void OpenViewer(const std::string& adisFile) override { viewed.push_back(adisFile); }

    std::vector<std::string> viewed;  // the files that "Ansehen" opened the viewer with

    // Runs the tasks posted so far.
    void RunPending() { tasks_.RunPending(); }

    // Runs posted tasks until `done` holds; false when it does not within a minute.
    bool RunUntil(const std::function<bool()>& done) { return tasks_.RunUntil(done); }

  private:
    PostedTasks tasks_;
};

// A conversion that the test moves on step by step: two steps of reading, two of writing, each
// reported to the observer; while it waits for the next step it stops with ConversionCancelled
// when asked to. At its end it writes a report of `reportBytes` bytes (sparse when large).
class SteppedConversion {
  public:
    // Has to stay even: the first half of the steps reports reading and the second half writing,
    // each out of kSteps / 2. With 4 the reports are reading 1 of 2, reading 2 of 2, writing 1 of
    // 2 and writing 2 of 2.
    static constexpr int kSteps = 4;

    // The state is shared because the form keeps the function from Function() and may outlive this
    // object: the tests create the conversion as a local variable, while the form belongs to the
    // fixture and is destroyed later.
    SteppedConversion() : state_(std::make_shared<State>()) {}

    // Adds to a running total that is not reset. Steps may be released before the run begins, in
    // which case the conversion passes through without waiting; after all kSteps have been
    // released, a further run with the same object would not pause either.
    void Release(int steps = 1) {
        const std::lock_guard lock(state_->mutex);
        state_->released += steps;
        state_->moved.notify_all();
    }
    // Takes no lock, so it has to be called before the run starts; the worker reads the value when
    // it writes the report.
    void SetReportBytes(std::uint64_t bytes) { state_->reportBytes = bytes; }
    int Runs() const {
        const std::lock_guard lock(state_->mutex);
        return state_->runs;
    }
    bool Cancelled() const {
        const std::lock_guard lock(state_->mutex);
        return state_->cancelled;
    }
    // Waits until the conversion has reported the step (1 to kSteps); false when it does not
    // within a minute.
    bool WaitReported(int step) const {
        // Waits on the same condition variable that Release() uses, which is why both sides call
        // notify_all() and each waiter checks its own condition. When the minute is over,
        // wait_for() returns the value of the condition, so a step that arrives at the last moment
        // still counts as reported.
        std::unique_lock lock(state_->mutex);
        return state_->moved.wait_for(lock, std::chrono::minutes(1),
                                      [&] { return state_->reported >= step; });
    }

    // The returned function holds its own reference to the state. It keeps the mutex for the whole
    // run except while it waits for a release, so Runs(), Cancelled() and WaitReported() block
    // while a step is being carried out. After the last step they return only when the report file
    // is in place.
    ConversionFunction Function() const {
        return [state = state_](const std::string&, const std::string&, ReportKind,
                                const std::string& outputFile, ConversionProgress* progress,
                                std::optional<TextEncoding>, const std::string&) {
            std::unique_lock lock(state->mutex);
            ++state->runs;
            for (int step = 1; step <= kSteps; ++step) {
                // The wait is cut into slices of 5 ms because a request to stop does not signal
                // this condition variable; it has to be polled. Cancelling is noticed here and
                // nowhere else: steps that are already released run on to the end even when a stop
                // has been requested.
                while (state->released < step) {
                    if (progress->StopRequested()) {
                        state->cancelled = true;
                        // Thrown before the output file is created, so a cancelled run leaves no
                        // report. The lock is released as the exception leaves the function, which
                        // lets Cancelled() read the flag.
                        throw ConversionCancelled();
                    }
                    state->moved.wait_for(lock, std::chrono::milliseconds(5));
                }
                // Both phases count from 1. Step 3 becomes writing 3 - 2 = 1 of 2, which the form
                // shows as 500 per mille, and step 4 becomes writing 2 of 2.
                const bool reading = step <= kSteps / 2;
                progress->Advance(reading ? ConversionProgress::Phase::Reading
                                          : ConversionProgress::Phase::Writing,
                                  static_cast<std::uint64_t>(reading ? step : step - kSteps / 2),
                                  kSteps / 2);
                // Set after Advance(), so a test whose WaitReported() has returned finds this
                // step's numbers in form.Progress(). The other order would let the test read the
                // numbers of the step before.
                state->reported = step;
                state->moved.notify_all();
            }
            // resize_file() needs an existing file, hence the empty one first. Growing it adds
            // zero bytes without writing them, so reports of several hundred megabytes cost hardly
            // any time or room on file systems with sparse files.
            WriteBytes(outputFile, "");
            fs::resize_file(PathOf(outputFile), state->reportBytes);
        };
    }

  private:
    // Shared between the test thread and the worker. The counters and the flag are read and
    // written under `mutex`; `moved` signals changes of `released` as well as of `reported`.
    struct State {
        mutable std::mutex mutex;
        std::condition_variable moved;
        // Total of steps allowed so far; step n may start once this is at least n.
        int released = 0;
        // Number of the last step that was passed to the observer, 0 before the first one.
        int reported = 0;
        int runs = 0;
        bool cancelled = false;
        // Small enough for the form to open the report without asking about its size; the tests
        // that need the question set a larger value.
        std::uint64_t reportBytes = 100;
    };
    std::shared_ptr<State> state_;
};

// Holds one form together with its fakes and a temporary folder. A typical test builds a form with
// Make() or Ready(), scripts the dialog answers, calls Output(), which waits for the end of the
// run, and then looks at the form, the dialogs, the opener and the view. Tests that need several
// independent rounds call Fresh() between them.
class ConversionFormTest : public ::testing::Test {
  protected:
    void SetUp() override { Fresh(); }

    // A fresh folder with the program folder's dictionary and the ADIS file herde.ads, and
    // fakes that have seen nothing.
    void Fresh() {
        // Has to come first. Destroying the form stops a run that is still going and waits for it,
        // so no worker uses the view, the dialogs or the folder while they are replaced below.
        form_.reset();
        view_.Reset();
        dialogs_ = {};
        opener_ = {};
        // The new folder is created before the old one is given up, so its path differs from the
        // previous one. Paths computed before Fresh() are out of date afterwards, and the loops in
        // the tests build theirs again in every round.
        dir_ = std::make_unique<TempDir>();
        fs::create_directory(dir_->path() / "program");
        WriteBytes(ProgramFile("Elemente.dat"), kFormDictionary);
        WriteBytes(Path("herde.ads"), kFormAdisFile);
    }

    std::string Path(const std::string& name) const { return dir_->File(name); }
    std::string Folder() const { return AbsolutePath(Utf8Of(dir_->path())); }
    // Ends with a slash, because the form is given the program folder in this shape and
    // ProgramFile() appends the bare file name.
    std::string ProgramFolder() const { return dir_->File("program") + "/"; }
    std::string ProgramFile(const std::string& name) const { return ProgramFolder() + name; }

    // A form started with `arguments`.
    ConversionForm& Make(const std::vector<std::string>& arguments = {},
                         ConversionFunction conversion = nullptr,
                         SettingsStore* settings = nullptr) {
        // Replaces the fixture's form, so a reference returned by an earlier call is no longer
        // valid. Tests that build several forms in a row finish with one before they make the
        // next. Without a conversion the form uses the real one; without a store nothing is
        // remembered.
        form_ = std::make_unique<ConversionForm>(ProgramFolder(), view_, dialogs_, opener_,
                                                 std::move(conversion), settings);
        // Start() applies the presets and may already notify the view, so the view has to know its
        // form before that call.
        view_.form = form_.get();
        form_->Start(arguments);
        return *form_;
    }

    // A form with the ADIS file chosen and both boxes cleared.
    ConversionForm& Ready(ConversionFunction conversion = nullptr) {
        // With both boxes cleared a successful run neither opens the report nor closes the window.
        // It ends with the status line, and the opener and the close counter stay at rest unless a
        // test ticks a box again.
        ConversionForm& form = Make({}, std::move(conversion));
        form.SetAdisFile(Path("herde.ads"));
        form.SetOpenReportAfterwards(false);
        form.SetCloseWindowAfterwards(false);
        return form;
    }

    // Presses "Ausgeben" and, when that started a run, waits until it has ended.
    bool Output(ConversionForm& form) {
        // When a check or a declined question keeps the run from starting, the form is not busy
        // and the wait ends immediately. False therefore means one thing only: a run did not end
        // within the time limit.
        form.Output();
        return view_.RunUntil([&] { return !form.Busy(); });
    }

    // The texts in the order in which the dialogs appeared, as copies. Comparing the whole list
    // checks the number of dialogs along with their wording.
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (const ShownDialog& d : dialogs_.shown) messages.push_back(d.message);
        return messages;
    }

    FakeView view_;
    std::unique_ptr<TempDir> dir_;
    ScriptedDialogs dialogs_;
    RecordingOpener opener_;
    std::unique_ptr<ConversionForm> form_;
};

// ---- Presets from the command line.

struct PresetCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* adisFile;
    const char* outputFile;
    ReportKind kind;
    bool onlyPath = false;  // kind, viewer and "Schließen" disabled, viewer cleared
    // The last two fields are the folders in which the file dialogs are expected to start. They
    // default to empty, so only the row with /INITPATH and /OUTPATH has to name them.
    const char* adisFolder = "";
    const char* outputFolder = "";
};

// The arguments of a command line. A call rather than a braced list, so that a case of the table
// below stays a row of its own.
template <typename... Texts>
std::vector<std::string> Arguments(Texts... texts) {
    return {texts...};
}

TEST_F(ConversionFormTest, CommandLinePresets) {
    using K = ReportKind;
    // A lone argument is taken as the ADIS file whatever it looks like: "/OUTPUT=TEXT" alone
    // yields the output name "/OUTPUT=TEXT.html". Switches are recognised from two arguments on,
    // which is why some rows add a meaningless "/X". The order matters too: /OUTFILE keeps its
    // .txt when no kind follows it, while a later /OUTPUT=EXCEL turns bericht.txt into
    // bericht.xls.
    const PresetCase cases[] = {
        {"none", Arguments(), "", "", K::CompactHtml},
        {"one argument is the ADIS file", Arguments("/daten/Herde 1.ads"), "/daten/Herde 1.ads",
         "/daten/Herde 1.html", K::CompactHtml},
        {"one argument, even a switch", Arguments("/OUTPUT=TEXT"), "/OUTPUT=TEXT",
         "/OUTPUT=TEXT.html", K::CompactHtml},
        {"one argument /ONLYPATH", Arguments("/ONLYPATH"), "/ONLYPATH", "/ONLYPATH.html",
         K::CompactHtml},
        {"/INFILE before /OUTFILE", Arguments("/INFILE=/d/a.ads", "/OUTFILE=/e/bericht.txt"),
         "/d/a.ads", "/e/bericht.txt", K::CompactHtml},
        {"/OUTFILE before /INFILE", Arguments("/OUTFILE=/e/bericht.txt", "/INFILE=/d/a.ads"),
         "/d/a.ads", "/e/bericht.txt", K::CompactHtml},
        {"kind before /INFILE derives its extension",
         Arguments("/OUTPUT=EXCEL", "/INFILE=/d/a.ads"), "/d/a.ads", "/d/a.xls", K::Xls},
        {"kind after /INFILE changes the derived name's extension",
         Arguments("/INFILE=/d/a.ads", "/OUTPUT=EXCEL"), "/d/a.ads", "/d/a.xls", K::Xls},
        {"kind after /OUTFILE gives the user's name its extension",
         Arguments("/OUTFILE=/e/bericht.txt", "/OUTPUT=EXCEL"), "", "/e/bericht.xls", K::Xls},
        {"switches in lower case, values as typed", Arguments("/output=text", "/infile=/D/Kuh.ADS"),
         "/D/Kuh.ADS", "/D/Kuh.txt", K::Text},
        {"/OUTPUT=HTML", Arguments("/OUTPUT=HTML", "/X"), "", "", K::DetailedHtml},
        {"/OUTPUT=HTML-KOMPAKT after TEXT", Arguments("/OUTPUT=TEXT", "/OUTPUT=HTML-KOMPAKT"), "",
         "", K::CompactHtml},
        {"unknown kind and trailing blank ignored",
         Arguments("/OUTPUT=EXCEL", "/OUTPUT=PDF", "/OUTPUT=TEXT "), "", "", K::Xls},
        {"the newer kinds", Arguments("/OUTPUT=CSV", "/INFILE=/d/a.ads"), "/d/a.ads", "/d/a.csv",
         K::Csv},
        {"check report", Arguments("/OUTPUT=PRUEFBERICHT", "/INFILE=/d/a.ads"), "/d/a.ads",
         "/d/a_pruefbericht.html", K::CheckReport},
        {"/ONLYPATH", Arguments("/ONLYPATH", "/OUTPUT=TEXT"), "", "", K::Text, true},
        {"/ONLYPATH must be whole", Arguments("/ONLYPATHS", "/onlypath "), "", "", K::CompactHtml},
        {"/INITPATH and /OUTPATH", Arguments("/INITPATH=/home/Daten", "/outpath=/tmp/Aus"), "", "",
         K::CompactHtml, false, "/home/Daten", "/tmp/Aus"},
        {"last /INFILE wins", Arguments("/INFILE=/a/eins.ads", "/INFILE=/a/zwei.vit"),
         "/a/zwei.vit", "/a/zwei.html", K::CompactHtml},
        {"empty /INFILE still derives", Arguments("/INFILE=", "/OUTPUT=TEXT"), "", ".txt", K::Text},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The files named in the table do not exist. Presets fill the fields without looking at
        // the disk, so no dialog may appear here; whether the files are there is checked when the
        // user presses a button.
        const ConversionForm& form = Make(c.arguments);
        EXPECT_EQ(form.AdisFile(), c.adisFile);
        EXPECT_EQ(form.OutputFile(), c.outputFile);
        EXPECT_EQ(form.Kind(), c.kind);
        EXPECT_EQ(form.KindEnabled(), !c.onlyPath);
        EXPECT_EQ(form.OpenReportEnabled(), !c.onlyPath);
        // /ONLYPATH clears this box as well as disabling it, so the report is not opened after the
        // run. The close box keeps its tick, and the window closes once the report is written.
        EXPECT_EQ(form.OpenReportAfterwards(), !c.onlyPath);
        EXPECT_EQ(form.CloseButtonEnabled(), !c.onlyPath);
        EXPECT_TRUE(form.CloseWindowAfterwards()) << "the close box stays ticked";
        EXPECT_EQ(form.AdisDialogFolder(), c.adisFolder);
        EXPECT_EQ(form.OutputDialogFolder(), c.outputFolder);
        EXPECT_TRUE(form.InputsEnabled());
        EXPECT_FALSE(form.Status());
        EXPECT_TRUE(dialogs_.shown.empty()) << "presets show no dialog";
    }
}

TEST_F(ConversionFormTest, OnlyPathFixesKindViewerAndCloseButton) {
    ConversionForm& form = Make({"/ONLYPATH", "/OUTPUT=TEXT"});
    // The setters have to ignore the call themselves. A disabled control alone would not be
    // enough, since the form's logic can be called without the toolkit, as it is here.
    form.SetKind(ReportKind::Xls);
    form.SetOpenReportAfterwards(true);
    EXPECT_EQ(form.Kind(), ReportKind::Text);
    EXPECT_FALSE(form.OpenReportAfterwards());
    form.CloseButtonClicked();
    EXPECT_EQ(view_.closeRequests, 0) << "Schließen is disabled";
    form.SetCloseWindowAfterwards(false);
    EXPECT_FALSE(form.CloseWindowAfterwards()) << "the close box stays the user's";
}

// ---- The derived output name.

// A step of filling in the form: the field written (A the ADIS file, O the output name as the
// user types it, K the report kind by its index in the table) and the output name afterwards.
struct NameStep {
    char field;
    const char* text;
    const char* output;
};

// The steps build on each other: a name typed in one step decides how the next ones behave. The
// check after each step ends the sequence at the first mismatch, because later expectations would
// mean nothing then. ASSERT_EQ leaves this helper only, not the calling test.
void FollowNameSteps(ConversionForm& form, std::initializer_list<NameStep> steps) {
    for (const NameStep& step : steps) {
        if (step.field == 'A') {
            form.SetAdisFile(step.text);
        } else if (step.field == 'O') {
            form.SetOutputFile(step.text);
        } else {
            // The step's text is a digit, such as "2" for the kind whose extension is .xls. The
            // result of ReportKindAt() is used without a check, so a step must name an index that
            // the table has.
            form.SetKind(*ReportKindAt(static_cast<std::size_t>(std::stoi(step.text))));
        }
        ASSERT_EQ(form.OutputFile(), step.output) << "after " << step.field << " " << step.text;
    }
}

// A typed name stays while the ADIS file changes, as meins.txt does when drei.ads is chosen.
// Emptying the output field gives the name back to the form, and the next ADIS file is used again:
// vier.ads yields vier.html. A dot in a folder name is no extension, so "/d.x/datei" becomes
// "/d.x/datei.html".
TEST_F(ConversionFormTest, OutputNameFollowsAdisFileUntilUserNamesIt) {
    FollowNameSteps(Make(), {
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
}

// A derived name is built again from the ADIS file, so the ending "_pruefbericht" disappears when
// the kind changes from 4 to 5: herde_pruefbericht.html becomes herde.xlsx. A typed name only has
// its extension exchanged, from "Mein Bericht.dat" to "Mein Bericht.xls". An emptied output field
// stays empty when the kind changes, until an ADIS file is set.
TEST_F(ConversionFormTest, ReportKindChangesTheExtensionAtOnce) {
    FollowNameSteps(Make(), {
                                {'K', "2", ""},
                                {'A', "/d/herde.ads", "/d/herde.xls"},
                                {'K', "3", "/d/herde.txt"},
                                {'K', "0", "/d/herde.html"},
                                {'K', "4", "/d/herde_pruefbericht.html"},
                                {'K', "5", "/d/herde.xlsx"},
                                {'A', "/d/zwei.vit", "/d/zwei.xlsx"},
                                {'O', "/e/Mein Bericht.dat", "/e/Mein Bericht.dat"},
                                {'K', "2", "/e/Mein Bericht.xls"},
                                {'A', "/d/drei.ads", "/e/Mein Bericht.xls"},
                                {'K', "1", "/e/Mein Bericht.html"},
                                {'O', "", ""},
                                {'K', "3", ""},
                                {'A', "/d/vier.ads", "/d/vier.txt"},
                            });
}

// A CSV file that the window opens lands in a spreadsheet, which reads it as one column: the
// window says that the CSV is for programs and names the workbook, and only then.
TEST_F(ConversionFormTest, CsvOpenedAfterwardsGetsTheNoteOfTheWorkbook) {
    const struct {
        std::vector<std::string> arguments;
        ReportKind kind;
        bool openReport;
        bool noted;
    } cases[] = {
        {{}, ReportKind::Csv, true, true},
        {{}, ReportKind::Csv, false, false},
        {{}, ReportKind::Xlsx, true, false},
        {{}, ReportKind::Text, true, false},
        {{"/ONLYPATH", "/OUTPUT=CSV"}, ReportKind::Csv, true, false},
    };
    for (const auto& c : cases) {
        ConversionForm& form = Make(c.arguments);
        form.SetAdisFile(Path("herde.ads"));
        form.SetKind(c.kind);
        // Under /ONLYPATH this call has no effect, because the viewer box is fixed in its cleared
        // state. The last row therefore expects no note although it asks for the report to be
        // opened.
        form.SetOpenReportAfterwards(c.openReport);
        EXPECT_EQ(form.KindNote(), c.noted ? kCsvForProgramsNote : std::string_view())
            << ReportKindRow(c.kind).windowLabel << " " << c.openReport;
    }
    // The note sends the user to another entry of the list of kinds, so it has to contain that
    // entry's label word for word. Renaming the label without changing the note fails here.
    EXPECT_NE(kCsvForProgramsNote.find(ReportKindRow(ReportKind::Xlsx).windowLabel),
              std::string_view::npos);
}

TEST_F(ConversionFormTest, EmptyAdisFieldGivesBareExtension) {
    const struct {
        ReportKind kind;
        const char* extension;
    } cases[] = {{ReportKind::DetailedHtml, ".html"},
                 {ReportKind::CompactHtml, ".html"},
                 {ReportKind::Xls, ".xls"},
                 {ReportKind::Text, ".txt"},
                 {ReportKind::Csv, ".csv"}};
    for (const auto& c : cases) {
        // A new form for each kind, so that the steps start from herde.html each time. For Xls the
        // name goes from "/d/herde.html" to "/d/herde.xls", and once the ADIS field is emptied
        // only ".xls" is left.
        ConversionForm& form = Make({"/d/herde.ads"});
        ASSERT_EQ(form.OutputFile(), "/d/herde.html");
        form.SetKind(c.kind);
        EXPECT_EQ(form.OutputFile(), std::string("/d/herde") + c.extension);
        form.SetAdisFile("");
        EXPECT_EQ(form.OutputFile(), c.extension);
    }
}

TEST_F(ConversionFormTest, OutputAdjustsTheExtensionFirst) {
    const struct {
        const char* output;
        ReportKind kind;
        const char* expected;
    } cases[] = {
        {"herde.html", ReportKind::Xls, "herde.xls"},
        {"herde.html", ReportKind::Text, "herde.txt"},
        {"herde.txt", ReportKind::DetailedHtml, "herde.html"},
        {"bericht", ReportKind::Xls, "bericht.xls"},
        {"bericht.doc", ReportKind::CompactHtml, "bericht.html"},
        {"a.b/bericht", ReportKind::Text, "a.b/bericht.txt"},
    };
    // Without a dictionary "Ausgeben" ends at its second check, after the extension was adjusted.
    fs::remove(PathOf(ProgramFile("Elemente.dat")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        // Only the dialogs are cleared between the rounds. Fresh() would write the dictionary
        // again, and the run would no longer end at the check that this test relies on.
        dialogs_ = {};
        ConversionForm& form = Ready();
        form.SetKind(c.kind);
        // Typed after the kind is chosen, because SetKind() changes the extension of an existing
        // name at once. In this order "herde.html" stands beside the kind Xls until Output() turns
        // it into "herde.xls".
        form.SetOutputFile(Path(c.output));
        ASSERT_EQ(form.OutputFile(), Path(c.output)) << "a typed name stays as typed";
        ASSERT_TRUE(Output(form));
        EXPECT_EQ(form.OutputFile(), Path(c.expected));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kMsgDictionaryMissing)});
    }
}

// ---- The checks and failures of "Ausgeben".

enum class Failing {
    AdisMissing,
    AdisEmptyName,
    AdisIsFolder,
    AdisAndDictionaryMissing,
    DictionaryMissing,
    DictionaryInOtherCase,
    OutputEmpty,
    OutputIsFolder,
    OutputIsAdisFile,
    AdisWithoutSection,
    ConversionFails,
    OutputFolderMissing,
};

TEST_F(ConversionFormTest, FailingStepShowsOneDialogAndWritesNothing) {
    const std::string missing = std::string(kMsgAdisFileMissing);
    const struct {
        const char* name;
        Failing setup;
        // The placeholder is needed because the table is built before Fresh() creates the folder
        // of the round, so the path is not yet known here.
        std::string message;  // "%s" stands for the test's folder
        MessageKind kind;
    } cases[] = {
        {"ADIS file missing: named on a line of its own", Failing::AdisMissing,
         missing + "\r%sfehlt.ads", MessageKind::Error},
        {"ADIS file not given", Failing::AdisEmptyName, missing, MessageKind::Error},
        {"ADIS name is a folder", Failing::AdisIsFolder, missing + "\r%sordner.ads",
         MessageKind::Error},
        {"ADIS file checked before dictionary", Failing::AdisAndDictionaryMissing,
         missing + "\r%sfehlt.ads", MessageKind::Error},
        {"dictionary missing", Failing::DictionaryMissing, std::string(kMsgDictionaryMissing),
         MessageKind::Error},
        {"dictionary found in any letter case", Failing::DictionaryInOtherCase,
         std::string(kMsgOutputNameMissing), MessageKind::Information},
        {"output name empty: a hint", Failing::OutputEmpty, std::string(kMsgOutputNameMissing),
         MessageKind::Information},
        {"output is a folder", Failing::OutputIsFolder, std::string(kMsgOutputIsFolder),
         MessageKind::Error},
        {"output is the ADIS file: no overwrite question", Failing::OutputIsAdisFile,
         std::string(kMsgOutputIsAdisFile), MessageKind::Error},
        {"ADIS file without section", Failing::AdisWithoutSection, std::string(kMsgNothingReadable),
         MessageKind::Error},
        {"the conversion's message as it is", Failing::ConversionFails,
         std::string(kMsgAdisNotReadable), MessageKind::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ConversionFunction conversion;
        if (c.setup == Failing::ConversionFails) {
            // Takes the place of the conversion and fails with a known error code, so the test can
            // check that the form passes the error's text on unchanged instead of wrapping it in a
            // text of its own.
            conversion = [](const std::string&, const std::string&, ReportKind, const std::string&,
                            ConversionProgress*, std::optional<TextEncoding>, const std::string&) {
                throw ConversionError(ErrorCode::AdisNotReadable);
            };
        }
        ConversionForm& form = Ready(conversion);
        // Also the name the form derives from herde.ads for its default kind. The check below that
        // this file does not exist therefore covers the cases that leave the output name alone
        // too.
        const std::string output = Path("herde.html");
        // Several cases carry two faults to fix the order of the checks: ADIS file, then
        // dictionary, then output name. A missing dictionary with an empty output name reports the
        // dictionary. With the dictionary renamed to ELEMENTE.DAT the same empty name is what gets
        // reported, which proves that the dictionary was found.
        switch (c.setup) {
            case Failing::AdisMissing:
                form.SetAdisFile(Path("fehlt.ads"));
                form.SetOutputFile(output);
                break;
            case Failing::AdisEmptyName:
                form.SetAdisFile("");
                form.SetOutputFile(output);
                break;
            case Failing::AdisIsFolder:
                fs::create_directory(PathOf(Path("ordner.ads")));
                form.SetAdisFile(Path("ordner.ads"));
                form.SetOutputFile(output);
                break;
            case Failing::AdisAndDictionaryMissing:
                fs::remove(PathOf(ProgramFile("Elemente.dat")));
                form.SetAdisFile(Path("fehlt.ads"));
                form.SetOutputFile("");
                break;
            case Failing::DictionaryMissing:
                fs::remove(PathOf(ProgramFile("Elemente.dat")));
                form.SetOutputFile("");
                break;
            case Failing::DictionaryInOtherCase:
                fs::rename(PathOf(ProgramFile("Elemente.dat")),
                           PathOf(ProgramFile("ELEMENTE.DAT")));
                form.SetOutputFile("");
                break;
            case Failing::OutputEmpty:
                form.SetOutputFile("");
                break;
            case Failing::OutputIsFolder:
                // The name has no extension and would normally get ".html" added, as "bericht"
                // does in OutputAdjustsTheExtensionFirst. Because a folder of exactly this name
                // exists, the form reports the folder instead.
                fs::create_directory(PathOf(Path("ordner")));
                form.SetOutputFile(Path("ordner"));
                break;
            case Failing::OutputIsAdisFile:
                // The ADIS file itself ends in .txt, so the output name derived for the kind Text
                // is the very same file. This has to be refused outright: after an overwrite
                // question answered with "Ja" the run would destroy its own input.
                WriteBytes(Path("herde.txt"), kFormAdisFile);
                form.SetAdisFile(Path("herde.txt"));
                form.SetKind(ReportKind::Text);
                break;
            case Failing::AdisWithoutSection:
                WriteBytes(Path("herde.ads"), "\x1f\x8b\x08\x00 gepackt\r\nkeine Zeile\r\n");
                break;
            case Failing::ConversionFails:
            case Failing::OutputFolderMissing:
                break;
        }
        dialogs_.answers = {DialogAnswer::Yes};  // an overwrite question would be answered
        ASSERT_TRUE(Output(form));

        std::string expected = c.message;
        if (const std::size_t at = expected.find("%s"); at != std::string::npos) {
            // Puts the folder of this round, with its separator, in place of the two characters
            // "%s", so that "%sfehlt.ads" becomes the full path of fehlt.ads. Messages without the
            // placeholder are compared as they are.
            expected.replace(at, 2, Path(""));
        }
        ASSERT_EQ(dialogs_.shown.size(), 1u) << "exactly one dialog";
        const ShownDialog& shown = dialogs_.shown[0];
        EXPECT_EQ(shown.message, expected);
        EXPECT_EQ(shown.kind, c.kind);
        EXPECT_EQ(shown.buttons, DialogButtons{DialogButton::OK});
        EXPECT_EQ(shown.defaultIndex, 0);
        // The form checks before it starts writing, so a refused run must not leave even an empty
        // file behind.
        EXPECT_FALSE(FileExists(output)) << "nothing written";
        EXPECT_TRUE(opener_.opened.empty()) << "nothing opened";
        EXPECT_EQ(view_.closeRequests, 0) << "the window stays open";
        EXPECT_TRUE(form.InputsEnabled());
        if (c.setup == Failing::OutputIsAdisFile) {
            EXPECT_EQ(ReadBytes(Path("herde.txt")), kFormAdisFile) << "the ADIS file is untouched";
        }
        if (c.setup == Failing::OutputIsFolder) {
            EXPECT_TRUE(fs::is_empty(PathOf(Path("ordner")))) << "nothing in the folder";
        }
    }
}

TEST_F(ConversionFormTest, OutputOverTheDictionaryByAnotherNameIsRefused) {
    // The form gives the name its kind's extension first: the dictionary is reached through a
    // name of that extension, a symbolic link or a second name of the file.
    const struct {
        const char* name;
        bool symbolic;
        ReportKind kind;
    } cases[] = {{"verweis.txt", true, ReportKind::Text},
                 {"zweitname.html", false, ReportKind::DetailedHtml}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        // The error code keeps the link functions from throwing where links are not supported;
        // such a round is skipped instead of failing the test.
        std::error_code ec;
        if (c.symbolic) {
            fs::create_symlink(PathOf(ProgramFile("Elemente.dat")), PathOf(Path(c.name)), ec);
        } else {
            fs::create_hard_link(PathOf(ProgramFile("Elemente.dat")), PathOf(Path(c.name)), ec);
        }
        if (ec) continue;  // this file system has no such links
        ConversionForm& form = Ready();
        form.SetKind(c.kind);
        form.SetOutputFile(Path(c.name));
        // The scripted "Ja" makes the test strict: if the form asked whether to overwrite the link
        // instead of refusing, the run would go on, and both the list of messages and the bytes of
        // the dictionary would show it.
        dialogs_.answers = {DialogAnswer::Yes};
        ASSERT_TRUE(Output(form));
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kMsgOutputIsDictionary)});
        EXPECT_EQ(ReadBytes(ProgramFile("Elemente.dat")), kFormDictionary);
    }
}

TEST_F(ConversionFormTest, UnforeseenErrorShowsOneErrorBox) {
    ConversionForm& form = Ready();
    // The folder "fehlt" does not exist, and none of the checks before the run looks for it. The
    // failure comes up while the report is being written, on the worker, which is why runsFinished
    // is 1 below, in contrast to a refusal before the run.
    const std::string output = Path("fehlt/bericht.html");
    form.SetOutputFile(output);
    ASSERT_TRUE(Output(form));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Error);
    EXPECT_NE(dialogs_.shown[0].message.find("bericht.html"), std::string::npos)
        << dialogs_.shown[0].message;
    EXPECT_FALSE(FileExists(output));
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_EQ(view_.closeRequests, 0);
    EXPECT_EQ(view_.runsFinished, 1);
}

TEST_F(ConversionFormTest, OverwriteQuestion) {
    const struct {
        DialogAnswer answer;
        bool replaced;
    } cases[] = {{DialogAnswer::No, false}, {DialogAnswer::None, false}, {DialogAnswer::Yes, true}};
    // A question closed without an answer counts as "Nein", so the existing file is kept. The old
    // content is plain text that no report contains, which lets the test tell a kept file from a
    // replaced one.
    for (const auto& c : cases) {
        Fresh();
        const std::string before = "alter Inhalt";
        WriteBytes(Path("herde.txt"), before);
        ConversionForm& form = Ready();
        form.SetKind(ReportKind::Text);
        dialogs_.answers = {c.answer};
        ASSERT_TRUE(Output(form));
        ASSERT_EQ(dialogs_.shown.size(), 1u) << "the question and nothing more";
        const ShownDialog& question = dialogs_.shown[0];
        EXPECT_EQ(question.message, "Die Datei " + Path("herde.txt") +
                                        " ist bereits vorhanden.\r\rSoll diese Datei "
                                        "überschrieben werden?");
        EXPECT_EQ(question.kind, MessageKind::Confirmation);
        EXPECT_EQ(question.buttons, (DialogButtons{DialogButton::Yes, DialogButton::No}));
        EXPECT_EQ(question.defaultIndex, 0);
        const std::string after = ReadBytes(Path("herde.txt"));
        if (c.replaced) {
            EXPECT_NE(after, before);
            // This number occurs in the ADIS file, so finding it shows that the new content is a
            // real report of that file and not just a file that was emptied.
            EXPECT_NE(after.find("12345678"), std::string::npos);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_FALSE(form.Status()) << "declining shows nothing more";
        }
        EXPECT_EQ(view_.closeRequests, 0);
    }
}

// ---- A written report, and what follows it.

TEST_F(ConversionFormTest, ReportKindsWriteTheirReport) {
    const struct {
        ReportKind kind;
        const char* file;
        // Expected first bytes of the report. An empty string, as for Text, makes the comparison
        // trivially true, so for that kind only the search for the animal's number below counts.
        std::string start;
    } cases[] = {
        {ReportKind::DetailedHtml, "herde.html", "<"},
        {ReportKind::CompactHtml, "herde.html", "<"},
        {ReportKind::Xls, "herde.xls", std::string("\x09\x08", 2)},  // BOF record
        {ReportKind::Text, "herde.txt", ""},
    };
    for (const auto& c : cases) {
        Fresh();
        ConversionForm& form = Ready();
        form.SetKind(c.kind);
        ASSERT_TRUE(Output(form));
        EXPECT_TRUE(dialogs_.shown.empty());
        EXPECT_EQ(form.OutputFile(), Path(c.file));
        const std::string report = ReadBytes(Path(c.file));
        EXPECT_EQ(report.substr(0, c.start.size()), c.start);
        // The search runs over the raw bytes of all formats. For the .xls file this requires the
        // number to be stored as text with one byte per character.
        EXPECT_NE(report.find("87654321"), std::string::npos);
        // The same click again asks before replacing the report.
        dialogs_.answers = {DialogAnswer::No};
        ASSERT_TRUE(Output(form));
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Confirmation);
    }
}

TEST_F(ConversionFormTest, CheckBoxesAfterOutput) {
    const struct {
        bool open;
        bool close;
    } cases[] = {{true, true}, {false, false}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + std::to_string(c.close));
        Fresh();
        ConversionForm& form = Ready();
        form.SetOpenReportAfterwards(c.open);
        form.SetCloseWindowAfterwards(c.close);
        ASSERT_TRUE(Output(form));
        EXPECT_TRUE(dialogs_.shown.empty()) << "a successful conversion shows no dialog";
        EXPECT_TRUE(FileExists(Path("herde.html")));
        // The opener receives the path exactly as it stands in the output field. Opening and
        // closing are independent here: with 1 and 0 the report opens and the window stays, with 0
        // and 1 the window closes without opening anything.
        EXPECT_EQ(opener_.opened, c.open ? std::vector<std::string>{Path("herde.html")}
                                         : std::vector<std::string>{});
        EXPECT_EQ(view_.closeRequests, c.close ? 1 : 0);
        // Not opened and still open: the status line says where the report is.
        EXPECT_EQ(form.Status().has_value(), !c.open && !c.close);
    }
}

TEST_F(ConversionFormTest, OnlyPathClosesAfterOutputWithoutOpening) {
    // The output name is not given, it follows from /INFILE and the kind: herde.txt. No box is
    // touched, so the outcome rests on what /ONLYPATH sets by itself: no viewer, and the window
    // closes.
    ConversionForm& form = Make({"/ONLYPATH", "/OUTPUT=TEXT", "/INFILE=" + Path("herde.ads")});
    ASSERT_TRUE(Output(form));
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_TRUE(FileExists(Path("herde.txt")));
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_TRUE(view_.closed);
}

TEST_F(ConversionFormTest, FailedOpenerSaysWhereTheReportIsAndKeepsTheWindowOpen) {
    // The fake still records what it was asked to open and then reports failure. The report is
    // therefore expected in `opened` below although nothing was shown to the user.
    opener_.nothingOpens = true;
    ConversionForm& form = Ready();
    form.SetOpenReportAfterwards(true);
    form.SetCloseWindowAfterwards(true);
    ASSERT_TRUE(Output(form));
    const std::string report = AbsolutePath(Path("herde.html"));
    EXPECT_EQ(opener_.opened, std::vector<std::string>{Path("herde.html")});
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(
        dialogs_.shown[0].message,
        "Der Bericht wurde gespeichert, konnte aber nicht geöffnet werden.\rEr liegt hier:\r" +
            report);
    // A failed opening overrides the ticked close box. If the window closed now, the place of the
    // report would vanish together with the status line.
    EXPECT_EQ(view_.closeRequests, 0) << "the window stays open";
    ASSERT_TRUE(form.Status());
    EXPECT_EQ(form.Status()->path, report);
    EXPECT_EQ(view_.runsFinished, 1);
}

TEST_F(ConversionFormTest, LargeReportIsOpenedAfterAQuestionWhoseDefaultIsNo) {
    // The limit itself is still opened without a question; only more than kAskBeforeOpeningBytes
    // is asked about. The size is given in millions of bytes, rounded to the nearest: 921,800,000
    // and 922,400,000 bytes both become 922 MB, so the two values check rounding up and rounding
    // down.
    const struct {
        std::uint64_t bytes;
        bool asked;
        DialogAnswer answer;
    } cases[] = {
        {150'000'000, false, DialogAnswer::None},
        {kAskBeforeOpeningBytes, false, DialogAnswer::None},
        {921'800'000, true, DialogAnswer::Yes},
        {922'400'000, true, DialogAnswer::No},
        {922'400'000, true, DialogAnswer::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Fresh();
        SteppedConversion conversion;
        conversion.SetReportBytes(c.bytes);
        // All steps are released in advance, so the conversion runs straight through. The fake is
        // used only for the size of the report it leaves behind.
        conversion.Release(SteppedConversion::kSteps);
        ConversionForm& form = Ready(conversion.Function());
        // With the default ticks: the window would close after opening the report.
        form.SetOpenReportAfterwards(true);
        form.SetCloseWindowAfterwards(true);
        dialogs_.answers = {c.answer};
        ASSERT_TRUE(Output(form));
        // A question closed without an answer has the same effect as "Nein". In the rounds without
        // a question the scripted answer is never fetched.
        const bool opened = !c.asked || c.answer == DialogAnswer::Yes;
        if (c.asked) {
            ASSERT_EQ(dialogs_.shown.size(), 1u);
            EXPECT_EQ(dialogs_.shown[0].message, "Der Bericht ist 922 MB groß. Trotzdem öffnen?");
            EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Confirmation);
            EXPECT_EQ(dialogs_.shown[0].defaultIndex, 1) << "Enter answers Nein";
            EXPECT_EQ(EnterButton(dialogs_.shown[0].buttons, dialogs_.shown[0].defaultIndex),
                      DialogButton::No);
        } else {
            EXPECT_TRUE(dialogs_.shown.empty());
        }
        EXPECT_EQ(opener_.opened.size(), opened ? 1u : 0u);
        // Not opened: the window stays, with the status line, whatever the close box says.
        EXPECT_EQ(view_.closeRequests, opened ? 1 : 0);
        EXPECT_EQ(form.Status().has_value(), !opened);
    }
}

TEST_F(ConversionFormTest, StatusLineSaysWhereTheReportIs) {
    ConversionForm& form = Ready();
    EXPECT_FALSE(form.Status()) << "no status line at rest";
    ASSERT_TRUE(Output(form));
    ASSERT_TRUE(form.Status());
    const std::string report = AbsolutePath(Path("herde.html"));
    // Taken once from the fixture as an absolute path. The status line keeps report and folder
    // apart, since the path is shown to the user while the folder is what OpenReportFolder() hands
    // to the opener.
    const std::string folder = Folder();
    EXPECT_EQ(form.Status()->text, "Bericht gespeichert in:");
    EXPECT_EQ(form.Status()->path, report);
    EXPECT_EQ(form.Status()->folder, folder);

    form.OpenReportFolder();
    EXPECT_EQ(opener_.opened, std::vector<std::string>{folder});
    EXPECT_TRUE(dialogs_.shown.empty());
    // From here on the opener fails. The runs that follow are not affected, because both boxes are
    // cleared and a run does not open anything by itself.
    opener_.nothingOpens = true;
    form.OpenReportFolder();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Der Ordner " + folder + " konnte nicht geöffnet werden."});

    // Declining the overwrite question changes nothing; the next run takes the line away
    // while it runs.
    dialogs_ = {};
    dialogs_.answers = {DialogAnswer::No};
    ASSERT_TRUE(Output(form));
    EXPECT_TRUE(form.Status());
    dialogs_.answers = {DialogAnswer::Yes};
    ASSERT_TRUE(Output(form));
    // Checked through the view rather than by reading the form, because the test thread gets to
    // look at the form again only when the run is over. FakeView noted every change that was
    // reported in between.
    EXPECT_FALSE(view_.statusDuringRun);
    EXPECT_TRUE(form.Status());
}

// ---- The run on its worker thread.

// An ADIS file large enough for the progress bar (sparse: it takes no room), chosen in `form`.
void PrepareLargeRun(const std::string& adisFile, ConversionForm& form) {
    // The size is exactly kProgressFromBytes, so the tests also fix that the progress bar begins
    // at this size and not one byte above it. The content is nothing but zero bytes, so this
    // helper is meant for tests that replace the conversion; the real one would find no ADIS line.
    WriteBytes(adisFile, "");
    fs::resize_file(PathOf(adisFile), kProgressFromBytes);
    form.SetAdisFile(adisFile);
}

TEST_F(ConversionFormTest, ProgressAndCancelForALargeFile) {
    SteppedConversion conversion;
    ConversionForm& form = Ready(conversion.Function());
    PrepareLargeRun(Path("gross.ads"), form);
    EXPECT_FALSE(form.ShowsProgress()) << "no progress bar at rest";

    // No step has been released yet, so the worker is held before its first report. That makes the
    // next expectations reliable: the form is certainly busy and its progress is still in the
    // starting phase without a text.
    form.Output();
    ASSERT_TRUE(form.Busy()) << "the conversion runs on after the click";
    EXPECT_FALSE(form.InputsEnabled());
    EXPECT_TRUE(form.ShowsProgress());
    EXPECT_TRUE(form.CancelEnabled());
    EXPECT_EQ(form.Progress().phase, RunProgress::Phase::Starting);
    EXPECT_EQ(ProgressText(form.Progress()), "");
    const struct {
        RunProgress::Phase phase;
        // Progress within the current phase, not of the whole run: it begins anew when writing
        // starts. Reading 1 of 2 gives 500, shown as 50 %, then 1000, and writing 1 of 2 gives 500
        // again.
        int perMille;
        const char* text;
    } steps[] = {{RunProgress::Phase::Reading, 500, "ADIS-Datei lesen … 50 %"},
                 {RunProgress::Phase::Reading, 1000, "ADIS-Datei lesen … 100 %"},
                 {RunProgress::Phase::Writing, 500, "Bericht schreiben … 50 %"}};
    int step = 0;
    for (const auto& s : steps) {
        conversion.Release();
        ++step;
        // Waiting for the report of the step is what makes the reading below dependable; Release()
        // alone only allows the worker to go on. The run needs no posted tasks for this, so the
        // view is not asked to process any.
        ASSERT_TRUE(conversion.WaitReported(step));
        const RunProgress progress = form.Progress();
        EXPECT_EQ(progress.phase, s.phase);
        EXPECT_EQ(progress.perMille, s.perMille);
        EXPECT_EQ(ProgressText(progress), s.text);
    }

    // Three of the four steps are done and the conversion waits for the fourth, which is where it
    // looks for a request to stop. The form stays busy until the worker has really ended; the
    // button is disabled at once so that the request is made a single time.
    form.Cancel();
    EXPECT_FALSE(form.CancelEnabled()) << "asked once";
    ASSERT_TRUE(view_.RunUntil([&] { return !form.Busy(); }));
    EXPECT_TRUE(conversion.Cancelled());
    EXPECT_TRUE(dialogs_.shown.empty()) << "cancelling is no error";
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_FALSE(FileExists(Path("gross.html")));
    EXPECT_FALSE(form.ShowsProgress());
    EXPECT_TRUE(form.InputsEnabled());
    ASSERT_TRUE(form.Status());
    EXPECT_EQ(form.Status()->text, "Die Umwandlung wurde abgebrochen.");
    EXPECT_EQ(form.Status()->path, "");
    EXPECT_EQ(form.Status()->folder, "") << "no report, no folder";
    EXPECT_EQ(view_.closeRequests, 0);
    // A cancelled run counts as finished for the view, just like a successful or a failed one.
    EXPECT_EQ(view_.runsFinished, 1);
}

TEST_F(ConversionFormTest, FinishingTheReportIsShownAndCanBeCancelled) {
    // A conversion that has written its report and finishes it until it is asked to stop.
    std::atomic<bool> finishing = false;
    // The fake looks for the stop request itself, in place of a SteppedConversion, because that
    // class has no step for finishing. It refers to the local flag above, so it must have ended
    // before the test returns; the wait after Cancel() sees to that.
    ConversionForm& form = Ready([&finishing](const std::string&, const std::string&, ReportKind,
                                              const std::string&, ConversionProgress* progress,
                                              std::optional<TextEncoding>, const std::string&) {
        // Finishing has no measurable amount and is reported as 0 of 0. The form has to turn that
        // into 1000 per mille without dividing by the total.
        progress->Advance(ConversionProgress::Phase::Finishing, 0, 0);
        // Set after Advance(), so once the test sees the flag the finishing phase is already
        // visible in form.Progress(). The flag is atomic because the worker writes it while the
        // test thread reads it.
        finishing = true;
        // A deadline, so that a stop request that never arrives fails the test after a minute
        // instead of blocking it. The exception is thrown in either case.
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!progress->StopRequested() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        throw ConversionCancelled();
    });
    PrepareLargeRun(Path("gross.ads"), form);
    form.Output();
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // Plain sleeping is enough here: the flag is set by the worker directly, without a posted
    // task, so there is nothing for the view to run.
    while (!finishing && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(finishing);
    const RunProgress progress = form.Progress();
    EXPECT_EQ(progress.phase, RunProgress::Phase::Finishing);
    EXPECT_EQ(progress.perMille, 1000) << "all written";
    EXPECT_EQ(ProgressText(progress), "Bericht fertigstellen …");
    EXPECT_TRUE(form.CancelEnabled());

    form.Cancel();
    ASSERT_TRUE(view_.RunUntil([&] { return !form.Busy(); }));
    EXPECT_TRUE(dialogs_.shown.empty()) << "cancelling is no error";
    ASSERT_TRUE(form.Status());
    EXPECT_EQ(form.Status()->text, "Die Umwandlung wurde abgebrochen.");
}

TEST_F(ConversionFormTest, SmallFileShowsNoProgress) {
    SteppedConversion conversion;
    ConversionForm& form = Ready(conversion.Function());
    form.SetOpenReportAfterwards(true);
    form.Output();
    // The stepped conversion holds the run open, so the absence of the progress bar is checked
    // while the form is demonstrably busy. With the real conversion such a small file could be
    // finished before the test looked.
    ASSERT_TRUE(form.Busy());
    EXPECT_FALSE(form.ShowsProgress());
    conversion.Release(SteppedConversion::kSteps);
    ASSERT_TRUE(view_.RunUntil([&] { return !form.Busy(); }));
    EXPECT_FALSE(form.ShowsProgress());
    EXPECT_EQ(opener_.opened, std::vector<std::string>{Path("herde.html")});
}

TEST_F(ConversionFormTest, NothingChangesTheFormDuringARun) {
    // The second round repeats everything under /ONLYPATH, where kind and viewer are already
    // fixed. It makes sure that the block during a run and the fixed controls do not disturb each
    // other.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, std::vector<std::string>{"/ONLYPATH", "/OUTPUT=TEXT"}}) {
        Fresh();
        SteppedConversion conversion;
        ConversionForm& form = Make(arguments, conversion.Function());
        // Cleared before the run, so that the attempt to tick the box during the run would show:
        // the window would close at the end. The box can be changed under /ONLYPATH as well.
        form.SetCloseWindowAfterwards(false);
        PrepareLargeRun(Path("gross.ads"), form);
        const std::string adisBefore = form.AdisFile();
        const std::string outputBefore = form.OutputFile();
        const ReportKind kindBefore = form.Kind();
        const bool openBefore = form.OpenReportAfterwards();

        form.Output();
        ASSERT_TRUE(form.Busy());
        EXPECT_FALSE(form.InputsEnabled());
        EXPECT_FALSE(form.AcceptsDrop());
        // Whatever the user does now changes nothing.
        form.SetCloseWindowAfterwards(true);
        // The opposite of the present value, whichever it is, so that an accepted call is certain
        // to be seen in the comparison below.
        form.SetOpenReportAfterwards(!openBefore);
        form.SetKind(ReportKind::Xls);
        form.SetAdisFile("xyz");
        form.SetOutputFile("xyz");
        form.DropFile(Path("herde.ads"));
        form.ChooseRecentFile(0);
        // A second click must not start a second conversion. Runs() is compared with 1 after the
        // end, when a run started by mistake would have been counted.
        form.Output();
        form.CloseButtonClicked();
        conversion.Release(SteppedConversion::kSteps);
        ASSERT_TRUE(view_.RunUntil([&] { return !form.Busy(); }));
        EXPECT_EQ(conversion.Runs(), 1);
        EXPECT_EQ(form.AdisFile(), adisBefore);
        EXPECT_EQ(form.OutputFile(), outputBefore);
        EXPECT_EQ(form.Kind(), kindBefore);
        EXPECT_EQ(form.OpenReportAfterwards(), openBefore);
        EXPECT_FALSE(form.CloseWindowAfterwards());
        EXPECT_EQ(view_.closeRequests, 0);
        form.SetCloseWindowAfterwards(true);
        EXPECT_TRUE(form.CloseWindowAfterwards()) << "after the run the same action takes effect";
    }
}

TEST_F(ConversionFormTest, ClosingDuringARunAsks) {
    for (DialogAnswer answer : {DialogAnswer::No, DialogAnswer::Yes}) {
        Fresh();
        SteppedConversion conversion;
        ConversionForm& form = Ready(conversion.Function());
        PrepareLargeRun(Path("gross.ads"), form);
        form.Output();
        dialogs_.answers = {answer};
        // The test calls MayClose() directly, as a toolkit would when the user closes the window.
        // Both answers return false: after "Nein" the run goes on, after "Ja" it has been asked to
        // stop but has not ended yet.
        EXPECT_FALSE(form.MayClose()) << "the window waits for the conversion";
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].message,
                  "Die Umwandlung läuft noch.\rSoll sie abgebrochen und Hofblick geschlossen "
                  "werden?");
        EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Confirmation);
        if (answer == DialogAnswer::No) {
            conversion.Release(SteppedConversion::kSteps);
            ASSERT_TRUE(view_.RunUntil([&] { return !form.Busy(); }));
            EXPECT_FALSE(conversion.Cancelled());
            EXPECT_TRUE(FileExists(Path("gross.html")));
            // With "Nein" the wish to close is forgotten. The close box is cleared as well, so the
            // end of the run leaves the window open.
            EXPECT_FALSE(view_.closed);
        } else {
            EXPECT_FALSE(form.MayClose()) << "asked once; the window closes when it has stopped";
            EXPECT_EQ(dialogs_.shown.size(), 1u);
            ASSERT_TRUE(view_.RunUntil([&] { return !form.Busy(); }));
            EXPECT_TRUE(conversion.Cancelled());
            EXPECT_FALSE(FileExists(Path("gross.html")));
            // The form remembered the "Ja" and asked the view to close when the run had ended. The
            // view then called MayClose() again, which returned true now that nothing was running.
            EXPECT_TRUE(view_.closed);
        }
    }
}

TEST_F(ConversionFormTest, FormGoneBeforeTheRunEnds) {
    SteppedConversion conversion;
    ConversionForm& form = Ready(conversion.Function());
    PrepareLargeRun(Path("gross.ads"), form);
    form.Output();
    form_.reset();  // asks the run to stop and waits for it
    EXPECT_TRUE(conversion.Cancelled());
    // The form is gone, so the view must not keep its address. The tasks are drained after this:
    // one that still tried to notify the view through the old form would be caught instead of
    // going unnoticed.
    view_.form = nullptr;
    view_.RunPending();  // the run's end finds no form: nothing happens
    EXPECT_EQ(view_.runsFinished, 0);
}

// ---- The rest of the window.

TEST_F(ConversionFormTest, CloseButtonAndDrop) {
    ConversionForm& form = Make();
    EXPECT_TRUE(form.AcceptsDrop());
    form.DropFile(Path("herde.ads"));
    EXPECT_EQ(form.AdisFile(), Path("herde.ads"));
    EXPECT_EQ(form.OutputFile(), Path("herde.html"));
    // At rest the window may close without a question; the confirmation is kept for a running
    // conversion.
    EXPECT_TRUE(form.MayClose());
    form.CloseButtonClicked();
    EXPECT_TRUE(view_.closed);
}

// ---- Many files at once.

// Fresh() plus kuehe.ads beside herde.ads, a text file that no folder run takes, and a form whose
// boxes are cleared.
class ManyFilesTest : public ConversionFormTest {
  protected:
    // Called by the tests themselves too when they need a fresh start, because Fresh() alone
    // brings back herde.ads but neither of the two files written here.
    void SetUp() override {
        ConversionFormTest::SetUp();
        std::string kuehe = kFormAdisFile;
        // The other number has the same length, so the fixed columns of the ADIS line stay in
        // place. It makes the two reports differ; a report written from the wrong file would not
        // match its single run.
        kuehe.replace(kuehe.find("12345678"), 8, "11112222");
        WriteBytes(Path("kuehe.ads"), kuehe);
        WriteBytes(Path("notiz.txt"), "keine ADIS-Datei");
    }

    // Like Ready(), but with the ADIS field left empty, since these tests choose several files, a
    // folder or a pattern themselves.
    ConversionForm& Cleared() {
        ConversionForm& form = Make();
        form.SetOpenReportAfterwards(false);
        form.SetCloseWindowAfterwards(false);
        return form;
    }

    // The report that a single run of `adisFile` writes.
    std::string SingleRunReport(const std::string& adisFile, ReportKind kind) {
        // A name without an extension, which ConvertAdisFile() uses as given; adjusting the
        // extension is the work of the form. The file is removed after reading so that a later run
        // over the folder does not come across it.
        const std::string report = Path("einzeln");
        ConvertAdisFile(ProgramFolder(), adisFile, kind, report);
        std::string bytes = ReadBytes(report);
        fs::remove(PathOf(report));
        return bytes;
    }
};

TEST_F(ManyFilesTest, FilesChosenTogetherAreConvertedAsSingleRunsConvertThem) {
    ConversionForm& form = Cleared();
    form.SetAdisFiles({Path("herde.ads"), Path("kuehe.ads")});
    // Several files appear in the one field in quotation marks, separated by a blank, which keeps
    // names that contain blanks apart.
    EXPECT_EQ(form.AdisFile(), "\"" + Path("herde.ads") + "\" \"" + Path("kuehe.ads") + "\"");
    EXPECT_EQ(form.Title(), "2 ADIS-Dateien – Hofblick");
    EXPECT_EQ(form.OutputFile(), Folder()) << "the reports go beside the first file";
    form.SetKind(ReportKind::Text);
    EXPECT_EQ(form.OutputFile(), Folder()) << "a folder gets no extension";

    ASSERT_TRUE(Output(form));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    for (const char* name : {"herde", "kuehe"}) {
        const std::string adis = Path(std::string(name) + ".ads");
        // Compared byte for byte with a run of the same file alone, so converting several files
        // together must not let anything from one file slip into the report of another.
        EXPECT_EQ(ReadBytes(Path(std::string(name) + ".txt")),
                  SingleRunReport(adis, ReportKind::Text))
            << name;
    }
    ASSERT_TRUE(form.Status());
    EXPECT_EQ(form.Status()->text, "2 Berichte gespeichert in:");
    EXPECT_EQ(form.Status()->path, Folder());
    EXPECT_EQ(form.Status()->folder, Folder());
    // The files keep the order in which they were chosen. Putting them to the front one after the
    // other would have turned the order round.
    EXPECT_EQ(form.RecentFiles(), (std::vector<std::string>{AbsolutePath(Path("herde.ads")),
                                                            AbsolutePath(Path("kuehe.ads"))}));
    EXPECT_EQ(view_.closeRequests, 0);
    EXPECT_EQ(view_.runsFinished, 1);

    // Again: one question for both reports, "Nein" leaves them as they are.
    WriteBytes(Path("kuehe.txt"), "alt");
    dialogs_.answers = {DialogAnswer::No};
    ASSERT_TRUE(Output(form));
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].message, "Im Ordner " + Folder() +
                                             " sind 2 der Berichte bereits vorhanden.\r\rSollen "
                                             "diese Dateien überschrieben werden?");
    EXPECT_EQ(dialogs_.shown[0].defaultIndex, 0);
    EXPECT_EQ(ReadBytes(Path("kuehe.txt")), "alt");

    // Typing into the field makes it one file again.
    form.SetAdisFile(Path("herde.ads"));
    // The kind Text is still chosen from above, so the derived name is herde.txt; with the return
    // to a single file the output field names a file again instead of a folder.
    EXPECT_EQ(form.OutputFile(), Path("herde.txt"));
    EXPECT_EQ(form.Title(), "herde.ads – Hofblick");
    EXPECT_EQ(ProgressText({RunProgress::Phase::Files, 420}), "ADIS-Dateien umwandeln … 42 %");
}

TEST_F(ManyFilesTest, FolderOrPatternTypedOrFilesDropped) {
    const std::string skipped = "1 Datei übergangen, die keine ADIS-Datei ist.";
    const struct {
        const char* name;
        // Carries out the choice on the form of the round. The row with one dropped file shows
        // that DropFiles() with a single entry behaves like an ordinary single run with a file as
        // output.
        std::function<void(ConversionForm&)> choose;
        std::vector<const char*> reports;  // written; the other of the two is not
        std::vector<std::string> messages;
    } cases[] = {
        {"folder", [&](ConversionForm& f) { f.SetAdisFile(Folder()); }, {"herde", "kuehe"},
         {skipped}},
        {"pattern", [&](ConversionForm& f) { f.SetAdisFile(Folder() + "/K*.ADS"); }, {"kuehe"},
         {}},
        {"pattern that matches the text file",
         [&](ConversionForm& f) { f.SetAdisFile(Folder() + "/*.*"); },
         {"herde", "kuehe"},
         {skipped}},
        {"two files dropped",
         [&](ConversionForm& f) {
             f.DropFiles({Path("kuehe.ads"), Path("herde.ads")});
         },
         {"herde", "kuehe"},
         {}},
        {"one file dropped",
         [&](ConversionForm& f) { f.DropFiles({Path("herde.ads")}); },
         {"herde"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reports of the round before would bring up the overwrite question and, lying in the
        // folder that is searched, raise the number of files passed over. Removing a file that is
        // not there is no error for fs::remove().
        fs::remove(PathOf(Path("herde.html")));
        fs::remove(PathOf(Path("kuehe.html")));
        dialogs_ = {};
        ConversionForm& form = Cleared();
        c.choose(form);
        ASSERT_TRUE(Output(form));
        EXPECT_EQ(Messages(), c.messages);
        for (const char* name : {"herde", "kuehe"}) {
            // The table holds C strings, whose direct comparison would compare addresses; turning
            // one side into a std::string compares the text.
            const bool expected = std::find_if(c.reports.begin(), c.reports.end(), [&](auto r) {
                                      return std::string(r) == name;
                                  }) != c.reports.end();
            EXPECT_EQ(FileExists(Path(std::string(name) + ".html")), expected) << name;
        }
        EXPECT_FALSE(FileExists(Path("notiz.html")));
    }
}

// A folder run finds ADIS files by their first line; a drop takes such a file whatever its name
// and refuses a file that is none.
TEST_F(ManyFilesTest, AdisFilesAreFoundByTheirContent) {
    WriteBytes(Path("stall.iso"), kFormAdisFile);
    ConversionForm& form = Cleared();
    form.SetAdisFile(Folder());
    // The folder now holds three files with ADIS content, among them stall.iso, and notiz.txt as
    // the only one passed over. That gives the three reports in the status line and the single
    // file in the message.
    ASSERT_TRUE(Output(form));
    ASSERT_EQ(Messages(),
              std::vector<std::string>{"1 Datei übergangen, die keine ADIS-Datei ist."});
    EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(ReadBytes(Path("stall.html")), SingleRunReport(Path("stall.iso"), form.Kind()));
    EXPECT_FALSE(FileExists(Path("notiz.html")));
    ASSERT_TRUE(form.Status());
    EXPECT_EQ(form.Status()->text, "3 Berichte gespeichert in:");

    const struct {
        const char* name;
        std::vector<std::string> dropped;
        // For a mixed drop only the accepted files remain here, in the order in which they were
        // dropped. When nothing was accepted the field keeps herde.ads, which each round sets
        // first for this purpose.
        std::string adisFile;  // the field afterwards
        std::vector<std::string> messages;
    } cases[] = {
        {"an ADIS file of another name", {Path("stall.iso")}, Path("stall.iso"), {}},
        {"a text file",
         {Path("notiz.txt")},
         Path("herde.ads"),
         {"Die abgelegte Datei ist keine ADIS-Datei:\r\r" + Path("notiz.txt")}},
        {"a text file among ADIS files",
         {Path("kuehe.ads"), Path("notiz.txt"), Path("stall.iso")},
         "\"" + Path("kuehe.ads") + "\" \"" + Path("stall.iso") + "\"",
         {"Die abgelegte Datei ist keine ADIS-Datei:\r\r" + Path("notiz.txt")}},
        {"only files that are none",
         {Path("notiz.txt"), Path("stall.html")},
         Path("herde.ads"),
         {"Die abgelegten Dateien sind keine ADIS-Dateien:\r\r" + Path("notiz.txt") + "\r" +
          Path("stall.html")}},
        {"a folder", {Folder()}, Folder(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_ = {};
        // The output name is derived throughout, so neither this call nor the drop asks whether to
        // keep it, and the message about refused files is the only dialog that can appear.
        form.SetAdisFile(Path("herde.ads"));
        form.DropFiles(c.dropped);
        EXPECT_EQ(form.AdisFile(), c.adisFile);
        ASSERT_EQ(Messages(), c.messages);
        if (!c.messages.empty()) {
            EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Error);
        }
    }
    dialogs_ = {};
    form.SetAdisFile(Path("herde.ads"));
    form.DropFile(Path("notiz.txt"));
    EXPECT_EQ(form.AdisFile(), Path("herde.ads"));
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ManyFilesTest, AFailedFileIsNamedAndTheOthersAreWritten) {
    WriteBytes(Path("kaputt.ads"), "\x1f\x8b\x08\x00 gepackt\r\nkeine Zeile\r\n");
    // Both boxes are ticked on purpose: the failure of one file has to suppress both the opening
    // and the closing, though two reports were written.
    ConversionForm& form = Make();
    form.SetOpenReportAfterwards(true);
    form.SetCloseWindowAfterwards(true);
    form.SetAdisFile(Folder());
    ASSERT_TRUE(Output(form));
    // The file's message stays on its line.
    std::string message(kMsgNothingReadable);
    // The text of the conversion contains line breaks of its own. In the list each failed file
    // takes one line, so the form replaces them with blanks and the expected text has to do the
    // same.
    std::replace(message.begin(), message.end(), '\r', ' ');
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"2 von 3 ADIS-Dateien umgewandelt, 1 fehlgeschlagen:\r\r" +
                                       JoinedPath(Folder(), "kaputt.ads") + ": " + message +
                                       "\r\r1 Datei übergangen, die keine ADIS-Datei ist."});
    EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Error);
    EXPECT_TRUE(FileExists(Path("herde.html")));
    EXPECT_TRUE(FileExists(Path("kuehe.html")));
    EXPECT_FALSE(FileExists(Path("kaputt.html")));
    EXPECT_TRUE(opener_.opened.empty());
    EXPECT_EQ(view_.closeRequests, 0) << "the window stays open with the status line";
    ASSERT_TRUE(form.Status());
    EXPECT_EQ(form.Status()->text, "2 Berichte gespeichert in:");
}

TEST_F(ManyFilesTest, AfterwardsTheFolderOpens) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens);
        Fresh();
        // Writes kuehe.ads and notiz.txt again, which Fresh() alone does not provide.
        SetUp();
        // Has to follow SetUp(), which replaces the opener with a new one that opens everything.
        opener_.nothingOpens = !opens;
        ConversionForm& form = Make();
        form.SetOpenReportAfterwards(true);
        form.SetCloseWindowAfterwards(true);
        form.SetAdisFiles({Path("herde.ads"), Path("kuehe.ads")});
        ASSERT_TRUE(Output(form));
        // One request for the folder, not one for each report. As with a single report, a failed
        // opening keeps the window open in spite of the ticked box.
        EXPECT_EQ(opener_.opened, std::vector<std::string>{Folder()});
        EXPECT_EQ(view_.closeRequests, opens ? 1 : 0);
        EXPECT_EQ(Messages(), opens ? std::vector<std::string>{}
                                    : std::vector<std::string>{"Der Ordner " + Folder() +
                                                               " konnte nicht geöffnet werden."});
    }
}

TEST_F(ManyFilesTest, ChecksBeforeTheRun) {
    const std::string hint =
        "\rBei mehreren ADIS-Dateien nennt das Feld „Ausgabe-Ordner“ den Ordner für die Berichte.";
    fs::create_directory(PathOf(Path("leer")));
    const struct {
        const char* name;
        std::string adis;
        // An empty string and no value differ: the empty string clears the field, as in the first
        // row, while no value leaves the folder that the form has derived from the choice.
        std::optional<std::string> output;  // nothing: as derived
        std::string message;
    } cases[] = {
        {"no output folder", Folder(), "", "Sie müssen einen Ausgabe-Ordner angeben." + hint},
        {"output folder missing", Folder(), Path("fehlt"),
         "Der Ausgabe-Ordner \"" + Path("fehlt") + "\" ist nicht vorhanden." + hint},
        {"output is a file", Folder(), Path("notiz.txt"),
         "Der Ausgabe-Ordner \"" + Path("notiz.txt") + "\" ist eine Datei." + hint},
        {"folder without ADIS files", Path("leer"), std::nullopt,
         std::string(kMsgAdisFileMissing) + "\r" + Path("leer")},
        {"pattern matching nothing", Folder() + "/*.vit", std::nullopt,
         std::string(kMsgAdisFileMissing) + "\r" + Folder() + "/*.vit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_ = {};
        // A new form in every round, so the output folder typed in one row does not count as the
        // user's own choice in the next.
        ConversionForm& form = Cleared();
        form.SetAdisFile(c.adis);
        if (c.output) form.SetOutputFile(*c.output);
        ASSERT_TRUE(Output(form));
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_FALSE(FileExists(Path("herde.html")));
        // These checks belong to the click itself. Since no worker was started, there is no end of
        // a run to report; the counter is not reset between the rounds and has to stay 0 for all
        // of them.
        EXPECT_EQ(view_.runsFinished, 0) << "no run started";
    }
}

// A JSON file in the ADIS field offers only the ADIS file written back from it; an ADIS file only
// the reports.
TEST_F(ConversionFormTest, KindsFollowTheInput) {
    ConversionForm& form = Ready();
    form.SetKind(ReportKind::Text);
    EXPECT_FALSE(form.KindOffered(ReportKind::Adis));
    // The call is ignored rather than refused with a message, so the kind chosen before stays in
    // place.
    form.SetKind(ReportKind::Adis);
    EXPECT_EQ(form.Kind(), ReportKind::Text) << "not for an ADIS file";

    // Its JSON form, written by the window (which names the codes' meanings from ADED.dat), and
    // then written back.
    fs::copy_file(PathOf(std::string(HOFBLICK_SOURCE_DIR) + "/data/ADED.dat"),
                  PathOf(ProgramFile("ADED.dat")));
    form.SetKind(ReportKind::Json);
    ASSERT_TRUE(Output(form));
    ASSERT_EQ(Messages(), std::vector<std::string>{});
    // Setting the field is enough to change the kind; the user does not have to choose it. The
    // earlier choice Text is dropped because it is not offered for this input.
    form.SetAdisFile(Path("herde.json"));
    EXPECT_EQ(form.Kind(), ReportKind::Adis);
    for (const ReportKindInfo& row : kReportKinds) {
        EXPECT_EQ(form.KindOffered(row.kind), row.kind == ReportKind::Adis) << row.windowLabel;
    }
    // A name of its own keeps the written file apart from the original herde.ads, with whose
    // content it is compared afterwards.
    form.SetOutputFile(Path("zurueck.ads"));
    ASSERT_TRUE(Output(form));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(ReadBytes(Path("zurueck.ads")), kFormAdisFile) << "the same bytes again";

    form.SetAdisFile(Path("herde.ads"));
    // The form goes back to the default kind and not to Text or Json, which were chosen before;
    // the earlier choice is not restored.
    EXPECT_EQ(form.Kind(), kWindowDefaultKind) << "an ADIS file again: the reports";

    // JSON files chosen together are JSON files too; with an ADIS file among them, the reports.
    fs::copy_file(PathOf(Path("herde.json")), PathOf(Path("kuehe.json")));
    form.SetAdisFiles({Path("herde.json"), Path("kuehe.json")});
    EXPECT_EQ(form.Kind(), ReportKind::Adis);
    for (const ReportKindInfo& row : kReportKinds) {
        EXPECT_EQ(form.KindOffered(row.kind), row.kind == ReportKind::Adis) << row.windowLabel;
    }
    // One ADIS file among the chosen ones is enough to offer the reports. Only a choice made up
    // entirely of JSON files is treated as JSON.
    form.SetAdisFiles({Path("herde.json"), Path("herde.ads")});
    EXPECT_EQ(form.Kind(), kWindowDefaultKind);
    EXPECT_FALSE(form.KindOffered(ReportKind::Adis));
}

TEST_F(ConversionFormTest, TitleNamesTheAdisFile) {
    ConversionForm& form = Make();
    EXPECT_EQ(form.Title(), "Hofblick");
    form.SetAdisFile("/daten/kuehe.ads");
    EXPECT_EQ(form.Title(), "kuehe.ads – Hofblick");
    form.SetAdisFile("kälber.vit");
    EXPECT_EQ(form.Title(), "kälber.vit – Hofblick");
    form.SetAdisFile("");
    EXPECT_EQ(form.Title(), "Hofblick");
    // This Make() replaces the form used above. The order of switches shows that the title follows
    // the ADIS file alone and is not touched by the kind.
    EXPECT_EQ(Make({"/INFILE=/d/herde.ads", "/OUTPUT=TEXT"}).Title(), "herde.ads – Hofblick");
}

TEST_F(ConversionFormTest, AnsehenOpensTheViewerWithTheAdisFile) {
    ConversionForm& form = Make({Path("herde.ads")});
    // Starts the list from nothing, so that the comparison after View() covers this one call.
    view_.viewed.clear();
    form.View();
    EXPECT_EQ(view_.viewed, std::vector<std::string>{Path("herde.ads")});
    EXPECT_TRUE(dialogs_.shown.empty());
    // A missing file: the message of "Ausgeben", naming the file; no viewer.
    form.SetAdisFile(Path("fehlt.ads"));
    form.View();
    // Still the one entry from the first call: the missing file was noticed before the view was
    // asked to open anything.
    EXPECT_EQ(view_.viewed.size(), 1u);
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].message,
              std::string(kMsgAdisFileMissing) + "\r" + Path("fehlt.ads"));
}

TEST_F(ConversionFormTest, AnsehenWithManyFilesOpensEachOfTheFirstFew) {
    std::vector<std::string> files;
    // Six files, two more than the viewer opens at once, so that both the limit and the number
    // named in the message can be seen.
    for (int i = 1; i <= 6; ++i) {
        files.push_back(Path("datei" + std::to_string(i) + ".ads"));
        WriteBytes(files.back(), kFormAdisFile);
    }
    // At most four viewers open and the message names the rest: six chosen files give the first
    // four and "4 der 6". Only * and ? make a pattern. Brackets are legal in file names, so
    // "datei[12].ads" is looked up as a file of exactly that name and reported missing instead of
    // selecting datei1 and datei2.
    const struct {
        const char* name;
        std::function<void(ConversionForm&)> choose;
        std::vector<std::string> viewed;
        std::vector<std::string> messages;
    } cases[] = {
        {"two chosen", [&](ConversionForm& f) { f.SetAdisFiles({files[0], files[1]}); },
         {files[0], files[1]}, {}},
        {"six chosen", [&](ConversionForm& f) { f.SetAdisFiles(files); },
         {files[0], files[1], files[2], files[3]},
         {"Die Ansicht zeigt die ersten 4 der 6 gewählten ADIS-Dateien.\rDie übrigen können Sie "
          "einzeln ansehen."}},
        {"brackets are no pattern",
         [&](ConversionForm& f) { f.SetAdisFile(Folder() + "/datei[12].ads"); },
         {}, {std::string(kMsgAdisFileMissing) + "\r" + Folder() + "/datei[12].ads"}},
        {"a pattern that selects six",
         [&](ConversionForm& f) { f.SetAdisFile(Folder() + "/datei?.ads"); },
         {Folder() + "/datei1.ads", Folder() + "/datei2.ads", Folder() + "/datei3.ads",
          Folder() + "/datei4.ads"},
         {"Die Ansicht zeigt die ersten 4 der 6 gewählten ADIS-Dateien.\rDie übrigen können Sie "
          "einzeln ansehen."}},
        {"a pattern that selects nothing",
         [&](ConversionForm& f) { f.SetAdisFile(Folder() + "/*.vit"); },
         {}, {std::string(kMsgAdisFileMissing) + "\r" + Folder() + "/*.vit"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionForm& form = Make();
        c.choose(form);
        view_.viewed.clear();
        dialogs_ = {};
        form.View();
        EXPECT_EQ(view_.viewed, c.viewed);
        EXPECT_EQ(Messages(), c.messages);
    }
}

TEST_F(ConversionFormTest, ChoosingAnotherFileAsksWhetherTheOwnOutputNameStays) {
    WriteBytes(Path("kuehe.ads"), kFormAdisFile);
    const std::string own = Path("mein_bericht.html");
    const std::string question = "Sie haben als Ausgabe-Datei \"" + own +
                                 "\" angegeben.\rSoll das für die neue Auswahl so bleiben?\r\r"
                                 "Mit \"Nein\" wird der Name aus der neuen Auswahl abgeleitet.";
    // Typing into the field changes it character by character, so SetAdisFile() does not ask and
    // keeps the user's name. SetAdisFiles() and a drop are finished choices and do ask. Closing
    // the question without an answer counts as "Nein", which for several files derives the folder
    // instead of a file name.
    const struct {
        const char* name;
        std::function<void(ConversionForm&)> choose;
        std::optional<DialogAnswer> answer;  // nothing: no question
        std::string output;
    } cases[] = {
        {"typed: no question, the name stays",
         [&](ConversionForm& f) { f.SetAdisFile(Path("kuehe.ads")); }, std::nullopt, own},
        {"chosen, Ja", [&](ConversionForm& f) { f.SetAdisFiles({Path("kuehe.ads")}); },
         DialogAnswer::Yes, own},
        {"chosen, Nein", [&](ConversionForm& f) { f.SetAdisFiles({Path("kuehe.ads")}); },
         DialogAnswer::No, Path("kuehe.html")},
        {"chosen, closed without an answer",
         [&](ConversionForm& f) { f.SetAdisFiles({Path("kuehe.ads")}); }, DialogAnswer::None,
         Path("kuehe.html")},
        {"dropped, Nein", [&](ConversionForm& f) { f.DropFile(Path("kuehe.ads")); },
         DialogAnswer::No, Path("kuehe.html")},
        {"several chosen, Nein",
         [&](ConversionForm& f) { f.SetAdisFiles({Path("herde.ads"), Path("kuehe.ads")}); },
         DialogAnswer::No, Folder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs_ = {};
        ConversionForm& form = Make();
        // Gives the form a derived name first. Choosing again now would replace it silently; only
        // the name typed in the next step makes the form ask.
        form.SetAdisFiles({Path("herde.ads")});
        EXPECT_TRUE(dialogs_.shown.empty()) << "a derived name is replaced without a question";
        form.SetOutputFile(own);
        dialogs_ = {};
        if (c.answer) dialogs_.answers = {*c.answer};
        c.choose(form);
        EXPECT_EQ(form.OutputFile(), c.output);
        if (!c.answer) {
            EXPECT_TRUE(dialogs_.shown.empty());
            // The remaining checks look at the question, which this round must not have shown.
            continue;
        }
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].message, question);
        EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Confirmation);
        EXPECT_EQ(dialogs_.shown[0].defaultIndex, 1) << "\"Nein\" is the default";
    }
}

TEST_F(ConversionFormTest, OutputLabelNamesAFolderWhileManyFilesAreNamed) {
    WriteBytes(Path("kuehe.ads"), kFormAdisFile);
    ConversionForm& form = Make();
    EXPECT_FALSE(form.OutputNamesFolder());
    form.SetAdisFile(Path("herde.ads"));
    EXPECT_FALSE(form.OutputNamesFolder());
    form.SetAdisFiles({Path("herde.ads"), Path("kuehe.ads")});
    EXPECT_TRUE(form.OutputNamesFolder());
    // A folder and a pattern count as many files by their shape, however many files they turn out
    // to select; the form does not wait for the run to find out.
    form.SetAdisFile(Folder());
    EXPECT_TRUE(form.OutputNamesFolder());
    form.SetAdisFile(Folder() + "/*.ads");
    EXPECT_TRUE(form.OutputNamesFolder());
    form.SetAdisFile(Path("kuehe.ads"));
    EXPECT_FALSE(form.OutputNamesFolder());
    // The own folder of several files is asked about as a folder.
    form.SetAdisFiles({Path("herde.ads"), Path("kuehe.ads")});
    // The folder need not exist at this point. Whether it is there is checked when the user
    // presses "Ausgeben".
    form.SetOutputFile(Path("berichte"));
    dialogs_.answers = {DialogAnswer::Yes};
    form.SetAdisFiles({Path("kuehe.ads"), Path("herde.ads")});
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    // rfind() with position 0 can only match at the very beginning, so this tests for the start of
    // the message without depending on the rest of it.
    EXPECT_EQ(dialogs_.shown[0].message.rfind("Sie haben als Ausgabe-Ordner \"", 0), 0u)
        << dialogs_.shown[0].message;
    EXPECT_EQ(form.OutputFile(), Path("berichte"));
}

TEST_F(ConversionFormTest, AMessageShowsTheControlCharactersOfANameEscaped) {
    ConversionForm& form = Make({Path("herde.ads")});
    // A line break is a legal character in file names on some systems. Shown as it is, it would
    // split the message and make part of the name look like a line of the dialog; byte 10
    // therefore appears as \x0A.
    form.SetAdisFile(Path("fehlt\nOK.ads"));
    form.View();
    ASSERT_EQ(dialogs_.shown.size(), 1u);
    EXPECT_EQ(dialogs_.shown[0].message,
              std::string(kMsgAdisFileMissing) + "\r" + Path("fehlt\\x0AOK.ads"));
}

TEST(ViewerCommandLine, AnsichtNamesTheFileToView) {
    // Three outcomes have to be told apart: no value means that the viewer was not asked for, an
    // empty name means the viewer without a file, and otherwise the first argument that is not a
    // known switch is the file. A leading slash is not enough to make a switch, since absolute
    // paths begin with one too.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> file;
    } cases[] = {
        {{"/ANSICHT", "herde.ads"}, "herde.ads"},
        {{"herde.ads", "/ansicht"}, "herde.ads"},
        {{"/Ansicht", "/OUTPUT=TEXT", "a b.ads", "c.ads"}, "a b.ads"},
        {{"/ANSICHT"}, ""},
        {{"herde.ads"}, std::nullopt},
        {{"/ANSICHTEN", "herde.ads"}, std::nullopt},  // the whole argument only
        {{"/INFILE=herde.ads", "/OUTPUT=TEXT"}, std::nullopt},
        // The viewer runs no batch: a name beginning with "/batch" is a file.
        {{"/ANSICHT", "/batchdaten/herde.ads"}, "/batchdaten/herde.ads"},
        {{"/ANSICHT", "/batchliste.ads"}, "/batchliste.ads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(ViewerFileOf(c.arguments), c.file);
    }
}

TEST(ViewerCommandLine, AdedNamesTheViewersOwnDictionary) {
    // An argument recognised as "/ADED=" is not offered as the file to view, even when it stands
    // first. "/ADEDX=" is no known switch and so is treated as a file name, which the last row
    // pins down.
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> file;  // of "/ADED="
        std::optional<std::string> viewed;
    } cases[] = {
        {{"/ANSICHT", "herde.ads", "/ADED=lkv_dd.ads"}, "lkv_dd.ads", "herde.ads"},
        {{"/aded=lkv dd.ads", "/ANSICHT", "herde.ads"}, "lkv dd.ads", "herde.ads"},
        {{"/ADED=a.ads", "/ADED=b.ads"}, "b.ads", std::nullopt},  // the last one
        {{"/ANSICHT", "herde.ads"}, std::nullopt, "herde.ads"},
        {{"/ADEDX=a.ads", "/ANSICHT"}, std::nullopt, "/ADEDX=a.ads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        EXPECT_EQ(DictionaryFileOf(c.arguments), c.file);
        EXPECT_EQ(ViewerFileOf(c.arguments), c.viewed);
    }
}

TEST_F(ConversionFormTest, FocusStartsOnAusgebenWhenAFileIsGiven) {
    // With an empty ADIS field the user has to fill it first. When a file was given at the start
    // everything is ready, and the focus goes to the button so that Enter is enough.
    EXPECT_EQ(Make().InitialFocus(), FirstFocus::AdisFile);
    EXPECT_EQ(Make({"/d/herde.ads"}).InitialFocus(), FirstFocus::OutputButton);
}

TEST_F(ConversionFormTest, HelpLinkOpensHelpPage) {
    const struct {
        bool pageExists;
        bool nothingOpens;
        const char* message;  // "%s" stands for the page's path; empty: no dialog
    } cases[] = {
        {true, false, ""},
        {true, true, "Die Hilfeseite konnte nicht geöffnet werden.\rSie liegt hier:\r%s"},
        {false, false, "Die Hilfeseite %s ist nicht vorhanden."},
    };
    for (const auto& c : cases) {
        Fresh();
        // Built after Fresh(), which has just moved the program folder to a new place.
        const std::string page = ProgramFile("hilfe.html");
        if (c.pageExists) WriteBytes(page, "<html></html>");
        opener_.nothingOpens = c.nothingOpens;
        ConversionForm& form = Make();
        form.OpenHelp();
        // A missing page is noticed before the opener is called, so nothing is recorded in that
        // round. In the round where opening fails the request is recorded all the same.
        EXPECT_EQ(opener_.opened,
                  c.pageExists ? std::vector<std::string>{page} : std::vector<std::string>{});
        if (std::string(c.message).empty()) {
            EXPECT_TRUE(dialogs_.shown.empty());
        } else {
            ASSERT_EQ(dialogs_.shown.size(), 1u);
            EXPECT_EQ(dialogs_.shown[0].message, FormatText(c.message, {page}));
            EXPECT_EQ(dialogs_.shown[0].kind, MessageKind::Information);
        }
    }
}

TEST_F(ConversionFormTest, ViewIsToldOfEveryChange) {
    ConversionForm& form = Make();
    // Taken after Make(), because starting the form may already have notified the view.
    const int before = view_.changes;
    form.SetAdisFile(Path("herde.ads"));
    form.SetKind(ReportKind::Text);
    form.SetOpenReportAfterwards(false);
    form.SetCloseWindowAfterwards(false);
    form.SetOutputFile(Path("x.txt"));
    // At least one notification for each of the five calls. The comparison is not for equality,
    // since a setter may notify more than once, for instance when the kind also changes the output
    // name.
    EXPECT_GE(view_.changes, before + 5);
}

// ---- Remembered settings.

TEST_F(ConversionFormTest, RememberedSettingsPresetTheFormAndPresetsWin) {
    WriteBytes(Path("eins.ads"), kFormAdisFile);
    MemoryStore store;
    // Among the recent files weg.ads does not exist on the disk. It drops out and the later entry
    // moves up, so the list holds eins.ads and herde.ads in their stored order.
    store.values = {{"LastFolder", "/daten"},
                    {"ReportKind", "TEXT"},
                    {"OpenReport", "0"},
                    {"CloseWindow", "0"},
                    {"RecentFile1", Path("eins.ads")},
                    {"RecentFile2", Path("weg.ads")},
                    {"RecentFile3", Path("herde.ads")}};
    const ConversionForm& remembered = Make({}, nullptr, &store);
    EXPECT_EQ(remembered.Kind(), ReportKind::Text);
    EXPECT_FALSE(remembered.OpenReportAfterwards());
    EXPECT_FALSE(remembered.CloseWindowAfterwards());
    EXPECT_EQ(remembered.AdisDialogFolder(), "/daten");
    EXPECT_EQ(remembered.RecentFiles(),
              (std::vector<std::string>{Path("eins.ads"), Path("herde.ads")}))
        << "files that are gone are left out";

    // A single argument is still the ADIS file, but the kind now comes from the store: TEXT, so
    // the derived name is herde.txt instead of herde.html.
    const ConversionForm& single = Make({Path("herde.ads")}, nullptr, &store);
    EXPECT_EQ(single.OutputFile(), Path("herde.txt")) << "the remembered kind names the output";

    const ConversionForm& preset =
        Make({"/OUTPUT=EXCEL", "/INITPATH=/anders", "/INFILE=/d/a.ads"}, nullptr, &store);
    EXPECT_EQ(preset.Kind(), ReportKind::Xls);
    EXPECT_EQ(preset.AdisDialogFolder(), "/anders");
    EXPECT_EQ(preset.OutputFile(), "/d/a.xls");

    // "/X" is there only because a lone "/ONLYPATH" would be taken as a file name. The switch wins
    // over the stored "0" for the close box: a window opened for one report has to close after it.
    const ConversionForm& onlyPath = Make({"/ONLYPATH", "/X"}, nullptr, &store);
    EXPECT_FALSE(onlyPath.OpenReportAfterwards());
    EXPECT_TRUE(onlyPath.CloseWindowAfterwards()) << "/ONLYPATH closes the window after output";
    EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(ConversionFormTest, ARunIsRemembered) {
    MemoryStore store;
    ConversionForm& form = Make({}, nullptr, &store);
    form.SetAdisFile(Path("herde.ads"));
    form.SetKind(ReportKind::Text);
    form.SetOpenReportAfterwards(false);
    form.SetCloseWindowAfterwards(false);
    ASSERT_EQ(store.saves, 0) << "nothing is saved before a report is written";
    ASSERT_TRUE(Output(form));
    const std::string adis = AbsolutePath(Path("herde.ads"));
    // The whole map is compared, so a key stored in addition fails too. The boxes are stored as
    // "0" and "1", the kind by the name it has on the command line, and the paths in their
    // absolute form, so that they still hold after a start from another folder.
    EXPECT_EQ(store.values, (SettingValues{{"LastFolder", Folder()},
                                           {"ReportKind", "TEXT"},
                                           {"OpenReport", "0"},
                                           {"CloseWindow", "0"},
                                           {"CodePage", "AUTOMATISCH"},
                                           {"RecentFile1", adis}}));
    EXPECT_EQ(form.RecentFiles(), std::vector<std::string>{adis});

    // The next start shows it all again.
    const ConversionForm& next = Make({}, nullptr, &store);
    EXPECT_EQ(next.Kind(), ReportKind::Text);
    EXPECT_FALSE(next.OpenReportAfterwards());
    EXPECT_FALSE(next.CloseWindowAfterwards());
    EXPECT_EQ(next.RecentFiles(), std::vector<std::string>{adis});
}

TEST_F(ConversionFormTest, ARunKeepsTheViewersSettings) {
    MemoryStore store;
    // The store is shared with the viewer. A save must keep the keys that do not belong to this
    // window and at the same time remove its own outdated ones; RecentFile8 stands for the latter,
    // as its file does not exist.
    store.values = {{"ViewerSectionsShare", "250"}, {"ViewerTableShare", "700"},
                    {"RecentFile8", "/weg/alt.ads"}};
    ConversionForm& form = Make({}, nullptr, &store);
    form.SetAdisFile(Path("herde.ads"));
    form.SetOpenReportAfterwards(false);
    form.SetCloseWindowAfterwards(false);
    ASSERT_TRUE(Output(form));
    EXPECT_EQ(store.values["ViewerSectionsShare"], "250");
    EXPECT_EQ(store.values["ViewerTableShare"], "700");
    EXPECT_FALSE(store.values.contains("RecentFile8")) << "the window's own values are its own";
    EXPECT_EQ(store.values["RecentFile1"], AbsolutePath(Path("herde.ads")));
}

TEST_F(ConversionFormTest, RecentFilesKeepTheLastEight) {
    MemoryStore store;
    ConversionForm& form = Make({}, nullptr, &store);
    form.SetOpenReportAfterwards(false);
    form.SetCloseWindowAfterwards(false);
    std::vector<std::string> expected;
    // Ten runs with different files. With eight places the list ends up with datei10 first and
    // datei3 last; datei1 and datei2 have been pushed out.
    for (int i = 1; i <= 10; ++i) {
        const std::string file = Path("datei" + std::to_string(i) + ".ads");
        WriteBytes(file, kFormAdisFile);
        form.SetAdisFile(file);
        ASSERT_TRUE(Output(form));
        expected.insert(expected.begin(), AbsolutePath(file));
    }
    expected.resize(kRecentFileCount);
    EXPECT_EQ(form.RecentFiles(), expected);
    // Converting one of them again moves it to the front.
    form.ChooseRecentFile(3);
    EXPECT_EQ(form.AdisFile(), expected[3]);
    EXPECT_EQ(form.OutputFile(), ReplaceExtension(expected[3], ".html"));
    // datei7.html is there from the first round, so the run asks before it replaces it.
    dialogs_.answers = {DialogAnswer::Yes};
    ASSERT_TRUE(Output(form));
    EXPECT_EQ(form.RecentFiles().front(), expected[3]);
    // The entry was moved and not added a second time, so the length stays the same and no other
    // file is lost.
    EXPECT_EQ(form.RecentFiles().size(), kRecentFileCount);
    form.ChooseRecentFile(99);  // no such entry: nothing happens
    EXPECT_EQ(form.AdisFile(), expected[3]);
}

TEST_F(ConversionFormTest, OnlyPathRunKeepsTheUsersChoices) {
    MemoryStore store;
    // Values that differ from what /ONLYPATH and /OUTPUT=TEXT set for this run, so any of them
    // written back would show. Such a start is made by another program or a link, so only the
    // converted file is remembered and not its switches.
    store.values = {{"ReportKind", "HTML"}, {"OpenReport", "1"}, {"CloseWindow", "0"}};
    ConversionForm& form =
        Make({"/ONLYPATH", "/OUTPUT=TEXT", "/INFILE=" + Path("herde.ads")}, nullptr, &store);
    ASSERT_TRUE(Output(form));
    EXPECT_EQ(store.values["ReportKind"], "HTML");
    EXPECT_EQ(store.values["OpenReport"], "1");
    EXPECT_EQ(store.values["CloseWindow"], "0");
    EXPECT_EQ(store.values["RecentFile1"], AbsolutePath(Path("herde.ads")));
}

TEST_F(ConversionFormTest, SettingsThatCannotBeWrittenChangeNothing) {
    MemoryStore store;
    // Makes the store refuse to write. Saving is a convenience: the report is written, opened and
    // the window closed as if it had succeeded.
    store.writable = false;
    ConversionForm& form = Make({}, nullptr, &store);
    form.SetAdisFile(Path("herde.ads"));
    ASSERT_TRUE(Output(form));
    EXPECT_TRUE(dialogs_.shown.empty()) << "no message";
    EXPECT_TRUE(FileExists(Path("herde.html")));
    EXPECT_EQ(opener_.opened, std::vector<std::string>{Path("herde.html")});
    EXPECT_TRUE(view_.closed) << "the default ticks, as without settings";
}

// ---- The settings as values.

TEST(RememberedSettings, RoundTripAndValuesNotUnderstood) {
    RememberedSettings settings;
    settings.lastFolder = "/home/bauer/Daten mit ß";
    settings.reportKind = ReportKind::Xlsx;
    settings.openReport = false;
    settings.closeWindow = true;
    settings.recentFiles = {"/a/eins.ads", "C:\\Daten\\zwei.vit"};
    const SettingValues values = ValuesOfSettings(settings);
    // at() fails when the key is missing, so these lines also check the names of the keys. The
    // recent files are numbered from 1, which makes the second entry RecentFile2.
    EXPECT_EQ(values.at("ReportKind"), "XLSX");
    EXPECT_EQ(values.at("RecentFile2"), "C:\\Daten\\zwei.vit");
    const RememberedSettings back = SettingsFromValues(values);
    EXPECT_EQ(back.lastFolder, settings.lastFolder);
    EXPECT_EQ(back.reportKind, settings.reportKind);
    EXPECT_EQ(back.openReport, settings.openReport);
    EXPECT_EQ(back.closeWindow, settings.closeWindow);
    EXPECT_EQ(back.recentFiles, settings.recentFiles);

    // Stored values come from outside and may hold anything. An unknown kind or a box that is
    // neither "0" nor "1" counts as not set, so the form keeps its default. Among the recent files
    // the repeated and the empty entry are left out, and RecentFile9 is ignored because only eight
    // are kept.
    const RememberedSettings odd = SettingsFromValues({{"ReportKind", "PDF"},
                                                       {"OpenReport", "ja"},
                                                       {"RecentFile1", "/x.ads"},
                                                       {"RecentFile2", "/x.ads"},
                                                       {"RecentFile3", ""},
                                                       {"RecentFile9", "/neun.ads"}});
    EXPECT_FALSE(odd.reportKind);
    EXPECT_FALSE(odd.openReport);
    EXPECT_FALSE(odd.closeWindow);
    EXPECT_EQ(odd.recentFiles, std::vector<std::string>{"/x.ads"});
    // Settings that were never chosen are not written at all, so they cannot freeze the defaults.
    EXPECT_TRUE(ValuesOfSettings(RememberedSettings{}).empty());
}

TEST_F(ConversionFormTest, TheCodePageChoiceReadsTheFileAndIsRemembered) {
    // "Łódź" in Windows-1250 as the farm number: read so only when chosen.
    WriteBytes(Path("polen.ads"), "DN80000500800001080\r\nVN800005\xA3\xF3" "d\x9F    \r\nZN\r\n");
    MemoryStore store;
    ConversionForm& form = Make({}, nullptr, &store);
    EXPECT_EQ(form.CodePage(), std::nullopt) << "\"automatisch\" by default";
    form.SetAdisFile(Path("polen.ads"));
    form.SetKind(ReportKind::DetailedHtml);
    form.SetOpenReportAfterwards(false);
    form.SetCloseWindowAfterwards(false);
    ASSERT_TRUE(Output(form));
    // The literal is split after \xF3 because the following d is a hexadecimal digit and would be
    // read as part of the escape. Without a choice the bytes A3 F3 64 9F reach the page unchanged.
    EXPECT_NE(ReadBytes(Path("polen.html")).find("\xA3\xF3" "d\x9F"), std::string::npos)
        << "detected: Windows-1252, byte for byte";
    EXPECT_EQ(store.values["CodePage"], "AUTOMATISCH");

    form.SetCodePage(TextEncoding::Windows1250);
    EXPECT_EQ(form.CodePage(), TextEncoding::Windows1250);
    dialogs_.answers = {DialogAnswer::Yes};
    ASSERT_TRUE(Output(form));
    // In Windows-1250 byte A3 is Ł and 9F is ź. The page cannot hold either in its own code page
    // and writes them as the references 321 and 378, while ó is F3 in both code pages and stays a
    // single byte.
    EXPECT_NE(ReadBytes(Path("polen.html")).find("&#321;\xF3" "d&#378;"), std::string::npos);
    EXPECT_EQ(store.values["CodePage"], "WINDOWS-1250");

    // The next start has the choice again; a preset wins, a name that is no code page does not.
    EXPECT_EQ(Make({}, nullptr, &store).CodePage(), TextEncoding::Windows1250);
    // Switch and value are accepted in lower case. The added "/X" keeps the switch from being
    // taken as the ADIS file.
    EXPECT_EQ(Make({"/zeichensatz=iso-8859-15", "/X"}, nullptr, &store).CodePage(),
              TextEncoding::Iso885915);
    // The explicit "automatisch" is a choice too and replaces the remembered Windows-1250; it
    // differs from a start without the switch, which keeps what was stored.
    EXPECT_EQ(Make({"/ZEICHENSATZ=AUTOMATISCH", "/X"}, nullptr, &store).CodePage(),
              std::nullopt);
    EXPECT_EQ(Make({"/ZEICHENSATZ=KOI8-R", "/X"}, nullptr, &store).CodePage(),
              TextEncoding::Windows1250);

    // Files chosen together are read in the chosen code page too.
    WriteBytes(Path("polen2.ads"), ReadBytes(Path("polen.ads")));
    // The code page is not set on this form; it comes from the store, where the run above left
    // WINDOWS-1250.
    ConversionForm& many = Make({}, nullptr, &store);
    many.SetAdisFiles({Path("polen.ads"), Path("polen2.ads")});
    many.SetKind(ReportKind::Text);
    many.SetOpenReportAfterwards(false);
    many.SetCloseWindowAfterwards(false);
    ASSERT_TRUE(Output(many));
    // A text report has no way to write a character outside its code page and puts a question mark
    // for Ł and for ź; only ó survives. Question marks thus prove here that the chosen code page
    // was used, since without it the original bytes would stand there.
    EXPECT_NE(ReadBytes(Path("polen2.txt")).find("?\xF3" "d?"), std::string::npos)
        << testing::PrintToString(Messages());
}

// A data dictionary in ADIS form naming the elements 880901 and 880902 of entity 880900.
std::string OwnDictionaryBytes() {
    // The name "Tagesmilchmenge" that the test below looks for occurs in these lines and not in
    // the data file, which holds only numbers. Finding it in a report therefore proves that this
    // dictionary was read. The values stand in fixed columns, so the blanks inside the strings
    // matter.
    return AdisBytesOfLines(
        {"DN19000300190001080001900060600019005218000190010020001900110300019001202000"
         "190013200001900180600",
         "VN190003LKV     880901Milchmenge_Tag    N 00501kg                  000000",
         "DN19000900190001080001900060600019005603000190005300",
         "VN190009LKV     880901deuTagesmilchmenge               ",
         "DN190002001900010800019000306000190052180",
         "VN190002LKV     880900Tagesleistung     "});
}

TEST_F(ConversionFormTest, TheOwnDictionaryNamesTheElementsAndIsRemembered) {
    WriteBytes(Path("lkv_dd.ads"), OwnDictionaryBytes());
    // The definition line gives element 880901 a width of 5 with 1 decimal place, so the value
    // 00123 is 12.3. The file itself contains no name for the element.
    WriteBytes(Path("tag.ads"), AdisBytesOfLines({"DN88090000880901051", "VN88090000123", "ZN"}));
    MemoryStore store;
    ConversionForm& form = Make({}, nullptr, &store);
    EXPECT_EQ(form.DictionaryFile(), "") << "none by default";
    form.SetAdisFile(Path("tag.ads"));
    form.SetKind(ReportKind::Text);
    form.SetOpenReportAfterwards(false);
    form.SetCloseWindowAfterwards(false);
    ASSERT_TRUE(Output(form));
    // The counterpart to the search further down: without the user's dictionary the name is
    // absent, so it cannot come from the program's own dictionary.
    EXPECT_EQ(ReadBytes(Path("tag.txt")).find("Tagesmilchmenge"), std::string::npos);
    EXPECT_EQ(store.values["DictionaryFile"], "");

    form.SetDictionaryFile(Path("lkv_dd.ads"));
    EXPECT_EQ(form.DictionaryFile(), Path("lkv_dd.ads"));
    dialogs_.answers = {DialogAnswer::Yes};
    ASSERT_TRUE(Output(form));
    EXPECT_NE(ReadBytes(Path("tag.txt")).find("Tagesmilchmenge"), std::string::npos)
        << testing::PrintToString(Messages());
    // Stored as soon as a report has been written with it, like the other choices, and under the
    // path as the user gave it.
    EXPECT_EQ(store.values["DictionaryFile"], Path("lkv_dd.ads"));

    // The next start has the choice again; "/ADED=" wins.
    EXPECT_EQ(Make({}, nullptr, &store).DictionaryFile(), Path("lkv_dd.ads"));
    // The file named by the switch does not exist. At the start it is only taken over; whether it
    // can be read is found out by the run.
    EXPECT_EQ(Make({"/ADED=" + Path("anders.ads"), "/X"}, nullptr, &store).DictionaryFile(),
              Path("anders.ads"));

    // Files chosen together are named by it too.
    WriteBytes(Path("tag2.ads"), ReadBytes(Path("tag.ads")));
    ConversionForm& many = Make({}, nullptr, &store);
    many.SetAdisFiles({Path("tag.ads"), Path("tag2.ads")});
    many.SetKind(ReportKind::Text);
    many.SetOpenReportAfterwards(false);
    many.SetCloseWindowAfterwards(false);
    // tag.txt is left over from the runs above while tag2.txt is new, so the form asks once before
    // it writes both.
    dialogs_.answers = {DialogAnswer::Yes};
    ASSERT_TRUE(Output(many));
    EXPECT_NE(ReadBytes(Path("tag2.txt")).find("Tagesmilchmenge"), std::string::npos)
        << testing::PrintToString(Messages());

    // A missing dictionary ends the run with its message.
    dialogs_.shown.clear();
    ConversionForm& missing = Make({}, nullptr, &store);
    missing.SetAdisFile(Path("tag.ads"));
    missing.SetKind(ReportKind::Text);
    missing.SetOpenReportAfterwards(false);
    missing.SetCloseWindowAfterwards(false);
    // Overrides the dictionary remembered in the store, which does exist. The "Ja" set below
    // answers the question about the existing tag.txt, so that the run gets as far as needing the
    // dictionary.
    missing.SetDictionaryFile(Path("fehlt.ads"));
    dialogs_.answers = {DialogAnswer::Yes};
    ASSERT_TRUE(Output(missing));
    // Searches all messages at once, because the overwrite question may stand before the error.
    // Only the start of the text is compared, since the rest depends on the path.
    EXPECT_NE(testing::PrintToString(Messages()).find("Das Datenverzeichnis"), std::string::npos)
        << testing::PrintToString(Messages());
}

TEST(RememberedSettings, CodePageByItsSwitchName) {
    // Goes through the table that the window offers, so an entry added there without a name that
    // can be read back fails here without a change to the test. The automatic choice is one of the
    // rows' possible values and has to survive the round trip as well.
    for (const CodePageChoice& choice : kCodePageChoices) {
        RememberedSettings settings;
        settings.codePage = choice.codePage;
        const RememberedSettings back = SettingsFromValues(ValuesOfSettings(settings));
        EXPECT_EQ(back.codePage, settings.codePage) << choice.text;
    }
    // A name outside the table and a missing key both count as not set, and the form falls back on
    // its default.
    EXPECT_FALSE(SettingsFromValues({{"CodePage", "LATIN1"}}).codePage);
    EXPECT_FALSE(SettingsFromValues({}).codePage);
}

TEST(RememberedSettings, EveryKindByItsSwitchName) {
    // Every row of the table of kinds has to be stored under a name of its own; two rows sharing
    // one name would come back as the same kind and fail here.
    for (const ReportKindInfo& row : kReportKinds) {
        RememberedSettings settings;
        settings.reportKind = row.kind;
        EXPECT_EQ(SettingsFromValues(ValuesOfSettings(settings)).reportKind, row.kind);
    }
}

TEST(RememberedSettings, RecentFileGoesToTheFront) {
    std::vector<std::string> recent;
    // The list grows to a, then b a, then c b a. The second "a" is taken from its old place and
    // put in front, which gives a c b with no repeated entry.
    for (const char* file : {"a", "b", "c", "a"}) recent = WithRecentFile(std::move(recent), file);
    EXPECT_EQ(recent, (std::vector<std::string>{"a", "c", "b"}));
}

}  // namespace
}  // namespace hofblick

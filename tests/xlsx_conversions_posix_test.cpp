// .xlsx workbooks through the program's ways in: many at once, by a folder run of the program and
// by the window's several files (its logic without a toolkit), each whole and holding what a
// single run writes; and the window's workbooks while the process has a German locale, as the
// window's toolkit gives it the user's, with numbers, times and widths keeping their point. Read
// back with openpyxl.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "app/conversion/conversion.h"
#include "app/forms/conversion_form.h"
#include "tests/form_fakes.h"
#include "tests/test_support.h"
#include "tests/ui_thread.h"

#if HOFBLICK_XLSX

namespace hofblick {
namespace {

namespace fs = std::filesystem;

// More files than cores, so that every worker writes several workbooks while others do.
constexpr int kCopies = 30;

// A view that runs the posted tasks when the test waits.
class WaitingView : public FormView {
  public:
    void StateChanged() override {}
    void PostToUiThread(std::function<void()> task) override { tasks_.Post(std::move(task)); }
    void CloseWindow() override {}
    bool RunUntil(const std::function<bool()>& done) { return tasks_.RunUntil(done); }

  private:
    PostedTasks tasks_;
};

// A program folder with the shipped dictionary and ADED facts, and a folder "ein" for ADIS files.
class XlsxConversions : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(dir_.path() / "programm");
        fs::create_directory(dir_.path() / "ein");
        for (const char* name : {"Elemente.dat", "ADED.dat"}) {
            fs::copy_file(SourcePath(std::string("data/") + name), dir_.path() / "programm" / name);
        }
    }

    // kCopies copies of an example file in "ein".
    void CopyExample(const std::string& example) {
        for (int i = 1; i <= kCopies; ++i) {
            fs::copy_file(SourcePath("data/examples/" + example), In() + Name(i) + ".ads");
        }
    }

    static std::string Name(int i) { return "kopie" + std::to_string(100 + i); }
    std::string ProgramFolder() const { return dir_.File("programm") + "/"; }
    std::string In() const { return dir_.File("ein") + "/"; }

    // Presses "Ausgeben" in a window whose ADIS file is chosen by `choose`, with .xlsx as the
    // kind, and waits for the run's end; every dialog shown is a failure.
    void OutputFromTheWindow(const std::function<void(ConversionForm&)>& choose) {
        WaitingView view;
        RecordingDialogs dialogs;
        RecordingOpener opener;
        ConversionForm form(ProgramFolder(), view, dialogs, opener);
        form.Start({});
        form.SetOpenReportAfterwards(false);
        form.SetCloseWindowAfterwards(false);
        choose(form);
        form.SetKind(ReportKind::Xlsx);
        form.Output();
        ASSERT_TRUE(view.RunUntil([&] { return !form.Busy(); }));
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
        ASSERT_TRUE(form.Status());
    }

    // What openpyxl reads of the workbook, with the ADIS file's name, which the contents sheet
    // names, replaced by "NAME".
    static std::string Dump(const std::string& workbook, const std::string& adisFile) {
        std::string dump;
        EXPECT_TRUE(RunPythonReader("xlsx_dump.py", workbook, "python3-openpyxl", dump));
        for (std::size_t at = dump.find(adisFile); at != std::string::npos;
             at = dump.find(adisFile, at)) {
            dump.replace(at, adisFile.size(), "NAME");
        }
        return dump;
    }

    // Every copy's workbook `folder`/<copy>.xlsx equals the workbook of a single conversion.
    void ExpectEveryWorkbookWhole(const std::string& folder) {
        const std::string single = dir_.File("einzeln.xlsx");
        ConvertAdisFile(ProgramFolder(), In() + Name(1) + ".ads", ReportKind::Xlsx, single);
        const std::string expected = Dump(single, In() + Name(1) + ".ads");
        ASSERT_NE(expected.find("cell\t"), std::string::npos) << expected;
        for (int i = 1; i <= kCopies; ++i) {
            SCOPED_TRACE(Name(i));
            EXPECT_EQ(Dump(folder + Name(i) + ".xlsx", In() + Name(i) + ".ads"), expected);
        }
    }

    TempDir dir_;
};

TEST_F(XlsxConversions, AFolderRunWritesEveryWorkbookWhole) {
    CopyExample("bestand.ads");
    const std::string out = dir_.File("aus") + "/";
    fs::create_directory(out);
    std::string output;
    ASSERT_EQ(RunHofblick({"/BATCH", "/INFILE=" + In(), "/OUTFILE=" + out, "/OUTPUT=XLSX"}, output),
              0)
        << output;
    EXPECT_EQ(output, "30 von 30 ADIS-Dateien umgewandelt, 0 fehlgeschlagen.\n");
    ExpectEveryWorkbookWhole(out);
}

// Three runs: a single run of parallel workbooks may end well by chance.
TEST_F(XlsxConversions, TheWindowsSeveralFilesWriteEveryWorkbookWhole) {
    CopyExample("bestand.ads");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 1; i <= kCopies; ++i) fs::remove(In() + Name(i) + ".xlsx");
        OutputFromTheWindow([&](ConversionForm& form) { form.SetAdisFile(In()); });
    }
    ExpectEveryWorkbookWhole(In());
}

// While it lives, the process's C locale is the German one, for every category, as a window's
// toolkit sets it from LANG=de_DE.UTF-8; then "C" again.
class GermanProcessLocale {
  public:
    GermanProcessLocale() : set_(std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) {}
    ~GermanProcessLocale() { std::setlocale(LC_ALL, "C"); }
    GermanProcessLocale(const GermanProcessLocale&) = delete;
    GermanProcessLocale& operator=(const GermanProcessLocale&) = delete;

    bool Set() const { return set_; }

  private:
    bool set_;
};

// One file, and several files at once (on the workers of a many-files run): each workbook reads
// back as the one written under the "C" locale.
TEST_F(XlsxConversions, TheWindowWritesPointsUnderAGermanLocale) {
    const std::string milk = In() + "milch.ads";
    fs::copy_file(SourcePath("data/examples/milchleistung.ads"), milk);
    fs::copy_file(milk, In() + "milch2.ads");
    const std::string classic = dir_.File("klassisch.xlsx");
    ConvertAdisFile(ProgramFolder(), milk, ReportKind::Xlsx, classic);
    const std::string expected = Dump(classic, milk);
    ASSERT_NE(expected.find("\tn\t0.0\t\t14.6\t"), std::string::npos) << expected;

    const GermanProcessLocale german;
    ASSERT_TRUE(german.Set()) << "the locale de_DE.UTF-8 is missing: tools/setup.sh generates it";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const struct {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"one file", {milk}},
        {"several files", {milk, In() + "milch2.ads"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(In() + "milch.xlsx");
        OutputFromTheWindow([&](ConversionForm& form) {
            if (c.files.size() == 1) {
                form.SetAdisFile(c.files[0]);
            } else {
                form.SetAdisFiles(c.files);
            }
        });
        EXPECT_EQ(Dump(In() + "milch.xlsx", milk), expected);
    }
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the process's locale is left alone";
}

}  // namespace
}  // namespace hofblick

#endif  // HOFBLICK_XLSX

// The window's .xlsx workbooks while the process has a German locale, as the window's toolkit
// gives it the user's: numbers, times and column widths keep their point, and the workbook reads
// back as the one written under the "C" locale. Read back with openpyxl.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/conversion.h"
#include "app/conversion_form.h"
#include "tests/form_fakes.h"
#include "tests/test_support.h"
#include "tests/ui_thread.h"

#if HOFBLICK_XLSX

namespace hofblick {
namespace {

namespace fs = std::filesystem;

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

class WaitingView : public FormView {
  public:
    void StateChanged() override {}
    void PostToUiThread(std::function<void()> task) override { tasks_.Post(std::move(task)); }
    void CloseWindow() override {}
    bool RunUntil(const std::function<bool()>& done) { return tasks_.RunUntil(done); }

  private:
    PostedTasks tasks_;
};

std::string Dump(const std::string& workbook) {
    std::string dump;
    EXPECT_TRUE(RunPythonReader("xlsx_dump.py", workbook, "python3-openpyxl", dump));
    return dump;
}

TEST(WorkbookLocale, TheWindowWritesPointsUnderAGermanLocale) {
    TempDir dir;
    const std::string program = dir.File("programm") + "/";
    fs::create_directory(program);
    for (const char* name : {"Elemente.dat", "ADED.dat"}) {
        fs::copy_file(SourcePath(std::string("data/") + name), program + name);
    }
    const std::string adis = dir.File("milch.ads");
    fs::copy_file(SourcePath("data/examples/milchleistung.ads"), adis);
    const std::string classic = dir.File("klassisch.xlsx");
    ConvertAdisFile(program, adis, ReportKind::Xlsx, classic);
    const std::string expected = Dump(classic);
    ASSERT_NE(expected.find("\tn\t0.0\t\t14.6\t"), std::string::npos) << expected;

    const GermanProcessLocale german;
    ASSERT_TRUE(german.Set()) << "the locale de_DE.UTF-8 is missing: tools/setup.sh generates it";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // One file, and several files at once (on the workers of a many-files run).
    const struct {
        const char* name;
        std::vector<std::string> files;
    } cases[] = {
        {"one file", {adis}},
        {"several files", {adis, dir.File("milch2.ads")}},
    };
    fs::copy_file(adis, dir.File("milch2.ads"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir.File("milch.xlsx"));
        WaitingView view;
        RecordingDialogs dialogs;
        RecordingOpener opener;
        ConversionForm form(program, view, dialogs, opener);
        form.Start({});
        form.SetOpenReportAfterwards(false);
        form.SetCloseWindowAfterwards(false);
        form.SetKind(ReportKind::Xlsx);
        if (c.files.size() == 1) {
            form.SetAdisFile(c.files[0]);
        } else {
            form.SetAdisFiles(c.files);
        }
        form.Output();
        ASSERT_TRUE(view.RunUntil([&] { return !form.Busy(); }));
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
        EXPECT_EQ(Dump(dir.File("milch.xlsx")), expected);
    }
    EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "the process's locale is left alone";
}

}  // namespace
}  // namespace hofblick

#endif  // HOFBLICK_XLSX

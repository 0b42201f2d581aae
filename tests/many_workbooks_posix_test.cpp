// Many .xlsx workbooks written at once, by a folder run of the program and by the window's
// several files (its logic without a toolkit): every workbook is whole and holds what a single
// run writes, read back with openpyxl.
#include <gtest/gtest.h>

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

// A program folder with the shipped dictionary and ADED facts, and a folder "ein" of kCopies
// copies of an example file.
class ManyWorkbooks : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directory(dir_.path() / "programm");
        fs::create_directory(dir_.path() / "ein");
        for (const char* name : {"Elemente.dat", "ADED.dat"}) {
            fs::copy_file(SourcePath(std::string("data/") + name), dir_.path() / "programm" / name);
        }
    }

    void CopyExample(const std::string& example) {
        for (int i = 1; i <= kCopies; ++i) {
            fs::copy_file(SourcePath("data/examples/" + example), In() + Name(i) + ".ads");
        }
    }

    static std::string Name(int i) { return "kopie" + std::to_string(100 + i); }
    std::string ProgramFolder() const { return dir_.File("programm") + "/"; }
    std::string In() const { return dir_.File("ein") + "/"; }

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

TEST_F(ManyWorkbooks, AFolderRunWritesEveryWorkbookWhole) {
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
TEST_F(ManyWorkbooks, TheWindowsSeveralFilesWriteEveryWorkbookWhole) {
    CopyExample("bestand.ads");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        for (int i = 1; i <= kCopies; ++i) fs::remove(In() + Name(i) + ".xlsx");
        WaitingView view;
        RecordingDialogs dialogs;
        RecordingOpener opener;
        ConversionForm form(ProgramFolder(), view, dialogs, opener);
        form.Start({});
        form.SetOpenReportAfterwards(false);
        form.SetCloseWindowAfterwards(false);
        form.SetAdisFile(In());
        form.SetKind(ReportKind::Xlsx);
        form.Output();
        ASSERT_TRUE(view.RunUntil([&] { return !form.Busy(); }));
        EXPECT_EQ(dialogs.shown, std::vector<std::string>{});
        ASSERT_TRUE(form.Status());
        EXPECT_EQ(form.Status()->text, "30 Berichte gespeichert in:");
    }
    ExpectEveryWorkbookWhole(In());
}

}  // namespace
}  // namespace hofblick

#endif  // HOFBLICK_XLSX

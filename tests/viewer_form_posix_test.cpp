// The viewer's form, and "Ansehen" in the window's, on what only POSIX systems make easy to stage:
// a named pipe or a device as the file to show.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/forms/conversion_form.h"
#include "app/forms/viewer_form.h"
#include "base/error.h"
#include "tests/form_fakes.h"
#include "tests/test_support.h"

namespace hofblick {
namespace {

// A view that nothing is shown in: a file that cannot be opened gives a message and no model.
class NoViewerView : public ViewerView {
  public:
    void StateChanged() override {}
    void DocumentChanged() override {}
    void RowsChanged() override {}
    void FindingsChanged() override {}
    void ShowCell(std::uint64_t, std::uint32_t) override {}
    void PostToUiThread(std::function<void()>) override {}
    void OpenConversionWindow(const std::string&) override {}
};

// A window that records the viewers it is asked to open.
class ViewerOpeningFormView : public FormView {
  public:
    std::vector<std::string> viewed;
    void StateChanged() override {}
    void PostToUiThread(std::function<void()>) override {}
    void CloseWindow() override {}
    void OpenViewer(const std::string& adisFile) override { viewed.push_back(adisFile); }
};

TEST(ViewerFormPosix, APipeOrADeviceGetsTheBatchRunsMessage) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("rohr.ads").c_str(), 0600), 0);
    for (const std::string& file : {dir.File("rohr.ads"), std::string("/dev/null")}) {
        SCOPED_TRACE(file);
        NoViewerView view;
        RecordingDialogs dialogs;
        ViewerForm form(dir.Folder(), view, dialogs);
        form.Open(file);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0], std::string(kMsgAdisFileNotRegular) + "\r" + file);
        EXPECT_EQ(form.Model(), nullptr);

        // "Ansehen" in the window says the same and opens no viewer.
        ViewerOpeningFormView window;
        RecordingDialogs windowDialogs;
        RecordingOpener opener;
        ConversionForm conversion(dir.Folder(), window, windowDialogs, opener);
        conversion.Start({});
        conversion.SetAdisFile(file);
        conversion.View();
        ASSERT_EQ(windowDialogs.shown.size(), 1u);
        EXPECT_EQ(windowDialogs.shown[0], std::string(kMsgAdisFileNotRegular) + "\r" + file);
        EXPECT_TRUE(window.viewed.empty());
    }
}

}  // namespace
}  // namespace hofblick

// Program start: a question for the usage or the version, and a batch conversion, are decided
// before any window object exists, so that they work on a machine without a display (and without
// loading a window library); otherwise the conversion window opens.
#include <optional>
#include <string>
#include <vector>

#include "app/batch/batch_conversion.h"
#include "app/batch/command_line.h"
#include "app/forms/help_page.h"
#include "app/forms/window_start.h"
#include "app/program/xlsx_module.h"
#include "platform/process.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
    using namespace hofblick;
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    if (const std::optional<ProgramQuestion> question = QuestionOf(arguments)) {
        ShowNotice(*question == ProgramQuestion::Usage ? UsageText() : VersionText());
        return 0;
    }
    const std::string programFolder = ProgramFolder();
    InstallXlsxModule(programFolder);
    if (const std::optional<int> exitCode =
            RunBatchConversion(arguments, programFolder, MessageOutput(), WarningOutput())) {
        return *exitCode;
    }
    return RunWindow(argc, argv);
}

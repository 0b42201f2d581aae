// Program start: a batch conversion is decided before any window object exists, so that it runs
// on a machine without a display (and without loading a window library); otherwise the
// conversion window opens.
#include <optional>
#include <string>
#include <vector>

#include "app/batch_conversion.h"
#include "app/window_start.h"
#include "app/xlsx_module.h"
#include "platform/process.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
    using namespace hofblick;
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    const std::string programFolder = ProgramFolder();
    InstallXlsxModule(programFolder);
    if (const std::optional<int> exitCode =
            RunBatchConversion(arguments, programFolder, MessageOutput(), WarningOutput())) {
        return *exitCode;
    }
    return RunWindow(argc, argv);
}

// Program start: a batch conversion is decided before any GUI object exists, so that it runs on a
// machine without a display (and without loading Qt); otherwise the conversion window opens.
#include <string>
#include <vector>

#include "app/batch_conversion.h"
#include "app/process.h"
#include "app/program_folder.h"
#include "app/xlsx_module.h"

#ifdef HOFBLICK_WITH_WINDOW
#include "app/window_loader.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    const std::string programFolder = ProgramFolder();
    InstallXlsxModule(programFolder);
    int exitCode = 0;
    if (RunBatchConversion(arguments, programFolder, MessageOutput(), WarningOutput(), exitCode))
        return exitCode;
#ifdef HOFBLICK_WITH_WINDOW
    return RunWindowFromLibrary(argc, argv);
#else
    MessageOutput() << "Hofblick wurde ohne Fenster gebaut; eine Umwandlung starten Sie mit "
                       "/BATCH /INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei>.\n";
    MessageOutput().flush();
    return 0;
#endif
}

// The program loads the window library (and with it Qt) only when it opens its window.
#include <string>

#include "app/forms/help_page.h"
#include "app/forms/window_start.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/file_names.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/program_folder.h"

namespace hofblick {

int RunWindow(int argc, char** argv) {
    const std::string library = ProgramFolder() + HOFBLICK_WINDOW_LIBRARY;
    if (!FileExists(library)) {
        // Installed from the packages, the window comes with hofblick-gui.
        MessageOutput() << "Das Fenster von Hofblick ist nicht installiert ("
                        << NameInMessage(library)
                        << " fehlt; Paket hofblick-gui). Für eine Umwandlung ohne Fenster: "
                        << BatchSynopsis() << '\n';
        MessageOutput().flush();
        return 1;
    }
    using RunWindowFunction = int (*)(int, char**);
    RunWindowFunction run = nullptr;
    try {
        run = reinterpret_cast<RunWindowFunction>(
            LibraryFunction(library, "HofblickRunConversionWindow"));
    } catch (const ConversionError& e) {
        MessageOutput() << "Das Fenster von Hofblick kann nicht geladen werden ("
                        << NameInMessage(library) << "): " << e.what() << '\n';
        MessageOutput().flush();
        return 1;
    }
    return run(argc, argv);
}

}  // namespace hofblick

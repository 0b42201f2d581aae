// The program loads the window library (and with it Qt) only when it opens its window.
#include "app/window_loader.h"

#include <dlfcn.h>

#include <iostream>
#include <string>

#include "adis/file_names.h"
#include "app/help_page.h"
#include "app/program_folder.h"

int RunWindowFromLibrary(int argc, char** argv) {
    const std::string library = ProgramFolder() + HOFBLICK_WINDOW_LIBRARY;
    if (!FileExists(library)) {
        // Installed from the packages, the window comes with hofblick-gui.
        std::cout << "Das Fenster von Hofblick ist nicht installiert (" << library
                  << " fehlt; Paket hofblick-gui). Für eine Umwandlung ohne Fenster: "
                  << BatchSynopsis() << '\n';
        std::cout.flush();
        return 1;
    }
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    using RunWindowFunction = int (*)(int, char**);
    const auto run =
        handle == nullptr
            ? nullptr
            : reinterpret_cast<RunWindowFunction>(::dlsym(handle, "HofblickRunConversionWindow"));
    if (run == nullptr) {
        const char* reason = ::dlerror();
        std::cout << "Das Fenster von Hofblick kann nicht geladen werden (" << library
                  << "): " << (reason != nullptr ? reason : "unbekannter Grund") << '\n';
        std::cout.flush();
        return 1;
    }
    // The library stays loaded until the process ends.
    return run(argc, argv);
}

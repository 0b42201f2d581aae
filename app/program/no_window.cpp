// A build without a window: the program says how to start a conversion instead.
#include "app/forms/help_page.h"
#include "app/forms/window_start.h"
#include "platform/process.h"

namespace hofblick {

int RunWindow(int, char**) {
    MessageOutput() << "Hofblick wurde ohne Fenster gebaut; eine Umwandlung starten Sie mit "
                       "/BATCH /INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei>.\n";
    MessageOutput().flush();
    return 0;
}

}  // namespace hofblick

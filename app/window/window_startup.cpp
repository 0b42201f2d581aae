// Until the conversion window exists, the program explains how to run a batch conversion.
#include "app/window/window_startup.h"

#include <QApplication>
#include <iostream>

int RunConversionWindow(int /*argc*/, char** /*argv*/) {
    std::cout << "Das Fenster von Hofblick ist noch nicht verfügbar; eine Umwandlung starten Sie "
                 "mit /BATCH /INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei>.\n";
    return 0;
}

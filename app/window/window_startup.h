// Starting the conversion window (only when no batch run was asked for).
#pragma once

// What the program prints instead of opening its window when there is no display.
inline constexpr char kNoDisplayNotice[] =
    "Keine grafische Anzeige verfügbar. Für eine Umwandlung ohne Fenster: hofblick /BATCH "
    "/INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei> [/OUTPUT=HTML|HTML-KOMPAKT|EXCEL|TEXT]";

// True when Qt can reach a display: QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is set and not
// empty.
bool DisplayAvailable();

// Creates the application object and the window, and runs the event loop; returns the exit code.
// Without a display prints kNoDisplayNotice and returns 1.
int RunConversionWindow(int argc, char** argv);

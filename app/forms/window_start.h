// Opening the conversion window, when no batch run was asked for. Each build links the one
// implementation it has: the window library loaded on demand (window_loader.cpp), or a notice
// for a build without a window (no_window.cpp).
#pragma once

namespace hofblick {

// Runs the window with the program's command line and returns the program's exit code. Where
// the window cannot open, prints one German line saying why and returns 1.
int RunWindow(int argc, char** argv);

}  // namespace hofblick

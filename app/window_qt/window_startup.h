// Starting the conversion window (only when no batch run was asked for).
#pragma once

#include <string>

namespace hofblick {

// What the program prints instead of opening its window when there is no display.
std::string NoDisplayNotice();

// True when Qt can reach a display: QT_QPA_PLATFORM names a platform; or WAYLAND_DISPLAY names a
// socket that exists; or DISPLAY names an X server that accepts a connection (a display on another
// host is taken on trust). A DISPLAY left over from a closed session does not count.
bool DisplayAvailable();

// Creates the application object and the window, and runs the event loop; returns the exit code.
// Without a display prints NoDisplayNotice() and returns 1.
int RunConversionWindow(int argc, char** argv);

// The entry the program looks up when it loads the window library.
extern "C" int HofblickRunConversionWindow(int argc, char** argv);

}  // namespace hofblick

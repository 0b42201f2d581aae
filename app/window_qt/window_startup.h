// Starting the conversion window (only when no batch run was asked for).
#pragma once

#include <string>

namespace hofblick {

// What the program prints instead of opening its window when there is no display.
std::string NoDisplayNotice();

// Creates the application object and the window, and runs the event loop; returns the exit code.
// Without a display prints NoDisplayNotice() and returns 1.
int RunConversionWindow(int argc, char** argv);

// The entry the program looks up when it loads the window library.
extern "C" int HofblickRunConversionWindow(int argc, char** argv);

}  // namespace hofblick

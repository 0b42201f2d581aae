// The program folder: the folder of the running executable, ending in a path delimiter.
#pragma once

#include <string>

namespace hofblick {

// Resolved from the operating system (/proc/self/exe on Linux, the module's file name on
// Windows), not from argv[0]; falls back to the current folder when the system cannot tell.
std::string ProgramFolder();

}  // namespace hofblick

// The folder of the library file (or program) that holds the running core, ending in a path
// delimiter: where a shared library finds the data files installed beside it. One implementation
// per system: library_folder_posix.cpp, library_folder_windows.cpp.
#pragma once

#include <string>

namespace hofblick {

// Asked of the system's loader for this code's own address; falls back to the program folder
// when the loader cannot tell.
std::string LibraryFolder();

}  // namespace hofblick

// Loading a library beside the program when it is first needed, so that a run that does not
// need it never loads it (nor the libraries it brings along). One implementation per system:
// library_posix.cpp, library_windows.cpp.
#pragma once

#include <string>

namespace hofblick {

// The address of the function `name` in the library at `path`, which is loaded on the first
// call and stays loaded until the program ends. The library resolves what it needs of the
// program from the program itself. Throws ConversionError with the system's reason when the
// library cannot be loaded or lacks the function.
void* LibraryFunction(const std::string& path, const char* name);

}  // namespace hofblick

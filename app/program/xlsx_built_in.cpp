// The .xlsx writer linked into the program (on Windows, which stays one file), or a program
// without it: nothing to load. Linked objects of the writer install it themselves at start.
#include "app/program/xlsx_module.h"

namespace hofblick {

void InstallXlsxModule(const std::string&) {}

}  // namespace hofblick

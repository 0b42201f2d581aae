// The .xlsx writer as a module beside the program: installed as the writer of that kind, it loads
// the module (and with it libxlsxwriter) when the first workbook is written.
#pragma once

#include <string>

namespace hofblick {

// `programFolder` ends in a path delimiter. Where the program links the writer in (on Windows)
// this does nothing; where it is built without the writer, the kind stays refused with its message.
void InstallXlsxModule(const std::string& programFolder);

}  // namespace hofblick

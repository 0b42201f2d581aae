// The .xlsx writer as a module beside the program and beside libhofblick's data files: installed
// as the writer of that kind, it loads the module (and with it libxlsxwriter) when the first
// workbook is written. The program and the library each install it from their own folder.
#pragma once

#include <string>

namespace hofblick {

// `folder` holds the module and ends in a path delimiter. Where the program links the writer in
// (on Windows) this does nothing; where it is built without the writer, the kind stays refused
// with its message.
void InstallXlsxModule(const std::string& folder);

}  // namespace hofblick

// The library's temporary files are the program's scratch streams: the library opens every one
// of them through lxw_tmpfile, which it leaves for a program to replace, and does not check its
// writes to them. Linked where the library is a shared library that this definition can replace
// (not where it is linked in statically, as on Windows).
#include <xlsxwriter.h>

#include "report/xlsx_report.h"

namespace hofblick {

extern "C" FILE* lxw_tmpfile(char* /*tmpdir*/) {
    return OpenLibraryTemporaryFile();
}

}  // namespace hofblick

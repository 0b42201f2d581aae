// Where the library opens a workbook's archive by its name (a shared libxlsxwriter as the
// system has it): the writer gives it a name that leads to the program's file.
#include "report/xlsx_report.h"

namespace hofblick {

bool LibraryTakesArchiveFile() {
    return false;
}

}  // namespace hofblick

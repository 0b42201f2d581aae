// The .xlsx workbook with the limits of its sheets, which tests make small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/scratch_file.h"
#include "report/report_input.h"
#include "report/xlsx_zip_writer.h"

namespace hofblick {

struct XlsxLimits {
    std::uint32_t rows = 1048576;   // rows of a sheet, headings included
    std::uint32_t columns = 16384;  // columns of a sheet; at least 4
    // Sheets of a workbook. While it is written, the library keeps about 60 KB of every sheet in
    // memory (its structures, the buffer of the sheet's temporary file and a row of column
    // pointers), so that 4,000 sheets stay within the input and 256 MB.
    std::size_t sheets = 4000;
};

// The .xlsx workbook of a model (the writer of ReportKind::Xlsx).
void WriteXlsxReport(const ReportInput& input, const std::string& outputFileName);

// WriteXlsxReport with other limits. Throws ConversionError, before anything is written, when
// the workbook would need more sheets than `limits.sheets`.
void WriteXlsxWorkbook(const ReportInput& input, const std::string& outputFileName,
                       const XlsxLimits& limits);

// A temporary file for the library, asked for from inside a library call of the workbook that
// the calling thread is writing: a scratch stream of that workbook, which keeps its failures for
// the workbook's writer to report (see OpenScratchStream).
std::FILE* OpenLibraryTemporaryFile();

// Where the program's zip writer puts the archive of the workbook that the calling thread is
// writing (xlsx_zip_entry_points.cpp), where the failures of that file are kept, and the slot
// that owns the open archive for the workbook's life. None on a thread that writes no workbook.
struct WorkbookArchive {
    xlsx::ArchiveSink sink;
    std::shared_ptr<DeferredFailure> failure;
    std::shared_ptr<void>* owner = nullptr;
    unsigned threads = 1;  // the workbook's share of the conversion's threads
};
std::optional<WorkbookArchive> CurrentWorkbookArchive();

}  // namespace hofblick

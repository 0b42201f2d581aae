// The .xlsx workbook with the limits of its sheets, which tests make small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "report/report_common.h"

namespace hofblick {

struct XlsxLimits {
    std::uint32_t rows = 1048576;   // rows of a sheet, headings included
    std::uint32_t columns = 16384;  // columns of a sheet; at least 4
    std::size_t sheets = 10000;     // sheets of a workbook, as many as spreadsheet programs open
};

// The .xlsx workbook of a model (the writer of ReportKind::Xlsx).
void WriteXlsxReport(const ReportInput& input, const std::string& outputFileName);

// WriteXlsxReport with other limits. Throws ConversionError, before anything is written, when
// the workbook would need more sheets than `limits.sheets`.
void WriteXlsxWorkbook(const ReportInput& input, const std::string& outputFileName,
                       const XlsxLimits& limits);

// A temporary file for the library, while a workbook is written: a scratch stream that keeps its
// failures for the workbook's writer to report (see OpenScratchStream).
std::FILE* OpenLibraryTemporaryFile();

}  // namespace hofblick

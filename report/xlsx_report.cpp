// The .xlsx workbook: typed cells, written with libxlsxwriter in its constant-memory mode (each
// row goes to a temporary file once the next one begins), so that memory stays flat however many
// value lines there are.
//
// Sheet "Inhalt": A1 "ADIS-Datei" and B1 the file name; row 3 the headings; from row 4 one row
// per section: entity number, description, number of value lines, and a link to its sheet (and
// to its further sheets in the next columns).
//
// One sheet per section, named "<entity> <description>" (cut to 31 characters, characters that
// sheet names must not hold replaced by "_", made unique by " (2)", " (3)" …). Row 1 holds the
// element numbers, row 2 "Zeile", "Status" and the descriptions of the fields, both bold; the
// panes are frozen below row 2, which carries an autofilter. From row 3 one row per value line:
// its line number in the ADIS file, its status word, and one cell per field typed by its element:
// a date or a time as such, a number with the field's decimals shown, anything else as the text
// report shows it (bull numbers as stored, with their leading zeros). A blank field, or one of
// "?" only, is an empty cell. After a field whose ADED code list is known, a column
// "<description> – Bedeutung" holds the meaning of its code.
//
// Value lines beyond the rows of a sheet continue on the next sheet "<name> (2)"; fields beyond
// its columns continue the same way, each such sheet with "Zeile" and "Status" again.
//
// The workbook is whole or not at all. The program's zip writer stands in for the library's and
// writes the archive into the target's temporary file, which has no name where the system allows
// it (xlsx_zip_entry_points.cpp). The library's own temporary files (a sheet's rows, each part
// before it is packed) are scratch streams of the program where the system allows it
// (xlsx_temporary_files.cpp), which keep every failed write for the writer to report; in any case
// the archive is read back before the workbook is put in place (xlsx_archive_check.cpp), and a
// part without bytes or with a wrong CRC-32 fails the workbook. The library's English texts on
// standard error are silenced: the user reads the program's message (xlsx_workbook.cpp).
#include "report/xlsx_report.h"
#include "base/text.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/worker_count.h"
#include "report/chunk_pipeline.h"
#include "report/reports.h"
#include "report/xlsx_archive_check.h"
#include "report/xlsx_section_sheets.h"
#include "report/xlsx_sheet_plan.h"
#include "report/xlsx_workbook.h"

namespace hofblick {

void WriteXlsxWorkbook(const ReportInput& input, const std::string& outputFileName,
                       const XlsxLimits& limits) {
    const std::uint64_t linesPerSheet = limits.rows - xlsx::kHeadingRows;
    const AdisFile& file = input.file;

    // The sheets of every section and their names, before anything is written.
    const xlsx::SheetPlan plan = xlsx::PlanSheets(input, limits);
    xlsx::AllowOpenFiles(plan.sheetCount);
    // The library gives every sheet a zeroed row of pointers, one per column (128 KB), of which
    // a sheet of a few columns touches one page.
    MapLargeBlocksApart();

    // The program's zip writer stands in for the library's and writes the archive into the
    // target's temporary file, which has no name that could stay behind, however the program ends.
    ReportFile output(input, outputFileName, OutputFile::Temporary::Unnamed,
                      OutputFile::Access::Positioned);
    // Formatting, deflating and the check of the archive all stay within the conversion's share.
    const unsigned threads = input.formatThreads > 0 ? input.formatThreads : WorkerCount();
    xlsx::Workbook book("hofblick-arbeitsmappe.xlsx", outputFileName, output, threads);
    lxw_worksheet* contents = book.AddSheet("Inhalt");
    std::vector<lxw_worksheet*> sheets;
    sheets.reserve(plan.names.size());
    for (const std::string& name : plan.names) sheets.push_back(book.AddSheet(name));
    xlsx::WriteContents(book, contents, input, plan);

    ChunkPipeline pipeline(input.progress, file.ValueLineCount(), threads);
    for (std::size_t i = 0; i < file.sections.size(); ++i) {
        xlsx::WriteSectionSheets(input, file.sections[i], book, sheets, plan.sections[i],
                                 linesPerSheet, limits.columns, pipeline);
    }
    // Packing the sheets into the archive takes a good part of the time; it cannot be
    // interrupted, but a stop asked for meanwhile keeps the workbook from being kept.
    if (input.progress) input.progress->Advance(ConversionProgress::Phase::Finishing, 0, 0);
    book.Close();
    xlsx::CheckWorkbookArchive(output, outputFileName, plan.sheetCount, threads);
    if (input.progress && input.progress->StopRequested()) throw ConversionCancelled();
    output.Commit();
}

void WriteXlsxReport(const ReportInput& input, const std::string& outputFileName) {
    WriteXlsxWorkbook(input, outputFileName, XlsxLimits{});
}

namespace {

// Whoever links this writer has it installed before main.
[[maybe_unused]] const bool installed = (InstallXlsxWriter(&WriteXlsxReport), true);

}  // namespace

// The entry of the module that the program loads to write a workbook.
extern "C" void HofblickWriteXlsxReport(const ReportInput& input,
                                        const std::string& outputFileName) {
    WriteXlsxReport(input, outputFileName);
}

}  // namespace hofblick

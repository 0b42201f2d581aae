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
// The workbook is whole or not at all. The library writes the zip archive by a file name: the
// target's temporary file, reached without a name where the system allows it, or the scratch file
// of a stream target. Its own temporary files (a sheet's rows, each part before it is packed) are
// scratch streams of the program where the system allows it (xlsx_temporary_files.cpp), which
// keep every failed write for the writer to report; in any case the archive is read back before
// the workbook is put in place (xlsx_archive_check.cpp), and a part without bytes or with a wrong
// CRC-32 fails the workbook. The library's English texts on standard error are silenced: the
// user reads the program's message (xlsx_workbook.cpp).
#include "report/xlsx_report.h"
#include "base/text.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/scratch_file.h"
#include "report/chunk_pipeline.h"
#include "report/reports.h"
#include "report/xlsx_archive_check.h"
#include "report/xlsx_section_sheets.h"
#include "report/xlsx_sheet_plan.h"
#include "report/xlsx_workbook.h"

namespace hofblick {

namespace {

// Writes the bytes of the file `path` into `output` (the report `outputFileName`), in blocks.
void CopyFileInto(const std::string& path, OutputFile& output, const std::string& outputFileName) {
    std::ifstream in(path, std::ios::binary);
    std::string block(1u << 20, '\0');
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        output.Write(std::string_view(block.data(), static_cast<std::size_t>(in.gcount())));
    }
    if (in.bad()) {
        throw ConversionError(
            ErrorCode::OutputNotWritten,
            OutputErrorMessage(outputFileName, ErrorCode::OutputNotWritten, {}));
    }
}

// Writes the bytes of the scratch file `file` into `output`, in blocks.
void CopyScratchInto(ScratchFile& file, OutputFile& output) {
    std::string block(1u << 20, '\0');
    for (std::uint64_t at = 0;;) {
        const std::size_t n = file.ReadAt(at, block.data(), block.size());
        if (n == 0) break;
        output.Write(std::string_view(block.data(), n));
        at += n;
    }
}

}  // namespace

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

    // Where the library takes a file from the program (the Windows build), it writes the
    // archive into a scratch file of the program, whose bytes go into the target's temporary file
    // at the end: neither has a name that could stay behind, however the program ends. Elsewhere
    // the library writes a file by its name: the target's temporary file, or the scratch file of
    // a target that is written into as a stream (a pipe, /dev/stdout), whose bytes go to the
    // stream at the commit; where the system gives no name for those, a named temporary file of
    // the temporary folder takes their place, copied into the output afterwards.
    const bool archiveGiven = LibraryTakesArchiveFile();
    ReportFile output(
        input, outputFileName,
        archiveGiven ? OutputFile::Temporary::Unnamed : OutputFile::Temporary::Reopenable,
        OutputFile::Access::Positioned);
    std::optional<OutputFile> spill;
    std::unique_ptr<ScratchFile> archive;
    std::string bookPath;
    if (archiveGiven) {
        archive = std::make_unique<ScratchFile>(outputFileName);
        bookPath = archive->Folder() + "/hofblick-arbeitsmappe.xlsx";  // the library's alone
    } else {
        bookPath = output.ReopenPath();
        if (bookPath.empty()) {
            const std::string folder = ScratchFile(outputFileName).Folder();
            spill.emplace(folder + "/hofblick-arbeitsmappe.xlsx", OutputFile::Temporary::Named);
            bookPath = spill->TemporaryPath();
        }
    }
    xlsx::Workbook book(bookPath, outputFileName, archive.get());
    lxw_worksheet* contents = book.AddSheet("Inhalt");
    std::vector<lxw_worksheet*> sheets;
    sheets.reserve(plan.names.size());
    for (const std::string& name : plan.names) sheets.push_back(book.AddSheet(name));
    xlsx::WriteContents(book, contents, input, plan);

    ChunkPipeline pipeline(input.progress, file.ValueLineCount());
    for (std::size_t i = 0; i < file.sections.size(); ++i) {
        xlsx::WriteSectionSheets(input, file.sections[i], book, sheets, plan.sections[i],
                                 linesPerSheet, limits.columns, pipeline);
    }
    // Packing the sheets into the archive takes as long as writing them; it cannot be
    // interrupted, but a stop asked for meanwhile keeps the workbook from being kept.
    if (input.progress) input.progress->Advance(ConversionProgress::Phase::Finishing, 0, 0);
    book.Close();
    if (spill) CopyFileInto(bookPath, output, outputFileName);
    if (archive) CopyScratchInto(*archive, output);
    xlsx::CheckWorkbookArchive(output, outputFileName, plan.sheetCount);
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

// The library's workbook, its formats and its files: which workbook a library call on this thread
// belongs to, the temporary files it asks for, and its failures in the program's words.
#include "report/xlsx_workbook.h"
#include "base/text.h"

#include <cerrno>
#include <cstdio>
#include <optional>

#include "base/error.h"
#include "platform/open_files.h"
#include "platform/output_file.h"
#include "platform/system_errors.h"
#include "report/xlsx_report.h"
#include "report/xlsx_sheet_plan.h"

namespace hofblick {

namespace xlsx {

namespace {

// Files that the program needs open besides one per sheet.
constexpr std::size_t kSpareFiles = 64;

[[noreturn]] void Fail(const std::string& fileName, lxw_error error) {
    const int err = errno;
    std::string reason = lxw_strerror(error);
    if (error == LXW_ERROR_CREATING_XLSX_FILE || error == LXW_ERROR_CREATING_TMPFILE ||
        error == LXW_ERROR_READING_TMPFILE || error == LXW_ERROR_ZIP_FILE_OPERATION ||
        error == LXW_ERROR_ZIP_CLOSE) {
        if (err != 0) reason = GermanCLibraryReason(err);
    }
    throw ConversionError(ErrorCode::OutputNotWritten,
                          OutputErrorMessage(fileName, ErrorCode::OutputNotWritten, reason));
}

// The workbook whose library calls this thread is making, or null. The library asks for its
// files (lxw_tmpfile, the zip functions) from inside those calls, on the thread that
// makes them, without saying for which workbook.
thread_local LibraryFiles* currentLibraryFiles = nullptr;

}  // namespace

CurrentWorkbook::CurrentWorkbook(LibraryFiles& files) : previous_(currentLibraryFiles) {
    currentLibraryFiles = &files;
}

CurrentWorkbook::~CurrentWorkbook() {
    currentLibraryFiles = previous_;
}

Workbook::Workbook(const std::string& path, std::string fileName, OutputFile& output,
                   unsigned threads)
    : fileName_(std::move(fileName)),
      libraryFailure_(std::make_shared<DeferredFailure>()),
      libraryStreams_(std::make_shared<ScratchStreamGroup>()),
      files_{libraryFailure_, libraryStreams_, &output, fileName_, nullptr, threads},
      current_(files_) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    errno = 0;
    {
        const StandardErrorSilenced quiet;
        book_ = workbook_new_opt(path.c_str(), &options);
    }
    if (book_ == nullptr) Fail(fileName_, LXW_ERROR_MEMORY_MALLOC_FAILED);
    bold = NewFormat();
    format_set_bold(bold);
    date = NewFormat();
    format_set_num_format(date, "DD.MM.YYYY");
    time = NewFormat();
    format_set_num_format(time, "hh:mm:ss");
    std::string places = "0";
    for (std::size_t d = 0; d < decimals.size(); ++d) {
        decimals[d] = NewFormat();
        format_set_num_format(decimals[d], places.c_str());
        places += d == 0 ? ".0" : "0";
    }
}

Workbook::~Workbook() {
    if (book_ != nullptr) {
        // The library leaves the temporary file of each sheet open when it frees a workbook
        // that it has not written.
        lxw_worksheet* sheet;
        STAILQ_FOREACH(sheet, book_->worksheets, list_pointers) {
            if (sheet->optimize_tmpfile != nullptr) {
                std::fclose(sheet->optimize_tmpfile);
                sheet->optimize_tmpfile = nullptr;
                sheet->file = nullptr;
            }
        }
        lxw_workbook_free(book_);
    }
    // Nor does it close those of the sheets it has not packed yet when writing the workbook
    // fails, and then they are out of reach: the program's streams know them still.
    libraryStreams_->CloseOpen();
}

lxw_worksheet* Workbook::AddSheet(const std::string& name) {
    errno = 0;
    lxw_worksheet* sheet = nullptr;
    {
        const StandardErrorSilenced quiet;
        sheet = workbook_add_worksheet(book_, name.c_str());
    }
    CheckLibraryFiles();
    if (sheet == nullptr) Fail(fileName_, LXW_ERROR_CREATING_TMPFILE);
    return sheet;
}

void Workbook::Close() {
    lxw_workbook* book = book_;
    book_ = nullptr;
    errno = 0;
    lxw_error error = LXW_NO_ERROR;
    {
        const StandardErrorSilenced quiet;
        error = workbook_close(book);
    }
    Check(error);
}

void Workbook::Check(lxw_error error) const {
    if (error != LXW_NO_ERROR) {
        CheckLibraryFiles();
        Fail(fileName_, error);
    }
}

lxw_format* Workbook::NewFormat() {
    lxw_format* format = workbook_add_format(book_);
    if (format == nullptr) Fail(fileName_, LXW_ERROR_MEMORY_MALLOC_FAILED);
    return format;
}

void AllowOpenFiles(std::size_t sheets) {
    const std::uint64_t needed = sheets + kSpareFiles;
    const std::uint64_t allowed = RaiseOpenFileLimit(needed);
    if (allowed < needed) {
        throw ConversionError(ErrorCode::ReportTooLarge,
                              "Die Arbeitsmappe bräuchte " + GroupedNumber(sheets) +
                                  " Tabellenblätter, aber das System lässt Hofblick nur " +
                                  GroupedNumber(allowed) + " Dateien zugleich öffnen. " +
                                  std::string(kAdviceOtherReport));
    }
}

}  // namespace xlsx

std::optional<WorkbookArchive> CurrentWorkbookArchive() {
    xlsx::LibraryFiles* files = xlsx::currentLibraryFiles;
    if (files == nullptr || files->output == nullptr) return std::nullopt;
    OutputFile* output = files->output;
    return WorkbookArchive{
        [output](std::uint64_t offset, std::string_view bytes) { output->WriteAt(offset, bytes); },
        files->failure, &files->openArchive, files->threads};
}

std::FILE* OpenLibraryTemporaryFile() {
    const xlsx::LibraryFiles* files = xlsx::currentLibraryFiles;
    // Outside a workbook's life no one would hear of a failure: it is kept for no one.
    if (files == nullptr)
        return OpenScratchStream("", std::make_shared<DeferredFailure>(), nullptr);
    return OpenScratchStream(files->reportPath, files->failure, files->streams);
}

}  // namespace hofblick

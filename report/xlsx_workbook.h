// The library's workbook and its files. Until Close the workbook lives in temporary files;
// destroyed before, it removes them. The library's own temporary files (a sheet's rows, each part
// before it is packed) are scratch streams of the program where the system allows it, which keep
// every failed write for the writer to report, and its English texts on standard error are
// silenced: the user reads the program's message.
#pragma once

#include <xlsxwriter.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/output_file.h"
#include "platform/process.h"
#include "platform/scratch_file.h"

namespace hofblick::xlsx {

// The library's temporary files of one workbook: where they keep their failures, and the report
// they belong to. Each workbook has its own; many may be written at once, one per thread.
struct LibraryFiles {
    std::shared_ptr<DeferredFailure> failure;
    std::shared_ptr<ScratchStreamGroup> streams;
    OutputFile* output = nullptr;  // the file the program's zip writer puts the archive into
    std::string reportPath;
    // The archive that the zip writer has open: closed by zipClose, or, where the library gives
    // up before that, with the workbook, whose threads then end.
    std::shared_ptr<void> openArchive;
    unsigned threads = 1;  // the most that the zip writer deflates on, the calling thread included
};

// While it lives, the library's files asked for on this thread are those of `files`, and the
// library formats its numbers with a point, whatever locale the process has (a window's toolkit
// sets the user's). A workbook keeps one for its whole life on the thread that writes it, which
// makes all its library calls: the library writes a sheet's row, numbers and all, only when a
// later call begins the next row.
class CurrentWorkbook {
  public:
    explicit CurrentWorkbook(LibraryFiles& files);
    ~CurrentWorkbook();
    CurrentWorkbook(const CurrentWorkbook&) = delete;
    CurrentWorkbook& operator=(const CurrentWorkbook&) = delete;

  private:
    LibraryFiles* previous_;
    ClassicNumbersOnThisThread numbers_;
};

class Workbook {
  public:
    // The workbook of the report `fileName`, whose archive the program's zip writer puts into
    // `output`, deflating on up to `threads` threads (the calling thread included); `path` is
    // the name the library gives it, which nothing opens. Throws ConversionError.
    Workbook(const std::string& path, std::string fileName, OutputFile& output, unsigned threads);
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new sheet; throws ConversionError.
    lxw_worksheet* AddSheet(const std::string& name);

    // Writes the file; the library releases the workbook whatever happens. Throws
    // ConversionError.
    void Close();

    // Throws the failure of the library, or of one of its temporary files, which the library does
    // not see: the latter first, since it is the cause.
    void Check(lxw_error error) const;

    // Throws the failure of one of the library's temporary files, if any.
    void CheckLibraryFiles() const { libraryFailure_->ThrowIfFailed(); }

    lxw_format* bold = nullptr;
    lxw_format* date = nullptr;
    lxw_format* time = nullptr;
    std::array<lxw_format*, 10> decimals{};  // "0", "0.0", "0.00" …

  private:
    lxw_format* NewFormat();

    lxw_workbook* book_ = nullptr;
    std::string fileName_;
    std::shared_ptr<DeferredFailure> libraryFailure_;
    std::shared_ptr<ScratchStreamGroup> libraryStreams_;
    LibraryFiles files_;
    CurrentWorkbook current_;  // outlives every library call of the workbook, the last in ~Workbook
};

// Each sheet keeps a temporary file open until the workbook is written: allows as many open
// files as the system lets a process have. Throws ConversionError (ReportTooLarge) when that is
// still too few for `sheets`.
void AllowOpenFiles(std::size_t sheets);

}  // namespace hofblick::xlsx

// Many ADIS files converted at once, each into its own report, on all cores.
//
// Each file is one conversion as a single run makes it: the checks of CheckConversion, then
// reading and writing. The conversions are independent of each other: one that fails leaves no
// report and does not touch the others. They run on a pool of worker threads, one per core
// (WorkerCount()). The cores are shared out: each conversion formats its report on at most its
// share of them (see report/chunk_pipeline.h), so that file workers and the threads of their
// reports together do not outnumber the cores. Files start in their order; they may end in any
// order.
//
// The dictionary and the ADED facts are read once for the whole run, before the first file.
// Conversions that end because the observer asked to stop are not failures.
//
// Nothing here knows a window or a command line: the batch run prints a line per failed file, a
// window could move one progress bar over all files and offer to cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/batch/file_selection.h"
#include "app/conversion/conversion.h"
#include "base/error.h"
#include "report/report_kinds.h"

namespace hofblick {

// One file of the run.
struct FileConversion {
    std::string adisFileName;    // opened as it is, and named so in the report
    std::string outputFileName;  // the report
    std::uint64_t bytes = 0;     // the size of the ADIS file: its weight in the progress
};

// Told how a run goes. The calls come from the worker threads, but never two at once: the run
// holds a lock around each, so an observer needs none of its own. They must not throw, and
// should return quickly, since the workers wait for them.
class ManyConversionsObserver {
  public:
    virtual ~ManyConversionsObserver() = default;

    // `done` of `total` units over all files: each file weighs its size in bytes plus one, the
    // first half of it counted while the file is read and the second while its report is written.
    // `done` never decreases and reaches `total` when every file has ended.
    virtual void Advance(std::uint64_t done, std::uint64_t total) = 0;

    // File `file` (its index in the run) has ended: converted when `failure` is null, else failed
    // with that error and without a report. Not called for a file that a stop left undone.
    virtual void FileEnded(std::size_t file, const ConversionError* failure) = 0;

    // True once the run should stop: the conversions under way end as if cancelled (leaving no
    // report, an existing one as it was), and no further file starts.
    virtual bool StopRequested() = 0;
};

// How a run ended.
struct ManyConversionsResult {
    std::size_t converted = 0;
    std::size_t failed = 0;
    std::size_t stopped = 0;  // not converted because the observer asked to stop
};

// The number of worker threads of a run with `files` files on this machine: one per core
// (WorkerCount()), at most one per file, at least one.
unsigned ConversionWorkers(std::size_t files);

// The most threads that each conversion of a run with `workers` file workers formats its report
// on, out of `cores`: an equal share, at least one.
unsigned FormatThreadsPerFile(unsigned cores, unsigned workers);

// Converts every file into a report of `kind`. Throws ConversionError, before any file is read,
// when the dictionary is missing or it, or the ADED facts that the kind needs, cannot be read;
// every other failure belongs to its file. `workers` 0 means ConversionWorkers(files.size()).
// The files are read in `codePage`, or each in the code page detected for it; the data
// dictionary in ADIS form `dictionaryFileName` (if not empty) is laid over the program's.
ManyConversionsResult ConvertManyFiles(const std::string& programFolder, ReportKind kind,
                                       const std::vector<FileConversion>& files,
                                       ManyConversionsObserver& observer, unsigned workers = 0,
                                       std::optional<TextEncoding> codePage = std::nullopt,
                                       const std::string& dictionaryFileName = {});

// The same with the dictionary and ADED facts read before (ReadConversionData), into the kind
// they were read for; throws nothing of its own.
ManyConversionsResult ConvertManyFiles(const std::string& programFolder, const ConversionData& data,
                                       const std::vector<FileConversion>& files,
                                       ManyConversionsObserver& observer, unsigned workers = 0);

// Checks that `folder`, the folder for the reports of many files, exists; throws ConversionError
// (OutputFolderMissing, OutputNotAFolder) otherwise. `namedBy` says in the message where the
// folder is named ("/OUTFILE=", or the window's field).
void CheckOutputFolder(const std::string& folder, std::string_view namedBy);

// The line that tells how many files of a folder or a pattern were passed over because they are
// not ADIS files: "2 Dateien übergangen, die keine ADIS-Dateien sind.".
std::string SkippedFilesLine(std::size_t skipped);

// The report of one file of a run, and why it is not converted when its name clashes.
struct PlannedReport {
    std::string output;
    std::optional<std::string> clash;  // the message for this file, which is not converted
};

// The reports of `files`, named as the window derives names, in `outputFolder`, one per file in
// their order. Names are compared without regard to letter case, so that a run does the same on
// every file system: a report that another file's report already takes, or that would replace
// another ADIS file of the run (when reports go to that file's folder), is not written.
std::vector<PlannedReport> PlanReports(const std::vector<SelectedFile>& files, ReportKind kind,
                                       const std::string& outputFolder);

// The checks before a run over many files, in their order, then its plan: files were selected
// (AdisFileMissing), Elemente.dat is in `programFolder` (DictionaryMissing), `outputFolder` is
// one (CheckOutputFolder, with `namedBy`); then PlanReports. Throws ConversionError.
std::vector<PlannedReport> CheckAndPlanReports(const std::string& programFolder,
                                               const std::vector<SelectedFile>& files,
                                               ReportKind kind, const std::string& outputFolder,
                                               std::string_view namedBy);

}  // namespace hofblick

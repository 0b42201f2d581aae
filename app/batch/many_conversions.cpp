// A pool of worker threads converting many ADIS files, with one progress over all of them.
#include "app/batch/many_conversions.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "adis/conversion_progress.h"
#include "app/batch/output_name.h"
#include "base/text.h"
#include "platform/file_names.h"
#include "platform/worker_count.h"
#include "report/report_input.h"
#include "report/reports.h"

namespace hofblick {

namespace {

class Run {
  public:
    Run(const std::string& programFolder, const ConversionData& data,
        const std::vector<FileConversion>& files, ManyConversionsObserver& observer,
        unsigned workers)
        : programFolder_(programFolder),
          data_(data),
          files_(files),
          observer_(observer),
          // Workers beyond the files find nothing to do: they take no share.
          formatThreads_(FormatThreadsPerFile(
              WorkerCount(),
              static_cast<unsigned>(std::min<std::size_t>(workers, files.size())))),
          reported_(files.size(), 0) {
        for (const FileConversion& file : files) total_ += Weight(file);
    }

    // A worker: converts the next file until none is left or the run stops.
    void Work() {
        while (const std::optional<std::size_t> file = Next()) Convert(*file);
    }

    ManyConversionsResult Result() const {
        ManyConversionsResult result;
        result.converted = converted_;
        result.failed = failed_;
        result.stopped = files_.size() - converted_ - failed_;
        return result;
    }

    // The progress of file `file`: `units` of its weight so far.
    void Progress(std::size_t file, std::uint64_t units) {
        const std::lock_guard<std::mutex> lock(observerMutex_);
        units = std::min(units, Weight(files_[file]));
        if (units <= reported_[file]) return;
        done_ += units - reported_[file];
        reported_[file] = units;
        observer_.Advance(done_, total_);
    }

    bool Stopping() {
        if (stop_.load(std::memory_order_acquire)) return true;
        const std::lock_guard<std::mutex> lock(observerMutex_);
        if (observer_.StopRequested()) stop_.store(true, std::memory_order_release);
        return stop_.load(std::memory_order_relaxed);
    }

    static std::uint64_t Weight(const FileConversion& file) { return file.bytes + 1; }

  private:
    // The next file in order; nothing when every file has been handed out or the run stops.
    std::optional<std::size_t> Next() {
        if (Stopping()) return std::nullopt;
        const std::lock_guard<std::mutex> lock(scheduleMutex_);
        if (stop_.load(std::memory_order_acquire) || next_ >= files_.size()) return std::nullopt;
        return next_++;
    }

    void Convert(std::size_t file);

    void Ended(std::size_t file, const ConversionError* failure) {
        const std::lock_guard<std::mutex> lock(observerMutex_);
        (failure == nullptr ? converted_ : failed_) += 1;
        done_ += Weight(files_[file]) - reported_[file];
        reported_[file] = Weight(files_[file]);
        observer_.FileEnded(file, failure);
        observer_.Advance(done_, total_);
    }

    const std::string& programFolder_;
    const ConversionData& data_;
    const std::vector<FileConversion>& files_;
    ManyConversionsObserver& observer_;

    std::mutex scheduleMutex_;  // guards next_
    std::size_t next_ = 0;
    const unsigned formatThreads_;  // each conversion's share of the cores
    std::atomic<bool> stop_{false};

    std::mutex observerMutex_;             // guards the observer and what is counted below
    std::vector<std::uint64_t> reported_;  // per file, the units counted so far
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
    std::size_t converted_ = 0;
    std::size_t failed_ = 0;
};

// The progress of one file's conversion, handed on as its share of the run.
class FileProgress final : public ConversionProgress {
  public:
    FileProgress(Run& run, std::size_t file, std::uint64_t weight)
        : run_(run), file_(file), weight_(weight) {}

    void Advance(Phase phase, std::uint64_t done, std::uint64_t total) override {
        const double fraction =
            total == 0 ? 1.0
                       : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
        const std::uint64_t half = weight_ / 2;
        const std::uint64_t units =
            phase == Phase::Reading
                ? static_cast<std::uint64_t>(static_cast<double>(half) * fraction)
                : half + static_cast<std::uint64_t>(static_cast<double>(weight_ - half) * fraction);
        run_.Progress(file_, units);
    }

    bool StopRequested() override { return run_.Stopping(); }

  private:
    Run& run_;
    std::size_t file_;
    std::uint64_t weight_;
};

// A report of many is written only into a file: a named pipe there would hold the run until
// someone reads it, and a device or a socket is no place for one of a folder of reports.
void CheckReportIsNoStream(ReportKind kind, const std::string& outputFileName) {
    const std::string report = ReportFileName(kind, outputFileName);
    if (!IsStreamFile(report)) return;
    throw ConversionError(ErrorCode::OutputNotCreated,
                          "Der Bericht \"" + NameInMessage(report) +
                              "\" ist eine Pipe, ein Gerät oder ein Socket; bei mehreren "
                              "ADIS-Dateien schreibt Hofblick Berichte nur in Dateien.");
}

void Run::Convert(std::size_t file) {
    const FileConversion& conversion = files_[file];
    FileProgress progress(*this, file, Weight(conversion));
    try {
        CheckConversion(programFolder_, conversion.adisFileName, data_.kind,
                        conversion.outputFileName);
        CheckReportIsNoStream(data_.kind, conversion.outputFileName);
        ConvertAdisFileWith(data_, conversion.adisFileName, conversion.outputFileName, &progress,
                            formatThreads_);
    } catch (const ConversionCancelled&) {
        return;  // the run stops; the file counts as stopped
    } catch (...) {
        const ConversionError failure = CurrentFailure();
        Ended(file, &failure);
        return;
    }
    Ended(file, nullptr);
}

}  // namespace

unsigned ConversionWorkers(std::size_t files) {
    return static_cast<unsigned>(
        std::max<std::size_t>(1, std::min<std::size_t>(WorkerCount(), files)));
}

unsigned FormatThreadsPerFile(unsigned cores, unsigned workers) {
    return std::max(1u, cores / std::max(1u, workers));
}

ManyConversionsResult ConvertManyFiles(const std::string& programFolder, ReportKind kind,
                                       const std::vector<FileConversion>& files,
                                       ManyConversionsObserver& observer, unsigned workers,
                                       std::optional<TextEncoding> codePage,
                                       const std::string& dictionaryFileName) {
    if (!FileExists(DictionaryPath(programFolder))) {
        throw ConversionError(ErrorCode::DictionaryMissing);
    }
    ConversionData data = ReadConversionData(programFolder, kind, dictionaryFileName);
    data.codePage = codePage;
    return ConvertManyFiles(programFolder, data, files, observer, workers);
}

ManyConversionsResult ConvertManyFiles(const std::string& programFolder, const ConversionData& data,
                                       const std::vector<FileConversion>& files,
                                       ManyConversionsObserver& observer, unsigned workers) {
    if (workers == 0) workers = ConversionWorkers(files.size());
    Run run(programFolder, data, files, observer, workers);
    // The calling thread is one of the workers. Where the system grants fewer threads, the run
    // goes on with those it has.
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back([&run] { run.Work(); });
        } catch (const std::system_error&) {
            break;
        }
    }
    run.Work();
    for (std::thread& helper : helpers) helper.join();
    return run.Result();
}

void CheckOutputFolder(const std::string& folder, std::string_view namedBy) {
    const std::string hint =
        "Bei mehreren ADIS-Dateien nennt " + std::string(namedBy) + " den Ordner für die Berichte.";
    if (folder.empty()) {
        throw ConversionError(ErrorCode::OutputFolderMissing,
                              "Sie müssen einen Ausgabe-Ordner angeben.\r" + hint);
    }
    if (IsFolder(folder)) return;
    throw ConversionError(ErrorCode::OutputNotAFolder,
                          "Der Ausgabe-Ordner \"" + NameInMessage(folder) + "\" ist " +
                              (FileExists(folder) ? "eine Datei" : "nicht vorhanden") + ".\r" +
                              hint);
}

namespace {

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return text;
}

// The folder part of a path as written, "." for a bare name.
std::string FolderOrCurrent(const std::string& path) {
    const std::string folder = path.substr(0, FileNameStart(path));
    return folder.empty() ? std::string(".") : folder;
}

}  // namespace

std::string SkippedFilesLine(std::size_t skipped) {
    return GroupedNumber(skipped) +
           (skipped == 1 ? " Datei übergangen, die keine ADIS-Datei ist."
                         : " Dateien übergangen, die keine ADIS-Dateien sind.");
}

std::vector<PlannedReport> PlanReports(const std::vector<SelectedFile>& files, ReportKind kind,
                                       const std::string& outputFolder) {
    const std::string output = outputFolder.empty() ? std::string(".") : outputFolder;
    // The files that lie in the output folder, by their names.
    std::unordered_map<std::string, bool> folderIsOutput;
    std::unordered_map<std::string, std::size_t> inputs;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string folder = FolderOrCurrent(files[i].path);
        auto [known, fresh] = folderIsOutput.emplace(folder, false);
        if (fresh) known->second = SameFile(folder, output);
        if (known->second) inputs.emplace(LowerAscii(files[i].name), i);
    }
    std::unordered_map<std::string, std::size_t> reports;
    std::vector<PlannedReport> planned;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = DerivedOutputName(files[i].name, kind);
        PlannedReport report{JoinedPath(outputFolder, name), std::nullopt};
        const std::string key = LowerAscii(name);
        if (const auto input = inputs.find(key); input != inputs.end() && input->second != i) {
            // (A report that would replace its own ADIS file is refused by the usual check.)
            report.clash = "Der Bericht \"" + NameInMessage(report.output) +
                           "\" würde die ADIS-Datei \"" + NameInMessage(files[input->second].path) +
                           "\" ersetzen, die hier auch umgewandelt wird.";
        } else if (const auto [owner, fresh] = reports.emplace(key, i); !fresh) {
            report.clash = "Der Bericht \"" + NameInMessage(report.output) +
                           "\" wird schon aus \"" + NameInMessage(files[owner->second].path) +
                           "\" geschrieben.";
        }
        planned.push_back(std::move(report));
    }
    return planned;
}

std::vector<PlannedReport> CheckAndPlanReports(const std::string& programFolder,
                                               const std::vector<SelectedFile>& files,
                                               ReportKind kind, const std::string& outputFolder,
                                               std::string_view namedBy) {
    if (files.empty()) throw ConversionError(ErrorCode::AdisFileMissing);
    if (!FileExists(DictionaryPath(programFolder))) {
        throw ConversionError(ErrorCode::DictionaryMissing);
    }
    CheckOutputFolder(outputFolder, namedBy);
    return PlanReports(files, kind, outputFolder);
}

}  // namespace hofblick

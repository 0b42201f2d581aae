// Many files converted at once: every file once, failures kept to their file, one progress over
// all files, and a stop that leaves no report behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "adis/adis_reader.h"
#include "app/batch/many_conversions.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "report/chunk_pipeline.h"
#include "report/report_kinds.h"
#include "tests/test_support.h"

#if HOFBLICK_XLSX
#include "report/xlsx_zip_writer.h"
#endif

namespace hofblick {

namespace fs = std::filesystem;

namespace {

// The item numbers 000100 and 800001 must match those in the lines AdisWith builds, so a change
// here needs the same change there.
const std::string kDictionary = "000100A  Tier\r\n800001D  Geburtsdatum\r\n";

// The text takes 21 bytes for the definition line and 18 for each value line, so AdisWith(3) is 21
// + 3 * 18 = 75 bytes. The tests choose their file sizes by this count.
std::string AdisWith(int values) {
    std::string text = "DN00010000800001080\r\n";
    for (int i = 0; i < values; ++i) text += "VN00010020240131\r\n";
    return text;
}

// Records what a run tells its observer; asks to stop after `stopAfter` ended files, or with
// `stopOnProgress` as soon as any progress has been reported.
class Recorder : public ManyConversionsObserver {
  public:
    // Without arguments neither stop rule applies and StopRequested stays false for the whole run.
    explicit Recorder(std::optional<std::size_t> stopAfter = std::nullopt,
                      bool stopOnProgress = false)
        : stopAfter_(stopAfter), stopOnProgress_(stopOnProgress) {}

    // The recorder takes no lock, so it relies on its callbacks not overlapping, also when several
    // workers run. The checks compare with the call before, which is why the fields are set after
    // them.
    void Advance(std::uint64_t done, std::uint64_t total) override {
        EXPECT_GE(done, lastDone) << "progress never goes back";
        EXPECT_LE(done, total);
        // The parameter hides the member of the same name, hence `this->`. The member is 0 until
        // the first call, which fixes the total for the later ones.
        EXPECT_TRUE(this->total == 0 || this->total == total) << "one total for the whole run";
        lastDone = done;
        this->total = total;
        ++advances;
    }
    // The message is copied, so nothing here depends on the failure object after the call. The
    // count is checked first because the assignment would silently overwrite an earlier end of the
    // same file.
    void FileEnded(std::size_t file, const ConversionError* failure) override {
        EXPECT_EQ(ended.count(file), 0u) << "file " << file << " ended twice";
        ended[file] = failure == nullptr ? "" : failure->what();
    }
    // Both conditions rest on counts that only grow, so a stop once requested stays requested.
    // With stopAfter 1 the answer turns true as soon as one file has ended, converted or failed.
    bool StopRequested() override {
        return (stopAfter_ && ended.size() >= *stopAfter_) || (stopOnProgress_ && advances > 0);
    }

    std::map<std::size_t, std::string> ended;  // file -> failure message, "" when converted
    std::uint64_t lastDone = 0;
    std::uint64_t total = 0;
    int advances = 0;

  private:
    std::optional<std::size_t> stopAfter_;
    bool stopOnProgress_;
};

// A program folder with a dictionary, and ADIS files with a report name each.
struct ManyEnv {
    // Members are initialized in this order: the path in `program` is built from `dir`, so `dir`
    // must stay first.
    TempDir dir;
    std::string program = dir.Folder() + "prog/";
    std::vector<FileConversion> files;

    ManyEnv() {
        fs::create_directory(program);
        WriteBytes(program + "Elemente.dat", kDictionary);
    }

    // "f0.ads" gets the report name "f0.ads.txt". The size comes from the bytes given, not from
    // the disk, and stays the same if a test later points the entry at another file.
    void Add(const std::string& name, const std::string& bytes) {
        WriteBytes(dir.File(name), bytes);
        files.push_back({dir.File(name), dir.File(name + ".txt"), bytes.size()});
    }
};

TEST(ManyConversions, EveryFileOnceAndAFailureOnlyForItsFile) {
    for (const unsigned workers : {1u, 2u, 5u, 0u}) {
        SCOPED_TRACE(workers);
        ManyEnv env;
        for (int i = 0; i < 12; ++i) {
            env.Add("f" + std::to_string(i) + ".ads",
                    i == 4 ? std::string("kaputt\x01\r\n", 9) : AdisWith(i + 1));
        }
        env.files[7].adisFileName = env.dir.File("fehlt.ads");
        WriteBytes(env.files[9].outputFileName, "alter Bericht");
        Recorder recorder;
        const ManyConversionsResult result =
            ConvertManyFiles(env.program, ReportKind::Text, env.files, recorder, workers);
        EXPECT_EQ(result.converted, 10u);
        EXPECT_EQ(result.failed, 2u);
        EXPECT_EQ(result.stopped, 0u);
        ASSERT_EQ(recorder.ended.size(), env.files.size());
        for (std::size_t i = 0; i < env.files.size(); ++i) {
            SCOPED_TRACE(i);
            const std::string report = ReadBytes(env.files[i].outputFileName);
            if (i == 4) {
                EXPECT_EQ(recorder.ended[i], kMsgNothingReadable);
                EXPECT_FALSE(fs::exists(env.files[i].outputFileName));
            } else if (i == 7) {
                EXPECT_EQ(recorder.ended[i], kMsgAdisFileMissing);
                EXPECT_FALSE(fs::exists(env.files[i].outputFileName));
            } else {
                EXPECT_EQ(recorder.ended[i], "");
                // The report names its file as given, and holds its value lines.
                EXPECT_EQ(report.rfind("Daten der ADIS - Datei " + env.files[i].adisFileName, 0),
                          0u);
                std::size_t dates = 0;
                for (std::size_t at = report.find("31.01.2024"); at != std::string::npos;
                     at = report.find("31.01.2024", at + 1)) {
                    ++dates;
                }
                EXPECT_EQ(dates, i + 1);
            }
        }
        std::uint64_t total = 0;
        for (const FileConversion& file : env.files) total += file.bytes + 1;
        EXPECT_EQ(recorder.total, total);
        EXPECT_EQ(recorder.lastDone, total) << "the progress ends at its total";
    }
}

TEST(ManyConversions, LargeFilesThatTakeTwoCoresConvertBesideSmallOnes) {
    ManyEnv env;
    // With 70000 value lines files 1 and 3 have 1260021 bytes, above the 1048576 of a mebibyte;
    // the other four have 75.
    for (int i = 0; i < 6; ++i) {
        // Files 1 and 3 are over a mebibyte: their reports are written on several threads.
        env.Add("f" + std::to_string(i) + ".ads", AdisWith(i % 2 == 1 && i < 4 ? 70000 : 3));
    }
    Recorder recorder;
    const ManyConversionsResult result =
        ConvertManyFiles(env.program, ReportKind::CompactHtml, env.files, recorder, 2);
    EXPECT_EQ(result.converted, env.files.size());
    // Converting each file alone gives the reference. Byte equality shows that neither the second
    // thread nor the neighbouring files change a report.
    for (const FileConversion& file : env.files) {
        ConvertAdisFile(env.program, file.adisFileName, ReportKind::CompactHtml,
                        file.outputFileName + ".einzeln");
        EXPECT_EQ(ReadBytes(file.outputFileName), ReadBytes(file.outputFileName + ".einzeln"));
    }
}

// What the report pipelines of a run started: runs that started helper threads, the helpers in
// all, and the most that one run started.
std::atomic<unsigned> pipelineRuns{0};
std::atomic<unsigned> helpersInAll{0};
std::atomic<unsigned> mostHelpers{0};

void CountHelpers(unsigned helpers) {
    pipelineRuns += 1;
    helpersInAll += helpers;
    unsigned most = mostHelpers.load();
    while (helpers > most && !mostHelpers.compare_exchange_weak(most, helpers)) {
    }
}

// The cores are shared out: each of W file workers formats its report on at most cores / W
// threads, so that a folder of large files does not start a pool per file on every core.
TEST(ManyConversions, FileWorkersAndTheirReportsThreadsShareTheCores) {
    struct Case {
        unsigned cores;    // HOFBLICK_THREADS
        unsigned workers;  // given to the run, 0 for one per file up to the cores
        unsigned files;
        unsigned helpersPerReport;  // cores / file workers, less the calling thread
    };
    const Case cases[] = {
        {8, 0, 4, 1},  // four file workers, two threads each
        {8, 2, 4, 3},
        {4, 0, 6, 0},  // as many files as cores: no report starts a thread
        {3, 2, 3, 0},
        {1, 1, 2, 0},
    };
    ChunkPipeline::SetHelpersStartedHook(&CountHelpers);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cores) + " cores, " + std::to_string(c.workers) +
                     " workers, " + std::to_string(c.files) + " files");
        const ScopedThreads threads(c.cores);
        pipelineRuns = 0;
        helpersInAll = 0;
        mostHelpers = 0;
        ManyEnv env;
        // Each large enough for the report's pipeline to share it out (many chunks).
        for (unsigned i = 0; i < c.files; ++i) {
            env.Add("f" + std::to_string(i) + ".ads", AdisWith(30000));
        }
        Recorder recorder;
        const ManyConversionsResult result =
            ConvertManyFiles(env.program, ReportKind::CompactHtml, env.files, recorder, c.workers);
        EXPECT_EQ(result.converted, env.files.size());
        EXPECT_EQ(mostHelpers.load(), c.helpersPerReport);
        EXPECT_EQ(helpersInAll.load(), pipelineRuns.load() * c.helpersPerReport);
        const unsigned workers = c.workers == 0 ? std::min(c.cores, c.files) : c.workers;
        EXPECT_LE(workers * (1 + mostHelpers.load()), std::max(c.cores, workers));
    }
    ChunkPipeline::SetHelpersStartedHook(nullptr);
}

// The threads that each part of a conversion starts besides its calling thread: the reader's
// pieces, the formatting pool's helpers and the workbook's deflating threads, the most that one
// part started at once and whether each part started any.
struct StartedThreads {
    std::atomic<unsigned> most{0};
    std::atomic<unsigned> readers{0};
    std::atomic<unsigned> pools{0};
    std::atomic<unsigned> zips{0};

    void Clear() {
        most = 0;
        readers = 0;
        pools = 0;
        zips = 0;
    }
    void Started(std::atomic<unsigned>& part, unsigned threads) {
        part += 1;
        unsigned seen = most.load();
        while (threads > seen && !most.compare_exchange_weak(seen, threads)) {
        }
    }
};
StartedThreads startedThreads;

// A conversion's share of the cores bounds every one of its threads: its file is read in pieces,
// its report formatted and its workbook deflated on at most that many threads, the calling thread
// included, so that a folder of large files never runs more threads than there are cores.
TEST(ManyConversions, EveryPartOfAConversionKeepsToItsShareOfTheCores) {
    struct Case {
        ReportKind kind;
        unsigned cores;    // HOFBLICK_THREADS
        unsigned workers;  // given to the run, 0 for one per file up to the cores
        unsigned share;    // each conversion's threads: cores / file workers
    };
    const Case cases[] = {
        {ReportKind::CompactHtml, 4, 2, 2}, {ReportKind::CompactHtml, 6, 0, 3},
        {ReportKind::CompactHtml, 2, 2, 1}, {ReportKind::Xlsx, 4, 2, 2},
        {ReportKind::Xlsx, 6, 0, 3},        {ReportKind::Xlsx, 2, 2, 1},
    };
    // Two files, each large enough to be read in pieces (8 MB and more).
    const std::string large = AdisWith(480000);
    ChunkPipeline::SetHelpersStartedHook(
        [](unsigned helpers) { startedThreads.Started(startedThreads.pools, helpers); });
    SetPieceWorkersStartedHook(
        [](unsigned workers) { startedThreads.Started(startedThreads.readers, workers); });
#if HOFBLICK_XLSX
    xlsx::ZipWriter::SetThreadsStartedHook(
        [](unsigned threads) { startedThreads.Started(startedThreads.zips, threads); });
#endif
    for (const Case& c : cases) {
        if (c.kind == ReportKind::Xlsx && !HOFBLICK_XLSX) continue;
        SCOPED_TRACE(std::string(ReportKindRow(c.kind).outputSwitch) + ", " +
                     std::to_string(c.cores) + " cores, " + std::to_string(c.workers) + " workers");
        const ScopedThreads threads(c.cores);
        startedThreads.Clear();
        ManyEnv env;
        // The workbook names its elements' ADED facts.
        WriteBytes(env.program + "ADED.dat", ReadBytes(SourcePath("data/ADED.dat")));
        env.Add("a.ads", large);
        env.Add("b.ads", large);
        Recorder recorder;
        const ManyConversionsResult result =
            ConvertManyFiles(env.program, c.kind, env.files, recorder, c.workers);
        EXPECT_EQ(result.converted, env.files.size());
        EXPECT_EQ(startedThreads.most.load(), c.share - 1);
        const unsigned workers = c.workers == 0 ? std::min<unsigned>(c.cores, 2) : c.workers;
        EXPECT_LE(workers * (1 + startedThreads.most.load()), c.cores);
        // Every part shares the work out when its share allows it.
        const unsigned expected = c.share > 1 ? 2 : 0;
        EXPECT_GE(startedThreads.readers.load(), expected) << "reads in pieces";
        EXPECT_GE(startedThreads.pools.load(), expected) << "formatting pools";
        if (c.kind == ReportKind::Xlsx) {
            EXPECT_EQ(startedThreads.zips.load(), expected) << "workbooks deflating";
        }
    }
    ChunkPipeline::SetHelpersStartedHook(nullptr);
    SetPieceWorkersStartedHook(nullptr);
#if HOFBLICK_XLSX
    xlsx::ZipWriter::SetThreadsStartedHook(nullptr);
#endif
}

// The parts of an .xlsx workbook as its zip archive's central directory lists them: name, CRC-32
// and size, without docProps/core.xml, which holds the time of writing. Empty when the archive
// has no whole central directory.
std::vector<std::string> WorkbookParts(const std::string& zip) {
    const auto number = [&zip](std::size_t at, int bytes) {
        std::uint32_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            value = value << 8 | static_cast<unsigned char>(zip[at + static_cast<std::size_t>(i)]);
        }
        return value;
    };
    std::vector<std::string> parts;
    if (zip.size() < 22 || zip.compare(zip.size() - 22, 4, "PK\x05\x06") != 0) return parts;
    std::size_t at = number(zip.size() - 22 + 16, 4);
    for (std::uint32_t entry = 0; entry < number(zip.size() - 22 + 10, 2); ++entry) {
        if (at + 46 > zip.size() || zip.compare(at, 4, "PK\x01\x02") != 0) return {};
        const std::size_t nameLength = number(at + 28, 2);
        const std::string name = zip.substr(at + 46, nameLength);
        if (name != "docProps/core.xml") {
            parts.push_back(name + " " + std::to_string(number(at + 16, 4)) + " " +
                            std::to_string(number(at + 24, 4)));
        }
        at += 46 + nameLength + number(at + 30, 2) + number(at + 32, 2);
    }
    return parts;
}

// Every report kind over the example files on four threads at once, more than a small machine
// has cores: each report is what the single conversion of its file writes (a workbook, which
// records when it was written, by the parts of its archive). test.sh runs this under
// ThreadSanitizer.
TEST(ManyConversions, EveryKindWritesWhatItsSingleConversionWrites) {
    for (const ReportKindInfo& row : kReportKinds) {
        if (row.kind == ReportKind::Xlsx && !HOFBLICK_XLSX) continue;
        SCOPED_TRACE(row.outputSwitch);
        TempDir dir;
        const std::string program = dir.Folder() + "prog/";
        fs::create_directory(program);
        for (const char* data : {"Elemente.dat", "ADED.dat"}) {
            fs::copy_file(SourcePath(std::string("data/") + data), program + data);
        }
        std::vector<FileConversion> files;
        for (int copy = 0; copy < 4; ++copy) {
            for (const char* example : {"bestand.ads", "milchleistung.ads", "besamung.vit"}) {
                std::string name = std::to_string(copy) + "-" + example;
                fs::copy_file(SourcePath(std::string("data/examples/") + example), dir.File(name));
                if (InputOf(row.kind) == InputKind::Json) {
                    const std::string json = fs::path(name).stem().string() + ".json";
                    ConvertAdisFile(program, dir.File(name), ReportKind::Json, dir.File(json));
                    name = json;
                }
                files.push_back({dir.File(name),
                                 dir.File("viele-" + DerivedOutputName(name, row.kind)),
                                 fs::file_size(dir.File(name))});
            }
        }
        Recorder recorder;
        const ManyConversionsResult result =
            ConvertManyFiles(program, row.kind, files, recorder, 4);
        EXPECT_EQ(result.converted, files.size());
        for (const auto& [file, failure] : recorder.ended) EXPECT_EQ(failure, "") << file;
        for (const FileConversion& file : files) {
            SCOPED_TRACE(file.adisFileName);
            const std::string single = dir.File(
                "einzeln-" +
                DerivedOutputName(fs::path(file.adisFileName).filename().string(), row.kind));
            ConvertAdisFile(program, file.adisFileName, row.kind, single);
            if (row.kind == ReportKind::Xlsx) {
                const std::vector<std::string> parts = WorkbookParts(ReadBytes(single));
                EXPECT_FALSE(parts.empty());
                EXPECT_EQ(WorkbookParts(ReadBytes(file.outputFileName)), parts);
            } else {
                EXPECT_EQ(ReadBytes(file.outputFileName), ReadBytes(single));
            }
        }
    }
}

TEST(ManyConversions, AStopEndsTheRunAndLeavesNoReportOfTheFilesNotDone) {
    {
        SCOPED_TRACE("a stop after the first file: no further file starts");
        ManyEnv env;
        for (int i = 0; i < 5; ++i) env.Add("f" + std::to_string(i) + ".ads", AdisWith(2));
        // One worker makes the order certain: file 0 ends, the stop is seen, and the other four
        // count as stopped. They are not reported through FileEnded, so only one end is recorded.
        Recorder recorder(1);
        const ManyConversionsResult result =
            ConvertManyFiles(env.program, ReportKind::Text, env.files, recorder, 1);
        EXPECT_EQ(result.converted, 1u);
        EXPECT_EQ(result.failed, 0u);
        EXPECT_EQ(result.stopped, 4u);
        EXPECT_EQ(recorder.ended.size(), 1u);
        EXPECT_TRUE(fs::exists(env.files[0].outputFileName));
        for (std::size_t i = 1; i < env.files.size(); ++i) {
            EXPECT_FALSE(fs::exists(env.files[i].outputFileName)) << i;
        }
    }
    {
        SCOPED_TRACE("a stop while files are read: they end without a report");
        ManyEnv env;
        // Each file has 360021 bytes, so that progress is reported, and the stop requested, before
        // any file has ended.
        for (int i = 0; i < 4; ++i) env.Add("f" + std::to_string(i) + ".ads", AdisWith(20000));
        WriteBytes(env.files[0].outputFileName, "alter Bericht");
        Recorder recorder(std::nullopt, true);
        const ManyConversionsResult result =
            ConvertManyFiles(env.program, ReportKind::Text, env.files, recorder, 2);
        EXPECT_EQ(result.converted + result.failed, 0u);
        EXPECT_EQ(result.stopped, 4u);
        EXPECT_TRUE(recorder.ended.empty());
        EXPECT_EQ(ReadBytes(env.files[0].outputFileName), "alter Bericht");
        for (std::size_t i = 1; i < env.files.size(); ++i) {
            EXPECT_FALSE(fs::exists(env.files[i].outputFileName)) << i;
        }
        // The exact count also shows that the stopped conversions left no temporary files in the
        // folder.
        EXPECT_EQ(env.dir.Names().size(), 1u + 4u + 1u) << "program folder, inputs, old report";
    }
}

TEST(ManyConversions, WhatAllFilesNeedFailsTheRunBeforeAnyFile) {
    ManyEnv env;
    env.Add("a.ads", AdisWith(1));
    Recorder recorder;
    // ManyEnv has already written the dictionary, so the first case takes it away again.
    fs::remove(env.program + "Elemente.dat");
    EXPECT_EQ(
        ErrorOf([&] { ConvertManyFiles(env.program, ReportKind::Text, env.files, recorder); }),
        kMsgDictionaryMissing);
    // With the dictionary back, the second run gets past the first check and fails for what the
    // Csv report needs in addition.
    WriteBytes(env.program + "Elemente.dat", kDictionary);
    EXPECT_EQ(ErrorOf([&] { ConvertManyFiles(env.program, ReportKind::Csv, env.files, recorder); }),
              kMsgAdedMissing);
    // The same recorder served both runs, so an empty map shows that the errors were thrown to the
    // caller and not reported as failures of a file.
    EXPECT_TRUE(recorder.ended.empty());
    EXPECT_FALSE(fs::exists(env.files[0].outputFileName));
    // The number for many files is not fixed, so only its lower bound is checked. For one file,
    // and even for none, it is exactly 1.
    EXPECT_GE(ConversionWorkers(1000), 1u);
    EXPECT_EQ(ConversionWorkers(1), 1u);
    EXPECT_EQ(ConversionWorkers(0), 1u);
}

// The batch run and the window check a run over many files alike: the first check that fails
// gives its message, and only then are the reports planned.
TEST(ManyConversions, TheChecksBeforeARunStopAtTheFirstThatFails) {
    ManyEnv env;
    WriteBytes(env.dir.File("a.ads"), AdisWith(1));
    const std::vector<SelectedFile> files = {{env.dir.File("a.ads"), "a.ads", 0}};
    const std::string noProgram = env.dir.Folder() + "leer/";
    const std::string reports = env.dir.Folder();
    const struct {
        std::vector<SelectedFile> files;
        std::string program;
        std::string folder;
        std::string message;
    } cases[] = {
        {{}, noProgram, "", std::string(kMsgAdisFileMissing)},
        {files, noProgram, "", std::string(kMsgDictionaryMissing)},
        {files, env.program, "",
         "Sie müssen einen Ausgabe-Ordner angeben.\rBei mehreren ADIS-Dateien nennt /OUTFILE= den "
         "Ordner für die Berichte."},
        {files, env.program, env.dir.File("a.ads"),
         "Der Ausgabe-Ordner \"" + env.dir.File("a.ads") + "\" ist eine Datei.\rBei mehreren "
         "ADIS-Dateien nennt /OUTFILE= den Ordner für die Berichte."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf([&] {
                      CheckAndPlanReports(c.program, c.files, ReportKind::Text, c.folder,
                                          "/OUTFILE=");
                  }),
                  c.message)
            << c.program << " " << c.folder;
    }
    const std::vector<PlannedReport> planned =
        CheckAndPlanReports(env.program, files, ReportKind::Text, reports, "/OUTFILE=");
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_FALSE(planned[0].clash);
    EXPECT_EQ(fs::path(planned[0].output).parent_path(), fs::path(reports).parent_path());
}

}  // namespace

}  // namespace hofblick

// The reports of small files, byte for byte, against golden files under tests/golden/reports/
// that were checked by hand: every kind of report of the example files and of a file with
// faults, and ADIS files written back from JSON documents. The reports of a generated 5 MB file
// are too large to keep; they are held as digests, one for the whole report and one per 64 KiB
// block, so that a change still names where it begins. A mismatch names the first differing byte
// (or block) and leaves what was written beside the golden file as <golden>.actual; when a
// change is meant, compare the two and move the .actual file over the golden one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReports = "tests/golden/reports/";
constexpr std::uintmax_t kBlockSize = 65536;

// A kind as the batch run names it, and how its golden file's name ends.
struct KindGolden {
    const char* kind;
    const char* suffix;
};

const KindGolden kKinds[] = {
    {"HTML", ".html"},
    {"HTML-KOMPAKT", ".kompakt.html"},
    {"EXCEL", ".xls"},
    {"TEXT", ".txt"},
    {"PRUEFBERICHT", ".pruefbericht.html"},
    {"XLSX", ".xlsx"},
    {"CSV", ".csv"},
    {"JSON", ".json"},
};

// The ADIS files whose every kind is compared: the shipped examples, and a file with a bad
// date, a short value line, a control character, values without definition and lines of no
// known kind.
const char* const kAdisInputs[] = {
    "data/examples/milchleistung.ads",
    "data/examples/bestand.ads",
    "data/examples/besamung.vit",
    "tests/golden/inputs/maengel.ads",
};

// The JSON documents written back as ADIS files: the examples' JSON forms, which give the
// examples back byte for byte, and a document without texts, laid out from its fields and values.
struct JsonCase {
    const char* input;
    const char* golden;
};

const JsonCase kJsonInputs[] = {
    {"tests/golden/reports/milchleistung.json", "data/examples/milchleistung.ads"},
    {"tests/golden/reports/bestand.json", "data/examples/bestand.ads"},
    {"tests/golden/reports/besamung.json", "data/examples/besamung.vit"},
    {"tests/golden/inputs/erfasst.json", "tests/golden/reports/erfasst.ads"},
};

std::string FileName(std::string_view path) {
    return std::string(path.substr(path.rfind('/') + 1));
}

std::string Stem(std::string_view path) {
    const std::string name = FileName(path);
    return name.substr(0, name.rfind('.'));
}

// Runs the batch conversion of `input` (a file of the folder, named without its folder so that
// titles are the same wherever the test runs) into `kind`; the path of the report it wrote.
std::string Convert(const TempDir& dir, const std::string& input, const std::string& kind) {
    std::string output;
    const int exitCode = RunHofblickIn(
        dir.Folder(), {"/BATCH", "/INFILE=" + input, "/OUTFILE=bericht.rep", "/OUTPUT=" + kind},
        output);
    EXPECT_EQ(exitCode, 0) << output;
    // The .xls writer gives the report its own extension.
    return dir.File(kind == "EXCEL" ? "bericht.XLS" : "bericht.rep");
}

// Compares two workbooks part by part with tests/xlsx_parts.py (the zip bytes hold the time of
// writing).
::testing::AssertionResult SameWorkbookParts(const std::string& expected,
                                             const std::string& actual) {
    if (!fs::exists(actual)) return ::testing::AssertionFailure() << "no workbook " << actual;
    std::string output;
    const int code = RunCommand("/usr/bin/python3 '" + SourcePath("tests/xlsx_parts.py") + "' '" +
                                    expected + "' '" + actual + "' 2>&1",
                                output);
    if (code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << ": "
                                         << output;
}

// Compares two workbooks part by part with tests/xlsx_parts.py (the zip bytes hold the time of
// writing); on a mismatch the workbook is left beside the golden one, as MatchesGolden does.
::testing::AssertionResult WorkbookMatchesGolden(const std::string& actual,
                                                 const std::string& goldenRelative) {
    if (!fs::exists(actual)) return ::testing::AssertionFailure() << "no workbook " << actual;
    const std::string golden = SourcePath(goldenRelative);
    std::string output;
    const int code = RunCommand("/usr/bin/python3 '" + SourcePath("tests/xlsx_parts.py") + "' '" +
                                    golden + "' '" + actual + "' 2>&1",
                                output);
    if (code == 0) return ::testing::AssertionSuccess();
    fs::copy_file(actual, golden + ".actual", fs::copy_options::overwrite_existing);
    if (code == 127) {
        return ::testing::AssertionFailure()
               << "/usr/bin/python3 is needed to compare workbooks; install the Debian package "
                  "python3";
    }
    return ::testing::AssertionFailure() << "differs from " << goldenRelative << ": " << output
                                         << "; actual workbook left in " << golden << ".actual";
}

// The digests of a report: the SHA-256 of the whole and its size on the first line, then the
// first 16 hex digits of the SHA-256 of each block of kBlockSize bytes, one line each, all by
// coreutils (sha256sum, split).
std::vector<std::string> Digests(const std::string& path) {
    std::string whole;
    RunCommand("sha256sum < '" + path + "' | cut -c1-64", whole);
    std::string blocks;
    RunCommand("split -b " + std::to_string(kBlockSize) + " --filter='sha256sum | cut -c1-16' < '" +
                   path + "'",
               blocks);
    std::vector<std::string> lines = {whole.substr(0, 64) + " " +
                                      std::to_string(fs::file_size(path))};
    for (std::size_t start = 0; start < blocks.size();) {
        const std::size_t end = blocks.find('\n', start);
        lines.push_back(blocks.substr(start, end - start));
        start = end == std::string::npos ? blocks.size() : end + 1;
    }
    return lines;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Compares a large report with its digests; on a mismatch the message names the first block
// that differs (the bytes themselves are not kept) and the report's digests are left beside the
// golden ones.
::testing::AssertionResult MatchesGoldenDigests(const std::string& actual,
                                                const std::string& goldenRelative) {
    if (!fs::exists(actual)) return ::testing::AssertionFailure() << "no report " << actual;
    const std::string golden = SourcePath(goldenRelative);
    const std::vector<std::string> found = Digests(actual);
    const std::vector<std::string> expected = Lines(ReadBytes(golden));
    if (found == expected) return ::testing::AssertionSuccess();
    std::string text;
    for (const std::string& line : found) text += line + "\n";
    WriteBytes(golden + ".actual", text);
    auto failure = ::testing::AssertionFailure();
    failure << "differs from the report whose digests are " << goldenRelative << " (actual "
            << found[0].substr(65) << " bytes, expected "
            << (expected.empty() ? std::string("?") : expected[0].substr(65)) << ")";
    std::size_t block = 1;
    while (block < found.size() && block < expected.size() && found[block] == expected[block]) {
        ++block;
    }
    if (block < found.size() || block < expected.size()) {
        failure << "; the first difference lies in bytes " << (block - 1) * kBlockSize << " to "
                << block * kBlockSize - 1;
    }
    return failure << "; its digests are left in " << golden << ".actual";
}

// Generates the 5 MB file of make_adis's seed 1 as `name` in `dir`.
void MakeGeneratedFile(const TempDir& dir, const std::string& name) {
    ASSERT_EQ(std::system(("'" + std::string(HOFBLICK_MAKE_ADIS) + "' 5 '" + dir.File(name) +
                           "' 1 '" + SourcePath("data/Elemente.dat") + "' >/dev/null")
                              .c_str()),
              0);
}

}  // namespace

TEST(ReportBytes, SmallFilesMatchTheirGoldenFiles) {
    for (const char* input : kAdisInputs) {
        for (const KindGolden& k : kKinds) {
            if (std::string_view(k.kind) == "XLSX" && !HOFBLICK_XLSX) continue;
            SCOPED_TRACE(std::string(input) + " " + k.kind);
            TempDir dir;
            fs::copy_file(SourcePath(input), dir.File(FileName(input)));
            const std::string report = Convert(dir, FileName(input), k.kind);
            const std::string golden = kReports + Stem(input) + k.suffix;
            if (std::string_view(k.kind) == "XLSX") {
                EXPECT_TRUE(WorkbookMatchesGolden(report, golden));
            } else {
                EXPECT_TRUE(MatchesGolden(ReadBytes(report), golden));
            }
        }
    }
}

TEST(ReportBytes, JsonDocumentsGiveTheirGoldenAdisFiles) {
    for (const JsonCase& c : kJsonInputs) {
        SCOPED_TRACE(c.input);
        TempDir dir;
        fs::copy_file(SourcePath(c.input), dir.File(FileName(c.input)));
        EXPECT_TRUE(MatchesGolden(ReadBytes(Convert(dir, FileName(c.input), "ADIS")), c.golden));
    }
}

TEST(ReportBytes, AGeneratedFileGivesTheCheckedReports) {
    TempDir dir;
    MakeGeneratedFile(dir, "erzeugt.ads");
    // The HTML, compact HTML, .xls and text reports; the other kinds are compared on the small
    // files above.
    for (const KindGolden& k : {kKinds[0], kKinds[1], kKinds[2], kKinds[3]}) {
        SCOPED_TRACE(k.kind);
        const std::string report = Convert(dir, "erzeugt.ads", k.kind);
        EXPECT_TRUE(MatchesGoldenDigests(
            report, kReports + std::string("erzeugt") + k.suffix + ".digests"));
        fs::remove(report);
    }
}

// However many threads format a report (HOFBLICK_THREADS), its bytes are the same: the small
// files give their golden reports, and the generated file, whose sections are large enough to
// be formatted on several threads, gives what one thread writes.
TEST(ReportBytes, EveryKindIsTheSameOnAnyNumberOfThreads) {
    const unsigned kThreads[] = {1, 2, 3, 8};
    for (const unsigned threads : kThreads) {
        const ScopedThreads setting(threads);
        for (const char* input : kAdisInputs) {
            for (const KindGolden& k : kKinds) {
                if (std::string_view(k.kind) == "XLSX" && !HOFBLICK_XLSX) continue;
                SCOPED_TRACE(std::string(input) + " " + k.kind + " on " + std::to_string(threads) +
                             " threads");
                TempDir dir;
                fs::copy_file(SourcePath(input), dir.File(FileName(input)));
                const std::string report = Convert(dir, FileName(input), k.kind);
                const std::string golden = kReports + Stem(input) + k.suffix;
                if (std::string_view(k.kind) == "XLSX") {
                    EXPECT_TRUE(WorkbookMatchesGolden(report, golden));
                } else {
                    EXPECT_TRUE(MatchesGolden(ReadBytes(report), golden));
                }
            }
        }
    }

    TempDir dir;
    MakeGeneratedFile(dir, "erzeugt.ads");
    for (const KindGolden& k : kKinds) {
        if (std::string_view(k.kind) == "XLSX" && !HOFBLICK_XLSX) continue;
        std::string single;
        for (const unsigned threads : kThreads) {
            SCOPED_TRACE(std::string("generated file ") + k.kind + " on " +
                         std::to_string(threads) + " threads");
            const ScopedThreads setting(threads);
            const std::string report = Convert(dir, "erzeugt.ads", k.kind);
            const std::string kept = dir.File("bericht-" + std::to_string(threads));
            fs::rename(report, kept);
            if (threads == 1) {
                single = kept;
            } else if (std::string_view(k.kind) == "XLSX") {
                EXPECT_TRUE(SameWorkbookParts(single, kept));
            } else {
                EXPECT_TRUE(ReadBytes(single) == ReadBytes(kept)) << "differs from one thread's";
            }
        }
        for (const unsigned threads : kThreads) {
            fs::remove(dir.File("bericht-" + std::to_string(threads)));
        }
    }
}

}  // namespace hofblick

// Times the viewer's model on an ADIS file, without a display: what the viewer does when it
// opens the file (read it, then format the first screen: 50 rows of up to 40 columns), jumps to the
// last row, searches the whole file for a text it does not hold, filters the largest section, and
// checks the file; then the peak memory of the process.
//
//   viewer_bench <ADIS file> <program folder with Elemente.dat and ADED.dat>
//
// Prints one Markdown table row per operation: seconds and what it did.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "adis/file_check.h"
#include "adis/viewer_model.h"

namespace {

using namespace hofblick;
using Clock = std::chrono::steady_clock;

// A screen of the table: so many rows of the first so many columns (the table asks only for the
// cells it shows; a generated file has fewer columns, the wide file a million).
constexpr std::uint64_t kScreenRows = 50;
constexpr std::uint32_t kScreenColumns = 40;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Formats the cells of a screen at rows [first, first + count) of a section; the characters
// formatted.
std::size_t FormatRows(RowReader& reader, const ViewerModel& model, std::uint32_t section,
                       std::uint64_t first, std::uint64_t count) {
    std::string cell;
    std::size_t characters = 0;
    const std::uint64_t end = std::min(first + count, model.RowCount(section));
    for (std::uint64_t r = first; r < end; ++r) {
        for (std::uint32_t j = 0; j < std::min(model.ColumnCount(section), kScreenColumns); ++j) {
            cell.clear();
            reader.AppendCell(cell, {section, r, j});
            characters += cell.size();
        }
    }
    return characters;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: viewer_bench ADIS-FILE PROGRAM-FOLDER/\n");
        return 2;
    }
    const std::string fileName = argv[1];
    const std::string folder = argv[2];
    try {
        const auto dictionary =
            std::make_shared<const ElementDictionary>(ReadElementDictionary(folder));

        // Opening: the file read into its runs, then the first screen of the largest section (the
        // header section before it has a row or two).
        const Clock::time_point open = Clock::now();
        const std::shared_ptr<const InputBytes> bytes = OpenAdisFile(fileName);
        const ViewerModel model(ReadAdis(bytes), dictionary);
        const double read = Since(open);
        std::uint32_t largest = 0;
        for (std::uint32_t s = 0; s < model.SectionCount(); ++s) {
            if (model.RowCount(s) > model.RowCount(largest)) largest = s;
        }
        RowReader reader(model);
        FormatRows(reader, model, 0, 0, kScreenRows);
        FormatRows(reader, model, largest, 0, kScreenRows);
        const double firstRows = Since(open);

        // The last screen of the largest section, with a reader that has read nothing yet.
        const Clock::time_point jump = Clock::now();
        RowReader fresh(model);
        const std::uint64_t rows = model.RowCount(largest);
        FormatRows(fresh, model, largest, rows > kScreenRows ? rows - kScreenRows : 0, kScreenRows);
        const double lastRows = Since(jump);

        // A text that no cell holds: the search visits every cell, shown and stored.
        const Clock::time_point search = Clock::now();
        ValueMatcher matcher("nirgendwo");
        const bool found =
            FindValue(model, matcher, std::nullopt, SearchDirection::Forward).has_value();
        const double searched = Since(search);

        // The filter of the largest section by a text many rows hold.
        const Clock::time_point filter = Clock::now();
        ValueMatcher common("2024");
        const std::size_t matching = MatchingRows(model, largest, common).size();
        const double filtered = Since(filter);

        // The check, which the viewer runs after it shows the file.
        const Clock::time_point check = Clock::now();
        const AdedFacts aded = ReadAdedFacts(folder);
        const FileCheck result = CheckAdisBytes(bytes, *dictionary, aded);
        const double checked = Since(check);

        const double inputMb = static_cast<double>(bytes->View().size()) / 1048576.0;
        const double peak = PeakMegabytes();
        std::printf(
            "| %.1f MB | open: read, and the first screen | %.3f | %u sections, %llu rows |\n",
            inputMb, firstRows, model.SectionCount(),
            static_cast<unsigned long long>(model.TotalRows()));
        std::printf("| %.1f MB | of that, reading | %.3f | |\n", inputMb, read);
        std::printf("| %.1f MB | jump to the last screen | %.6f | section of %llu rows |\n",
                    inputMb, lastRows, static_cast<unsigned long long>(rows));
        std::printf("| %.1f MB | search the whole file (no hit) | %.3f | %s |\n", inputMb, searched,
                    found ? "found" : "not found, every cell compared");
        std::printf("| %.1f MB | filter the largest section by »2024« | %.3f | %zu rows match |\n",
                    inputMb, filtered, matching);
        std::printf("| %.1f MB | check (after the rows show) | %.3f | %llu findings |\n", inputMb,
                    checked, static_cast<unsigned long long>(result.FindingCount()));
        std::printf("| %.1f MB | peak memory | %.0f MB | input + %.0f MB |\n", inputMb, peak,
                    peak - inputMb);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

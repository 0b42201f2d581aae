// A check shared by the viewer model's tests: every cell of a model equals the value that the
// text report of the same file shows in that row and column.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "adis/viewer_model.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "tests/test_support.h"

namespace hofblick {

// Reads the text report's table of each section: the element numbers in the line above the
// descriptions stand where the columns begin; a cell is what stands from there to the next
// column, without blanks around it.
inline ::testing::AssertionResult CellsEqualTheTextReport(const ViewerModel& model,
                                                          const std::string& reportFile) {
    const std::string report = DecodeWindows1252(ReadBytes(reportFile));
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < report.size()) lines.push_back(NextTextLine(report, pos));
    const std::string_view dashes(
        "----------------------------------------------------------------");
    RowReader reader(model);
    std::size_t at = 0;
    std::uint64_t compared = 0;
    for (std::uint32_t s = 0; s < model.SectionCount(); ++s) {
        while (at < lines.size() && lines[at] != dashes) ++at;
        if (at + 8 + model.RowCount(s) > lines.size()) {
            return ::testing::AssertionFailure() << "section " << s << " is not in the report";
        }
        // The element numbers stand where their columns begin.
        const std::string_view numbers = lines[at + 6];
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (numbers[i] != ' ' && (i == 0 || numbers[i - 1] == ' ')) starts.push_back(i);
        }
        if (starts.size() != model.ColumnCount(s)) {
            return ::testing::AssertionFailure()
                   << "section " << s << ": " << starts.size() << " columns in the report, "
                   << model.ColumnCount(s) << " in the model";
        }
        for (std::uint64_t r = 0; r < model.RowCount(s); ++r) {
            const std::string_view row = lines[at + 8 + r];
            const std::string status(TrimBlanksAndControls(row.substr(0, 10)));
            if (status != StatusName(reader.Line(s, r).status)) {
                return ::testing::AssertionFailure()
                       << "section " << s << " row " << r << ": status " << status;
            }
            for (std::uint32_t j = 0; j < starts.size(); ++j) {
                const std::size_t begin = std::min(starts[j], row.size());
                const std::size_t end =
                    j + 1 < starts.size() ? std::min(starts[j + 1], row.size()) : row.size();
                const std::string expected(TrimBlanksAndControls(row.substr(begin, end - begin)));
                const std::string cell = reader.Cell({s, r, j});
                if (cell != expected) {
                    return ::testing::AssertionFailure()
                           << "section " << s << " row " << r << " field " << j << ": »" << cell
                           << "«, the report shows »" << expected << "«";
                }
                ++compared;
            }
        }
        at += 8 + model.RowCount(s);
    }
    return ::testing::AssertionSuccess() << compared << " cells";
}

}  // namespace hofblick

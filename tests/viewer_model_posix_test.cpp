// The viewer's model on POSIX files: the cells of a generated file equal its text report, and a
// file that shrinks while it is open shows its lost rows empty and counts as damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "adis/adis_reader.h"
#include "adis/viewer_model.h"
#include "report/reports.h"
#include "tests/test_support.h"
#include "tests/viewer_model_test.h"

namespace hofblick {

namespace {

std::shared_ptr<const ElementDictionary> ShippedDictionary() {
    return std::make_shared<const ElementDictionary>(
        ReadElementDictionary(SourcePath("data") + "/"));
}

TEST(ViewerModelPosix, CellsOfAGeneratedFileEqualTheTextReport) {
    TempDir dir;
    const std::string input = dir.File("erzeugt.ads");
    ASSERT_EQ(std::system(("'" + std::string(HOFBLICK_MAKE_ADIS) + "' 1 '" + input + "' 7 '" +
                           SourcePath("data/Elemente.dat") + "'")
                              .c_str()),
              0);
    const auto dictionary = ShippedDictionary();
    const AdisFile file = ReadAdisFile(input);
    WriteTextReport(ReportInput{file, *dictionary, input}, dir.File("bericht.txt"));
    const ViewerModel model(ReadAdisFile(input), dictionary);
    ASSERT_GT(model.TotalRows(), 1000u);
    EXPECT_TRUE(CellsEqualTheTextReport(model, dir.File("bericht.txt")));
}

TEST(ViewerModelPosix, AFileThatShrinksWhileOpenShowsItsLostRowsEmpty) {
    TempDir dir;
    const std::string input = dir.File("schrumpft.ads");
    std::string bytes = "DN880005" + DefinitionItem(14, 10, 0) + "\r\n";
    const std::size_t kept = 64 * 1024;  // whole pages stay
    while (bytes.size() < kept) bytes += "VN880005Berta     \r\n";
    const std::size_t firstLost = bytes.size();
    for (int i = 0; i < 20000; ++i) bytes += "VN880005Liesl     \r\n";
    WriteBytes(input, bytes);

    const ViewerModel model(ReadAdisFile(input), ShippedDictionary());
    const std::uint64_t rows = model.RowCount(0);
    ASSERT_EQ(rows, (bytes.size() - 21) / 20);
    ASSERT_EQ(::truncate(input.c_str(), static_cast<off_t>(kept)), 0);

    RowReader reader(model);
    EXPECT_EQ(reader.Cell({0, 0, 0}), "Berta");
    // The lost rows read as zero bytes: empty, from the first one on, whatever order.
    const std::uint64_t lostRow = (firstLost - 21) / 20 + 10;
    EXPECT_EQ(reader.Cell({0, rows - 1, 0}), "");
    EXPECT_EQ(reader.Cell({0, lostRow, 0}), "");
    EXPECT_TRUE(model.Damaged());
    ValueMatcher matcher("Liesl");
    // Only rows still in the file can match.
    const std::optional<SearchHit> hit =
        FindValue(model, matcher, std::nullopt, SearchDirection::Forward);
    if (hit) {
        EXPECT_LT(hit->cell.row, lostRow);
    }
    EXPECT_EQ(reader.Line(0, rows - 1).number, rows + 1);
}

TEST(ViewerModelPosix, LostRowsShowNoDotsOfEmptyDatesNorColonsOfEmptyTimes) {
    TempDir dir;
    const std::string input = dir.File("schrumpft.ads");
    const std::string head =
        "DN800005" + DefinitionItem(900002, 8, 0) + DefinitionItem(900003, 6, 0) + "\r\n";
    const std::string row = "VN80000520240312134502\r\n";
    std::string bytes = head;
    const std::size_t kept = 64 * 1024;  // whole pages stay
    while (bytes.size() < kept + 100000) bytes += row;
    WriteBytes(input, bytes);

    const ViewerModel model(ReadAdisFile(input),
                            std::make_shared<const ElementDictionary>(ReportTestDictionary({})));
    const std::uint64_t rows = model.RowCount(0);
    ASSERT_EQ(rows, (bytes.size() - head.size()) / row.size());
    ASSERT_EQ(::truncate(input.c_str(), static_cast<off_t>(kept)), 0);

    RowReader reader(model);
    EXPECT_EQ(reader.Cell({0, 0, 0}), "12.03.2024");
    EXPECT_EQ(reader.Cell({0, 0, 1}), "13:45:02");
    const std::uint64_t cutRow = (kept - head.size()) / row.size();  // the row the cut falls in
    for (const std::uint64_t lost : {cutRow + 1, cutRow + 500, rows - 1}) {
        SCOPED_TRACE(lost);
        EXPECT_EQ(reader.Cell({0, lost, 0}), "");
        EXPECT_EQ(reader.Cell({0, lost, 1}), "");
    }
    // A search from the end finds the last row that the file still holds, not a lost row's
    // empty time.
    ValueMatcher matcher(":");
    const std::optional<SearchHit> hit =
        FindValue(model, matcher, std::nullopt, SearchDirection::Backward);
    ASSERT_TRUE(hit);
    EXPECT_LE(hit->cell.row, cutRow);
}

}  // namespace

}  // namespace hofblick

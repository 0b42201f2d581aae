// The viewer's model: sections and their counts, columns, cells equal to the text report's
// values, where findings point, the search forward and backward round the file, the rows of a
// section that match, an empty file and a definition of 1,000,000 fields.
#include "tests/viewer_model_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/file_check.h"
#include "adis/viewer_model.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "report/reports.h"
#include "tests/test_support.h"
#include "tests/viewer_test_file.h"

namespace hofblick {

namespace {

// Checks a model built in memory from short ADIS texts, for the most part the fifteen shared test
// lines, against tables of expected values. TestLines gives the lines, ModelOf joins the parsed
// file with this small dictionary, and each test then asks the model, a RowReader or a
// ValueMatcher. Positions are zero-based as {section, row, field}, while line and column numbers
// count from 1. Sections 0, 1 and 2 are 990001, 880005 and 880006, so changing a shared line or a
// dictionary entry shifts the expectations of several tests at once.
std::shared_ptr<const ElementDictionary> TestDictionary() {
    return std::make_shared<const ElementDictionary>(Dictionary({
        "000011M  Ohrmarke",
        "000012D  Geburtsdatum",
        "000013N  Gewicht",
        "000014A  Name",
        "880005A  Stammdaten",
        "880006A  Wägung",
        "990001A  Kopfsatz",
    }));
}

// The viewer's test file, its line 12 naming "Grä fin" (a blank inside the value).
std::vector<std::string> TestLines() {
    // The name has to fill its ten characters, with "ä" counting as one: seven for "Grä fin" and
    // three blanks.
    return ViewerTestLines("Grä fin   ");
}

// Takes the file by value and moves it into the model, so a test that also needs the file itself
// has to parse the lines a second time.
std::unique_ptr<ViewerModel> ModelOf(AdisFile file) {
    return std::make_unique<ViewerModel>(std::move(file), TestDictionary());
}

TEST(ViewerModel, SectionsAndTheirCounts) {
    const auto model = ModelOf(AdisOfLines(TestLines()));
    struct Row {
        std::uint32_t entity;
        const char* description;
        Status status;
        std::uint64_t rows;
        std::uint32_t definitionLine;
        std::size_t columns;
    };
    const Row expected[] = {
        {990001, "Kopfsatz", Status::Header, 1, 1, 1},
        {880005, "Stammdaten", Status::Normal, 5, 4, 3},
        {880006, "Wägung", Status::Normal, 3, 9, 2},
    };
    // The loop indexes the table by section, so a wrong count has to end the test here, before it
    // reads past the end.
    ASSERT_EQ(model->SectionCount(), std::size(expected));
    for (std::uint32_t s = 0; s < model->SectionCount(); ++s) {
        const SectionSummary summary = model->SummaryOf(s);
        SCOPED_TRACE(s);
        EXPECT_EQ(summary.entity, expected[s].entity);
        EXPECT_EQ(summary.description, expected[s].description);
        EXPECT_EQ(summary.status, expected[s].status);
        EXPECT_EQ(summary.rows, expected[s].rows);
        EXPECT_EQ(model->RowCount(s), expected[s].rows);
        EXPECT_EQ(summary.definitionLine, expected[s].definitionLine);
        EXPECT_EQ(summary.columns, expected[s].columns);
    }
    EXPECT_EQ(model->TotalRows(), 9u);
    EXPECT_FALSE(model->Damaged());
}

// The description and type come from the dictionary, the length and decimals from the definition
// line. Element 13, for example, is "Gewicht" of type N there and is defined with length 5 and one
// decimal. Of the columns checked, the number alone is aligned right.
TEST(ViewerModel, ColumnsWithElementDescriptionAndType) {
    const auto model = ModelOf(AdisOfLines(TestLines()));
    struct Row {
        std::uint32_t section, field, element;
        const char* description;
        ElementType type;
        std::int32_t length, decimals;
        bool right;
    };
    const Row rows[] = {
        {0, 0, 14, "Name", ElementType::Text, 10, 0, false},
        {1, 0, 11, "Ohrmarke", ElementType::EarTag, 15, 0, false},
        {1, 1, 12, "Geburtsdatum", ElementType::Date, 8, 0, false},
        {2, 1, 13, "Gewicht", ElementType::Number, 5, 1, true},
    };
    for (const Row& row : rows) {
        const ColumnSummary column = model->ColumnOf(row.section, row.field);
        SCOPED_TRACE(row.description);
        EXPECT_EQ(column.element, row.element);
        EXPECT_EQ(column.description, row.description);
        EXPECT_EQ(column.type, row.type);
        EXPECT_EQ(column.length, row.length);
        EXPECT_EQ(column.decimals, row.decimals);
        EXPECT_EQ(column.alignRight, row.right);
        EXPECT_FALSE(RulesOf(column.type).name.empty());
    }
    // An element the dictionary does not know.
    const auto unknown = ModelOf(AdisOf({"DN880005" + DefinitionItem(4711, 3, 0), "VN880005abc"}));
    // Element 4711 has no dictionary entry, so the column gets a placeholder description and is
    // treated as text instead of being dropped.
    EXPECT_EQ(unknown->ColumnOf(0, 0).description, "Element unbekannt");
    EXPECT_EQ(unknown->ColumnOf(0, 0).type, ElementType::Text);
}

// Expected texts are formatted, not raw: the ear tag 276000931458902 becomes "DE 09 314 58902",
// the date 20240229 becomes "29.02.2024", and 00512 with one decimal becomes "51,2". Values that
// break their type still show: 20240231 is formatted like any other date, and 00a12 stays as
// stored.
TEST(ViewerModel, CellsAndRowsAsTheReportsShowThem) {
    const auto model = ModelOf(AdisOfLines(TestLines()));
    struct Row {
        CellPosition cell;
        const char* text;
        std::uint32_t line;
        Status status;
    };
    const Row rows[] = {
        {{0, 0, 0}, "Hofblick", 2, Status::Header},
        {{1, 0, 0}, "DE 09 314 58902", 5, Status::Normal},
        {{1, 0, 1}, "29.02.2024", 5, Status::Normal},
        {{1, 1, 1}, "31.02.2024", 6, Status::Normal},
        {{1, 2, 2}, "Rosi", 7, Status::Deletion},
        {{1, 3, 0}, "", 8, Status::Faulty},
        {{1, 3, 1}, "..", 8, Status::Faulty},  // a blank date shows its separators
        {{1, 3, 2}, "Zenzi", 8, Status::Faulty},
        {{1, 4, 2}, "Grä fin", 12, Status::Normal},
        {{2, 0, 1}, "51,2", 10, Status::Normal},  // without the blanks that align it
        {{2, 1, 1}, "00a12", 11, Status::Normal},
        {{2, 2, 1}, "123,4", 14, Status::Sync},
    };
    // Read in order, backwards and one by one: the cache of the last run never shows through.
    for (int pass = 0; pass < 3; ++pass) {
        // An optional lets the third pass replace the reader before each cell, whereas the first
        // two keep one reader for the whole pass.
        std::optional<RowReader> reader;
        reader.emplace(*model);
        for (std::size_t n = 0; n < std::size(rows); ++n) {
            const Row& row = rows[pass == 1 ? std::size(rows) - 1 - n : n];
            if (pass == 2) reader.emplace(*model);
            SCOPED_TRACE(row.text);
            EXPECT_EQ(reader->Cell(row.cell), row.text);
            const ValueLine line = reader->Line(row.cell.section, row.cell.row);
            EXPECT_EQ(line.number, row.line);
            EXPECT_EQ(line.status, row.status);
        }
    }
}

// Columns count from 1 and the data starts at column 9, after the line kind and the entity number.
// In section 1 the ear tag therefore takes columns 9 to 23, the date 24 to 31 and the name 32 to
// 41. A target can lack its row, its field or both: a definition line has no row, and a column
// before the data has no field.
TEST(ViewerModel, RowOfALineAndWhereFindingsPoint) {
    const auto model = ModelOf(AdisOfLines(TestLines()));
    struct Row {
        std::uint32_t line, column;
        std::optional<FindingTarget> target;
    };
    const Row rows[] = {
        {2, 9, FindingTarget{0, 0, 0}},
        {5, 1, FindingTarget{1, 0, std::nullopt}},  // before the data: the row alone
        {5, 24, FindingTarget{1, 0, 1}},            // the date starts at column 24
        {6, 31, FindingTarget{1, 1, 1}},            // within the date
        {8, 32, FindingTarget{1, 3, 2}},            // where a short line ends
        {12, 99, FindingTarget{1, 4, 2}},           // after the last field
        {14, 30, FindingTarget{2, 2, 1}},
        {4, 9 + 11 + 8, FindingTarget{1, std::nullopt, 1}},  // the length of the second item
        {4, 3, FindingTarget{1, std::nullopt, std::nullopt}},
        {3, 1, std::nullopt},   // a comment
        {13, 1, std::nullopt},  // a skipped line
        {15, 1, std::nullopt},  // the end line
        {0, 0, std::nullopt},   // the file as a whole
        {99, 1, std::nullopt},  // beyond the file
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(model->Locate(row.line, row.column), row.target);
    }
    EXPECT_EQ(model->RowOfLine(12), (RowPosition{1, 4}));
    EXPECT_EQ(model->RowOfLine(4), std::nullopt);
}

// Runs the real check on the same bytes and feeds the line and column of its findings to Locate,
// so the columns that the check reports and those that the model expects cannot drift apart
// unnoticed.
TEST(ViewerModel, FindingsOfTheCheckPointAtTheirCells) {
    const AdisFile file = AdisOfLines(TestLines());
    const auto model = ModelOf(AdisOfLines(TestLines()));
    AdedFacts aded;
    const FileCheck check =
        CheckAdisBytes(file.SharedStorage(), model->Dictionary(), aded, nullptr);
    const std::vector<ListedFinding> findings = FindingsInFileOrder(check);
    struct Row {
        FindingKind kind;
        std::uint32_t line;
        std::optional<FindingTarget> target;
    };
    const Row expected[] = {
        {FindingKind::InvalidDate, 6, FindingTarget{1, 1, 1}},
        {FindingKind::LineShorterThanDefinition, 8, FindingTarget{1, 3, 2}},
        {FindingKind::InvalidNumber, 11, FindingTarget{2, 1, 1}},
        {FindingKind::UnknownKind, 13, std::nullopt},
    };
    std::vector<Row> found;
    for (const ListedFinding& listed : findings) {
        // Only the kinds this file is made for; the ADED knows none of its elements.
        if (listed.kind == FindingKind::UnknownElement || listed.kind == FindingKind::UnknownEntity)
            continue;
        found.push_back({listed.kind, listed.finding->line,
                         model->Locate(listed.finding->line, listed.finding->column)});
    }
    // Both lists are in file order and are compared by index, so their sizes must agree first.
    ASSERT_EQ(found.size(), std::size(expected));
    for (std::size_t i = 0; i < found.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].line, expected[i].line);
        EXPECT_EQ(found[i].target, expected[i].target);
    }
    // Lines ascend; the file as a whole would come last.
    for (std::size_t i = 1; i < findings.size(); ++i) {
        EXPECT_LE(findings[i - 1].finding->line, findings[i].finding->line);
    }
}

// Every hit of a search, following it from hit to hit until it comes round.
std::vector<SearchHit> AllHits(const ViewerModel& model, std::string_view text,
                               SearchDirection direction) {
    // Each search starts from the cell of the last hit. FindValue goes on round the file, so the
    // first hit turning up again marks the full circle; a text with a single hit ends on the
    // second call, and one without hits on the first.
    ValueMatcher matcher(text);
    std::vector<SearchHit> hits;
    std::optional<CellPosition> from;
    while (const std::optional<SearchHit> hit = FindValue(model, matcher, from, direction)) {
        if (!hits.empty() && *hit == hits.front()) break;
        hits.push_back(*hit);
        from = hit->cell;
        // Ends the loop if a search circles without ever meeting its first hit again. The 101 hits
        // returned then fail the comparison.
        if (hits.size() > 100) break;
    }
    return hits;
}

TEST(ViewerModel, SearchFindsShownAndStoredTextsInEveryDirection) {
    const auto model = ModelOf(AdisOfLines(TestLines()));
    struct Row {
        const char* text;
        std::vector<SearchHit> forward;  // in this order; backward in the reverse order
    };
    const Row rows[] = {
        {"rosi", {{{1, 2, 2}, 7}}},  // letter case aside
        {"ROSI", {{{1, 2, 2}, 7}}},
        {"GRÄ", {{{1, 4, 2}, 12}}},                                         // umlauts too
        {"31.02.", {{{1, 1, 1}, 6}}},                                       // as shown
        {"20240231", {{{1, 1, 1}, 6}}},                                     // as stored
        {"51,2", {{{2, 0, 1}, 10}}},                                        // a number as shown
        {"DE 09 341", {{{1, 2, 0}, 7}, {{1, 4, 0}, 12}, {{2, 1, 0}, 11}}},  // ear tags
        {"276000934127856", {{{1, 2, 0}, 7}, {{1, 4, 0}, 12}, {{2, 1, 0}, 11}}},
        {"fin", {{{1, 4, 2}, 12}}},
        {"nirgends", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(AllHits(*model, row.text, SearchDirection::Forward), row.forward);
        const std::vector<SearchHit> backward(row.forward.rbegin(), row.forward.rend());
        EXPECT_EQ(AllHits(*model, row.text, SearchDirection::Backward), backward);
    }
    // From a cell on, round the end of the file and back to that cell itself.
    ValueMatcher matcher("DE 09 341");
    // The start is the last of the three hits, so the search has to pass the end of the file to
    // reach the first. The next check does the same backward.
    EXPECT_EQ(FindValue(*model, matcher, CellPosition{2, 1, 0}, SearchDirection::Forward),
              (SearchHit{{1, 2, 0}, 7}));
    EXPECT_EQ(FindValue(*model, matcher, CellPosition{1, 2, 0}, SearchDirection::Backward),
              (SearchHit{{2, 1, 0}, 11}));
    // With only one hit in the file, the start cell itself is the answer, but only as the last
    // cell tried after a full round.
    ValueMatcher once("rosi");
    EXPECT_EQ(FindValue(*model, once, CellPosition{1, 2, 2}, SearchDirection::Forward),
              (SearchHit{{1, 2, 2}, 7}));
    EXPECT_EQ(FindValue(*model, once, CellPosition{1, 2, 1}, SearchDirection::Forward),
              (SearchHit{{1, 2, 2}, 7}));
    EXPECT_EQ(FindValue(*model, once, CellPosition{1, 2, 2}, SearchDirection::Backward),
              (SearchHit{{1, 2, 2}, 7}));
    // An empty text matches nothing, rather than every cell.
    ValueMatcher nothing("");
    EXPECT_EQ(FindValue(*model, nothing, std::nullopt, SearchDirection::Forward), std::nullopt);
}

// Rows are matched by what their cells show. "2024" finds rows 0 and 1 of section 1 by their
// dates, while rows 2 and 4 hold 2023 and 2022. The comma finds "51,2" and "123,4" in section 2
// but not "00a12", which is shown without one.
TEST(ViewerModel, MatchingRowsOfASection) {
    const auto model = ModelOf(AdisOfLines(TestLines()));
    struct Row {
        std::uint32_t section;
        const char* text;
        std::vector<std::uint32_t> rows;
    };
    const Row rows[] = {
        {1, "2024", {0, 1}}, {1, "DE 09", {0, 2, 4}}, {1, "", {}}, {2, ",", {0, 2}}, {0, "xyz", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ValueMatcher matcher(row.text);
        EXPECT_EQ(MatchingRows(*model, row.section, matcher), row.rows);
    }
}

// A file that two programs wrote: each row shows its line in the line's code page, and the
// search finds it so, in a Windows-1252 file with a UTF-8 line and in a UTF-8 file with a
// Windows-1252 line.
TEST(ViewerModel, EachRowOfAMixedFileInItsCodePage) {
    // The definition gives the name ten characters. The first value takes eleven bytes because its
    // "ö" is two bytes in UTF-8, the second ten bytes with a one-byte "ü", so the width has to be
    // counted in the characters of each line's own code page.
    const std::string lines = "DN880005" + DefinitionItem(14, 10, 0) +
                              "\r\nVN880005J\xC3\xB6rg      \r\nVN880005M\xFCller    \r\n";
    // The second variant starts with the UTF-8 byte order mark. It must not shift anything:
    // positions and line numbers are the same for both.
    for (const std::string& bytes : {lines, "\xEF\xBB\xBF" + lines}) {
        SCOPED_TRACE(bytes.size());
        const auto model = ModelOf(ReadAdisBytes(bytes));
        RowReader reader(*model);
        EXPECT_EQ(reader.Cell({0, 0, 0}), "Jörg");
        EXPECT_EQ(reader.Cell({0, 1, 0}), "Müller");
        EXPECT_EQ(AllHits(*model, "jörg", SearchDirection::Forward),
                  (std::vector<SearchHit>{{{0, 0, 0}, 2}}));
        EXPECT_EQ(AllHits(*model, "MÜLLER", SearchDirection::Forward),
                  (std::vector<SearchHit>{{{0, 1, 0}, 3}}));
    }
}

TEST(ViewerModel, SearchStopsWhenAskedTo) {
    // The text sought occurs nowhere, so no early hit can end the search before it asks whether to
    // stop.
    std::vector<std::string> lines = {"DN880005" + DefinitionItem(14, 10, 0)};
    for (int i = 0; i < 20000; ++i) lines.push_back("VN880005Berta");
    const auto model = ModelOf(AdisOfLines(lines));
    ValueMatcher matcher("nirgends");
    StopAtOnce stop;
    EXPECT_THROW(FindValue(*model, matcher, std::nullopt, SearchDirection::Forward, &stop),
                 ConversionCancelled);
    EXPECT_THROW(MatchingRows(*model, 0, matcher, &stop), ConversionCancelled);
}

TEST(ViewerModel, AnEmptyFile) {
    // No bytes, a lone line break, and a comment with an end line. The comment names 880005, but
    // without a definition that makes no section.
    for (const char* bytes : {"", "\r\n", "CN880005 nur ein Kommentar\r\nZN\r\n"}) {
        SCOPED_TRACE(bytes);
        const auto model = ModelOf(ReadAdisBytes(bytes));
        EXPECT_EQ(model->SectionCount(), 0u);
        EXPECT_EQ(model->TotalRows(), 0u);
        EXPECT_EQ(model->RowOfLine(1), std::nullopt);
        EXPECT_EQ(model->Locate(1, 1), std::nullopt);
        ValueMatcher matcher("a");
        EXPECT_EQ(FindValue(*model, matcher, std::nullopt, SearchDirection::Forward), std::nullopt);
        // The start cell lies in a section that does not exist, so the search has to cope with a
        // position it cannot look up.
        EXPECT_EQ(FindValue(*model, matcher, CellPosition{0, 0, 0}, SearchDirection::Backward),
                  std::nullopt);
    }
    // A section without fields, and one without rows.
    const auto model =
        ModelOf(AdisOf({"DN880005", "VN880005", "DN880006" + DefinitionItem(14, 4, 0)}));
    // Section 0 has a row but no columns, section 1 a column but no rows. Neither holds a cell, so
    // the searches below must end in both directions without a hit.
    ASSERT_EQ(model->SectionCount(), 2u);
    EXPECT_EQ(model->ColumnCount(0), 0u);
    EXPECT_EQ(model->RowCount(0), 1u);
    EXPECT_EQ(model->RowCount(1), 0u);
    ValueMatcher matcher("a");
    EXPECT_EQ(FindValue(*model, matcher, std::nullopt, SearchDirection::Forward), std::nullopt);
    EXPECT_EQ(FindValue(*model, matcher, std::nullopt, SearchDirection::Backward), std::nullopt);
}

// Every field is one character wide, so field j stands at column 9 + j of a value line. The values
// sit in the first and the last field, which makes the reader and the search cover the whole
// width.
TEST(ViewerModel, ADefinitionOfAMillionFields) {
    constexpr std::uint32_t kFields = 1'000'000;
    std::string bytes = "DN880005";
    bytes.reserve(kFields * kDefinitionItemWidth + 100);
    // Element numbers run from 1 to 999999, and the last field starts again at 1, so an element
    // number does not identify a column here; only the field index does.
    for (std::uint32_t j = 0; j < kFields; ++j) bytes += DefinitionItem(j % 999999 + 1, 1, 0);
    bytes += "\r\nVN880005";
    std::string values(kFields, ' ');
    values[0] = 'a';
    values[kFields - 1] = 'z';
    bytes += values + "\r\nVN880005\r\n";
    const auto model = ModelOf(ReadAdisBytes(std::move(bytes)));
    ASSERT_EQ(model->SectionCount(), 1u);
    EXPECT_EQ(model->ColumnCount(0), kFields);
    EXPECT_EQ(model->RowCount(0), 2u);
    RowReader reader(*model);
    EXPECT_EQ(reader.Cell({0, 0, 0}), "a");
    EXPECT_EQ(reader.Cell({0, 0, kFields - 1}), "z");
    // The second value line ends right after its entity number. Its row still counts, and its
    // cells read as empty.
    EXPECT_EQ(reader.Cell({0, 1, kFields - 1}), "");
    ValueMatcher matcher("z");
    EXPECT_EQ(FindValue(*model, matcher, std::nullopt, SearchDirection::Forward),
              (SearchHit{{0, 0, kFields - 1}, 2}));
    EXPECT_EQ(model->Locate(2, 9 + kFields - 1), (FindingTarget{0, 0, kFields - 1}));
}

// Compares with the report writer instead of a fixed table. The file is read twice because the
// report needs one copy and the model takes over the other.
TEST(ViewerModel, CellsOfTheExamplesEqualTheTextReport) {
    const auto dictionary =
        std::make_shared<const ElementDictionary>(ReadElementDictionary(SourcePath("data") + "/"));
    for (const char* example : {"milchleistung.ads", "bestand.ads", "besamung.vit"}) {
        SCOPED_TRACE(example);
        TempDir dir;
        const AdisFile file = ReadAdisFile(SourcePath("data/examples/") + example);
        WriteTextReport(ReportInput{file, *dictionary, example}, dir.File("bericht.txt"));
        const ViewerModel model(ReadAdisFile(SourcePath("data/examples/") + example), dictionary);
        // Without sections the comparison would succeed with 0 cells compared, so the test first
        // makes sure that there is something to compare.
        ASSERT_GT(model.SectionCount(), 2u);
        EXPECT_TRUE(CellsEqualTheTextReport(model, dir.File("bericht.txt")));
    }
}

}  // namespace

}  // namespace hofblick

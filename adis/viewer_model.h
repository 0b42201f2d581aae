// An ADIS file as the viewer shows it: its sections, each section's columns, any row's cells
// formatted as the reports show them, where a line of the file stands among the sections' rows,
// and a search over all values. No toolkit: the viewer windows of every system draw what it
// gives them.
//
// Rows are read from the file's bytes when they are asked for. Beyond the model of the file
// (runs of value lines, model.h) a ViewerModel keeps per run the number of rows of its section
// before it (4 bytes per run of up to 512 lines), per field its type (one byte), per section
// where its types begin (8 bytes), and the field layout of wide sections only: nothing per value,
// nothing per row, and a few bytes per section, which a file may have millions of.
//
// Threads: a ViewerModel does not change once it is built, so any number of threads may read it;
// each thread reads rows through a RowReader and searches with a ValueMatcher of its own.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adis/conversion_progress.h"
#include "adis/element_dictionary.h"
#include "adis/field_cutter.h"
#include "adis/file_check.h"
#include "adis/model.h"

namespace hofblick {

// A row of a section: the section's index and the row's, both from 0.
struct RowPosition {
    std::uint32_t section = 0;
    std::uint64_t row = 0;
    friend auto operator<=>(const RowPosition&, const RowPosition&) = default;
};

// A cell: section, row of the section and field of the row, each from 0. Cells are ordered as
// the viewer lists them: by section, then row, then field.
struct CellPosition {
    std::uint32_t section = 0;
    std::uint64_t row = 0;
    std::uint32_t field = 0;
    friend auto operator<=>(const CellPosition&, const CellPosition&) = default;
};

// A section as the list of sections shows it.
struct SectionSummary {
    std::uint32_t entity = 0;
    std::string_view description;  // UTF-8, trimmed; "Unbekanntes Element" when unknown
    Status status = Status::Header;
    std::uint64_t rows = 0;  // value lines
    std::uint32_t definitionLine = 0;
    std::size_t columns = 0;  // fields
};

// A field of a section as its column's heading and tooltip show it.
struct ColumnSummary {
    std::uint32_t element = 0;
    std::string_view description;  // UTF-8, trimmed; "Element unbekannt" when unknown
    ElementType type = ElementType::Text;
    std::int32_t length = 0;
    std::int32_t decimals = 0;
    // Numbers stand right-aligned, as the reports align them.
    bool alignRight = false;
};

// Where a finding of the check points: a section, and within it a row (a value line) and a field,
// or only a field (an item of the definition line).
struct FindingTarget {
    std::uint32_t section = 0;
    std::optional<std::uint64_t> row;
    std::optional<std::uint32_t> field;
    friend bool operator==(const FindingTarget&, const FindingTarget&) = default;
};

class ViewerModel {
  public:
    // Takes the file as the reader made it and the dictionary that types and describes its
    // elements.
    ViewerModel(AdisFile file, std::shared_ptr<const ElementDictionary> dictionary,
                FormatOptions options = {});
    ViewerModel(const ViewerModel&) = delete;
    ViewerModel& operator=(const ViewerModel&) = delete;

    const AdisFile& File() const { return file_; }
    const ElementDictionary& Dictionary() const { return *dictionary_; }
    FormatOptions Options() const { return options_; }

    std::uint32_t SectionCount() const { return static_cast<std::uint32_t>(file_.sections.size()); }
    SectionSummary SummaryOf(std::uint32_t section) const;
    std::uint64_t RowCount(std::uint32_t section) const {
        return file_.sections[section].valueLines;
    }
    std::uint32_t ColumnCount(std::uint32_t section) const {
        return static_cast<std::uint32_t>(file_.sections[section].fields.size());
    }
    ColumnSummary ColumnOf(std::uint32_t section, std::uint32_t field) const;
    // The value lines of all sections.
    std::uint64_t TotalRows() const { return totalRows_; }

    // True once the file has lost bytes since it was opened (it shrank while mapped): the lost
    // part reads as zero bytes, so rows there show empty.
    bool Damaged() const;

    // The row of a value line, by its line number in the file; nothing for any other line.
    std::optional<RowPosition> RowOfLine(std::uint32_t line) const;

    // Where a finding at `line` and `column` (counted in characters from 1) points: in a value
    // line the row and the field that the column falls in (the last field for a column after
    // it, no field for one before the data); in a definition line that made a section the field
    // of the item. Nothing for a line that is neither (a skipped line, say).
    std::optional<FindingTarget> Locate(std::uint32_t line, std::uint32_t column) const;

  private:
    friend class RowReader;

    // The type of field `field` of a section.
    ElementType TypeOf(std::uint32_t section, std::uint32_t field) const {
        return types_[firstField_[section] + field];
    }
    // The layout of a section's fields: kept for a wide section, made anew for any other.
    std::shared_ptr<const FieldLayout> LayoutOf(std::uint32_t section) const;

    // The field that a character offset into a value line's data falls in.
    std::optional<std::uint32_t> FieldAtOffset(std::uint32_t section, std::uint64_t offset) const;

    AdisFile file_;
    std::shared_ptr<const ElementDictionary> dictionary_;
    FormatOptions options_;
    std::vector<std::uint32_t>
        rowsBefore_;                  // per run of AdisFile::runs: its section's rows before it
    std::vector<ElementType> types_;  // the fields of all sections, section after section
    std::vector<std::uint64_t> firstField_;  // per section: where its fields begin in `types_`
    // The layouts of the sections with more fields than a look-up should walk through.
    std::unordered_map<std::uint32_t, std::shared_ptr<const FieldLayout>> wideLayouts_;
    std::uint64_t totalRows_ = 0;
};

// Reads rows and cells of a model for one thread. It keeps the line starts of the run it read
// last, so that reading rows one after the other costs one pass over their bytes.
class RowReader {
  public:
    explicit RowReader(const ViewerModel& model);

    // The value line of a row; its data stay valid while the model lives.
    ValueLine Line(std::uint32_t section, std::uint64_t row);

    // The text of a cell as the reports show it (UTF-8), without the blanks that right-align
    // numbers in the text report.
    std::string Cell(const CellPosition& cell);
    void AppendCell(std::string& out, const CellPosition& cell);

    // The cutter of a row's fields, started on that row.
    FieldCutter& Fields(std::uint32_t section, std::uint64_t row);

    // Appends the shown text of field `field` of the row that Fields() started last.
    void AppendShown(std::string& out, std::uint32_t section, std::uint32_t field,
                     std::string_view raw) const;

    // True when field `field` of the section shows its value as stored (text, codes): its shown
    // text is its stored text converted to UTF-8.
    bool ShowsAsStored(std::uint32_t section, std::uint32_t field) const;

  private:
    const ViewerModel& model_;
    // The run read last: its section, its index among the section's runs, and its line starts.
    std::uint32_t runSection_ = UINT32_MAX;
    std::size_t runIndex_ = 0;
    std::vector<std::uint64_t> lineStarts_;
    // The cutter of the section read last, and the row it was started on.
    std::uint32_t cutterSection_ = UINT32_MAX;
    std::uint64_t cutterRow_ = UINT64_MAX;
    std::unique_ptr<FieldCutter> cutter_;
    // The line that Line() read last, and the row that Fields() started last, lost bytes at
    // their end: the file shrank while it was open, and what it lost reads as zero bytes.
    bool lineCut_ = false;
    bool rowCut_ = false;
};

// What a search looks for: a text (UTF-8) in a cell's shown text or in its text as stored,
// without regard to letter case (of ASCII and of the Latin-1 letters such as Ä and ä). One per
// thread: it keeps buffers for the texts it compares.
class ValueMatcher {
  public:
    explicit ValueMatcher(std::string_view text);

    bool Empty() const { return needle_.empty(); }
    const std::string& Text() const { return text_; }

    // True when the UTF-8 text holds the search text.
    bool Matches(std::string_view utf8);

  private:
    std::string text_;
    std::string needle_;  // the text with its letters folded to lower case
    bool folds_ = false;  // the needle holds letters: values are folded before they are compared
    std::string folded_;
};

enum class SearchDirection : std::uint8_t { Forward, Backward };

// A cell that a search found, and the line of the file it stands in.
struct SearchHit {
    CellPosition cell;
    std::uint32_t line = 0;
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

// The next cell after `from` (before it, searching backward) whose shown or stored text holds the
// search text, in the order of sections, rows and fields. The search goes round the end (the
// beginning) of the file once and comes back to `from` itself last. Without `from` it starts at
// the first cell (the last, backward). Nothing when no cell matches. With a `progress` observer it
// reports the rows searched of all (as ConversionProgress::Phase::Reading) and ends with
// ConversionCancelled when asked to stop.
std::optional<SearchHit> FindValue(const ViewerModel& model, ValueMatcher& matcher,
                                   std::optional<CellPosition> from, SearchDirection direction,
                                   ConversionProgress* progress = nullptr);

// The rows of a section that hold a matching cell, in order. Reports progress and stops as
// FindValue does.
std::vector<std::uint32_t> MatchingRows(const ViewerModel& model, std::uint32_t section,
                                        ValueMatcher& matcher,
                                        ConversionProgress* progress = nullptr);

// A finding of the check with its kind.
struct ListedFinding {
    FindingKind kind = FindingKind::UnknownKind;
    const Finding* finding = nullptr;
};

// The listed findings of a check in the order of the file (line, then column); findings of the
// file as a whole (line 0) come last.
std::vector<ListedFinding> FindingsInFileOrder(const FileCheck& check);

}  // namespace hofblick

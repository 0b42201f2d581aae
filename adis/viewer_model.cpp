// The viewer's model: the index of rows per section, rows read on demand, the search.
#include "adis/viewer_model.h"

#include <algorithm>
#include <span>

#include "adis/value_format.h"
#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick {

namespace {

// How many rows a search visits between two reports of its progress (and questions whether to
// stop).
constexpr std::uint64_t kRowsPerProgressStep = 4096;
// Sections with more fields keep their layout, so that finding the field of a column does not
// walk through all of them for each finding listed.
constexpr std::size_t kWideSectionFields = 64;

// Removes the blanks around the text that `out` holds from `start` on.
void TrimFrom(std::string& out, std::size_t start) {
    while (out.size() > start && out.back() == ' ') out.pop_back();
    std::size_t first = start;
    while (first < out.size() && out[first] == ' ') ++first;
    out.erase(start, first - start);
}

// Appends a UTF-8 text with ASCII letters and the Latin-1 letters (U+00C0 to U+00DE but for ×)
// in lower case; every other character as it is. The folded text is as long as the text.
void AppendFolded(std::string& out, std::string_view utf8) {
    const std::size_t start = out.size();
    out.resize(start + utf8.size());
    char* const folded = out.data() + start;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 'A' && c <= 'Z') {
            folded[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            folded[i] = static_cast<char>(c);
            folded[i + 1] = static_cast<char>(
                next >= 0x80 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
            ++i;
        } else {
            folded[i] = static_cast<char>(c);
        }
    }
}

// True when a folded search text holds a character that folding makes: a lower-case letter, or
// any character beyond ASCII. A text without one (digits, blanks, signs) is found in a value
// exactly where it is found in the value folded.
bool HoldsFoldedLetters(std::string_view folded) {
    return std::any_of(folded.begin(), folded.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'a' && u <= 'z') || u >= 0x80;
    });
}

// Counts the rows a search has visited and reports them.
class SearchSteps {
  public:
    SearchSteps(ConversionProgress* progress, std::uint64_t total)
        : progress_(progress), total_(total) {}

    void Row() {
        if (progress_ == nullptr || ++done_ % kRowsPerProgressStep != 0) return;
        progress_->Advance(ConversionProgress::Phase::Reading, done_, total_);
        if (progress_->StopRequested()) throw ConversionCancelled();
    }

  private:
    ConversionProgress* progress_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
};

// The first field in [begin, end) of the row that `fields` was started on whose text matches;
// `backward` tries them from the end.
std::optional<std::uint32_t> MatchingField(RowReader& reader, FieldCutter& fields,
                                           std::uint32_t section, std::uint32_t begin,
                                           std::uint32_t end, bool backward, ValueMatcher& matcher,
                                           std::string& scratch) {
    const TextEncoding encoding = fields.Encoding();
    for (std::uint32_t n = begin; n < end; ++n) {
        const std::uint32_t j = backward ? end - 1 - (n - begin) : n;
        const std::string_view raw = fields.Text(j);
        const std::string_view stored = TrimBlanksAndControls(raw);
        scratch.clear();
        if (encoding == TextEncoding::Utf8 || IsAscii(stored)) {
            if (matcher.Matches(stored)) return j;
        } else {
            AppendConverted(scratch, TextEncoding::Utf8, stored, encoding);
            if (matcher.Matches(scratch)) return j;
            scratch.clear();
        }
        // Types that show a value as it is stored were compared above.
        if (reader.ShowsAsStored(section, j)) continue;
        reader.AppendShown(scratch, section, j, raw);
        if (matcher.Matches(scratch)) return j;
    }
    return std::nullopt;
}

}  // namespace

ViewerModel::ViewerModel(AdisFile file, std::shared_ptr<const ElementDictionary> dictionary,
                         FormatOptions options)
    : file_(std::move(file)), dictionary_(std::move(dictionary)), options_(options) {
    rowsBefore_.resize(file_.runs.size());
    firstField_.reserve(file_.sections.size());
    std::uint64_t fields = 0;
    for (const Section& section : file_.sections) fields += section.fields.size();
    types_.reserve(fields);
    for (std::size_t s = 0; s < file_.sections.size(); ++s) {
        const Section& section = file_.sections[s];
        std::uint32_t rows = 0;
        for (const std::uint32_t run : section.runs) {
            rowsBefore_[run] = rows;
            rows += file_.runs[run].count;
        }
        firstField_.push_back(types_.size());
        for (const FieldDefinition& field : section.fields) {
            types_.push_back(dictionary_->TypeOf(field.element));
        }
        if (section.fields.size() > kWideSectionFields) {
            wideLayouts_.emplace(static_cast<std::uint32_t>(s),
                                 std::make_shared<const FieldLayout>(section));
        }
        totalRows_ += section.valueLines;
    }
}

std::shared_ptr<const FieldLayout> ViewerModel::LayoutOf(std::uint32_t section) const {
    const auto wide = wideLayouts_.find(section);
    if (wide != wideLayouts_.end()) return wide->second;
    return std::make_shared<const FieldLayout>(file_.sections[section]);
}

SectionSummary ViewerModel::SummaryOf(std::uint32_t section) const {
    const Section& s = file_.sections[section];
    return {s.entity,         TrimBlanksAndControls(ElementDescription(*dictionary_, s.entity)),
            s.status,         s.valueLines,
            s.definitionLine, s.fields.size()};
}

ColumnSummary ViewerModel::ColumnOf(std::uint32_t section, std::uint32_t field) const {
    const FieldDefinition& f = file_.sections[section].fields[field];
    const ElementType type = TypeOf(section, field);
    return {f.element,  TrimBlanksAndControls(FieldDescription(*dictionary_, f.element)),
            type,       f.length,
            f.decimals, type == ElementType::Number};
}

bool ViewerModel::Damaged() const {
    return file_.Storage() != nullptr && file_.Storage()->Damaged();
}

std::optional<RowPosition> ViewerModel::RowOfLine(std::uint32_t line) const {
    // Runs stand in file order, so their first lines ascend.
    const auto after =
        std::upper_bound(file_.runs.begin(), file_.runs.end(), line,
                         [](std::uint32_t l, const LineRun& run) { return l < run.firstLine; });
    if (after == file_.runs.begin()) return std::nullopt;
    const LineRun& run = *(after - 1);
    if (line - run.firstLine >= run.count) return std::nullopt;
    const auto runIndex = static_cast<std::uint32_t>(after - 1 - file_.runs.begin());
    return RowPosition{run.section, std::uint64_t{rowsBefore_[runIndex]} + line - run.firstLine};
}

std::optional<std::uint32_t> ViewerModel::FieldAtOffset(std::uint32_t section,
                                                        std::uint64_t offset) const {
    const std::shared_ptr<const FieldLayout> kept = LayoutOf(section);
    const FieldLayout& layout = *kept;
    if (layout.size() == 0) return std::nullopt;
    // The last field whose start is not after the offset.
    std::size_t low = 0;
    std::size_t high = layout.size();
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        if (layout.Offset(middle) <= offset) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return static_cast<std::uint32_t>(low);
}

std::optional<FindingTarget> ViewerModel::Locate(std::uint32_t line, std::uint32_t column) const {
    if (line == 0) return std::nullopt;
    if (const std::optional<RowPosition> row = RowOfLine(line)) {
        FindingTarget target{row->section, row->row, std::nullopt};
        if (column >= kDataColumn) target.field = FieldAtOffset(row->section, column - kDataColumn);
        return target;
    }
    // Sections stand in the order of their first definitions, so their lines ascend: the
    // viewer locates each finding listed, and a file may have millions of sections.
    const auto found = std::lower_bound(
        file_.sections.begin(), file_.sections.end(), line,
        [](const Section& section, std::uint32_t l) { return section.definitionLine < l; });
    if (found != file_.sections.end() && found->definitionLine == line) {
        const Section& section = *found;
        const auto s = static_cast<std::uint32_t>(found - file_.sections.begin());
        FindingTarget target{s, std::nullopt, std::nullopt};
        if (column >= kDataColumn) {
            const std::uint32_t item = (column - kDataColumn) / kDefinitionItemWidth;
            if (item < section.fields.size()) target.field = item;
        }
        return target;
    }
    return std::nullopt;
}

RowReader::RowReader(const ViewerModel& model) : model_(model) {}

ValueLine RowReader::Line(std::uint32_t section, std::uint64_t row) {
    const AdisFile& file = model_.file_;
    // The last run of the section whose first row is not after the row.
    const std::span<const std::uint32_t> runs = file.sections[section].runs;
    const std::vector<std::uint32_t>& rowsBefore = model_.rowsBefore_;
    const std::size_t i = static_cast<std::size_t>(
        std::upper_bound(runs.begin(), runs.end(), row,
                         [&](std::uint64_t r, std::uint32_t run) { return r < rowsBefore[run]; }) -
        runs.begin() - 1);
    const LineRun& run = file.runs[runs[i]];
    const std::string_view bytes = file.Bytes();
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    if (section != runSection_ || i != runIndex_) {
        // Each line of a run follows the line end of the one before. A file that lost its end
        // while open reads zero bytes there, which end every line at once; no start passes the
        // end of the bytes.
        lineStarts_.clear();
        const char* line = begin + run.offset;
        for (std::uint32_t k = 0; k < run.count; ++k) {
            lineStarts_.push_back(static_cast<std::uint64_t>(line - begin));
            const char* lineEnd = FindLineEnd(line, end);
            line = lineEnd < end ? AfterLineEnd(lineEnd, end) : end;
        }
        runSection_ = section;
        runIndex_ = i;
    }
    const std::uint64_t k = row - rowsBefore[runs[i]];
    const char* line = begin + lineStarts_[k];
    const char* lineEnd = FindLineEnd(line, end);
    // A value line was read ending at a line end or at the end of the file; one that ends at a
    // zero byte now lost the rest of its bytes.
    lineCut_ = lineEnd < end && *lineEnd == '\0';
    const char* data = DataStart(line, lineEnd, run.encoding);
    return ValueLine{std::string_view(data, static_cast<std::size_t>(lineEnd - data)),
                     run.firstLine + static_cast<std::uint32_t>(k), run.status, run.encoding};
}

FieldCutter& RowReader::Fields(std::uint32_t section, std::uint64_t row) {
    if (section != cutterSection_) {
        cutter_ = std::make_unique<FieldCutter>(model_.LayoutOf(section));
        cutterSection_ = section;
        cutterRow_ = UINT64_MAX;
    }
    if (row != cutterRow_) {
        cutter_->Start(Line(section, row));
        cutterRow_ = row;
        rowCut_ = lineCut_;
    }
    return *cutter_;
}

bool RowReader::ShowsAsStored(std::uint32_t section, std::uint32_t field) const {
    // Text shows a value as it is stored (converted to UTF-8); so does any type that formats as
    // text does.
    return RulesOf(model_.TypeOf(section, field)).appendDisplay ==
           RulesOf(ElementType::Text).appendDisplay;
}

void RowReader::AppendShown(std::string& out, std::uint32_t section, std::uint32_t field,
                            std::string_view raw) const {
    const FieldDefinition& definition = model_.file_.sections[section].fields[field];
    if (rowCut_) {
        // What the file lost shows nothing, not the dots of an empty date or the colons of an
        // empty time: a field that the cut line no longer holds whole is lost.
        const std::size_t characters =
            cutter_->Encoding() == TextEncoding::Utf8 ? CodePointCount(raw) : raw.size();
        if (characters < static_cast<std::size_t>(std::max(definition.length, 0))) return;
    }
    const std::size_t start = out.size();
    AppendDisplayValue(out, TextEncoding::Utf8, model_.TypeOf(section, field), definition, raw,
                       cutter_->Encoding(), model_.options_);
    TrimFrom(out, start);
}

void RowReader::AppendCell(std::string& out, const CellPosition& cell) {
    FieldCutter& fields = Fields(cell.section, cell.row);
    AppendShown(out, cell.section, cell.field, fields.Text(cell.field));
}

std::string RowReader::Cell(const CellPosition& cell) {
    std::string out;
    AppendCell(out, cell);
    return out;
}

ValueMatcher::ValueMatcher(std::string_view text) : text_(text) {
    AppendFolded(needle_, text);
    folds_ = HoldsFoldedLetters(needle_);
}

bool ValueMatcher::Matches(std::string_view utf8) {
    if (utf8.size() < needle_.size()) return false;
    if (!folds_) return utf8.find(needle_) != std::string_view::npos;
    folded_.clear();
    AppendFolded(folded_, utf8);
    return folded_.find(needle_) != std::string::npos;
}

std::optional<SearchHit> FindValue(const ViewerModel& model, ValueMatcher& matcher,
                                   std::optional<CellPosition> from, SearchDirection direction,
                                   ConversionProgress* progress) {
    const std::uint32_t sections = model.SectionCount();
    if (matcher.Empty() || model.TotalRows() == 0) return std::nullopt;
    const bool backward = direction == SearchDirection::Backward;
    RowReader reader(model);
    SearchSteps steps(progress, model.TotalRows() + 1);
    std::string scratch;

    // Searches fields [begin, end) of a row.
    const auto searchRow = [&](std::uint32_t s, std::uint64_t r, std::uint32_t begin,
                               std::uint32_t end) -> std::optional<SearchHit> {
        steps.Row();
        if (begin >= end) return std::nullopt;
        FieldCutter& fields = reader.Fields(s, r);
        const std::optional<std::uint32_t> j =
            MatchingField(reader, fields, s, begin, end, backward, matcher, scratch);
        if (!j) return std::nullopt;
        return SearchHit{{s, r, *j}, reader.Line(s, r).number};
    };

    // Where the search starts: the row of `from` (its fields after it, before it backward), or
    // else the last row of the file (the first, backward), so that the first step lands on the
    // first row (the last).
    std::uint32_t s = 0;
    std::uint64_t r = 0;
    if (from && from->section < sections && from->row < model.RowCount(from->section)) {
        s = from->section;
        r = from->row;
        const std::uint32_t columns = model.ColumnCount(s);
        const std::uint32_t field = std::min(from->field, columns);
        const auto hit = backward ? searchRow(s, r, 0, field) : searchRow(s, r, field + 1, columns);
        if (hit) return hit;
    } else {
        from.reset();
        s = backward ? 0 : sections - 1;
        while (model.RowCount(s) == 0) s = backward ? s + 1 : s - 1;
        r = backward ? 0 : model.RowCount(s) - 1;
    }
    const std::uint32_t startSection = s;
    const std::uint64_t startRow = r;
    // Steps row by row, round the file, until it comes back to the start.
    for (;;) {
        if (backward) {
            while (r == 0) {
                s = s == 0 ? sections - 1 : s - 1;
                r = model.RowCount(s);
                if (r > 0) break;
            }
            --r;
        } else {
            ++r;
            while (r >= model.RowCount(s)) {
                s = s + 1 == sections ? 0 : s + 1;
                r = 0;
                if (model.RowCount(s) > 0) break;
            }
        }
        const bool backAtStart = s == startSection && r == startRow;
        if (backAtStart && !from) {
            // Without `from`, the start row is the last (first) of the file: search it whole.
            return searchRow(s, r, 0, model.ColumnCount(s));
        }
        if (backAtStart) {
            // The rest of the start row: its fields up to `from` and `from` itself.
            const std::uint32_t columns = model.ColumnCount(s);
            const std::uint32_t field = std::min(from->field, columns);
            return backward ? searchRow(s, r, field, columns)
                            : searchRow(s, r, 0, std::min(field + 1, columns));
        }
        if (const auto hit = searchRow(s, r, 0, model.ColumnCount(s))) return hit;
    }
}

std::vector<std::uint32_t> MatchingRows(const ViewerModel& model, std::uint32_t section,
                                        ValueMatcher& matcher, ConversionProgress* progress) {
    std::vector<std::uint32_t> rows;
    if (matcher.Empty()) return rows;
    RowReader reader(model);
    const std::uint64_t count = model.RowCount(section);
    const std::uint32_t columns = model.ColumnCount(section);
    SearchSteps steps(progress, count);
    std::string scratch;
    for (std::uint64_t r = 0; r < count; ++r) {
        steps.Row();
        FieldCutter& fields = reader.Fields(section, r);
        if (MatchingField(reader, fields, section, 0, columns, false, matcher, scratch)) {
            rows.push_back(static_cast<std::uint32_t>(r));
        }
    }
    return rows;
}

std::vector<ListedFinding> FindingsInFileOrder(const FileCheck& check) {
    std::vector<ListedFinding> listed;
    for (std::size_t k = 0; k < check.findings.size(); ++k) {
        for (const Finding& finding : check.findings[k]) {
            listed.push_back({static_cast<FindingKind>(k), &finding});
        }
    }
    // Line 0 (the file as a whole) sorts last; the order of kinds decides between equals.
    std::stable_sort(
        listed.begin(), listed.end(), [](const ListedFinding& a, const ListedFinding& b) {
            const std::uint64_t lineA = a.finding->line == 0 ? UINT64_MAX : a.finding->line;
            const std::uint64_t lineB = b.finding->line == 0 ? UINT64_MAX : b.finding->line;
            if (lineA != lineB) return lineA < lineB;
            return a.finding->column < b.finding->column;
        });
    return listed;
}

}  // namespace hofblick

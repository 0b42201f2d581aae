// The plain-text report: title, contents, and per section a head and a table in fixed-width
// columns (one column per field, one row per value line).
#include <algorithm>
#include <string>
#include <vector>

#include "base/text.h"
#include "base/text_encoding.h"
#include "report/chunk_pipeline.h"
#include "report/number_text.h"
#include "report/report_input.h"
#include "report/report_lines.h"
#include "report/reports.h"
#include "report/section_values.h"

namespace hofblick {

namespace {

// The first column holds the status of each value line.
constexpr std::size_t kStatusWidth = 10;
// Each column is this much wider than its widest entry.
constexpr std::size_t kColumnGap = 2;
// No column is narrower than a six-digit element number.
constexpr std::size_t kMinColumnWidth = 6;

// Writes a line of texts each padded with blanks to its width. Blanks are written only in front
// of a text that follows them, so the line never ends in blanks (the texts themselves are
// trimmed).
class PaddedLine {
  public:
    explicit PaddedLine(ReportLines& lines) : lines_(lines) {}
    void Put(std::string_view text, std::size_t width) {
        if (text.empty()) {
            pending_ += width;
            return;
        }
        for (; pending_ > 0; --pending_) lines_ << ' ';
        lines_ << text;
        pending_ = width - CodePointCount(text);
    }
    void End() { lines_.EndLine(); }

  private:
    ReportLines& lines_;
    std::size_t pending_ = 0;
};

// One section's table. Each column is two characters wider than the longest of six characters,
// its description and its values. The values are measured only in columns whose values could be
// wider than the rest: most columns are as wide as their description whatever they hold.
class SectionTable {
  public:
    SectionTable(const ReportInput& input, const Section& section, unsigned threads)
        : input_(input), section_(section), values_(input, section, threads), widest_(threads) {
        const std::size_t count = section.fields.size();
        widths_.resize(count);
        for (std::size_t j = 0; j < count; ++j) {
            const std::size_t width = HeadWidth(input, section.fields[j]);
            widths_[j] = static_cast<std::uint32_t>(width);
            if (values_.MaxWidth(j) > width) measured_.push_back(static_cast<std::uint32_t>(j));
        }
    }

    // The value lines that writing the table of a section visits: twice where a column's width
    // depends on its values. Asked of every section before the first is written, so it builds
    // nothing: a file may have millions of sections, and only one table exists at a time.
    static std::uint64_t LinesToVisit(const ReportInput& input, const Section& section) {
        for (const FieldDefinition& field : section.fields) {
            const ElementType type = input.dictionary.TypeOf(field.element);
            if (MaxDisplayWidth(type, field, input.options) > HeadWidth(input, field))
                return section.valueLines * 2;
        }
        return section.valueLines;
    }

    void Write(ReportLines& lines, ChunkPipeline& pipeline);

  private:
    // The description of a field, trimmed.
    static std::string_view Description(const ReportInput& input, const FieldDefinition& field) {
        return TrimBlanksAndControls(FieldDescription(input.dictionary, field.element));
    }
    std::string_view Description(std::size_t j) const {
        return Description(input_, section_.fields[j]);
    }
    // The width of a column before its values are measured: its description, at least six.
    static std::size_t HeadWidth(const ReportInput& input, const FieldDefinition& field) {
        return std::max(CodePointCount(Description(input, field)), kMinColumnWidth);
    }
    void MeasureChunk(std::size_t chunk, int thread);
    void FormatChunk(std::size_t chunk, int thread, ChunkOutput& output);

    const ReportInput& input_;
    const Section& section_;
    SectionValues values_;
    // Per field four bytes at most: a section may have a million fields.
    std::vector<std::uint32_t> widths_;    // column widths, at first without the gap
    std::vector<std::uint32_t> measured_;  // the columns whose values decide their width
    // Per thread, the widest measured values; empty for a thread that measured nothing.
    std::vector<std::vector<std::uint32_t>> widest_;
};

void SectionTable::MeasureChunk(std::size_t chunk, int thread) {
    std::vector<std::uint32_t>& widest = widest_[static_cast<std::size_t>(thread)];
    if (widest.empty()) widest.assign(measured_.size(), 0);
    values_.ForEachLine(chunk, thread, [&](const ValueLine&, FieldCutter& fields) {
        for (std::size_t k = 0; k < measured_.size(); ++k) {
            const std::size_t j = measured_[k];
            const auto width =
                static_cast<std::uint32_t>(values_.Width(j, fields.Text(j), fields.Encoding()));
            if (width > widest[k]) widest[k] = width;
        }
    });
}

// A row: the status padded to the first column, then each value padded to its column. Blanks
// (padding, and blanks that end a value) are written only in front of something that follows
// them, so a row never ends in blanks and what it holds so far may be written at any time.
void SectionTable::FormatChunk(std::size_t chunk, int thread, ChunkOutput& output) {
    std::string& out = output.Bytes();
    values_.ForEachLine(chunk, thread, [&](const ValueLine& line, FieldCutter& fields) {
        const std::string_view status = StatusName(line.status);
        out.append(status);
        std::size_t pending = kStatusWidth - status.size();
        const std::size_t count = fields.size();
        for (std::size_t j = 0; j < count; ++j) {
            // The value is shown from its text without blanks and control characters around it:
            // trimmed once here, it is what ShowsNothing and AppendValue would look at.
            const std::string_view text = TrimBlanksAndControls(fields.Text(j));
            if (text.empty() && values_.ShowsNothing(j, text)) {
                pending += widths_[j];
                continue;
            }
            out.append(pending, ' ');
            const std::size_t value = out.size();
            values_.AppendValue(out, TextEncoding::Windows1252, j, text, fields.Encoding());
            pending = widths_[j] - (out.size() - value);  // one byte per character
            while (out.back() == ' ') {
                out.pop_back();
                ++pending;
            }
            output.Boundary();
        }
        out.append("\r\n");
    });
}

void SectionTable::Write(ReportLines& lines, ChunkPipeline& pipeline) {
    const ElementDictionary& dictionary = input_.dictionary;
    lines.Line("----------------------------------------------------------------");
    lines.EndLine();
    lines << "Status:       " << StatusName(section_.status);
    lines.EndLine();
    lines << "DDNr:         " << NumberText(section_.entity);
    lines.EndLine();
    lines << "Beschreibung: " << ElementDescription(dictionary, section_.entity);
    lines.EndLine();
    lines.EndLine();

    if (!measured_.empty()) {
        // Measured on the pool's threads, each into its own widths; the sink has nothing to
        // write.
        pipeline.Run(
            values_.Chunks(),
            [this](std::size_t chunk, int thread, ChunkOutput&) { MeasureChunk(chunk, thread); },
            [](std::string_view) {}, values_.Together());
        for (const std::vector<std::uint32_t>& widest : widest_) {
            for (std::size_t k = 0; k < widest.size(); ++k) {
                std::uint32_t& width = widths_[measured_[k]];
                width = std::max(width, widest[k]);
            }
        }
    }
    for (std::uint32_t& width : widths_) width += kColumnGap;

    // The element numbers above their columns, the descriptions below them.
    const std::size_t fieldCount = section_.fields.size();
    PaddedLine numbers(lines);
    numbers.Put("", kStatusWidth);
    for (std::size_t j = 0; j < fieldCount; ++j) {
        numbers.Put(NumberText(section_.fields[j].element), widths_[j]);
    }
    numbers.End();
    PaddedLine descriptions(lines);
    descriptions.Put("Status", kStatusWidth);
    for (std::size_t j = 0; j < fieldCount; ++j) descriptions.Put(Description(j), widths_[j]);
    descriptions.End();

    pipeline.Run(
        values_.Chunks(),
        [this](std::size_t chunk, int thread, ChunkOutput& out) {
            FormatChunk(chunk, thread, out);
        },
        [&lines](std::string_view bytes) { lines.AppendEncoded(bytes); }, values_.Together());
    lines.EndLine();
}

}  // namespace

void WriteTextReport(const ReportInput& input, const std::string& outputFileName) {
    ReportFile output(input, outputFileName);
    ReportLines lines(output);
    lines << "Daten der ADIS - Datei " << input.inputFileName;
    lines.EndLine();
    lines.EndLine();
    lines.Line("Inhalt");
    for (const Section& section : input.file.sections) {
        lines << NumberText(section.entity) << " "
              << ElementDescription(input.dictionary, section.entity);
        lines.EndLine();
    }
    lines.EndLine();
    std::uint64_t linesToVisit = 0;
    for (const Section& section : input.file.sections) {
        linesToVisit += SectionTable::LinesToVisit(input, section);
    }
    ChunkPipeline pipeline(input.progress, linesToVisit, input.formatThreads);
    for (const Section& section : input.file.sections)
        SectionTable(input, section, pipeline.Threads()).Write(lines, pipeline);
    lines.Finish();
}

}  // namespace hofblick

// The plain-text report: title, contents, and per section a head and a table in fixed-width
// columns (one column per field, one row per value line).
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "adis/text_encoding.h"
#include "adis/text_scan.h"
#include "report/chunk_pipeline.h"
#include "report/output_file.h"
#include "report/report_common.h"
#include "report/reports.h"
#include "report/section_values.h"

namespace {

// The first column holds the status of each value line.
constexpr std::size_t kStatusWidth = 10;
// Each column is this much wider than its widest entry.
constexpr std::size_t kColumnGap = 2;
// No column is narrower than a six-digit element number.
constexpr std::size_t kMinColumnWidth = 6;

void EmitTrimmedEnd(ReportLines& lines, std::string& row) {
    std::size_t end = row.size();
    while (end > 0 && static_cast<unsigned char>(row[end - 1]) < 33) --end;
    row.resize(end);
    lines.Line(row);
}

class SectionWriter {
  public:
    SectionWriter(const ReportInput& input, const Section& section, ChunkPipeline& pipeline)
        : input_(input), section_(section), pipeline_(pipeline), values_(input, section) {}

    void Write(ReportLines& lines);

  private:
    void MeasureChunk(std::size_t chunk, int thread);
    void FormatChunk(std::size_t chunk, int thread, std::string& out);

    const ReportInput& input_;
    const Section& section_;
    ChunkPipeline& pipeline_;
    SectionValues values_;
    std::array<std::vector<std::size_t>, 2> widest_;  // per thread the widest value of each field
    std::vector<std::size_t> widths_;                 // column widths, the gap included
};

void SectionWriter::MeasureChunk(std::size_t chunk, int thread) {
    std::vector<std::size_t>& widest = widest_[static_cast<std::size_t>(thread)];
    values_.ForEachLine(chunk, thread, [&](const ValueLine&, const auto& texts) {
        for (std::size_t j = 0; j < texts.size(); ++j) {
            const std::size_t width = values_.Width(j, texts[j]);
            if (width > widest[j]) widest[j] = width;
        }
    });
}

// A row: the status padded to the first column, then each value padded to its column. Blanks are
// written only in front of something that follows them, so a row never ends in blanks.
void SectionWriter::FormatChunk(std::size_t chunk, int thread, std::string& out) {
    values_.ForEachLine(chunk, thread, [&](const ValueLine& line, const auto& texts) {
        const std::size_t rowStart = out.size();
        const std::string_view status = StatusName(line.status);
        out.append(status);
        std::size_t pending = kStatusWidth - status.size();
        for (std::size_t j = 0; j < texts.size(); ++j) {
            const std::size_t before = out.size();
            values_.AppendValue(out, TextEncoding::Windows1252, j, texts[j]);
            const std::size_t length = out.size() - before;  // one byte per character
            if (length == 0) {
                pending += widths_[j];
                continue;
            }
            out.insert(before, pending, ' ');
            pending = widths_[j] - length;
        }
        while (out.size() > rowStart && static_cast<unsigned char>(out.back()) < 33) out.pop_back();
        out.append("\r\n");
    });
}

void SectionWriter::Write(ReportLines& lines) {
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

    // Each column is two characters wider than the longest of six characters, its description
    // and its values.
    const std::size_t fieldCount = section_.fields.size();
    std::vector<std::string_view> descriptions(fieldCount);
    for (std::vector<std::size_t>& widest : widest_) widest.assign(fieldCount, 0);
    pipeline_.Run(
        values_.Chunks(),
        [this](std::size_t chunk, int thread, std::string&) { MeasureChunk(chunk, thread); },
        [](std::string_view) {});
    widths_.resize(fieldCount);
    for (std::size_t j = 0; j < fieldCount; ++j) {
        descriptions[j] =
            TrimBlanksAndControls(FieldDescription(dictionary, section_.fields[j].element));
        const std::size_t width = std::max(
            {CodePointCount(descriptions[j]), kMinColumnWidth, widest_[0][j], widest_[1][j]});
        widths_[j] = width + kColumnGap;
    }

    std::string row(kStatusWidth, ' ');
    for (std::size_t j = 0; j < fieldCount; ++j) {
        row += PadRight(NumberText(section_.fields[j].element), static_cast<int>(widths_[j]));
    }
    EmitTrimmedEnd(lines, row);

    row.assign(PadRight("Status", kStatusWidth));
    for (std::size_t j = 0; j < fieldCount; ++j)
        row += PadRight(descriptions[j], static_cast<int>(widths_[j]));
    EmitTrimmedEnd(lines, row);

    pipeline_.Run(
        values_.Chunks(),
        [this](std::size_t chunk, int thread, std::string& out) {
            FormatChunk(chunk, thread, out);
        },
        [&lines](std::string_view bytes) { lines.AppendEncoded(bytes); });
    lines.EndLine();
}

}  // namespace

void WriteTextReport(const ReportInput& input, const std::string& outputFileName) {
    OutputFile output(outputFileName);
    output.SetCommitCheck([&input] { ThrowIfInputDamaged(input.file); });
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
    // Every value line is visited twice: once for the column widths, once for its row.
    ChunkPipeline pipeline(input.progress, 2 * input.file.ValueLineCount());
    for (const Section& section : input.file.sections) {
        SectionWriter(input, section, pipeline).Write(lines);
    }
    lines.Finish();
}

// The formatted values of a section's lines, as the writers that go row by row visit them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "adis/field_cutter.h"
#include "report/chunk_pipeline.h"
#include "report/report_input.h"

namespace hofblick {

// A section's field types, looked up once, and a field cutter for each thread that formats its
// chunks, made when that thread first needs it.
class SectionValues {
  public:
    // `threads`: the thread indices the chunks are formatted with (ChunkPipeline::Threads()).
    SectionValues(const ReportInput& input, const Section& section, unsigned threads);

    const std::vector<LineChunk>& Chunks() const { return chunks_; }

    // True when the chunks may be formatted on several threads: their lines are not too wide for
    // buffers that wait for their turn.
    bool Together() const { return section_.fields.size() <= kMaxFieldsTogether; }

    // Calls visit(line, fields) for each value line of a chunk; `fields` is the thread's cutter,
    // started on the line.
    template <typename Visit>
    void ForEachLine(std::size_t chunk, int thread, Visit&& visit) {
        const LineChunk& c = chunks_[chunk];
        FieldCutter& cutter = CutterOf(thread);
        input_.file.ForEachLine(section_, c.runBegin, c.runEnd, [&](const ValueLine& line) {
            cutter.Start(line);
            visit(line, cutter);
        });
    }

    // Appends the display text of field j in `output` encoding; `raw` is in `encoding`, the
    // code page of its line (FieldCutter::Encoding).
    void AppendValue(std::string& out, TextEncoding output, std::size_t j, std::string_view raw,
                     TextEncoding encoding) const {
        AppendDisplayValue(out, output, types_[j], section_.fields[j], raw, encoding,
                           input_.options);
    }

    // Appends the display text of field j for an HTML report: Windows-1252 with & < > " escaped,
    // and each character that Windows-1252 lacks as its numeric character reference ("&#322;").
    // `scratch` is the calling thread's.
    void AppendHtmlValue(std::string& out, std::size_t j, std::string_view raw,
                         TextEncoding encoding, std::string& scratch) const;

    // The number of characters that AppendValue appends for field j.
    std::size_t Width(std::size_t j, std::string_view raw, TextEncoding encoding) const {
        return DisplayWidth(types_[j], section_.fields[j], raw, encoding, input_.options);
    }

    // True when field j shows nothing for `raw`.
    bool ShowsNothing(std::size_t j, std::string_view raw) const {
        return DisplaysNothing(types_[j], raw);
    }

    // The most characters that field j can show (SIZE_MAX when not known in advance).
    std::size_t MaxWidth(std::size_t j) const {
        return MaxDisplayWidth(types_[j], section_.fields[j], input_.options);
    }

    const Section& section() const { return section_; }

  private:
    static constexpr std::size_t kMaxFieldsTogether = 4096;

    // Only thread `thread` touches its entry, so making it needs no lock.
    FieldCutter& CutterOf(int thread) {
        std::unique_ptr<FieldCutter>& cutter = cutters_[static_cast<std::size_t>(thread)];
        if (!cutter) cutter = std::make_unique<FieldCutter>(layout_);
        return *cutter;
    }

    const ReportInput& input_;
    const Section& section_;
    std::vector<LineChunk> chunks_;
    std::vector<ElementType> types_;
    std::shared_ptr<const FieldLayout> layout_;
    std::vector<std::unique_ptr<FieldCutter>> cutters_;  // per thread
};

}  // namespace hofblick

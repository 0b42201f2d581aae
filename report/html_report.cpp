// The detailed HTML report ("/OUTPUT=HTML"): a contents list, then per section a navigation line,
// the section head and one pre-formatted block per value line with one field per line.
#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "report/html_common.h"
#include "report/number_text.h"
#include "report/report_input.h"
#include "report/report_lines.h"
#include "report/reports.h"
#include "report/section_values.h"

namespace hofblick {

namespace {

// Width of the description column; the values start 50 characters into the line, below "Werte:".
constexpr std::size_t kDescriptionWidth = 38;

// Appends text cut or filled with blanks to `width` characters. It is escaped after cutting, so
// that the columns count the characters that the reader of the page sees.
void AppendPaddedEscaped(std::string& out, std::string_view text, std::size_t width) {
    const std::string_view kept = CodePointPrefix(text, width);
    AppendHtmlEscaped(out, kept);
    out.append(width - CodePointCount(kept), ' ');
}

// The start of each field's line in a value block, up to where its value follows: four blanks,
// the element number, the description in its column; in Windows-1252. Each head but the first
// begins with the line end of the field before, so that a field is one piece of markup and its
// value. Every value line repeats them, so the heads of the first fields are built once per
// section; the rest (a section may have a million fields) are built where they are needed.
class FieldHeads {
  public:
    FieldHeads(const Section& section, const ElementDictionary& dictionary)
        : section_(section), dictionary_(dictionary) {
        const std::size_t cached = std::min(section.fields.size(), kCachedFields);
        ends_.reserve(cached);
        for (std::size_t j = 0; j < cached; ++j) {
            Build(j, cache_);
            ends_.push_back(cache_.size());
        }
    }

    void Append(std::string& out, std::size_t j) const {
        if (j < ends_.size()) {
            const std::size_t begin = j == 0 ? 0 : ends_[j - 1];
            out.append(cache_, begin, ends_[j] - begin);
            return;
        }
        Build(j, out);
    }

  private:
    static constexpr std::size_t kCachedFields = 4096;

    // Appends the head of field j to `out`.
    void Build(std::size_t j, std::string& out) const {
        const std::uint32_t element = section_.fields[j].element;
        std::string text = j == 0 ? "    " : "\r\n    ";
        AppendNumberText(text, element);
        text.append(" <B>");
        AppendPaddedEscaped(text, FieldDescription(dictionary_, element), kDescriptionWidth);
        text.append("</B> ");
        AppendEncodedWindows1252(out, text);
    }

    const Section& section_;
    const ElementDictionary& dictionary_;
    std::string cache_;
    std::vector<std::size_t> ends_;
};

// The lines that open a value block, one text per status; each but that of the section's first
// block begins with the empty line that separates it from the block before.
class BlockHeads {
  public:
    BlockHeads() {
        for (std::size_t s = 0; s < heads_.size(); ++s) {
            std::string& head = heads_[s];
            head = "\r\n    <B>Status:</B> ";
            head.append(StatusName(static_cast<Status>(s)));
            head.append("\r\n    <B>Beschreibung:                                 Werte:</B>\r\n");
        }
    }

    std::string_view Of(Status status, bool first) const {
        const std::string_view head = heads_[static_cast<std::size_t>(status)];
        return first ? head.substr(2) : head;
    }

  private:
    std::array<std::string, static_cast<std::size_t>(Status::Deletion) + 1> heads_;
};

void WriteNavigationLine(ReportLines& lines, std::size_t i, std::size_t count) {
    lines << "</pre><a name=\"a" << i << "\"></a><hr size=1><pre> ";
    AppendBackLink(lines, i);
    lines << "  " << kHtmlContentsLink << "  ";
    AppendForwardLink(lines, i, count, "nächstes");
    lines.EndLine();
}

void WriteSection(ReportLines& lines, const ReportInput& input, std::size_t i,
                  ChunkPipeline& pipeline) {
    const Section& section = input.file.sections[i];
    WriteNavigationLine(lines, i, input.file.size());
    lines.EndLine();
    lines << " <B>Status:</B> " << PadRight(StatusName(section.status), 13) << " <B>DDNr:</B> "
          << NumberText(section.entity);
    lines.EndLine();
    // " <B>Beschreibung:</b>" filled with blanks to 30 characters.
    lines << " <B>Beschreibung:</b>         <B>";
    AppendHtmlEscaped(lines, ElementDescription(input.dictionary, section.entity));
    lines.Line("</b>");
    lines.EndLine();

    const FieldHeads heads(section, input.dictionary);
    const BlockHeads blocks;
    SectionValues values(input, section, pipeline.Threads());
    const std::vector<LineChunk>& chunks = values.Chunks();
    pipeline.Run(
        chunks,
        [&](std::size_t chunk, int thread, ChunkOutput& output) {
            std::string& out = output.Bytes();
            std::string scratch;
            // Value blocks are separated by an empty line.
            bool first = chunks[chunk].firstLine == 0;
            values.ForEachLine(chunk, thread, [&](const ValueLine& line, FieldCutter& fields) {
                out.append(blocks.Of(line.status, first));
                first = false;
                const std::size_t count = fields.size();
                for (std::size_t j = 0; j < count; ++j) {
                    heads.Append(out, j);
                    values.AppendHtmlValue(out, j, fields.Text(j), fields.Encoding(), scratch);
                    output.Boundary();
                }
                if (count > 0) out.append("\r\n");
            });
        },
        [&lines](std::string_view bytes) { lines.AppendEncoded(bytes); }, values.Together());
}

}  // namespace

void WriteHtmlReport(const ReportInput& input, const std::string& outputFileName) {
    WriteHtmlReportFile(input, outputFileName,
                        {"<a name=\"Inhalt\"></a><pre>\r\n<font size=\"+2\">\r\n     "
                         "<B><U>Inhalt:</U></B>\r\n</font>",
                         " · ", "", "", &WriteSection, "</PRE></BODY></HTML>"});
}

}  // namespace hofblick

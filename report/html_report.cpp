// The detailed HTML report ("/OUTPUT=HTML"): a contents list, then per section a navigation line,
// the section head and one pre-formatted block per value line with one field per line.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "report/html_common.h"
#include "report/report_common.h"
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
// the element number, the description in its column; in Windows-1252. Every value line repeats
// them, so the heads of the first fields are built once per section; the rest (a section may
// have a million fields) are built where they are needed.
class FieldHeads {
  public:
    FieldHeads(const Section& section, const ElementDictionary& dictionary)
        : section_(section), dictionary_(dictionary) {
        const std::size_t cached = std::min(section.fields.size(), kCachedFields);
        std::string head;
        for (std::size_t j = 0; j < cached; ++j) {
            Build(j, head);
            ends_.push_back(cache_.size() + head.size());
            cache_.append(head);
        }
    }

    void Append(std::string& out, std::size_t j) const {
        if (j < ends_.size()) {
            const std::size_t begin = j == 0 ? 0 : ends_[j - 1];
            out.append(cache_, begin, ends_[j] - begin);
            return;
        }
        std::string head;
        Build(j, head);
        out.append(head);
    }

  private:
    static constexpr std::size_t kCachedFields = 4096;

    void Build(std::size_t j, std::string& head) const {
        const std::uint32_t element = section_.fields[j].element;
        std::string text = "    " + NumberText(element) + " <B>";
        AppendPaddedEscaped(text, FieldDescription(dictionary_, element), kDescriptionWidth);
        text.append("</B> ");
        head = EncodeWindows1252(text);
    }

    const Section& section_;
    const ElementDictionary& dictionary_;
    std::string cache_;
    std::vector<std::size_t> ends_;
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
    SectionValues values(input, section);
    const std::vector<LineChunk>& chunks = values.Chunks();
    pipeline.Run(
        chunks,
        [&](std::size_t chunk, int thread, ChunkOutput& output) {
            std::string& out = output.Bytes();
            std::string scratch;
            // Value blocks are separated by an empty line.
            bool first = chunks[chunk].firstLine == 0;
            values.ForEachLine(chunk, thread, [&](const ValueLine& line, FieldCutter& fields) {
                if (!first) out.append("\r\n");
                first = false;
                out.append("    <B>Status:</B> ");
                out.append(StatusName(line.status));
                out.append(
                    "\r\n    <B>Beschreibung:                                 Werte:</B>\r\n");
                for (std::size_t j = 0; j < fields.size(); ++j) {
                    heads.Append(out, j);
                    values.AppendHtmlValue(out, j, fields.Text(j), fields.Encoding(), scratch);
                    out.append("\r\n");
                    output.Boundary();
                }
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

// The detailed HTML report ("/OUTPUT=HTML"): a contents list, then per section a navigation line,
// the section head and one pre-formatted block per value line with one field per line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adis/text_encoding.h"
#include "report/html_common.h"
#include "report/output_file.h"
#include "report/report_common.h"
#include "report/reports.h"
#include "report/section_values.h"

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
// the element number, the description in its column; in Windows-1252. Built once per section,
// as every value line repeats it.
std::vector<std::string> FieldHeads(const Section& section, const ElementDictionary& dictionary) {
    std::vector<std::string> heads(section.fields.size());
    std::string head;
    for (std::size_t j = 0; j < section.fields.size(); ++j) {
        const std::uint32_t element = section.fields[j].element;
        head.assign("    ");
        head.append(NumberText(element));
        head.append(" <B>");
        AppendPaddedEscaped(head, FieldDescription(dictionary, element), kDescriptionWidth);
        head.append("</B> ");
        heads[j] = EncodeWindows1252(head);
    }
    return heads;
}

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

    const std::vector<std::string> heads = FieldHeads(section, input.dictionary);
    SectionValues values(input, section);
    const std::vector<LineChunk>& chunks = values.Chunks();
    pipeline.Run(
        chunks,
        [&](std::size_t chunk, int thread, std::string& out) {
            // Value blocks are separated by an empty line.
            bool first = chunks[chunk].firstLine == 0;
            values.ForEachLine(chunk, thread, [&](const ValueLine& line, const auto& texts) {
                if (!first) out.append("\r\n");
                first = false;
                out.append("    <B>Status:</B> ");
                out.append(StatusName(line.status));
                out.append(
                    "\r\n    <B>Beschreibung:                                 Werte:</B>\r\n");
                for (std::size_t j = 0; j < texts.size(); ++j) {
                    out.append(heads[j]);
                    const std::size_t value = out.size();
                    values.AppendValue(out, TextEncoding::Windows1252, j, texts[j]);
                    EscapeHtmlFrom(out, value);
                    out.append("\r\n");
                }
            });
        },
        [&lines](std::string_view bytes) { lines.AppendEncoded(bytes); });
}

}  // namespace

void WriteHtmlReport(const ReportInput& input, const std::string& outputFileName) {
    OutputFile output(outputFileName);
    output.SetCommitCheck([&input] { ThrowIfInputDamaged(input.file); });
    ReportLines lines(output);
    WriteHtmlTitleLine(lines, input.inputFileName);
    lines.Line("<a name=\"Inhalt\"></a><pre>");
    lines.Line("<font size=\"+2\">");
    lines.Line("     <B><U>Inhalt:</U></B>");
    lines.Line("</font>");
    for (std::size_t i = 0; i < input.file.size(); ++i) {
        lines << " · ";
        AppendContentsLink(lines, i, input.file.sections[i], input.dictionary);
        lines.EndLine();
    }
    ChunkPipeline pipeline(input.progress, input.file.ValueLineCount());
    for (std::size_t i = 0; i < input.file.size(); ++i) WriteSection(lines, input, i, pipeline);
    lines.Line("</PRE></BODY></HTML>");
    lines.Finish();
}

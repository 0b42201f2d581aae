// The compact HTML report ("/OUTPUT=HTML-KOMPAKT"): a bulleted contents list, then per section
// navigation links, a short head and a table with one row per value line.
#include <cstddef>
#include <string>
#include <string_view>

#include "report/html_common.h"
#include "report/report_common.h"
#include "report/report_lines.h"
#include "report/reports.h"
#include "report/section_values.h"

namespace hofblick {

namespace {

void WriteTableHead(ReportLines& lines, const Section& section,
                    const ElementDictionary& dictionary) {
    lines.Line("<table border=1><tr><td>Status</td>");
    for (const FieldDefinition& field : section.fields) {
        lines << "<td>" << NumberText(field.element);
        if (dictionary.Lookup(field.element) == nullptr) {
            lines << "<br><b>Element unbekannt</B></td>";
        } else {
            lines << "<br><B>";
            AppendHtmlEscaped(lines, FieldDescription(dictionary, field.element));
            lines << "</B></td>";
        }
        lines.EndLine();
    }
    lines.Line("</tr>");
}

void WriteSection(ReportLines& lines, const ReportInput& input, std::size_t i,
                  ChunkPipeline& pipeline) {
    const Section& section = input.file.sections[i];
    lines << "<a name=\"a" << i << "\"></a><hr size=1>";
    lines.EndLine();
    AppendBackLink(lines, i);
    lines.EndLine();
    lines.Line(kHtmlContentsLink);
    AppendForwardLink(lines, i, input.file.size(), "n&auml;chstes");
    lines.EndLine();

    lines << "<p><B>Status:</B> " << StatusName(section.status);
    lines.EndLine();
    lines << "<br><B>DDNr:</B> " << NumberText(section.entity);
    lines.EndLine();
    lines << "<br><B>Beschreibung: ";
    AppendHtmlEscaped(lines, ElementDescription(input.dictionary, section.entity));
    lines.Line("</b></p>");

    WriteTableHead(lines, section, input.dictionary);
    SectionValues values(input, section);
    pipeline.Run(
        values.Chunks(),
        [&](std::size_t chunk, int thread, ChunkOutput& output) {
            std::string& out = output.Bytes();
            std::string scratch;
            values.ForEachLine(chunk, thread, [&](const ValueLine& line, FieldCutter& fields) {
                out.append("<tr>\r\n<td>");
                out.append(StatusName(line.status));
                out.append("</td>\r\n");
                for (std::size_t j = 0; j < fields.size(); ++j) {
                    out.append("<td>");
                    values.AppendHtmlValue(out, j, fields.Text(j), fields.Encoding(), scratch);
                    out.append("</td>\r\n");
                    output.Boundary();
                }
                out.append("</tr>\r\n");
            });
        },
        [&lines](std::string_view bytes) { lines.AppendEncoded(bytes); }, values.Together());
    lines.Line("</table>");
}

}  // namespace

void WriteCompactHtmlReport(const ReportInput& input, const std::string& outputFileName) {
    WriteHtmlReportFile(input, outputFileName,
                        {"<a name=\"Inhalt\"></a><h1>Inhalt</h1><ul>", "<li>", "</li>", "</ul>",
                         &WriteSection, "</BODY></HTML>"});
}

}  // namespace hofblick

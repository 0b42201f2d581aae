// The compact HTML report ("/OUTPUT=HTML-KOMPAKT"): a bulleted contents list, then per section
// navigation links, a short head and a table with one row per value line.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "report/html_common.h"
#include "report/number_text.h"
#include "report/report_input.h"
#include "report/report_lines.h"
#include "report/reports.h"
#include "report/section_values.h"

namespace hofblick {

namespace {

// Writes the head row: the status cell, then one cell per field in section order, the order in
// which the value rows fill their columns. The table stays open; WriteSection closes it after the
// last value row.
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

// WriteHtmlReportFile calls this once per section in file order and hands the same pipeline to
// each call.
void WriteSection(ReportLines& lines, const ReportInput& input, std::size_t i,
                  ChunkPipeline& pipeline) {
    const Section& section = input.file.sections[i];
    // The anchor carries the zero-based index that the contents, back and forward links use, so
    // all four must count alike. Of three sections, i = 1 links back to a0 and on to a2.
    lines << "<a name=\"a" << i << "\"></a><hr size=1>";
    lines.EndLine();
    AppendBackLink(lines, i);
    lines.EndLine();
    lines.Line(kHtmlContentsLink);
    // The label goes out unescaped, so its umlaut has to be an HTML entity already; on the last
    // section it stands as plain text without a link.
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
    SectionValues values(input, section, pipeline.Threads());
    // A row is its opening with the status cell and the first cell's start, then each value
    // followed by the markup up to the next value, or by the row's end after the last one.
    const std::size_t count = section.fields.size();
    // Indexed by the numeric status, so Deletion must remain the highest Status value; a larger
    // one would read past the end.
    std::array<std::string, static_cast<std::size_t>(Status::Deletion) + 1> rowStarts;
    for (std::size_t s = 0; s < rowStarts.size(); ++s) {
        rowStarts[s] = "<tr>\r\n<td>";
        rowStarts[s].append(StatusName(static_cast<Status>(s)));
        // Without fields the value loop never runs, so the row has to be closed here.
        rowStarts[s].append(count > 0 ? "</td>\r\n<td>" : "</td>\r\n</tr>\r\n");
    }
    constexpr std::string_view kBetween = "</td>\r\n<td>";
    constexpr std::string_view kRowEnd = "</td>\r\n</tr>\r\n";
    // The formatting callback may run on several threads: it only reads rowStarts and keeps its
    // scratch string to itself. Report lines are touched only in the second callback.
    pipeline.Run(
        values.Chunks(),
        [&](std::size_t chunk, int thread, ChunkOutput& output) {
            std::string& out = output.Bytes();
            std::string scratch;
            values.ForEachLine(chunk, thread, [&](const ValueLine& line, FieldCutter& fields) {
                out.append(rowStarts[static_cast<std::size_t>(line.status)]);
                for (std::size_t j = 0; j < count; ++j) {
                    values.AppendHtmlValue(out, j, fields.Text(j), fields.Encoding(), scratch);
                    // With two fields, value 0 is followed by kBetween and value 1 by kRowEnd.
                    out.append(j + 1 < count ? kBetween : kRowEnd);
                    output.Boundary();
                }
            });
        },
        [&lines](std::string_view bytes) { lines.AppendEncoded(bytes); }, values.Together());
    lines.Line("</table>");
}

}  // namespace

void WriteCompactHtmlReport(const ReportInput& input, const std::string& outputFileName) {
    // The Inhalt anchor in the contents head is the target of the first section's back link.
    WriteHtmlReportFile(input, outputFileName,
                        {"<a name=\"Inhalt\"></a><h1>Inhalt</h1><ul>", "<li>", "</li>", "</ul>",
                         &WriteSection, "</BODY></HTML>"});
}

}  // namespace hofblick

// The compact HTML report ("/OUTPUT=HTML-KOMPAKT"): a bulleted contents list, then per section
// navigation links, a short head and a table with one row per value line.
#include <cstddef>
#include <string>
#include <string_view>

#include "adis/element_dictionary.h"
#include "report/html_common.h"
#include "report/output_file.h"
#include "report/report_common.h"
#include "report/reports.h"

namespace {

void WriteTableHead(TReportLines& lines, const TADISAbschnitt& section) {
    lines.Line("<table border=1><tr><td>Status</td>");
    for (const TADEDDefinition& field : section.Definition) {
        lines << "<td>" << NumberText(field.DDNr);
        const int element = FindElement(field.DDNr);
        if (element < 0) {
            lines << "<br><b>Element unbekannt</B></td>";
        } else {
            lines << "<br><B>";
            AppendHtmlEscaped(lines,
                              ElementDictionary[static_cast<std::size_t>(element)].Beschreibung);
            lines << "</B></td>";
        }
        lines.EndLine();
    }
    lines.Line("</tr>");
}

void WriteSection(TReportLines& lines, const TADISDatei& file, std::size_t i) {
    const TADISAbschnitt& section = file[i];
    lines << "<a name=\"a" << i << "\"></a><hr size=1>";
    lines.EndLine();
    AppendBackLink(lines, i);
    lines.EndLine();
    lines.Line(kHtmlContentsLink);
    AppendForwardLink(lines, i, file.size(), "n&auml;chstes");
    lines.EndLine();

    lines << "<p><B>Status:</B> " << StatusNames[section.Status];
    lines.EndLine();
    lines << "<br><B>DDNr:</B> " << NumberText(section.DDNr);
    lines.EndLine();
    lines << "<br><B>Beschreibung: ";
    AppendHtmlEscaped(lines, ElementDescription(section.DDNr));
    lines.Line("</b></p>");

    WriteTableHead(lines, section);
    const std::size_t fields = section.Definition.size();
    for (const TADEDInhalt& line : section.Inhalt) {
        lines.Line("<tr>");
        lines << "<td>" << StatusNames[line.Status] << "</td>";
        lines.EndLine();
        for (std::size_t j = 0; j < fields; ++j) {
            lines << "<td>";
            // A value line always has one text per field; a shorter one shows empty cells.
            if (j < line.Wert.size()) AppendHtmlEscaped(lines, line.Wert[j]);
            lines.Line("</td>");
        }
        lines.Line("</tr>");
    }
    lines.Line("</table>");
}

}  // namespace

void WriteCompactHtmlReport(const TADISDatei& file, const std::string& inputFileName,
                            const std::string& outputFileName) {
    TOutputFile output(outputFileName);
    TReportLines lines(output);
    WriteHtmlTitleLine(lines, inputFileName);
    lines.Line("<a name=\"Inhalt\"></a><h1>Inhalt</h1><ul>");
    for (std::size_t i = 0; i < file.size(); ++i) {
        lines << "<li>";
        AppendContentsLink(lines, i, file[i]);
        lines.Line("</li>");
    }
    lines.Line("</ul>");
    for (std::size_t i = 0; i < file.size(); ++i) WriteSection(lines, file, i);
    lines.Line("</BODY></HTML>");
    lines.Finish();
}

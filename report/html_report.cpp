// The detailed HTML report ("/OUTPUT=HTML"): a contents list, then per section a navigation line,
// the section head and one pre-formatted block per value line with one field per line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adis/element_dictionary.h"
#include "adis/text_encoding.h"
#include "report/html_common.h"
#include "report/output_file.h"
#include "report/report_common.h"
#include "report/reports.h"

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

// Fills `heads` with the start of each field's value line, up to where its value follows:
// four blanks, the element number, the description in its column. Built once per section, as
// every value line repeats it.
void BuildFieldHeads(const TADISAbschnitt& section, std::vector<std::string>& heads) {
    heads.resize(section.Definition.size());
    for (std::size_t j = 0; j < section.Definition.size(); ++j) {
        const std::uint32_t ddnr = section.Definition[j].DDNr;
        const std::string_view description = FieldDescription(ddnr);
        std::string& head = heads[j];
        head.assign("    ");
        head.append(NumberText(ddnr));
        head.append(" <B>");
        AppendPaddedEscaped(head, description, kDescriptionWidth);
        head.append("</B> ");
    }
}

void WriteNavigationLine(TReportLines& lines, std::size_t i, std::size_t count) {
    lines << "</pre><a name=\"a" << i << "\"></a><hr size=1><pre> ";
    AppendBackLink(lines, i);
    lines << "  " << kHtmlContentsLink << "  ";
    AppendForwardLink(lines, i, count, "nächstes");
    lines.EndLine();
}

void WriteSection(TReportLines& lines, const TADISDatei& file, std::size_t i,
                  std::vector<std::string>& heads) {
    const TADISAbschnitt& section = file[i];
    WriteNavigationLine(lines, i, file.size());
    lines.EndLine();
    lines << " <B>Status:</B> " << PadRight(StatusNames[section.Status], 13) << " <B>DDNr:</B> "
          << NumberText(section.DDNr);
    lines.EndLine();
    // " <B>Beschreibung:</b>" filled with blanks to 30 characters.
    lines << " <B>Beschreibung:</b>         <B>";
    AppendHtmlEscaped(lines, ElementDescription(section.DDNr));
    lines.Line("</b>");
    lines.EndLine();

    BuildFieldHeads(section, heads);
    const std::size_t fields = section.Definition.size();
    for (std::size_t v = 0; v < section.Inhalt.size(); ++v) {
        const TADEDInhalt& line = section.Inhalt[v];
        if (v > 0) lines.EndLine();
        lines << "    <B>Status:</B> " << StatusNames[line.Status];
        lines.EndLine();
        lines.Line("    <B>Beschreibung:                                 Werte:</B>");
        for (std::size_t j = 0; j < fields; ++j) {
            lines << heads[j];
            // A value line always has one text per field; a shorter one shows empty values.
            if (j < line.Wert.size()) AppendHtmlEscaped(lines, line.Wert[j]);
            lines.EndLine();
        }
    }
}

}  // namespace

void WriteHtmlReport(const TADISDatei& file, const std::string& inputFileName,
                     const std::string& outputFileName) {
    TOutputFile output(outputFileName);
    TReportLines lines(output);
    WriteHtmlTitleLine(lines, inputFileName);
    lines.Line("<a name=\"Inhalt\"></a><pre>");
    lines.Line("<font size=\"+2\">");
    lines.Line("     <B><U>Inhalt:</U></B>");
    lines.Line("</font>");
    for (std::size_t i = 0; i < file.size(); ++i) {
        lines << " · ";
        AppendContentsLink(lines, i, file[i]);
        lines.EndLine();
    }
    std::vector<std::string> heads;
    for (std::size_t i = 0; i < file.size(); ++i) WriteSection(lines, file, i, heads);
    lines.Line("</PRE></BODY></HTML>");
    lines.Finish();
}

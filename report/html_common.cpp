// Escaping, title, contents and navigation links of the HTML reports.
#include "report/html_common.h"

#include "report/report_common.h"

namespace {

void Put(TReportLines& lines, std::string_view piece) {
    lines << piece;
}
void Put(std::string& out, std::string_view piece) {
    out.append(piece);
}

// Runs without special characters go out in one piece; most texts have none at all.
template <typename Out>
void AppendEscaped(Out& out, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
            case '&':
                entity = "&amp;";
                break;
            case '<':
                entity = "&lt;";
                break;
            case '>':
                entity = "&gt;";
                break;
            case '"':
                entity = "&quot;";
                break;
            default:
                continue;
        }
        Put(out, text.substr(start, i - start));
        Put(out, entity);
        start = i + 1;
    }
    Put(out, text.substr(start));
}

}  // namespace

void AppendHtmlEscaped(TReportLines& lines, std::string_view text) {
    AppendEscaped(lines, text);
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    AppendEscaped(out, text);
}

void WriteHtmlTitleLine(TReportLines& lines, std::string_view inputFileName) {
    lines << "<HTML><HEAD><TITLE>Daten der ADIS - Datei ";
    AppendHtmlEscaped(lines, inputFileName);
    lines.Line("</TITLE></HEAD><BODY>");
}

void AppendContentsLink(TReportLines& lines, std::size_t i, const TADISAbschnitt& section) {
    lines << "<a href=\"#a" << i << "\">" << NumberText(section.DDNr) << " <B>";
    AppendHtmlEscaped(lines, ElementDescription(section.DDNr));
    lines << "</b></a>";
}

void AppendBackLink(TReportLines& lines, std::size_t i) {
    if (i == 0) {
        lines << "<a href=\"#Inhalt\">voriges</a>";
    } else {
        lines << "<a href=\"#a" << (i - 1) << "\">voriges</a>";
    }
}

void AppendForwardLink(TReportLines& lines, std::size_t i, std::size_t count,
                       std::string_view label) {
    if (i + 1 < count) {
        lines << "<a href=\"#a" << (i + 1) << "\">" << label << "</a>";
    } else {
        lines << label;
    }
}

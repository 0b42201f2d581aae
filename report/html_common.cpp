// Escaping, title, contents and navigation links of the HTML reports.
#include "report/html_common.h"

#include <cstdint>
#include <cstring>

#include "report/number_text.h"
#include "report/report_input.h"

namespace hofblick {

namespace {

void Put(ReportLines& lines, std::string_view piece) {
    lines << piece;
}
void Put(std::string& out, std::string_view piece) {
    out.append(piece);
}

bool IsHtmlSpecial(char c) {
    return c == '&' || c == '<' || c == '>' || c == '"';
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

void AppendHtmlEscaped(ReportLines& lines, std::string_view text) {
    AppendEscaped(lines, text);
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    AppendEscaped(out, text);
}

void EscapeHtmlFrom(std::string& out, std::size_t from) {
    // Most values hold none of the four characters: a scan of eight bytes at a time finds that.
    std::size_t special = from;
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const auto hasByte = [](std::uint64_t word, char c) {
        const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
        return ((x - kOnes) & ~x & kHigh) != 0;
    };
    while (out.size() - special >= 8) {
        std::uint64_t word;
        std::memcpy(&word, out.data() + special, 8);
        if (hasByte(word, '&') || hasByte(word, '<') || hasByte(word, '>') || hasByte(word, '"')) {
            break;
        }
        special += 8;
    }
    while (special < out.size() && !IsHtmlSpecial(out[special])) ++special;
    if (special == out.size()) return;
    const std::string tail = out.substr(special);
    out.resize(special);
    AppendEscaped(out, tail);
}

void WriteHtmlTitleLine(ReportLines& lines, std::string_view inputFileName) {
    lines << "<HTML><HEAD><TITLE>Daten der ADIS - Datei ";
    AppendHtmlEscaped(lines, inputFileName);
    lines.Line("</TITLE></HEAD><BODY>");
}

void WriteHtmlReportFile(const ReportInput& input, const std::string& outputFileName,
                         const HtmlReportParts& parts) {
    ReportFile output(input, outputFileName);
    ReportLines lines(output);
    WriteHtmlTitleLine(lines, input.inputFileName);
    lines.Line(parts.contentsHead);
    for (std::size_t i = 0; i < input.file.size(); ++i) {
        lines << parts.contentsItemPrefix;
        AppendContentsLink(lines, i, input.file.sections[i], input.dictionary);
        lines.Line(parts.contentsItemSuffix);
    }
    if (!parts.contentsEnd.empty()) lines.Line(parts.contentsEnd);
    ChunkPipeline pipeline(input.progress, input.file.ValueLineCount());
    for (std::size_t i = 0; i < input.file.size(); ++i) {
        parts.writeSection(lines, input, i, pipeline);
    }
    lines.Line(parts.end);
    lines.Finish();
}

void AppendContentsLink(ReportLines& lines, std::size_t i, const Section& section,
                        const ElementDictionary& dictionary) {
    lines << "<a href=\"#a" << i << "\">" << NumberText(section.entity) << " <B>";
    AppendHtmlEscaped(lines, ElementDescription(dictionary, section.entity));
    lines << "</b></a>";
}

void AppendBackLink(ReportLines& lines, std::size_t i) {
    if (i == 0) {
        lines << "<a href=\"#Inhalt\">voriges</a>";
    } else {
        lines << "<a href=\"#a" << (i - 1) << "\">voriges</a>";
    }
}

void AppendForwardLink(ReportLines& lines, std::size_t i, std::size_t count,
                       std::string_view label) {
    if (i + 1 < count) {
        lines << "<a href=\"#a" << (i + 1) << "\">" << label << "</a>";
    } else {
        lines << label;
    }
}

}  // namespace hofblick

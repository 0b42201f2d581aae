// Escaping, title, contents and navigation links of the HTML reports.
#include "report/html_common.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "report/number_text.h"
#include "report/report_input.h"

namespace hofblick {

namespace {

// The two overloads give AppendEscaped one call for both kinds of output, so the escaping rules
// exist only once.
void Put(ReportLines& lines, std::string_view piece) {
    lines << piece;
}
void Put(std::string& out, std::string_view piece) {
    out.append(piece);
}

constexpr std::array<bool, 256> kHtmlSpecial = [] {
    std::array<bool, 256> special{};
    for (const unsigned char c : {'&', '<', '>', '"'}) special[c] = true;
    return special;
}();

bool IsHtmlSpecial(char c) {
    return kHtmlSpecial[static_cast<unsigned char>(c)];
}

// True when one of the eight bytes of `word` is & < > ". The four come in pairs that differ in one
// bit (" and & in bit 2, < and > in bit 1): with that bit set, two tests for a byte find all four.
bool WordHasHtmlSpecial(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const auto hasZeroByte = [](std::uint64_t x) { return ((x - kOnes) & ~x & kHigh) != 0; };
    return hasZeroByte((word | kOnes * 0x04) ^ (kOnes * '&')) ||
           hasZeroByte((word | kOnes * 0x02) ^ (kOnes * '>'));
}

// Runs without special characters go out in one piece; most texts have none at all.
template <typename Out>
void AppendEscaped(Out& out, std::string_view text) {
    // Start of the run not yet written. For "a<b", the '<' at index 1 sends out "a" and "&lt;" and
    // moves start to 2; the "b" follows after the loop.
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
                // Continues the for loop, not just the switch, so an ordinary character only
                // lengthens the pending run.
                continue;
        }
        Put(out, text.substr(start, i - start));
        Put(out, entity);
        start = i + 1;
    }
    // Writes the whole text if nothing was special; after a special last character, start equals
    // the size and this piece is empty.
    Put(out, text.substr(start));
}

}  // namespace

void AppendHtmlEscaped(ReportLines& lines, std::string_view text) {
    AppendEscaped(lines, text);
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    AppendEscaped(out, text);
}

bool HasHtmlSpecial(std::string_view text) {
    // Eight bytes at a time, then the rest by the table without a branch: most values are short
    // and hold none of the four.
    std::size_t i = 0;
    for (; text.size() - i >= 8; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (WordHasHtmlSpecial(word)) return true;
    }
    bool seen = false;
    for (; i < text.size(); ++i) seen |= IsHtmlSpecial(text[i]);
    return seen;
}

void EscapeHtmlFrom(std::string& out, std::size_t from) {
    // Most values hold none of the four characters: a scan of eight bytes at a time finds that.
    std::size_t special = from;
    while (out.size() - special >= 8) {
        std::uint64_t word;
        std::memcpy(&word, out.data() + special, 8);
        if (WordHasHtmlSpecial(word)) break;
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
    ChunkPipeline pipeline(input.progress, input.file.ValueLineCount(), input.formatThreads);
    for (std::size_t i = 0; i < input.file.size(); ++i) {
        parts.writeSection(lines, input, i, pipeline);
    }
    lines.Line(parts.end);
    lines.Finish();
}

void AppendContentsLink(ReportLines& lines, std::size_t i, const Section& section,
                        const ElementDictionary& dictionary) {
    // The target "a" + i must match the anchor name that the section writer puts out.
    lines << "<a href=\"#a" << i << "\">" << NumberText(section.entity) << " <B>";
    AppendHtmlEscaped(lines, ElementDescription(dictionary, section.entity));
    lines << "</b></a>";
}

void AppendBackLink(ReportLines& lines, std::size_t i) {
    // Handled apart because i - 1 would wrap around for the unsigned 0.
    if (i == 0) {
        lines << "<a href=\"#Inhalt\">voriges</a>";
    } else {
        lines << "<a href=\"#a" << (i - 1) << "\">voriges</a>";
    }
}

void AppendForwardLink(ReportLines& lines, std::size_t i, std::size_t count,
                       std::string_view label) {
    // Written as i + 1 < count so that a count of 0 cannot wrap. The label goes out unescaped.
    if (i + 1 < count) {
        lines << "<a href=\"#a" << (i + 1) << "\">" << label << "</a>";
    } else {
        lines << label;
    }
}

}  // namespace hofblick

// Pieces that the detailed and the compact HTML report share: the escaping of outside text, the
// title line, the contents links and the navigation links between sections.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "adis/element_dictionary.h"
#include "adis/model.h"
#include "report/chunk_pipeline.h"
#include "report/report_input.h"
#include "report/report_lines.h"

namespace hofblick {

// The link to the contents list at the top of the page.
inline constexpr std::string_view kHtmlContentsLink = "<a href=\"#Inhalt\">Inhalt</a>";

// Appends text with & < > " written as entities, so that a file name, description or value cannot
// add markup (or scripts) to the page.
void AppendHtmlEscaped(ReportLines& lines, std::string_view text);
void AppendHtmlEscaped(std::string& out, std::string_view text);

// Writes the first line of the page, whose title names the input file.
void WriteHtmlTitleLine(ReportLines& lines, std::string_view inputFileName);

// The pieces of an HTML report that its writer gives.
struct HtmlReportParts {
    // The lines between the title line and the first section: a list of the sections with
    // `prefix` before and `suffix` after each link.
    std::string_view contentsHead;
    std::string_view contentsItemPrefix;
    std::string_view contentsItemSuffix;
    std::string_view contentsEnd;  // empty: no line
    // Writes section i; every section goes through one pipeline, in order.
    void (*writeSection)(ReportLines& lines, const ReportInput& input, std::size_t i,
                         ChunkPipeline& pipeline);
    std::string_view end;  // the last line
};

// Writes an HTML report whole or not at all: the title line that names the ADIS file, the list of
// sections, each section, and the last line.
void WriteHtmlReportFile(const ReportInput& input, const std::string& outputFileName,
                         const HtmlReportParts& parts);

// Appends the contents link of section i: its anchor "a" + i, its six-digit entity number and
// its description in bold.
void AppendContentsLink(ReportLines& lines, std::size_t i, const Section& section,
                        const ElementDictionary& dictionary);

// Escapes & < > " in out[from..] (text appended there in Windows-1252 or UTF-8).
void EscapeHtmlFrom(std::string& out, std::size_t from);

// True when text holds one of & < > ", the bytes that the reports write as entities. A byte of
// these is the same in every code page that a file may use, and no other byte decodes to one.
bool HasHtmlSpecial(std::string_view text);

// Appends the link "voriges" of section i: to section i - 1, or to the contents for the first one.
void AppendBackLink(ReportLines& lines, std::size_t i);

// Appends the link `label` of section i to section i + 1; the last of `count` sections gets the
// label alone.
void AppendForwardLink(ReportLines& lines, std::size_t i, std::size_t count,
                       std::string_view label);

}  // namespace hofblick

// The plain-text report: title, contents, and per section a head and a table in fixed-width
// columns (one column per field, one row per value line).
#include <string>
#include <vector>

#include "adis/element_dictionary.h"
#include "adis/text_encoding.h"
#include "report/output_file.h"
#include "report/report_common.h"
#include "report/reports.h"

namespace {

// Appends text and blanks up to `width` characters (the text is never longer here).
void AppendPadded(std::string& out, std::string_view text, std::size_t width, bool ascii = false) {
    out.append(text);
    const std::size_t length = ascii ? text.size() : CodePointCount(text);
    if (length < width) out.append(width - length, ' ');
}

void EmitTrimmedEnd(TReportLines& lines, std::string& row) {
    std::size_t end = row.size();
    while (end > 0 && static_cast<unsigned char>(row[end - 1]) < 33) --end;
    row.resize(end);
    lines.Line(row);
}

void WriteSection(TReportLines& lines, const TADISAbschnitt& section, std::string& row) {
    lines.Line("----------------------------------------------------------------");
    lines.EndLine();
    lines << "Status:       " << StatusNames[section.Status];
    lines.EndLine();
    lines << "DDNr:         " << NumberText(section.DDNr);
    lines.EndLine();
    lines << "Beschreibung: " << ElementDescription(section.DDNr);
    lines.EndLine();
    lines.EndLine();

    // Each column is two characters wider than the longest of six characters, its description
    // and its values.
    const std::size_t fieldCount = section.Definition.size();
    std::vector<std::string_view> descriptions(fieldCount);
    std::vector<std::size_t> widths(fieldCount);
    for (std::size_t j = 0; j < fieldCount; ++j) {
        descriptions[j] = TrimControlAndBlanks(FieldDescription(section.Definition[j].DDNr));
        std::size_t width = std::max<std::size_t>(CodePointCount(descriptions[j]), 6);
        for (const TADEDInhalt& line : section.Inhalt) {
            const std::string_view value = line.Wert[j];
            width = std::max(width, line.Wert.IsAscii() ? value.size() : CodePointCount(value));
        }
        widths[j] = width + 2;
    }

    row.assign(10, ' ');
    for (std::size_t j = 0; j < fieldCount; ++j) {
        AppendPadded(row, NumberText(section.Definition[j].DDNr), widths[j]);
    }
    EmitTrimmedEnd(lines, row);

    row.assign("Status    ");
    for (std::size_t j = 0; j < fieldCount; ++j) AppendPadded(row, descriptions[j], widths[j]);
    EmitTrimmedEnd(lines, row);

    for (const TADEDInhalt& line : section.Inhalt) {
        row.clear();
        AppendPadded(row, StatusNames[line.Status], 10);
        const bool ascii = line.Wert.IsAscii();
        for (std::size_t j = 0; j < fieldCount; ++j)
            AppendPadded(row, line.Wert[j], widths[j], ascii);
        EmitTrimmedEnd(lines, row);
    }
    lines.EndLine();
}

}  // namespace

void WriteTextReport(const TADISDatei& file, const std::string& inputFileName,
                     const std::string& outputFileName) {
    TOutputFile output(outputFileName);
    TReportLines lines(output);
    lines << "Daten der ADIS - Datei " << inputFileName;
    lines.EndLine();
    lines.EndLine();
    lines.Line("Inhalt");
    for (const TADISAbschnitt& section : file) {
        lines << NumberText(section.DDNr) << " " << ElementDescription(section.DDNr);
        lines.EndLine();
    }
    lines.EndLine();
    std::string row;
    for (const TADISAbschnitt& section : file) WriteSection(lines, section, row);
    lines.Finish();
}

// The check report ("/OUTPUT=PRUEFBERICHT"): one UTF-8 HTML page with a summary of the file and
// a table per kind of finding.
#include "report/check_report.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/text.h"
#include "platform/output_file.h"
#include "report/html_common.h"
#include "report/number_text.h"
#include "report/report_input.h"

namespace hofblick {

namespace {

// The severity text is also written as the class name of the cells and headings that show it, so a
// severity gets its colour only while a rule here bears exactly that text. The class "n" aligns
// numbers to the right.
constexpr std::string_view kStyle =
    "body{font-family:system-ui,sans-serif;margin:1.5rem;color:#222;line-height:1.4}"
    "h1{font-size:1.5rem}h2{font-size:1.15rem;margin-top:2rem}"
    "table{border-collapse:collapse;margin:.5rem 0 1rem}"
    "th,td{border:1px solid #ccc;padding:.25rem .5rem;text-align:left;vertical-align:top}"
    "th{background:#f2f2f2}td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "code{white-space:pre;font-family:ui-monospace,monospace}"
    ".Fehler{color:#a40000}.Warnung{color:#8a5a00}.Hinweis{color:#004f8a}"
    "p.sauber{font-weight:bold;color:#1c6b1c}p.abgewiesen{font-weight:bold;color:#a40000}";

// Collects the page in one growing string. `<<` appends bytes as they are, for markup and the
// report's own wording; anything that may hold "<" or "&" from outside has to go through Text() or
// it would be read as markup. Both return the page, so calls can be chained.
class Page {
  public:
    Page& operator<<(std::string_view text) {
        bytes_.append(text);
        return *this;
    }
    // Text from the input or the dictionary: escaped.
    Page& Text(std::string_view text) {
        AppendHtmlEscaped(bytes_, text);
        return *this;
    }
    std::string& Bytes() { return bytes_; }

  private:
    std::string bytes_;
};

// The code page in which the file was read, and how it was found.
std::string CodePageSummary(const FileCheck& check) {
    std::string text(CodePageLabel(check.encoding));
    // Only UTF-8 gets a remark on the byte order mark; for another code page the flag is not
    // looked at.
    if (check.encoding == TextEncoding::Utf8) {
        text += check.byteOrderMark ? " (mit Byte-Order-Mark)" : " (ohne Byte-Order-Mark)";
    }
    if (check.codePageChosen) text += ", eingestellt";
    return text;
}

// The label goes out unescaped, so it must be a fixed text of the report; the value is escaped.
// `number` only chooses the alignment, which is why the file name and the code page pass false.
void SummaryRow(Page& page, std::string_view label, std::string_view value, bool number = true) {
    page << "<tr><th>" << label << "</th><td" << (number ? " class=\"n\"" : "") << ">";
    page.Text(value);
    page << "</td></tr>\n";
}

// Leaves the table open: the caller adds the rows and writes the closing tag. The six columns must
// match the cells of FindingRow and the colspan of the line that counts the rest.
void FindingHead(Page& page) {
    page << "<table><tr><th>Zeile</th><th>Spalte</th><th>Entität</th><th>Element</th>"
            "<th>Gefunden</th><th>Erläuterung</th></tr>\n";
}

void FindingRow(Page& page, const Finding& f, const ElementDictionary& dictionary) {
    // A line or column of 0 stands for "no position" and gives an empty cell. The cell itself is
    // still written, as the later ones would otherwise move under the wrong heading.
    page << "<tr><td class=\"n\">" << (f.line > 0 ? GroupedNumber(f.line) : "")
         << "</td><td class=\"n\">" << (f.column > 0 ? std::to_string(f.column) : "")
         << "</td><td>";
    if (f.hasEntity) page << NumberText(f.entity);
    page << "</td><td>";
    if (f.hasElement) {
        page << NumberText(f.element) << " ";
        page.Text(FieldDescription(dictionary, f.element));
    }
    page << "</td><td>";
    // Inside `code` the style keeps blanks as they are, so leading or repeated blanks in the found
    // text stay visible. An empty text gets no element at all.
    if (!f.found.empty()) {
        page << "<code>";
        page.Text(f.found);
        page << "</code>";
    }
    page << "</td><td>";
    page.Text(f.explanation);
    page << "</td></tr>\n";
}

// The findings summed up by element, the most frequent first: a fault that runs through one
// element is one line ("Element 900078 …: 1.612.330 × Ungültige Uhrzeit"). At most
// kMaxListedFindings lines, and a line with the count of the rest.
void ByElement(Page& page, const FileCheck& check, const ElementDictionary& dictionary) {
    if (check.elementCounts.empty()) return;
    // Copied into a vector so that the entries can be ordered by count. The key joins element and
    // kind, so an element with two kinds of finding takes two rows.
    std::vector<std::pair<ElementFinding, std::uint64_t>> rows(check.elementCounts.begin(),
                                                               check.elementCounts.end());
    // Equal counts are ordered by element, then by kind, which gives the same input the same page
    // although std::sort does not keep the order of equal entries. Elements 7, 3 and 2 with counts
    // 5, 9 and 5 come out as 3, 2, 7.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        if (a.first.element != b.first.element) return a.first.element < b.first.element;
        return a.first.kind < b.first.kind;
    });
    page << "<h2>Befunde nach Element</h2>\n<table><tr><th>Element</th><th>Anzahl</th>"
            "<th>Art</th><th>Schwere</th></tr>\n";
    const std::size_t listed = std::min(rows.size(), kMaxListedFindings);
    for (std::size_t i = 0; i < listed; ++i) {
        const auto& [finding, count] = rows[i];
        // The kind's numeric value is both the index into kFindingKindInfo and the link target:
        // kind 3 links to "#b3", the id that CheckReportPage gives the heading of that kind's
        // table.
        const auto k = static_cast<std::size_t>(finding.kind);
        const std::string_view severity = SeverityName(kFindingKindInfo[k].severity);
        page << "<tr><td>Element " << NumberText(finding.element) << " ";
        page.Text(FieldDescription(dictionary, finding.element));
        page << "</td><td class=\"n\">" << GroupedNumber(count) << " ×</td><td><a href=\"#b"
             << std::to_string(k) << "\">" << kFindingKindInfo[k].title << "</a></td><td class=\""
             << severity << "\">" << severity << "</td></tr>\n";
    }
    // Counts the rows left out, that is pairs of element and kind, not the findings behind them.
    if (rows.size() > listed) {
        page << "<tr><td colspan=\"4\">… und " << GroupedNumber(rows.size() - listed)
             << " weitere Elemente und Arten.</td></tr>\n";
    }
    page << "</table>\n";
}

}  // namespace

std::string CheckReportPage(const FileCheck& check, const ElementDictionary& dictionary,
                            std::string_view inputFileName) {
    Page page;
    page << "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>Prüfbericht: ";
    page.Text(inputFileName);
    page << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n<h1>Prüfbericht</h1>\n";

    page << "<table>\n";
    SummaryRow(page, "Datei", inputFileName, false);
    SummaryRow(page, "Größe", GroupedNumber(check.size) + " Bytes");
    SummaryRow(page, "Zeichensatz", CodePageSummary(check), false);
    SummaryRow(page, "Zeilen gelesen", GroupedNumber(check.lines));
    SummaryRow(page, "Abschnitte", GroupedNumber(check.sections));
    SummaryRow(page, "Wertezeilen", GroupedNumber(check.valueLines));
    SummaryRow(page, "davon Löschsätze (Status D)", GroupedNumber(check.deletionLines));
    SummaryRow(page, "Kommentar- und Endezeilen", GroupedNumber(check.otherLines));
    SummaryRow(page, "Übergangene Zeilen", GroupedNumber(check.skippedLines));
    page << "</table>\n";

    // A rejection adds its own section with the offending lines; the findings sections below are
    // still written after it.
    if (check.rejection) {
        page << "<h2 class=\"Fehler\">Datei abgewiesen</h2>\n<p class=\"abgewiesen\">Ab Zeile "
             << GroupedNumber(check.rejection->firstLine)
             << " stehen zehn Zeilen in Folge, die keine ADIS-Zeilen sind. Hofblick liest die "
                "Datei darum nicht als ADIS-Datei (womöglich ist sie komprimiert); die anderen "
                "Berichte werden nicht erstellt. Das Lesen endet hier.</p>\n";
        FindingHead(page);
        for (const Finding& line : check.rejection->lines) FindingRow(page, line, dictionary);
        page << "</table>\n";
    }

    page << "<h2>Befunde</h2>\n";
    if (check.FindingCount() == 0) {
        page << "<p class=\"sauber\">Die Datei ist in Ordnung: Hofblick hat nichts zu "
                "beanstanden.</p>\n";
    } else {
        page << "<table><tr><th>Art</th><th>Schwere</th><th>Anzahl</th></tr>\n";
        for (std::size_t k = 0; k < kFindingKinds; ++k) {
            // The loop over the detail tables skips kinds by the same test, so each link written
            // here finds its heading. Change both together.
            if (check.counts[k] == 0) continue;
            const FindingKindInfo& info = kFindingKindInfo[k];
            const std::string_view severity = SeverityName(info.severity);
            page << "<tr><td><a href=\"#b" << std::to_string(k) << "\">" << info.title
                 << "</a></td><td class=\"" << severity << "\">" << severity
                 << "</td><td class=\"n\">" << GroupedNumber(check.counts[k]) << "</td></tr>\n";
        }
        page << "</table>\n";
    }

    ByElement(page, check, dictionary);

    for (std::size_t k = 0; k < kFindingKinds; ++k) {
        if (check.counts[k] == 0) continue;
        const FindingKindInfo& info = kFindingKindInfo[k];
        const std::string_view severity = SeverityName(info.severity);
        page << "<h2 id=\"b" << std::to_string(k) << "\"><span class=\"" << severity << "\">"
             << severity << "</span>: " << info.title << " (" << GroupedNumber(check.counts[k])
             << ")</h2>\n";
        FindingHead(page);
        for (const Finding& finding : check.findings[k]) FindingRow(page, finding, dictionary);
        // `counts` holds the full number of a kind, `findings` just those kept for listing. With
        // 1200 counted and 1000 kept, the last row reports 200. The subtraction is unsigned, so
        // the list must never be longer than the count.
        const std::uint64_t rest = check.counts[k] - check.findings[k].size();
        if (rest > 0) {
            page << "<tr><td colspan=\"6\">… und " << GroupedNumber(rest)
                 << " weitere Befunde dieser Art.</td></tr>\n";
        }
        page << "</table>\n";
    }
    page << "</body>\n</html>\n";
    // Bytes() returns a reference, so without the move the whole page would be copied. The local
    // page is not used afterwards.
    return std::move(page.Bytes());
}

void WriteCheckReport(const ReportInput& input, const std::string& outputFileName) {
    // Tested first, because the pointer is dereferenced for the check below.
    if (input.aded == nullptr) throw ConversionError(ErrorCode::AdedMissing);
    // This shared pointer keeps the bytes alive until the function ends; a null one is reported as
    // an unreadable file.
    const std::shared_ptr<const InputBytes> bytes = input.file.SharedStorage();
    if (!bytes) throw ConversionError(ErrorCode::AdisNotReadable);
    const FileCheck check = CheckAdisBytes(bytes, input.dictionary, *input.aded, input.progress,
                                           input.codePage, input.formatThreads);
    // The page is complete in memory before WriteReportFile is entered, so an exception from the
    // check or from building the page comes before that call.
    WriteReportFile(input, outputFileName,
                    CheckReportPage(check, input.dictionary, input.inputFileName));
}

}  // namespace hofblick

// Filling in the lists of report kinds of the help page, the menu entry and the packages'
// descriptions from the table of report kinds.
#include "app/forms/help_page.h"

#include "app/batch/command_line.h"
#include "report/html_common.h"
#include "report/report_kinds.h"

namespace hofblick {

namespace {

// Wraps the appending AppendHtmlEscaped so that an escaped value can stand inside a string
// expression.
std::string EscapedHtml(std::string_view text) {
    std::string escaped;
    AppendHtmlEscaped(escaped, text);
    return escaped;
}

// Every value from the table is escaped, while the markup and the already escaped "&lt;Name&gt;"
// go in as they are. FillHelpPage therefore inserts the result without escaping it again.
std::string ReportKindRows() {
    std::string rows;
    for (const ReportKindInfo& row : kReportKinds) {
        rows += "<tr><td>" + EscapedHtml(row.windowLabel) + "</td><td><code>" +
                EscapedHtml(row.outputSwitch) + "</code></td><td><code>&lt;Name&gt;" +
                EscapedHtml(row.nameSuffix) + EscapedHtml(row.extension) + "</code></td></tr>\n";
    }
    return rows;
}

// The search goes on behind the inserted value, so a value that contains its own placeholder is
// not expanded again and the loop ends. `placeholder` must not be empty: an empty one matches at
// every position, and with a non-empty value the loop would never end.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
}

// `text` with the parts marked for `keep` left without their marks, and those marked for `drop`
// taken out with their marks.
std::string ForSystem(std::string text, std::string_view keep, std::string_view drop) {
    const std::string keepOpen = "<!--" + std::string(keep) + "-->";
    const std::string keepClose = "<!--/" + std::string(keep) + "-->";
    const std::string dropOpen = "<!--" + std::string(drop) + "-->";
    const std::string dropClose = "<!--/" + std::string(drop) + "-->";
    // After an erase the following text moves up to `at`, so the search resumes there and also
    // finds a section that follows directly.
    for (std::size_t at = text.find(dropOpen); at != std::string::npos;
         at = text.find(dropOpen, at)) {
        const std::size_t end = text.find(dropClose, at);
        // The count runs from the opening mark through the closing one: in
        // "a<!--linux-->b<!--/linux-->c", `at` is 1 and `end` 14, so 14 + 13 - 1 = 26 characters
        // go and "ac" stays. Without a closing mark everything up to the end of the text goes.
        text.erase(at, end == std::string::npos ? std::string::npos : end + dropClose.size() - at);
    }
    ReplaceAll(text, keepOpen, "");
    ReplaceAll(text, keepClose, "");
    return text;
}

}  // namespace

// The comparison is exact, so "Linux" or an empty name gives nullopt.
std::optional<HelpSystem> HelpSystemNamed(std::string_view name) {
    if (name == "linux") return HelpSystem::Linux;
    if (name == "windows") return HelpSystem::Windows;
    return std::nullopt;
}

std::string OutputSwitchValues() {
    std::string values;
    for (const ReportKindInfo& row : kReportKinds) {
        if (!values.empty()) values += '|';
        // Each switch in the table must start with the prefix, as "/OUTPUT=HTML" does, which
        // leaves "HTML". The prefix is cut by length alone, and substr throws std::out_of_range
        // for a shorter switch.
        values += row.outputSwitch.substr(kOutputSwitchPrefix.size());
    }
    return values;
}

std::string BatchSynopsis() {
    return "hofblick /BATCH /INFILE=<ADIS-Datei> /OUTFILE=<Ausgabe-Datei> [" +
           std::string(kOutputSwitchPrefix) + OutputSwitchValues() + "]";
}

std::string VersionText() {
    return std::string("Hofblick ") + HOFBLICK_VERSION + "\n";
}

std::string UsageText() {
    const std::string more(34, ' ');  // the column of the explanations
    std::string text = std::string("Hofblick ") + HOFBLICK_VERSION +
                       " wandelt ADIS-Dateien in Berichte um.\n\nAufruf:\n";
    text += "  hofblick [<ADIS-Datei>]         öffnet das Fenster (mit der Datei)\n";
    text += "  hofblick /ANSICHT <ADIS-Datei>  zeigt die Datei in der Ansicht\n";
    // The synopsis is wider than the column of the explanations, so its explanation starts on the
    // next line, indented by `more`.
    text += "  " + BatchSynopsis() + "\n";
    text += more + "wandelt ohne Fenster um; /INFILE= nennt auch einen\n";
    text += more + "Ordner oder ein Muster (*.ads), /OUTFILE= dann den\n";
    text += more + "Ordner für die Berichte\n";
    text += "  hofblick --help | -h | /?       zeigt diese Übersicht\n";
    text += "  hofblick --version              zeigt die Version\n";
    text += "\nAusführlich beschreibt es die Seite " + std::string(kHelpPageFile) +
            " im Programmordner.\n";
    return text;
}

// The sections for the other system go first, so placeholders inside them vanish unfilled and the
// marks are looked for only in the page's own text, not in inserted values.
std::string FillHelpPage(std::string_view page, HelpSystem system) {
    std::string filled = system == HelpSystem::Windows
                             ? ForSystem(std::string(page), "windows", "linux")
                             : ForSystem(std::string(page), "linux", "windows");
    ReplaceAll(filled, "@REPORT_KIND_ROWS@", ReportKindRows());
    ReplaceAll(filled, "@OUTPUT_SWITCH_VALUES@", EscapedHtml(OutputSwitchValues()));
    ReplaceAll(filled, "@DEFAULT_BATCH_KIND@",
               EscapedHtml(ReportKindRow(kBatchDefaultKind).windowLabel));
    ReplaceAll(filled, "@DEFAULT_WINDOW_KIND@",
               EscapedHtml(ReportKindRow(kWindowDefaultKind).windowLabel));
    return filled;
}

std::string ReportKindList() {
    std::string labels;
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        // The separator goes before each label but the first, and the last one gets " oder ":
        // three labels A, B and C give "A, B oder C", two give "A oder B", and a single label
        // stands alone.
        if (i > 0) labels += i + 1 == kReportKinds.size() ? " oder " : ", ";
        labels += kReportKinds[i].windowLabel;
    }
    return labels;
}

// The labels go in unescaped because the result is plain text, unlike the page from FillHelpPage.
std::string FillTextTemplate(std::string_view text) {
    std::string lines;
    for (const ReportKindInfo& row : kReportKinds) {
        if (!lines.empty()) lines += '\n';
        lines += " - ";
        lines += row.windowLabel;
    }
    std::string filled(text);
    ReplaceAll(filled, "@REPORT_KIND_LABELS@", ReportKindList());
    ReplaceAll(filled, "@REPORT_KIND_LINES@", lines);
    return filled;
}

}  // namespace hofblick

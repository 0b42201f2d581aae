// The window's texts that are built: filters, access keys and the entries of recent files.
#include "app/forms/window_texts.h"

#include "base/text.h"

namespace hofblick {

namespace {

// Builds on one convention: "&" marks the next letter as access key and "&&" stands for a plain
// "&". WithAccessKey writes it, for report kinds and recent files alike, and ShownText takes it
// out again. Letters are compared through Upper, which changes a to z only, so the bytes of
// umlauts pass untouched.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

}  // namespace

std::string WindowTitle(std::string_view what, std::string_view window) {
    if (what.empty()) return std::string(window);
    return std::string(what) + " – " + std::string(window);
}

std::vector<FileFilter> AdisFileFilters() {
    // The JSON form of a file, to write the ADIS file back from it.
    // A filter cannot look into a file: the names that ADIS files commonly have.
    return {{"ADIS Dateien", {"*.ads", "*.vit", "*.iso", "*.dat", "*.txt"}},
            {"JSON-Form einer ADIS-Datei", {"*.json"}},
            {"Alle Dateien", {"*"}}};
}

std::vector<FileFilter> OutputFileFilters() {
    FileFilter reports{"Ausgabe-Dateien", {}};
    for (const ReportKindInfo& row : kReportKinds) {
        const std::string pattern = "*" + std::string(row.extension);
        bool known = false;
        for (const std::string& p : reports.patterns) known = known || p == pattern;
        if (!known) reports.patterns.push_back(pattern);
    }
    return {reports, {"Alle Dateien", {"*"}}};
}

FileFilter KindFileFilter(ReportKind kind) {
    const ReportKindInfo& row = ReportKindRow(kind);
    std::string description(row.windowLabel);
    const std::string named = " (" + std::string(row.extension) + ")";
    // "Excel-Arbeitsmappe (.xlsx)" has 26 characters and loses the last 8. The strict comparison
    // keeps a label that consists of the suffix alone, so the description never becomes empty.
    if (description.size() > named.size() && description.ends_with(named)) {
        description.resize(description.size() - named.size());
    }
    return {description, {"*" + std::string(row.extension)}};
}

std::string WithAccessKey(std::string_view label, char letter) {
    std::string text;
    bool marked = false;
    for (char c : label) {
        // Doubled before the letter is compared, so an "&" is never marked itself: "Text & Co"
        // with 'c' gives "Text && &Co".
        if (c == '&') {
            text += "&&";
            continue;
        }
        if (!marked && Upper(c) == Upper(letter)) {
            text += '&';
            marked = true;
        }
        text += c;
    }
    return text;
}

std::string ReportKindText(ReportKind kind) {
    // Indexing by kind relies on kReportKindAccessKeys having the order of kReportKinds, which a
    // static_assert in the header enforces.
    return WithAccessKey(ReportKindRow(kind).windowLabel,
                         kReportKindAccessKeys[ReportKindIndex(kind)].letter);
}

std::string ShownText(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Skips one "&" and takes the next character as it is, so "&&A" gives "&A". A lone "&" at
        // the end stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

std::string RecentFileText(std::size_t index, std::string_view path) {
    // The letter 0 matches no character of a path, so WithAccessKey only doubles: index 0 with
    // "/a&b.ads" gives "&1 /a&&b.ads".
    return "&" + std::to_string(index + 1) + " " + WithAccessKey(path, 0);
}

void AppendListedLines(std::string& text, const std::vector<std::string>& lines,
                       std::size_t total) {
    for (std::size_t i = 0; i < lines.size() && i < kLinesListed; ++i) text += "\r" + lines[i];
    // Counts from `total`, not from the size of `lines`: ten lines with a total of 14 end in "…
    // und 4 weitere."
    if (total > kLinesListed) {
        text += "\r… und " + GroupedNumber(total - kLinesListed) + " weitere.";
    }
}

}  // namespace hofblick

// The report kinds: one row per kind with its batch switch, its choice in the window and the
// extension of a derived output name. The window lists the kinds in this order; a kind's position
// in the table is its index in the window's choice.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace hofblick {

enum class ReportKind : int {
    DetailedHtml = 0,  // one page, every value line as a block of field lines
    CompactHtml = 1,   // one page, one table per section
    Excel = 2,         // a .xls worksheet
    Text = 3,          // plain text in fixed-width columns
    CheckReport = 4,   // what is wrong with the file, line by line (UTF-8 HTML)
    Xlsx = 5,          // an .xlsx workbook with typed cells, one sheet per section
    Csv = 6,           // one CSV table, one row per field value
};

struct ReportKindInfo {
    ReportKind kind;
    std::string_view outputSwitch;  // the whole argument that selects it, upper case
    std::string_view windowLabel;   // the choice in the window
    std::string_view nameSuffix;    // added to the base name of a derived output name
    std::string_view extension;     // extension of a derived output name
    bool needsAded = false;         // the writer explains codes from ADED.dat
    bool readsModel = true;         // the writer is given the model; else it reads the file itself
};

inline constexpr std::array<ReportKindInfo, 7> kReportKinds = {{
    {ReportKind::DetailedHtml, "/OUTPUT=HTML", "HTML (ausführlich)", "", ".html"},
    {ReportKind::CompactHtml, "/OUTPUT=HTML-KOMPAKT", "HTML kompakt", "", ".html"},
    {ReportKind::Excel, "/OUTPUT=EXCEL", "Microsoft Excel 97 (.xls)", "", ".xls"},
    {ReportKind::Text, "/OUTPUT=TEXT", "Text", "", ".txt"},
    {ReportKind::CheckReport, "/OUTPUT=PRUEFBERICHT", "Prüfbericht", "_pruefbericht", ".html", true,
     false},
    {ReportKind::Xlsx, "/OUTPUT=XLSX", "Excel-Arbeitsmappe (.xlsx)", "", ".xlsx", true},
    {ReportKind::Csv, "/OUTPUT=CSV", "CSV-Tabelle", "", ".csv", true},
}};

// The kind that a batch run writes unless told otherwise, and the window's first choice.
inline constexpr ReportKind kBatchDefaultKind = ReportKind::DetailedHtml;
inline constexpr ReportKind kWindowDefaultKind = ReportKind::CompactHtml;

// The row of a kind.
constexpr const ReportKindInfo& ReportKindRow(ReportKind kind) {
    for (const ReportKindInfo& row : kReportKinds) {
        if (row.kind == kind) return row;
    }
    return kReportKinds[0];
}

// The position of a kind in the table (its index in the window's choice).
constexpr std::size_t ReportKindIndex(ReportKind kind) {
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        if (kReportKinds[i].kind == kind) return i;
    }
    return 0;
}

// The kind at a position of the table; nothing for a position outside it.
constexpr std::optional<ReportKind> ReportKindAt(std::size_t index) {
    if (index >= kReportKinds.size()) return std::nullopt;
    return kReportKinds[index].kind;
}

}  // namespace hofblick

// The report kinds: one row per kind with its batch switch, its choice in the window and the
// extension of a derived output name. The window lists the kinds in this order; a kind's position
// in the table is its index in the window's choice.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace hofblick {

enum class ReportKind : int {
    DetailedHtml = 0,  // one page, every value line as a block of field lines
    CompactHtml = 1,   // one page, one table per section
    Excel = 2,         // a .xls worksheet
    Text = 3,          // plain text in fixed-width columns
    CheckReport = 4,   // what is wrong with the file, line by line (UTF-8 HTML)
    Xlsx = 5,          // an .xlsx workbook with typed cells, one sheet per section
    Csv = 6,           // one CSV table, one row per field value
    Json = 7,          // one JSON document that keeps every line and byte of the file
    Adis = 8,          // an ADIS file written back from such a JSON document
};

// What a kind is made from: an ADIS file, or the JSON document of one.
enum class InputKind : int { Adis, Json };

struct ReportKindInfo {
    ReportKind kind;
    std::string_view outputSwitch;  // the whole argument that selects it, upper case
    std::string_view windowLabel;   // the choice in the window
    std::string_view nameSuffix;    // added to the base name of a derived output name
    std::string_view extension;     // extension of a derived output name
    bool needsAded = false;         // the writer explains codes from ADED.dat
    bool readsModel = true;         // the writer is given the model; else it reads the file itself
    InputKind input = InputKind::Adis;  // what the conversion reads
};

inline constexpr std::array<ReportKindInfo, 9> kReportKinds = {{
    {ReportKind::DetailedHtml, "/OUTPUT=HTML", "HTML (ausführlich)", "", ".html"},
    {ReportKind::CompactHtml, "/OUTPUT=HTML-KOMPAKT", "HTML kompakt", "", ".html"},
    {ReportKind::Excel, "/OUTPUT=EXCEL", "Microsoft Excel 97 (.xls)", "", ".xls"},
    {ReportKind::Text, "/OUTPUT=TEXT", "Text", "", ".txt"},
    {ReportKind::CheckReport, "/OUTPUT=PRUEFBERICHT", "Prüfbericht", "_pruefbericht", ".html", true,
     false},
    {ReportKind::Xlsx, "/OUTPUT=XLSX", "Excel-Arbeitsmappe (.xlsx)", "", ".xlsx", true},
    {ReportKind::Csv, "/OUTPUT=CSV", "CSV-Tabelle", "", ".csv", true},
    {ReportKind::Json, "/OUTPUT=JSON", "JSON (für Programme)", "", ".json", true, false},
    {ReportKind::Adis, "/OUTPUT=ADIS", "ADIS-Datei (aus JSON)", "", ".ads", false, false,
     InputKind::Json},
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

// The input a kind reads.
constexpr InputKind InputOf(ReportKind kind) {
    return ReportKindRow(kind).input;
}

// What an input file of this name is read as: a name ending in ".json" (in any letter case) as
// the JSON form of an ADIS file, any other name as an ADIS file.
InputKind InputKindOfName(std::string_view fileName);

// The kinds that can be made from an input file of this name, in the order of the table.
std::vector<ReportKind> KindsForInput(std::string_view fileName);

}  // namespace hofblick

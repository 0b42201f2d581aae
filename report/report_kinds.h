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
    Xls = 2,           // a .xls worksheet
    Text = 3,          // plain text in fixed-width columns
    CheckReport = 4,   // what is wrong with the file, line by line (UTF-8 HTML)
    Xlsx = 5,          // an .xlsx workbook with typed cells, one sheet per section
    Csv = 6,           // one CSV table, one row per field value
    Json = 7,          // one JSON document that keeps every line and byte of the file
    Adis = 8,          // an ADIS file written back from such a JSON document
};

// What a kind's writer consumes: the model of an ADIS file (read whole and checked before the
// writer starts), the stream of the file's lines (the writer reads the file itself, so that it
// is written also for a file whose model stays empty), or a JSON document of an ADIS file.
enum class Input : int { Model, Lines, Json };

// What an input file is: an ADIS file, or the JSON document of one.
enum class InputKind : int { Adis, Json };

struct ReportKindInfo {
    ReportKind kind;
    std::string_view outputSwitch;  // the whole argument that selects it, upper case
    std::string_view windowLabel;   // the choice in the window
    std::string_view nameSuffix{};  // added to the base name of a derived output name
    std::string_view extension;     // extension of a derived output name
    bool needsAded = false;         // the writer explains codes from ADED.dat
    Input consumes = Input::Model;  // what the writer is given
};

inline constexpr std::array<ReportKindInfo, 9> kReportKinds = {{
    {.kind = ReportKind::DetailedHtml,
     .outputSwitch = "/OUTPUT=HTML",
     .windowLabel = "HTML (ausführlich)",
     .extension = ".html",
     .consumes = Input::Model},
    {.kind = ReportKind::CompactHtml,
     .outputSwitch = "/OUTPUT=HTML-KOMPAKT",
     .windowLabel = "HTML kompakt",
     .extension = ".html",
     .consumes = Input::Model},
    {.kind = ReportKind::Xls,
     .outputSwitch = "/OUTPUT=EXCEL",
     .windowLabel = "Microsoft Excel 97 (.xls)",
     .extension = ".xls",
     .consumes = Input::Model},
    {.kind = ReportKind::Text,
     .outputSwitch = "/OUTPUT=TEXT",
     .windowLabel = "Text",
     .extension = ".txt",
     .consumes = Input::Model},
    {.kind = ReportKind::CheckReport,
     .outputSwitch = "/OUTPUT=PRUEFBERICHT",
     .windowLabel = "Prüfbericht",
     .nameSuffix = "_pruefbericht",
     .extension = ".html",
     .needsAded = true,
     .consumes = Input::Lines},
    {.kind = ReportKind::Xlsx,
     .outputSwitch = "/OUTPUT=XLSX",
     .windowLabel = "Excel-Arbeitsmappe (.xlsx)",
     .extension = ".xlsx",
     .needsAded = true,
     .consumes = Input::Model},
    {.kind = ReportKind::Csv,
     .outputSwitch = "/OUTPUT=CSV",
     .windowLabel = "CSV-Tabelle",
     .extension = ".csv",
     .needsAded = true,
     .consumes = Input::Model},
    {.kind = ReportKind::Json,
     .outputSwitch = "/OUTPUT=JSON",
     .windowLabel = "JSON (für Programme)",
     .extension = ".json",
     .needsAded = true,
     .consumes = Input::Lines},
    {.kind = ReportKind::Adis,
     .outputSwitch = "/OUTPUT=ADIS",
     .windowLabel = "ADIS-Datei (aus JSON)",
     .extension = ".ads",
     .consumes = Input::Json},
}};

// A kind's position in the table is its value, so that the window's choice and the kind agree.
constexpr bool RowsFollowTheKinds() {
    for (std::size_t i = 0; i < kReportKinds.size(); ++i) {
        if (static_cast<std::size_t>(kReportKinds[i].kind) != i) return false;
    }
    return true;
}
static_assert(RowsFollowTheKinds(), "the rows of the report kinds are in the order of ReportKind");

// A JSON document is turned back into ADIS without a look-up.
constexpr bool OnlyAdisKindsNeedAded() {
    for (const ReportKindInfo& row : kReportKinds) {
        if (row.consumes == Input::Json && row.needsAded) return false;
    }
    return true;
}
static_assert(OnlyAdisKindsNeedAded(), "a kind made from a JSON document reads no ADED.dat");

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

// The kind of input file that a kind is made from.
constexpr InputKind InputOf(ReportKind kind) {
    return ReportKindRow(kind).consumes == Input::Json ? InputKind::Json : InputKind::Adis;
}

// What an input file of this name is read as: a name ending in ".json" (in any letter case) as
// the JSON form of an ADIS file, any other name as an ADIS file.
InputKind InputKindOfName(std::string_view fileName);

// The kinds that can be made from an input file of this name, in the order of the table.
std::vector<ReportKind> KindsForInput(std::string_view fileName);

}  // namespace hofblick

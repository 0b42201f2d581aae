// Which kinds an input file name allows.
#include "report/report_kinds.h"

namespace hofblick {

// Decides from the ending of a file name which report kinds can be made: the name gives the input
// kind, and the rows that consume it are kept in table order.
InputKind InputKindOfName(std::string_view fileName) {
    constexpr std::string_view kJsonExtension = ".json";
    // Without this, the subtraction below would wrap around for a name under five characters.
    if (fileName.size() < kJsonExtension.size()) return InputKind::Adis;
    const std::string_view end = fileName.substr(fileName.size() - kJsonExtension.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
        const char c = end[i] >= 'A' && end[i] <= 'Z' ? static_cast<char>(end[i] + 32) : end[i];
        if (c != kJsonExtension[i]) return InputKind::Adis;
    }
    return InputKind::Json;
}

std::vector<ReportKind> KindsForInput(std::string_view fileName) {
    const InputKind input = InputKindOfName(fileName);
    std::vector<ReportKind> kinds;
    for (const ReportKindInfo& row : kReportKinds) {
        if (InputOf(row.kind) == input) kinds.push_back(row.kind);
    }
    return kinds;
}

}  // namespace hofblick

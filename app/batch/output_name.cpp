// Output file names derived from the ADIS file name.
#include "app/batch/output_name.h"

namespace hofblick {

// Builds report names by cutting a name's extension and appending text from the kind's row: a
// derived name gets suffix and extension, a typed name the extension alone.
std::string DerivedOutputName(std::string_view adisFileName, ReportKind kind) {
    const ReportKindInfo& row = ReportKindRow(kind);
    return ReplaceExtension(adisFileName, std::string(row.nameSuffix) + std::string(row.extension));
}

std::string WithReportExtension(std::string_view outputFileName, ReportKind kind) {
    return ReplaceExtension(outputFileName, ReportKindRow(kind).extension);
}

std::string ReplaceExtension(std::string_view fileName, std::string_view extension) {
    // Searching for both characters at once lets a later slash win: "a.b/herde" stays whole, while
    // "herde.ads" is cut at 5.
    const std::size_t point = fileName.find_last_of("./");
    const std::size_t keep =
        (point != std::string_view::npos && fileName[point] == '.') ? point : fileName.size();
    std::string result(fileName.substr(0, keep));
    result += extension;
    return result;
}

}  // namespace hofblick

// Output file names derived from the ADIS file name.
#include "app/window/output_name.h"

#include "report/report_kinds.h"

std::string_view ReportExtension(int outputKind) {
    // A kind without a row falls back to plain text.
    const auto kind = ReportKindAt(static_cast<std::size_t>(outputKind));
    return kind ? ReportKindRow(*kind).extension : std::string_view(".txt");
}

std::string ReplaceExtension(std::string_view fileName, std::string_view extension) {
    // Looking for the slash as well keeps a point in a folder name out of play: "a.b/c" stops at
    // the slash and becomes "a.b/c.txt".
    const std::size_t point = fileName.find_last_of("./");
    const std::size_t keep =
        (point != std::string_view::npos && fileName[point] == '.') ? point : fileName.size();
    std::string result(fileName.substr(0, keep));
    result += extension;
    return result;
}

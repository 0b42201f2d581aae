// Output file names derived from the ADIS file name.
#include "app/window/output_name.h"

#include "report/reports.h"

std::string_view ReportExtension(int outputKind) {
    switch (outputKind) {
        case okDetailedHtml:
        case okCompactHtml:
            return ".html";
        case okExcel:
            return ".xls";
        default:
            return ".txt";
    }
}

std::string ReplaceExtension(std::string_view fileName, std::string_view extension) {
    const std::size_t point = fileName.find_last_of("./");
    const std::size_t keep =
        (point != std::string_view::npos && fileName[point] == '.') ? point : fileName.size();
    std::string result(fileName.substr(0, keep));
    result += extension;
    return result;
}

// The choice of the report writer by OutputKind.
#include "report/reports.h"

#include <array>

#include "report/biff_writer.h"

TReportWriter ReportWriterFor(int outputKind) {
    static constexpr std::array<TReportWriter, 4> kWriters = {
        &WriteHtmlReport,
        &WriteCompactHtmlReport,
        &WriteExcelReport,
        &WriteTextReport,
    };
    if (outputKind < 0 || outputKind >= static_cast<int>(kWriters.size())) return nullptr;
    return kWriters[static_cast<std::size_t>(outputKind)];
}

std::string ReportFileName(int outputKind, const std::string& outputFileName) {
    return outputKind == okExcel ? WithXlsExtension(outputFileName) : outputFileName;
}

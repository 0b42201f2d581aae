// The choice of the report writer by report kind.
#include "report/reports.h"

#include "adis/conversion_error.h"
#include "report/biff_writer.h"
#include "report/check_report.h"

#if !HOFBLICK_XLSX
void WriteXlsxReport(const ReportInput&, const std::string&) {
    throw ConversionError(kMsgXlsxUnavailable);
}
#endif

ReportWriter ReportWriterFor(ReportKind kind) {
    switch (kind) {
        case ReportKind::DetailedHtml:
            return &WriteHtmlReport;
        case ReportKind::CompactHtml:
            return &WriteCompactHtmlReport;
        case ReportKind::Excel:
            return &WriteExcelReport;
        case ReportKind::Text:
            return &WriteTextReport;
        case ReportKind::CheckReport:
            return &WriteCheckReportOfFile;
        case ReportKind::Xlsx:
            return &WriteXlsxReport;
        case ReportKind::Csv:
            return &WriteCsvReport;
    }
    return nullptr;
}

std::string ReportFileName(ReportKind kind, const std::string& outputFileName) {
    return kind == ReportKind::Excel ? WithXlsExtension(outputFileName) : outputFileName;
}

// The choice of the report writer by report kind.
#include "report/reports.h"

#include "report/biff_writer.h"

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
        case ReportKind::Csv:
            return &WriteCsvReport;
    }
    return nullptr;
}

std::string ReportFileName(ReportKind kind, const std::string& outputFileName) {
    return kind == ReportKind::Excel ? WithXlsExtension(outputFileName) : outputFileName;
}

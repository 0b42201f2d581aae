// The choice of the report writer by report kind.
#include "report/reports.h"

#include <atomic>

#include "base/error.h"
#include "report/biff_writer.h"
#include "report/check_report.h"

namespace hofblick {

namespace {

// Atomic: the module of the Linux program installs its writer when it is loaded, which happens
// while other conversions of a many-files run look the writer up.
std::atomic<ReportWriter>& InstalledXlsxWriter() {
    static std::atomic<ReportWriter> writer = nullptr;
    return writer;
}

void RefuseXlsx(const ReportInput&, const std::string&) {
    throw ConversionError(ErrorCode::KindUnavailable);
}

// An ADIS file is written from its JSON form, never from a model (see json_to_adis.h).
void RefuseAdisInput(const ReportInput&, const std::string&) {
    throw ConversionError(ErrorCode::KindUnavailable);
}

}  // namespace

void InstallXlsxWriter(ReportWriter writer) {
    InstalledXlsxWriter().store(writer);
}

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
            return &WriteCheckReport;
        case ReportKind::Xlsx: {
            const ReportWriter writer = InstalledXlsxWriter().load();
            return writer != nullptr ? writer : &RefuseXlsx;
        }
        case ReportKind::Csv:
            return &WriteCsvReport;
        case ReportKind::Json:
            return &WriteJsonReport;
        case ReportKind::Adis:
            return &RefuseAdisInput;
    }
    return nullptr;
}

std::string ReportFileName(ReportKind kind, const std::string& outputFileName) {
    return kind == ReportKind::Excel ? WithXlsExtension(outputFileName) : outputFileName;
}

}  // namespace hofblick

// The choice of the report writer by report kind.
#include "report/reports.h"

#include "base/error.h"
#include "report/biff_writer.h"
#include "report/check_report.h"

namespace hofblick {

namespace {

// Maps each report kind to the function that writes it. The .xlsx writer is the one entry that can
// change at run time: its pointer lives in this function's static variable, null until
// InstallXlsxWriter sets it through the returned reference. Kinds that cannot be written get a
// function that throws, so the caller learns of it when it calls the writer, not when it looks it
// up.
ReportWriter& InstalledXlsxWriter() {
    static ReportWriter writer = nullptr;
    return writer;
}

void RefuseXlsx(const ReportInput&, const std::string&) {
    throw ConversionError(ErrorCode::KindUnavailable);
}

// An ADIS file is written from its JSON form, never from a model (see adis_writer.h).
void RefuseAdisInput(const ReportInput&, const std::string&) {
    throw ConversionError(ErrorCode::KindUnavailable);
}

}  // namespace

void InstallXlsxWriter(ReportWriter writer) {
    InstalledXlsxWriter() = writer;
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
        case ReportKind::Xlsx:
            // Decided at each lookup: a pointer fetched before the installation keeps refusing.
            return InstalledXlsxWriter() != nullptr ? InstalledXlsxWriter() : &RefuseXlsx;
        case ReportKind::Csv:
            return &WriteCsvReport;
        case ReportKind::Json:
            return &WriteJsonReport;
        case ReportKind::Adis:
            return &RefuseAdisInput;
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

std::string ReportFileName(ReportKind kind, const std::string& outputFileName) {
    return kind == ReportKind::Excel ? WithXlsExtension(outputFileName) : outputFileName;
}

}  // namespace hofblick

// The choice of the report writer by report kind.
#include "report/reports.h"

#include <atomic>

#include "adis/adis_reader.h"
#include "adis/model.h"
#include "base/error.h"
#include "report/biff_writer.h"
#include "report/check_report.h"
#include "report/json_to_adis.h"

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

void WriteFrom(const AdisFile& file, ReportKind kind, const ReportSource& source,
               const std::string& outputFileName) {
    ReportWriterFor(kind)(
        ReportInput{file, source.dictionary, source.inputFileName, FormatOptions{}, source.progress,
                    source.aded, source.codePage, source.formatThreads},
        outputFileName);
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
        case ReportKind::Xls:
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
            return nullptr;
    }
    return nullptr;
}

void WriteReport(ReportKind kind, const ReportSource& source, const std::string& outputFileName) {
    switch (ReportKindRow(kind).consumes) {
        case Input::Model: {
            const AdisFile file = ReadAdisFile(source.inputFileName, nullptr, source.progress,
                                               source.codePage, source.formatThreads);
            ThrowIfInputDamaged(file);
            if (file.empty()) throw ConversionError(ErrorCode::NothingReadable);
            WriteFrom(file, kind, source, outputFileName);
            return;
        }
        case Input::Lines:
            // Not the model: the report is written also for a file whose model stays empty
            // (rejected, or without a definition).
            WriteFrom(AdisFile(OpenAdisFile(source.inputFileName)), kind, source, outputFileName);
            return;
        case Input::Json:
            WriteAdisFileFromJson(source.inputFileName, outputFileName, source.progress);
            return;
    }
}

std::string ReportFileName(ReportKind kind, const std::string& outputFileName) {
    return kind == ReportKind::Xls ? WithXlsExtension(outputFileName) : outputFileName;
}

}  // namespace hofblick

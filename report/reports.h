// The report writers and their choice by report kind.
//
// Every writer takes the read ADIS file with its dictionary and the input file name (shown in the
// title, as passed), and the output file name, and writes the whole report or nothing: a failure
// raises ConversionError (ConversionCancelled when the progress observer stops it) and leaves an
// existing output file unchanged.
#pragma once

#include <string>

#include "report/report_common.h"
#include "report/report_kinds.h"

namespace hofblick {

using ReportWriter = void (*)(const ReportInput& input, const std::string& outputFileName);

void WriteHtmlReport(const ReportInput& input, const std::string& outputFileName);
void WriteCompactHtmlReport(const ReportInput& input, const std::string& outputFileName);
void WriteExcelReport(const ReportInput& input, const std::string& outputFileName);
void WriteTextReport(const ReportInput& input, const std::string& outputFileName);
void WriteCsvReport(const ReportInput& input, const std::string& outputFileName);
// The JSON document reads the file itself (with the reader's listener), line by line.
void WriteJsonReport(const ReportInput& input, const std::string& outputFileName);

// The .xlsx writer lives apart from the core, because libxlsxwriter (and what it loads) should be
// loaded only by a run that writes a workbook: whoever links the writer's objects gets it
// installed at start; the program installs a writer that loads them as a module when it is first
// used. Until one is installed, that kind is refused (ErrorCode::KindUnavailable).
void InstallXlsxWriter(ReportWriter writer);

// The name of the file that the writer of `kind` creates for `outputFileName` (the Excel report
// saves under the extension ".XLS"; the others use the name as given).
std::string ReportFileName(ReportKind kind, const std::string& outputFileName);

// The writer of a report kind. (A conversion makes the check report straight from the file, so
// that it is written also for a file whose model stays empty.)
ReportWriter ReportWriterFor(ReportKind kind);

}  // namespace hofblick

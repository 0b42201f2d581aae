// The four report writers and their choice by OutputKind.
//
// Every writer takes the read ADIS file, the input file name (shown in the title, as passed) and
// the output file name, and writes the whole report or nothing: a failure raises ConversionError
// and leaves an existing output file unchanged.
#pragma once

#include <string>

#include "adis/model.h"

// The report kind; also the index of the window's report choice.
enum OutputKind : int {
    okDetailedHtml = 0,  // "/OUTPUT=HTML"
    okCompactHtml = 1,   // "/OUTPUT=HTML-KOMPAKT"
    okExcel = 2,         // "/OUTPUT=EXCEL"
    okText = 3,          // "/OUTPUT=TEXT"
};

using TReportWriter = void (*)(const TADISDatei& file, const std::string& inputFileName,
                               const std::string& outputFileName);

void WriteHtmlReport(const TADISDatei& file, const std::string& inputFileName,
                     const std::string& outputFileName);
void WriteCompactHtmlReport(const TADISDatei& file, const std::string& inputFileName,
                            const std::string& outputFileName);
void WriteExcelReport(const TADISDatei& file, const std::string& inputFileName,
                      const std::string& outputFileName);
void WriteTextReport(const TADISDatei& file, const std::string& inputFileName,
                     const std::string& outputFileName);

// The name of the file that the writer of `outputKind` creates for `outputFileName` (the Excel
// report saves under the extension ".XLS"; the others use the name as given).
std::string ReportFileName(int outputKind, const std::string& outputFileName);

// The writer of a report kind (0 to 3); nullptr for any other value.
TReportWriter ReportWriterFor(int outputKind);

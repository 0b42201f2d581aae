// The check report: what the check of an ADIS file found, as one UTF-8 HTML page.
#pragma once

#include <string>
#include <string_view>

#include "adis/element_dictionary.h"
#include "adis/file_check.h"
#include "report/report_common.h"

namespace hofblick {

// The page: a summary of the file, then a table per kind of finding. Its size is bounded by the
// findings listed, not by the file.
std::string CheckReportPage(const FileCheck& check, const ElementDictionary& dictionary,
                            std::string_view inputFileName);

// The check report of the file that a model was read from, by the writers' calling form: the
// ADED facts must be given (ConversionError otherwise).
void WriteCheckReportOfFile(const ReportInput& input, const std::string& outputFileName);

// Writes the page whole or not at all; throws ConversionError when the file cannot be written.
// Every text from the file, the dictionary or the file name is escaped.
void WriteCheckReport(const FileCheck& check, const ElementDictionary& dictionary,
                      std::string_view inputFileName, const std::string& outputFileName);

}  // namespace hofblick

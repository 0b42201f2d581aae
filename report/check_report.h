// The check report: what the check of an ADIS file found, as one UTF-8 HTML page.
#pragma once

#include <string>
#include <string_view>

#include "adis/element_dictionary.h"
#include "adis/file_check.h"
#include "report/report_input.h"

namespace hofblick {

// The page: a summary of the file, then a table per kind of finding. Its size is bounded by the
// findings listed, not by the file.
std::string CheckReportPage(const FileCheck& check, const ElementDictionary& dictionary,
                            std::string_view inputFileName);

// The check report (the writer of ReportKind::CheckReport): checks the bytes that the model holds
// (the file is read here, not the model, so a file that the other kinds refuse is checked as
// well) and writes the page whole or not at all. The ADED facts must be given. Throws
// ConversionError (AdedMissing, AdisNotReadable when the file changed while it was read, or the
// output's errors). Every text from the file, the dictionary or the file name is escaped.
void WriteCheckReport(const ReportInput& input, const std::string& outputFileName);

}  // namespace hofblick

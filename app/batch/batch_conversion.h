// The batch conversion that a command line with "/BATCH" asks for: no window, no questions, one
// German line on standard output for each problem and exit code 1.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/report_kinds.h"

namespace hofblick {

// `arguments` excludes the program name. Returns nothing when no batch run was asked for (fewer
// than two arguments, none beginning with "/BATCH", or one that is "/ANSICHT"); then nothing was
// done. Otherwise carries
// the conversion out, writes its messages to `out` and returns the exit code (0 or 1). An
// "/OUTPUT=" value that names no report kind is ignored; `warnings` gets one line about it.
std::optional<int> RunBatchConversion(const std::vector<std::string>& arguments,
                                      const std::string& programFolder, std::ostream& out,
                                      std::ostream& warnings);

// The warning line for an "/OUTPUT=" value that names no report kind, while `kept` stays chosen.
std::string UnknownOutputWarning(const std::string& value, ReportKind kept);

}  // namespace hofblick

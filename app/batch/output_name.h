// Output file names: the name derived from the ADIS file name for a report kind, and a name with
// its extension set to that of a report kind.
#pragma once

#include <string>
#include <string_view>

#include "report/report_kinds.h"

namespace hofblick {

// The ADIS file name with its extension replaced by the kind's name suffix and extension
// ("herde.ads" gives "herde.html" for compact HTML).
std::string DerivedOutputName(std::string_view adisFileName, ReportKind kind);

// `outputFileName` with its extension replaced by the kind's extension; the rest of the name,
// as the user typed it, stays.
std::string WithReportExtension(std::string_view outputFileName, ReportKind kind);

// `fileName` with the part from the last point of its last path component replaced by
// `extension`; a name without such a point gets the extension appended, an empty name gives the
// bare extension.
std::string ReplaceExtension(std::string_view fileName, std::string_view extension);

}  // namespace hofblick

// Deriving the output file name: the extension that belongs to a report kind, and replacing the
// extension of a file name.
#pragma once

#include <string>
#include <string_view>

// ".html" for the two HTML kinds (0 and 1), ".xls" for Excel (2), ".txt" for text (3 and any
// other value).
std::string_view ReportExtension(int outputKind);

// `fileName` with the part from the last point of its last path component replaced by
// `extension`; a name without such a point gets the extension appended, an empty name gives the
// bare extension.
std::string ReplaceExtension(std::string_view fileName, std::string_view extension);

// Why a window cannot open an ADIS file that the user named: the same error, worded alike, in the
// conversion window and in the viewer.
#pragma once

#include <optional>
#include <string>

namespace hofblick {

// The error message for `fileName` when it is a pipe or a device (its bytes could be read only
// once) or does not exist, naming the file on a line of its own; nothing when it can be opened.
std::optional<std::string> AdisFileProblem(const std::string& fileName);

}  // namespace hofblick

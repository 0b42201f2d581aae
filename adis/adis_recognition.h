// Recognising an ADIS file by its content, whatever its name ends in: for the runs over a folder
// or a pattern and for files dropped on the window.
//
// A file is an ADIS file when its first line has the form of a definition, value or comment
// line: after an optional UTF-8 byte order mark (and any line ends, which the reader skips too),
// column 1 is D, V or C and column 2 a status letter (H N S F D). For D and V, columns 3 to 8
// are the entity number: six digits or blanks, at least one digit. A C line carries free text, so
// column 3 must be a blank or a digit, or the line ends after its status. A header line (status
// H) counts under any entity, not only 990001.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hofblick {

// How many of a file's first bytes BeginsAsAdis needs at most: a file is read only so far.
inline constexpr std::size_t kAdisRecognitionBytes = 512;

// True when `firstBytes` (a file's first bytes, or all of them) begin as an ADIS file does.
bool BeginsAsAdis(std::string_view firstBytes);

// True when the regular file `path` begins as an ADIS file does. Only its first bytes are read;
// a pipe, a device or a file that cannot be read gives false, without waiting for any input.
bool IsAdisFile(const std::string& path);

}  // namespace hofblick

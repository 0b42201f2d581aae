// The data files of the program folder, Elemente.dat and ADED.dat: found by their name without
// regard to letter case, and read whole (mapped).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"
#include "platform/input_bytes.h"

namespace hofblick {

struct ProgramDataFile {
    std::string path;  // as messages name it
    std::shared_ptr<const InputBytes> bytes;
};

// The path of the data file `name` in `folder` (which ends in a path delimiter): the file of that
// name in any letter case, the exact spelling first; folder + name where there is none.
std::string ProgramDataPath(const std::string& folder, std::string_view name);

// Opens `name` in `folder` (which ends in a path delimiter). Throws ConversionError(`missing`)
// when it cannot be opened, FileNotReadable when it opens but cannot be read.
ProgramDataFile OpenProgramDataFile(const std::string& folder, std::string_view name,
                                    ErrorCode missing);

}  // namespace hofblick

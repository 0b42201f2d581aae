// Opening a data file of the program folder.
#include "adis/program_folder_file.h"

#include "platform/file_names.h"

namespace hofblick {

// Resolves a data file's name regardless of letter case and opens the path found, which is
// returned with the bytes.
std::string ProgramDataPath(const std::string& folder, std::string_view name) {
    return FindFileIgnoringCase(folder, std::string(name));
}

ProgramDataFile OpenProgramDataFile(const std::string& folder, std::string_view name,
                                    ErrorCode missing) {
    ProgramDataFile file;
    file.path = ProgramDataPath(folder, name);
    file.bytes = InputBytes::Open(file.path);
    // Only a null result becomes `missing`; an exception from Open passes through.
    if (!file.bytes) throw ConversionError(missing);
    return file;
}

}  // namespace hofblick

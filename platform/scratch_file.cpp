// Scratch files: what both systems share, the wording of a failure.
#include "platform/scratch_file.h"

#include "base/text.h"
#include "platform/output_file.h"
#include "platform/system_errors.h"

namespace hofblick {

std::string ScratchFolderNote(const std::string& folder) {
    return " Betroffen ist der Ordner für temporäre Dateien \"" + NameInMessage(folder) + "\".";
}

void ScratchFile::Fail(int errorNumber) const {
    throw ConversionError(
        ErrorCode::OutputNotWritten,
        OutputErrorMessage(reportPath_, ErrorCode::OutputNotWritten,
                           GermanSystemReason(errorNumber) + ScratchFolderNote(folder_)));
}

}  // namespace hofblick

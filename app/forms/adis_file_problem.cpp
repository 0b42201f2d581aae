// The error for an ADIS file that a window cannot open.

#include "app/forms/adis_file_problem.h"

#include "base/error.h"
#include "base/text.h"
#include "platform/file_names.h"

namespace hofblick {

std::optional<std::string> AdisFileProblem(const std::string& fileName) {
    if (IsStreamFile(fileName)) {
        // The batch run's message.
        return std::string(kMsgAdisFileNotRegular) + "\r" + NameInMessage(fileName);
    }
    if (!FileExists(fileName)) {
        return std::string(kMsgAdisFileMissing) +
               (fileName.empty() ? "" : "\r" + NameInMessage(fileName));
    }
    return std::nullopt;
}

}  // namespace hofblick

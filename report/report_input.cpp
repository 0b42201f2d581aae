// The input damage check and the report file that asks it before it is put in place.
#include "report/report_input.h"

#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick {

void ThrowIfInputDamaged(const AdisFile& file) {
    if (file.Storage() != nullptr && file.Storage()->Damaged()) {
        throw ConversionError(ErrorCode::AdisNotReadable);
    }
}

void WriteReportFile(const ReportInput& input, const std::string& path, std::string_view bytes) {
    ReportFile file(input, path);
    file.Write(bytes);
    file.Commit();
}

}  // namespace hofblick

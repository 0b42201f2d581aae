// Loading the .xlsx writer module when a workbook is written.
#include "app/program/xlsx_module.h"

#include "base/error.h"
#include "platform/library.h"
#include "report/reports.h"

namespace hofblick {

namespace {

std::string& ModuleFolder() {
    static std::string folder;
    return folder;
}

using ModuleEntry = void (*)(const ReportInput&, const std::string&);

// Loads the module once; it stays loaded until the program ends. A module that is missing or
// cannot be loaded leaves the kind refused.
void WriteByModule(const ReportInput& input, const std::string& outputFileName) {
    static const ModuleEntry entry = []() -> ModuleEntry {
        try {
            return reinterpret_cast<ModuleEntry>(
                LibraryFunction(ModuleFolder() + HOFBLICK_XLSX_MODULE, "HofblickWriteXlsxReport"));
        } catch (const ConversionError&) {
            return nullptr;
        }
    }();
    if (entry == nullptr) throw ConversionError(ErrorCode::KindUnavailable);
    entry(input, outputFileName);
}

}  // namespace

void InstallXlsxModule(const std::string& folder) {
    ModuleFolder() = folder;
    InstallXlsxWriter(&WriteByModule);
}

}  // namespace hofblick

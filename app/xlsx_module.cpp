// Loading the .xlsx writer module when a workbook is written.
#include "app/xlsx_module.h"

#ifdef HOFBLICK_XLSX_MODULE
#include <dlfcn.h>

#include "adis/conversion_error.h"
#include "report/reports.h"
#endif

namespace {

#ifdef HOFBLICK_XLSX_MODULE
std::string& ModuleFolder() {
    static std::string folder;
    return folder;
}

using ModuleEntry = void (*)(const ReportInput&, const std::string&);

// Loads the module once; it stays loaded until the program ends. A module that is missing or
// cannot be loaded leaves the kind refused.
void WriteByModule(const ReportInput& input, const std::string& outputFileName) {
    static const ModuleEntry entry = [] {
        const std::string path = ModuleFolder() + HOFBLICK_XLSX_MODULE;
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        return handle == nullptr
                   ? nullptr
                   : reinterpret_cast<ModuleEntry>(::dlsym(handle, "HofblickWriteXlsxReport"));
    }();
    if (entry == nullptr) throw ConversionError(kMsgXlsxUnavailable);
    entry(input, outputFileName);
}
#endif

}  // namespace

void InstallXlsxModule([[maybe_unused]] const std::string& programFolder) {
#ifdef HOFBLICK_XLSX_MODULE
    ModuleFolder() = programFolder;
    InstallXlsxWriter(&WriteByModule);
#endif
}

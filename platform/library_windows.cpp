// Loading a library with LoadLibraryW.
#include <windows.h>

#include "base/error.h"
#include "platform/library.h"
#include "platform/system_errors.h"
#include "platform/windows_support.h"

namespace hofblick {

// Loads the module and looks up the function; the module is never freed, so the returned address
// stays valid.
void* LibraryFunction(const std::string& path, const char* name) {
    HMODULE module = ::LoadLibraryW(FileApiPath(path).c_str());
    FARPROC function = module == nullptr ? nullptr : ::GetProcAddress(module, name);
    // After a failed load no look-up runs, so the error read here is the load's own.
    if (function == nullptr)
        throw ConversionError(ErrorCode::LibraryNotLoaded,
                              GermanSystemReason(static_cast<int>(::GetLastError())));
    return reinterpret_cast<void*>(function);
}

}  // namespace hofblick

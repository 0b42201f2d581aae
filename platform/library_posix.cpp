// Loading a library with dlopen.
#include <dlfcn.h>

#include "base/error.h"
#include "base/text.h"
#include "platform/library.h"

namespace hofblick {

void* LibraryFunction(const std::string& path, const char* name) {
    // RTLD_LOCAL: what the library defines stays its own; it uses the program's core.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* function = handle == nullptr ? nullptr : ::dlsym(handle, name);
    if (function == nullptr) {
        const char* reason = ::dlerror();
        throw ConversionError(ErrorCode::LibraryNotLoaded,
                              reason != nullptr ? NameInMessage(reason) : "unbekannter Grund");
    }
    return function;
}

}  // namespace hofblick

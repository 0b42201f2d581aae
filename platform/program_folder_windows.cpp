// Locating the running executable on Windows: the file name of the program's module.
#include <windows.h>

#include "platform/program_folder.h"
#include "platform/windows_support.h"

namespace hofblick {

std::string ProgramFolder() {
    // Long paths ("\\?\" and beyond MAX_PATH) need a larger buffer than the first.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return ".\\";
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::size_t delimiter = name.find_last_of(L"\\/");
    if (delimiter == std::wstring::npos) return ".\\";
    return Utf8OfWide(std::wstring_view(name).substr(0, delimiter + 1));
}

}  // namespace hofblick

// Locating the module that holds this code on Windows.
#include <windows.h>

#include "platform/library_folder.h"
#include "platform/program_folder.h"
#include "platform/windows_support.h"

namespace hofblick {

std::string LibraryFolder() {
    HMODULE module = nullptr;
    // With the reference count left unchanged, the handle must not be freed here.
    if (!::GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&LibraryFolder), &module)) {
        return ProgramFolder();
    }
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(module, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return ProgramFolder();
        // A name that does not fit is cut and the buffer's size returned, so only a smaller length
        // means a whole name; otherwise the buffer grows from 260 to 520 characters and so on.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    const std::size_t delimiter = name.find_last_of(L"\\/");
    if (delimiter == std::wstring::npos) return ProgramFolder();
    // The delimiter is kept: "C:\app\core.dll" has its last one at 6, and the first 7 characters
    // are "C:\app\".
    return Utf8OfWide(std::wstring_view(name).substr(0, delimiter + 1));
}

}  // namespace hofblick

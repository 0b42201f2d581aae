// Locating the loaded file that holds this code with dladdr.
#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/library_folder.h"
#include "platform/program_folder.h"

namespace hofblick {

std::string LibraryFolder() {
    Dl_info info{};
    const auto self = reinterpret_cast<const void*>(&LibraryFolder);
    if (::dladdr(self, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == '\0') {
        return ProgramFolder();
    }
    std::error_code ec;
    // The loader's name may be relative or a link; canonical resolves both, and reports a failure
    // in ec instead of throwing.
    const std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) return ProgramFolder();
    std::string folder = file.parent_path().string();
    // A parent such as "/usr/lib" comes without its delimiter, but "/" for a file in the root
    // already ends in one.
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

}  // namespace hofblick

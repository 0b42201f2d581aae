// Locating the running executable.
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

namespace hofblick {

std::string ProgramFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "./";
    std::string folder = exe.parent_path().string();
    // The parent path ends in a delimiter only at the root: "/opt/x/tool" gives "/opt/x", which
    // gains one, while "/tool" gives "/", which stays.
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

}  // namespace hofblick

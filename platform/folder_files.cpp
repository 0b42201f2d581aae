// Listing a folder through the standard library, with names as UTF-8 on every system.
#include "platform/folder_files.h"

#include <filesystem>
#include <system_error>

#include "platform/file_names.h"

namespace hofblick {

namespace fs = std::filesystem;

std::vector<FolderFile> FilesInFolder(const std::string& folder) {
    std::vector<FolderFile> files;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : PathOf(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code entryError;
        if (!it->is_regular_file(entryError)) continue;  // follows links
        const std::uintmax_t bytes = it->file_size(entryError);
        if (entryError) continue;  // gone since it was listed
        files.push_back({Utf8Of(it->path().filename()), static_cast<std::uint64_t>(bytes)});
    }
    return files;
}

}  // namespace hofblick

// Case-insensitive file look-up.
#include "platform/file_names.h"

#include <algorithm>
#include <system_error>

namespace hofblick {

namespace fs = std::filesystem;

namespace {

// Looks up files and takes paths apart, using FileExists, PathOf, FileNameStart and similar
// helpers for whatever differs between systems. File system errors arrive in error codes and turn
// into a fallback or an empty result.
bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
    const std::string exact = folder + name;
    if (FileExists(exact)) return exact;
    std::error_code ec;
    // An empty folder is listed as ".", but the result is still built from the empty prefix and so
    // stays a relative name.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : PathOf(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = Utf8Of(it->path().filename());
        // FileExists passes over a folder whose name matches. Among several matching files the
        // directory's own order decides.
        if (EqualIgnoringAsciiCase(entry, name) && FileExists(folder + entry))
            return folder + entry;
    }
    return exact;
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(PathOf(path), ec);
    if (ec) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const fs::path absolute = fs::absolute(PathOf(path), ec);
    if (ec) return path;
    return Utf8Of(absolute.lexically_normal());
}

std::string FolderOfPath(const std::string& path) {
    std::string folder = path.substr(0, FileNameStart(path));
    // "/data/a.txt" gives "/data", while "/" and "C:\" keep the delimiter that makes them a root.
    if (folder.size() > 1 && IsPathDelimiter(folder.back()) && folder[folder.size() - 2] != ':') {
        folder.pop_back();
    }
    return folder;
}

}  // namespace hofblick

// Case-insensitive file look-up and existence tests.
#include "adis/file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The look-up tries the exact path first and reads the folder entry by entry only when no regular
// file is there; both steps use the same existence test, so a directory of a matching name is
// passed over.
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
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    // Failing to open or advance the listing ends the scan through `ec`, and the caller gets the
    // exact path, which need not exist.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (EqualIgnoringAsciiCase(entry, name) && FileExists(folder + entry))
            return folder + entry;
    }
    return exact;
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

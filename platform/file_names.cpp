// Case-insensitive file look-up.
#include "platform/file_names.h"

#include <algorithm>
#include <system_error>

namespace hofblick {

namespace fs = std::filesystem;

namespace {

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
    fs::directory_iterator it(folder.empty() ? fs::path(".") : PathOf(folder), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string entry = Utf8Of(it->path().filename());
        if (EqualIgnoringAsciiCase(entry, name) && FileExists(folder + entry))
            return folder + entry;
    }
    return exact;
}

}  // namespace hofblick

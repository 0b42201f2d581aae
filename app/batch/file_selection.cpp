// Selecting the files of a folder or a pattern.
#include "app/batch/file_selection.h"

#include <algorithm>
#include <filesystem>

#include "adis/adis_recognition.h"
#include "platform/file_names.h"
#include "platform/folder_files.h"

namespace hofblick {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

// The extensions that make a file an ADIS file whatever it holds.
constexpr std::string_view kAdisExtensions[] = {".ads", ".vit"};

bool HasAdisExtension(std::string_view name) {
    return std::any_of(
        std::begin(kAdisExtensions), std::end(kAdisExtensions), [name](std::string_view extension) {
            return name.size() > extension.size() &&
                   EqualIgnoringAsciiCase(name.substr(name.size() - extension.size()), extension);
        });
}

// What a run does with a file of a folder or a pattern.
enum class Choice { Take, Skip, Ignore };

// The files of `folder` (as typed) that `choose` takes, joined with the folder, sorted; the
// files it skips are counted.
template <typename Choose>
FileSelection FilesOf(const std::string& folder, Choose choose) {
    FileSelection selection{folder, {}, 0};
    for (FolderFile& file : FilesInFolder(folder)) {
        std::string path = JoinedPath(folder, file.name);
        switch (choose(file.name, path)) {
            case Choice::Take:
                selection.files.push_back({std::move(path), file.name, file.bytes});
                break;
            case Choice::Skip:
                ++selection.skipped;
                break;
            case Choice::Ignore:
                break;
        }
    }
    std::sort(selection.files.begin(), selection.files.end(),
              [](const SelectedFile& a, const SelectedFile& b) { return a.name < b.name; });
    return selection;
}

// An ADIS file by its name or by its content. A name that says ADIS is trusted, so that a
// damaged file of that name fails with its own message rather than being passed over.
Choice AdisChoice(const std::string& name, const std::string& path) {
    return HasAdisExtension(name) || IsAdisFile(path) ? Choice::Take : Choice::Skip;
}

}  // namespace

bool TakenAsAdisFile(const std::string& path) {
    return AdisChoice(path.substr(FileNameStart(path)), path) == Choice::Take;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
    if (!name.empty() && name.front() == '.' && (pattern.empty() || pattern.front() != '.')) {
        return false;
    }
    // Greedy matching with one step back to the last "*": linear in practice, never exponential.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string_view::npos;  // the pattern position after the last "*"
    std::size_t starName = 0;                     // where the name stood when it was met
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = ++p;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::string JoinedPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (FileNameStart(folder) != folder.size()) {
        // Another delimiter only where the folder does not end in one (or, on Windows, in a
        // drive's colon); the one the folder is written with, else the system's own.
        const auto written = std::find_if(folder.rbegin(), folder.rend(), IsPathDelimiter);
        joined += written != folder.rend()
                      ? *written
                      : static_cast<char>(std::filesystem::path::preferred_separator);
    }
    joined += name;
    return joined;
}

std::optional<FileSelection> SelectFiles(const std::string& typed, InputKind input) {
    if (FileExists(typed)) return std::nullopt;
    if (IsFolder(typed)) {
        return FilesOf(typed, [input](const std::string& name, const std::string& path) {
            if (name.front() == '.') return Choice::Ignore;
            if (input == InputKind::Json) {
                return InputKindOfName(name) == InputKind::Json ? Choice::Take : Choice::Ignore;
            }
            return AdisChoice(name, path);
        });
    }
    const std::size_t nameStart = FileNameStart(typed);
    const std::string_view pattern = std::string_view(typed).substr(nameStart);
    if (!HasWildcard(pattern)) return std::nullopt;
    const std::string folder = typed.substr(0, nameStart);
    if (!folder.empty() && !IsFolder(folder)) return FileSelection{folder, {}, 0};
    return FilesOf(folder, [pattern, input](const std::string& name, const std::string& path) {
        if (!MatchesPattern(pattern, name)) return Choice::Ignore;
        // JSON documents are named by the pattern alone: their content is read as JSON.
        return input == InputKind::Json ? Choice::Take : AdisChoice(name, path);
    });
}

}  // namespace hofblick

// The files of a folder, for a run that converts every ADIS file of a folder or of a pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hofblick {

// A file of a folder: its own name (UTF-8, without the folder) and its size.
struct FolderFile {
    std::string name;
    std::uint64_t bytes = 0;
};

// The regular files in `folder` (links to regular files included; no subfolders, not
// recursively), in no particular order. An empty folder name is the current folder. Empty when
// the folder cannot be read.
std::vector<FolderFile> FilesInFolder(const std::string& folder);

}  // namespace hofblick

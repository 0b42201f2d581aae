// File-name helpers for a file system that distinguishes letter case.
#pragma once

#include <string>

// The path of the file `name` in `folder` (which ends in a path delimiter), found without regard
// to the letter case of the name: the exact name when it exists, else the first directory entry
// that equals it ignoring ASCII case, else folder + name.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

// True when a regular file (or a link to one) of that name exists; an empty name gives false.
bool FileExists(const std::string& path);

// File names and the file system's answers about them. Names inside the program are UTF-8
// strings; the system's side (file_names_posix.cpp, file_names_windows.cpp) turns them into what
// its calls take.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace hofblick {

// The path of the file `name` in `folder` (which ends in a path delimiter), found without regard
// to the letter case of the name: the exact name when it exists, else the first directory entry
// that equals it ignoring ASCII case, else folder + name.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

// True when a regular file (or a link to one) of that name exists; an empty name gives false.
bool FileExists(const std::string& path);

// True when the name leads to a folder.
bool IsFolder(const std::string& path);

// True when the name leads to something that is neither a regular file nor a folder: a named
// pipe, a device or a socket, whose bytes can be read only once, as they come.
bool IsStreamFile(const std::string& path);

// The first `bytes` bytes of the regular file `path` (all of them when it is shorter), read
// without reading further; nothing when the name leads to no regular file (a folder, a pipe or a
// device, which is never opened for reading and so never waited for) or it cannot be read.
std::optional<std::string> FileStart(const std::string& path, std::size_t bytes);

// True when both names lead to one existing file, by any path (links, "..", other letter case
// where the file system ignores it): the system's identity of the file, not the names, decides.
bool SameFile(const std::string& a, const std::string& b);

// True for a character that separates folders in a path: "/", and on Windows also "\".
bool IsPathDelimiter(char c);

// The position where the last part of a path (the file's own name) begins: after the last path
// delimiter (or, on Windows, after a drive's colon), else 0.
std::size_t FileNameStart(std::string_view path);

// The folder part of a full path, without its last delimiter unless it is the root ("/", "C:\").
std::string FolderOfPath(const std::string& path);

// The size in bytes of the file a name leads to; nothing when there is no such file.
std::optional<std::uint64_t> FileSize(const std::string& path);

// The full path of `path`: a relative name is taken from the current folder, and "." and ".."
// parts are resolved as written (links are not followed). An empty name stays empty.
std::string AbsolutePath(const std::string& path);

// The path for the system's file calls, and back: UTF-8 bytes on either side (std::filesystem
// must never see a narrow UTF-8 string on Windows, where it would take it as the ANSI code page).
std::filesystem::path PathOf(const std::string& utf8);
std::string Utf8Of(const std::filesystem::path& path);

}  // namespace hofblick

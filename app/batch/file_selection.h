// The ADIS files (or JSON documents) that one name selects when it is a folder or a pattern, for a
// run that converts many files at once.
//
// A folder selects its ADIS files, or, for a kind that reads JSON documents, its files ending in
// ".json". A pattern selects the files of its folder whose names match its last part, where "*"
// stands for any characters and "?" for one; the folder part is taken literally; for a kind that
// reads ADIS files it keeps only the ADIS files among them. An ADIS file is one whose name ends in
// ".ads" or ".vit" (even when its content is damaged, so that it fails with its own message), or
// any other file whose first line has the form of an ADIS line (adis/adis_recognition.h), such as
// the ".iso", ".dat" and ".txt" files of many writers; the other files are skipped and counted. Both compare letters without regard to ASCII case, take
// files only (not subfolders, not recursively) and leave out hidden files (a name beginning with
// "."), unless a pattern's own "." asks for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_kinds.h"

namespace hofblick {

// One selected file.
struct SelectedFile {
    std::string path;  // the folder as typed joined with the file's name: how a report names it
    std::string name;  // the file's own name
    std::uint64_t bytes = 0;
};

// The files that a folder or a pattern selects.
struct FileSelection {
    std::string folder;  // as typed: the folder, or a pattern's part before its last part
    std::vector<SelectedFile> files;  // sorted by name
    std::size_t skipped = 0;  // the files left out because they are not ADIS files
};

// The files that `typed` selects for a conversion that reads `input`; none when a folder holds no
// such file or a pattern matches nothing. Nothing when `typed` is a single file's name: an existing
// file (whatever characters it holds), or a name that is neither a folder nor has "*" or "?" in its
// last part.
std::optional<FileSelection> SelectFiles(const std::string& typed,
                                         InputKind input = InputKind::Adis);

// True when the file `path` is taken as an ADIS file among others: its name ends in ".ads" or
// ".vit", or its first line has the form of an ADIS line.
bool TakenAsAdisFile(const std::string& path);

// `name` in the folder `folder` as typed: "daten" and "a.ads" give "daten/a.ads" ("daten\a.ads"
// when the folder is written with "\" on Windows), "daten/" gives "daten/a.ads", and an empty
// folder gives the name alone.
std::string JoinedPath(std::string_view folder, std::string_view name);

// True when `name` matches `pattern` ("*" any characters, "?" one, ASCII letters in any case). A
// "." at the start of a name is matched only by a "." in the pattern.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// True when `a` and `b` are equal without regard to ASCII case.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace hofblick

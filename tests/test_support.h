// Helpers shared by the tests: temporary folders, file bytes, dictionaries and models in a line.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "adis/element_dictionary.h"
#include "adis/model.h"

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of `name` inside the folder, as a string.
    std::string File(std::string_view name) const;
    // The folder as a string ending in "/".
    std::string Folder() const;

  private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// A dictionary of lines given in UTF-8 (joined with CR LF, encoded to Windows-1252).
ElementDictionary Dictionary(std::initializer_list<std::string_view> lines);

// The model of ADIS lines given in UTF-8, joined with CR LF and encoded to Windows-1252.
AdisFile AdisOf(std::initializer_list<std::string_view> lines);

// The same lines in a UTF-8 file with a byte order mark.
AdisFile Utf8AdisOf(std::initializer_list<std::string_view> lines);

// The path of a file of the source tree, such as "tests/golden/x.txt".
std::string SourcePath(std::string_view relative);

// Compares bytes with a golden file of the source tree. On a mismatch the actual bytes are left
// beside the expected ones (<golden>.actual) and the message names the first differing offset.
::testing::AssertionResult MatchesGolden(std::string_view actual, std::string_view goldenRelative);

// Runs a shell command; returns its exit code and puts what it printed on standard output into
// `output`.
int RunCommand(const std::string& command, std::string& output);

// Runs the reader tests/<script> under the system's Python (/usr/bin/python3) on `file` and puts
// what it printed into `output`. Fails, naming the Debian package `package`, when Python or a
// module that the script needs is missing (exit code 3), and when the reader cannot read the file.
::testing::AssertionResult RunPythonReader(std::string_view script, const std::string& file,
                                           std::string_view package, std::string& output);

// The tab-separated fields of a line, with \\, \t, \n and \r written as the characters.
std::vector<std::string> EscapedFields(std::string_view line);

// Runs the built program with the arguments (each shell-quoted); returns its exit code and puts
// what it printed on standard output into `output`.
int RunHofblick(const std::vector<std::string>& arguments, std::string& output,
                const std::string& programPath = HOFBLICK_EXE);

// The same, run in the folder `folder`.
int RunHofblickIn(const std::string& folder, const std::vector<std::string>& arguments,
                  std::string& output, const std::string& programPath = HOFBLICK_EXE);

// Makes `path` a file that exists but cannot be opened for reading (a file without permissions,
// or, for root, a link to a kernel file that refuses reading). False when neither works here.
bool MakeUnopenableFile(const std::string& path);

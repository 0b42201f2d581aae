// Helpers shared by the tests: temporary folders, file bytes, dictionaries and models in a line,
// and codec results in test messages.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/conversion_progress.h"
#include "adis/element_dictionary.h"
#include "adis/model.h"
#include "base/error.h"
#include "lom/lom_coder.h"

namespace hofblick {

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
    // The names of the files and folders in it, sorted.
    std::vector<std::string> Names() const;

  private:
    std::filesystem::path path_;
};

// Names as UTF-8 strings (also on Windows, where a narrow std::filesystem::path would take them
// as the ANSI code page) or as paths.
std::string ReadBytes(const std::string& file);
std::string ReadBytes(const char* file);
std::string ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::string& file, std::string_view bytes);
void WriteBytes(const char* file, std::string_view bytes);
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);

// The message of the ConversionError that `run` throws, or "" when it throws none.
template <typename Run>
std::string ErrorOf(Run&& run) {
    try {
        run();
    } catch (const ConversionError& e) {
        return e.what();
    }
    return "";
}

// A dictionary of lines given in UTF-8 (joined with CR LF, encoded to Windows-1252).
ElementDictionary Dictionary(std::initializer_list<std::string_view> lines);

// The model of ADIS lines given in UTF-8, joined with CR LF and encoded to Windows-1252.
AdisFile AdisOf(std::initializer_list<std::string_view> lines);

// The same lines in a UTF-8 file with a byte order mark.
AdisFile Utf8AdisOf(std::initializer_list<std::string_view> lines);

// The bytes of ADIS lines given in UTF-8: a Windows-1252 file joined with CR LF, or with `utf8` a
// UTF-8 file with a byte order mark.
std::string AdisBytesOfLines(const std::vector<std::string>& lines, bool utf8 = false);

// The model of those bytes.
AdisFile AdisOfLines(const std::vector<std::string>& lines, bool utf8 = false);

// An 11-character item of a definition line: element number, field length and decimals.
std::string DefinitionItem(std::uint32_t element, int length, int decimals);

// One field of a value line, the head of the report tests' tables of cases.
struct FieldText {
    std::uint32_t element;
    int length;
    int decimals;
    const char* raw;  // UTF-8, as long as the field
};

// The lines of an ADIS file whose section 800005 has one value line, line 3, with one field per
// case (a FieldText: `element`, `length`, `decimals`, `raw`), after a comment line.
template <typename Case, std::size_t N>
std::vector<std::string> OneValueLine(const Case (&cases)[N]) {
    std::string definition = "DN800005";
    std::string values = "VN800005";
    for (const Case& c : cases) {
        definition += DefinitionItem(c.element, c.length, c.decimals);
        values += c.raw;
    }
    return {"CN800005 Kommentar", definition, values};
}

// The dictionary of the report tests: entity 800005 "Stammdaten Rind", the elements 900001 to
// 900007 of one type each (ear tag, date, time, number, code of list 77, bull, holding), and the
// lines `more`.
ElementDictionary ReportTestDictionary(std::initializer_list<std::string_view> more);

// ADED facts that know code list 77 of element 900005: "1" männlich, "2" weiblich, "3" a meaning
// with a line break, a comma and quotes, and "Blank" ohne Angabe.
AdedFacts SexCodeFacts();

// A progress observer that asks the conversion to stop at once.
class StopAtOnce : public ConversionProgress {
  public:
    void Advance(Phase, std::uint64_t, std::uint64_t) override {}
    bool StopRequested() override { return true; }
};

// Results of the ear-tag codec in test messages: a result by its code and message, an encoding
// with its number.
void PrintTo(LomResult result, std::ostream* os);
void PrintTo(const LomEncoding& encoding, std::ostream* os);

// The path of a file of the source tree, such as "tests/golden/x.txt".
std::string SourcePath(std::string_view relative);

// Compares bytes with a golden file of the source tree. On a mismatch the actual bytes are left
// beside the expected ones (<golden>.actual) and the message names the first differing offset.
::testing::AssertionResult MatchesGolden(std::string_view actual, std::string_view goldenRelative);

// The tab-separated fields of a line, with \\, \t, \n and \r written as the characters.
std::vector<std::string> EscapedFields(std::string_view line);

// EscapedFields of each line of a reader's output.
std::vector<std::vector<std::string>> EscapedLines(std::string_view output);

// The helpers below start the built program, on each system in its own way
// (test_support_posix.cpp through the shell, test_support_windows.cpp with CreateProcessW).

// Runs the built program with the arguments, each arriving as one argument; returns its exit code
// and puts what it printed on standard output into `output`, as UTF-8 with "\n" ending each line
// (on Windows read back from the Windows-1252 and CR LF that the program writes for its callers).
int RunHofblick(const std::vector<std::string>& arguments, std::string& output,
                const std::string& programPath = HOFBLICK_EXE);

// The same, run in the folder `folder`.
int RunHofblickIn(const std::string& folder, const std::vector<std::string>& arguments,
                  std::string& output, const std::string& programPath = HOFBLICK_EXE);

// Removes the variable from this process's environment and so from the programs it starts.
void UnsetEnvironment(const char* name);

// Sets the variable in this process's environment and so in the programs it starts.
void SetEnvironment(const char* name, const std::string& value);

// HOFBLICK_THREADS set to `threads` while it lives (unset for 0), unset again after.
class ScopedThreads {
  public:
    explicit ScopedThreads(unsigned threads) {
        if (threads == 0) {
            UnsetEnvironment("HOFBLICK_THREADS");
        } else {
            SetEnvironment("HOFBLICK_THREADS", std::to_string(threads));
        }
    }
    ~ScopedThreads() { UnsetEnvironment("HOFBLICK_THREADS"); }
    ScopedThreads(const ScopedThreads&) = delete;
    ScopedThreads& operator=(const ScopedThreads&) = delete;
};

// The helpers below run programs through the POSIX shell and make POSIX files
// (test_support_posix.cpp); there are none on Windows.

// Runs a shell command; returns its exit code and puts what it printed on standard output into
// `output`.
int RunCommand(const std::string& command, std::string& output);

// Runs the reader tests/<script> under the system's Python (/usr/bin/python3) on `file` and puts
// what it printed into `output`. Fails, naming the Debian package `package`, when Python or a
// module that the script needs is missing (exit code 3), and when the reader cannot read the file.
::testing::AssertionResult RunPythonReader(std::string_view script, const std::string& file,
                                           std::string_view package, std::string& output);

// Makes `path` a file that exists but cannot be opened for reading (a file without permissions,
// or, for root, a link to a kernel file that refuses reading). False when neither works here.
bool MakeUnopenableFile(const std::string& path);

}  // namespace hofblick

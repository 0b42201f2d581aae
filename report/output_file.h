// Output files written whole or not at all.
//
// Bytes go to a temporary file in the target's folder; Commit renames it over the target. Until
// then an existing target stays as it was, and a failure removes the temporary file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class OutputFile {
  public:
    // Creates the temporary file; throws ConversionError
    // ("Datei "<name>" kann nicht erstellt werden. <reason>") when that is impossible.
    explicit OutputFile(std::string path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends bytes; they reach the temporary file in large blocks.
    void Write(std::string_view bytes);

    // Flushes, closes and renames the temporary file over the target; throws ConversionError on
    // failure (the target then is unchanged).
    void Commit();

    // A check that Commit runs first; when it throws, the target stays unchanged.
    void SetCommitCheck(std::function<void()> check) { commitCheck_ = std::move(check); }

    // The temporary file, for a library that writes a file by its name: it may replace the
    // file's content before Commit (nothing written through Write goes with it then).
    const std::string& TemporaryPath() const { return tempPath_; }

  private:
    void Flush();
    void WriteOut(std::string_view bytes);
    [[noreturn]] void Fail(const char* what, int err);

    std::string path_;
    std::string tempPath_;
    std::string buffer_;
    std::function<void()> commitCheck_;
    int fd_ = -1;
};

// Writes `bytes` to `path` whole or not at all; `check` (if any) runs before the target is
// replaced, and may refuse it by throwing.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         const std::function<void()>& check = {});

// The lines of a text or HTML report: UTF-8 pieces in, Windows-1252 bytes out, CR LF after every
// line ("?" for a character the code page lacks).
class ReportLines {
  public:
    explicit ReportLines(OutputFile& file) : file_(file) {}
    ~ReportLines() = default;

    ReportLines& operator<<(std::string_view utf8);
    ReportLines& operator<<(char c);
    // Appends bytes that are Windows-1252 already, unchanged.
    void AppendEncoded(std::string_view bytes);
    // Appends an unsigned number in decimal.
    ReportLines& operator<<(std::size_t n);
    // Ends the current line with CR LF.
    void EndLine();
    // A whole line.
    void Line(std::string_view utf8) {
        *this << utf8;
        EndLine();
    }
    // Writes the rest and commits the file.
    void Finish();

  private:
    void MaybeFlush();
    OutputFile& file_;
    std::string pending_;  // encoded bytes not yet handed to the file
};

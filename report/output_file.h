// Output files written whole or not at all.
//
// Bytes go to a temporary file in the target's folder; Commit renames it over the target. Until
// then an existing target stays as it was, and a failure removes the temporary file.
#pragma once

#include <string>
#include <string_view>

class TOutputFile {
  public:
    // Creates the temporary file; throws ConversionError
    // ("Datei "<name>" kann nicht erstellt werden. <reason>") when that is impossible.
    explicit TOutputFile(std::string path);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // Appends bytes; they reach the temporary file in large blocks.
    void Write(std::string_view bytes);

    // Flushes, closes and renames the temporary file over the target; throws ConversionError on
    // failure (the target then is unchanged).
    void Commit();

  private:
    void Flush();
    [[noreturn]] void Fail(const char* what, int err);

    std::string path_;
    std::string tempPath_;
    std::string buffer_;
    int fd_ = -1;
};

// Writes `bytes` to `path` whole or not at all.
void WriteFileAtomically(const std::string& path, std::string_view bytes);

// The lines of a text or HTML report: UTF-8 pieces in, Windows-1252 bytes out, CR LF after every
// line ("?" for a character the code page lacks).
class TReportLines {
  public:
    explicit TReportLines(TOutputFile& file) : file_(file) {}
    ~TReportLines() = default;

    TReportLines& operator<<(std::string_view utf8);
    TReportLines& operator<<(char c);
    // Appends text known to be ASCII, unchanged.
    void AppendAscii(std::string_view ascii) { pending_.append(ascii); }
    // Appends an unsigned number in decimal.
    TReportLines& operator<<(std::size_t n);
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
    TOutputFile& file_;
    std::string pending_;  // encoded bytes not yet handed to the file
};

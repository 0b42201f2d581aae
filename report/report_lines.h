// The lines of a text or HTML report, written into an output file in Windows-1252 with CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace hofblick {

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

}  // namespace hofblick

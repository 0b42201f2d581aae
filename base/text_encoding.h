// Windows-1252 <-> UTF-8 and code-point helpers.
//
// Text inside the program is UTF-8. ADIS files and Elemente.dat are Windows-1252 on disk; the text
// and HTML reports and the .xls labels are written as Windows-1252 again. Lengths that the reports
// count (paddings, cuts) are counted in code points, one per character of the file's code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hofblick {

// Appends the UTF-8 form of Windows-1252 bytes. The five bytes that code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 etc., so that every byte survives a round trip.
void AppendDecodedWindows1252(std::string& out, std::string_view bytes);
std::string DecodeWindows1252(std::string_view bytes);

// Appends the Windows-1252 bytes of UTF-8 text; a character the code page lacks becomes "?".
// Malformed UTF-8 sequences count as one lacking character per byte.
void AppendEncodedWindows1252(std::string& out, std::string_view utf8);
std::string EncodeWindows1252(std::string_view utf8);

// True for the five bytes that Windows-1252 leaves undefined: 0x81, 0x8D, 0x8F, 0x90 and 0x9D.
bool IsUndefinedWindows1252(unsigned char byte);

// Replaces each of those five bytes in Windows-1252 text by "?", for readers that refuse them.
void ReplaceUndefinedWindows1252(std::string& bytes);

// True when every byte is below 0x80 (the text is the same in UTF-8 and Windows-1252).
bool IsAscii(std::string_view text);

// The length in bytes of the character at utf8[pos]: a whole valid sequence, or 1 for a byte
// that does not begin one.
std::size_t Utf8CharacterLength(std::string_view utf8, std::size_t pos);

// `utf8` itself when it is valid UTF-8; otherwise a copy in `scratch` in which every malformed
// byte is replaced by U+FFFD.
std::string_view ValidUtf8(std::string_view utf8, std::string& scratch);

// Number of code points of valid UTF-8 (the bytes that do not continue a sequence).
std::size_t CodePointCount(std::string_view utf8);

// The first `count` code points of the text (the whole text when it is shorter).
std::string_view CodePointPrefix(std::string_view utf8, std::size_t count);

}  // namespace hofblick

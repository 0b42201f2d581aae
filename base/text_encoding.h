// The code pages of ADIS files, their conversion to and from UTF-8, and code-point helpers.
//
// Text inside the program is UTF-8. ADIS files are Windows-1252, ISO-8859-15, Windows-1250 or
// UTF-8 on disk, Elemente.dat is Windows-1252; the text and HTML reports and the .xls labels are
// written as Windows-1252 again. Lengths that the reports count (paddings, cuts) are counted in
// code points, one per character of the file's code page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hofblick {

// How the characters of an ADIS file are stored: one byte each in one of three single-byte code
// pages, or UTF-8. Columns and field lengths count characters.
enum class TextEncoding : std::uint8_t { Windows1252, Utf8, Iso885915, Windows1250 };

// True for the code pages that store every character in one byte (all but UTF-8): there a
// column is a byte.
constexpr bool IsSingleByte(TextEncoding encoding) {
    return encoding != TextEncoding::Utf8;
}

// The name of a code page as users write it ("WINDOWS-1252", "ISO-8859-15", "WINDOWS-1250",
// "UTF-8").
std::string_view CodePageName(TextEncoding encoding);

// The name of a code page as reports and windows show it ("Windows-1252", "ISO-8859-15",
// "Windows-1250", "UTF-8").
std::string_view CodePageLabel(TextEncoding encoding);

// The code page of a name as CodePageName gives it, in any letter case; nothing for another name.
std::optional<TextEncoding> CodePageOfName(std::string_view name);

// The UTF-8 byte order mark that Windows editors and many export tools put before UTF-8 text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// How a file's bytes are read when no code page is chosen: UTF-8 when they start with the byte
// order mark, or when every byte above 127 before the first Ctrl-Z (which ends an ADIS file)
// belongs to a valid UTF-8 sequence and at least one such sequence is there; Windows-1252
// otherwise. German Windows-1252 text practically never forms UTF-8 sequences: an umlaut or "ß"
// would have to be followed by one of the characters 0x80 to 0xBF, which are no letters.
TextEncoding DetectTextEncoding(std::string_view bytes);

// True when the line's bytes are valid UTF-8 with at least one sequence of several bytes.
bool IsMultiByteUtf8(std::string_view bytes);

// True when the bytes are UTF-8 without a malformed sequence (ASCII alone included).
bool IsValidUtf8(std::string_view bytes);

// The code page in which one line of a file read in `file` is read, as two programs appending to
// one file leave it: a line of valid UTF-8 with a sequence of several bytes is UTF-8 in a
// single-byte file, a line that is no valid UTF-8 is Windows-1252 in a UTF-8 file, and every
// other line is in the file's code page.
TextEncoding EncodingOfLine(std::string_view line, TextEncoding file);

// Appends the UTF-8 form of bytes of a single-byte code page (Windows-1252 for UTF-8). A byte
// that the code page leaves undefined (in Windows-1252 0x81, 0x8D, 0x8F, 0x90, 0x9D) becomes the
// C1 control of its value (U+0081 etc.), so that every byte survives a round trip.
void AppendDecodedSingleByte(std::string& out, std::string_view bytes, TextEncoding codePage);
std::string DecodeSingleByte(std::string_view bytes, TextEncoding codePage);

// Appends the UTF-8 form of Windows-1252 bytes. The five bytes that code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081 etc., so that every byte survives a round trip.
void AppendDecodedWindows1252(std::string& out, std::string_view bytes);
std::string DecodeWindows1252(std::string_view bytes);

// What a Windows-1252 writer puts for a character that the code page lacks.
enum class LackingCharacter : std::uint8_t {
    QuestionMark,        // "?" (text report, .xls labels)
    CharacterReference,  // "&#322;", its code point as an HTML numeric character reference
};

// Appends the Windows-1252 bytes of UTF-8 text; a character the code page lacks becomes "?" or
// its character reference. Malformed UTF-8 sequences count as one lacking character (U+FFFD) per
// byte.
void AppendEncodedWindows1252(std::string& out, std::string_view utf8,
                              LackingCharacter lacking = LackingCharacter::QuestionMark);
std::string EncodeWindows1252(std::string_view utf8);

// Appends the bytes of UTF-8 text in a single-byte code page (AppendEncodedWindows1252 for
// Windows-1252); a character the code page lacks becomes "?". Returns false when one did.
bool AppendEncodedSingleByte(std::string& out, std::string_view utf8, TextEncoding codePage);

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

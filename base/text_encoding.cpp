// The code pages of ADIS files <-> UTF-8, their detection, and code-point counting.
#include "base/text_encoding.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace hofblick {

namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined ones map to their own C1 control value.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Code points of the bytes 0x80 to 0xFF of ISO-8859-15: Latin-1 with eight letters and the euro
// sign in place of A4, A6, A8, B4, B8, BC, BD and BE.
constexpr std::array<char16_t, 128> kIso885915High = [] {
    std::array<char16_t, 128> table{};
    // Each entry first gets the code point of its own byte, so the index is the byte minus 0x80.
    // The assignments after the loop then overwrite eight of them. U+00A4 and the other seven
    // replaced characters are thus absent from the table, and encoding them finds no byte.
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char16_t>(0x80 + i);
    table[0xA4 - 0x80] = 0x20AC;  // €
    table[0xA6 - 0x80] = 0x0160;  // Š
    table[0xA8 - 0x80] = 0x0161;  // š
    table[0xB4 - 0x80] = 0x017D;  // Ž
    table[0xB8 - 0x80] = 0x017E;  // ž
    table[0xBC - 0x80] = 0x0152;  // Œ
    table[0xBD - 0x80] = 0x0153;  // œ
    table[0xBE - 0x80] = 0x0178;  // Ÿ
    return table;
}();

// Code points of the bytes 0x80 to 0xFF of Windows-1250; the undefined bytes 81, 83, 88, 90 and
// 98 map to their own C1 control value.
constexpr std::array<char16_t, 128> kWindows1250High = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,  // 98-9F
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,  // A0-A7
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,  // A8-AF
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0-B7
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,  // B8-BF
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,  // C0-C7
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,  // C8-CF
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,  // D0-D7
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,  // D8-DF
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,  // E0-E7
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,  // E8-EF
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,  // F0-F7
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,  // F8-FF
};

// The name must be stored in capitals, because CodePageOfName raises only the letters of its
// argument before it compares.
struct CodePageRow {
    TextEncoding encoding;
    std::string_view name;   // as a switch value
    std::string_view label;  // as reports and windows show it
};
constexpr CodePageRow kCodePages[] = {
    {TextEncoding::Windows1252, "WINDOWS-1252", "Windows-1252"},
    {TextEncoding::Utf8, "UTF-8", "UTF-8"},
    {TextEncoding::Iso885915, "ISO-8859-15", "ISO-8859-15"},
    {TextEncoding::Windows1250, "WINDOWS-1250", "Windows-1250"},
};
// Together with RowsInEnumOrder this ties the rows to the enumerators at compile time. A new code
// page needs a row at the position of its enumerator's value and a higher number here.
static_assert(std::size(kCodePages) == 4);
constexpr bool RowsInEnumOrder() {
    for (std::size_t i = 0; i < std::size(kCodePages); ++i) {
        if (static_cast<std::size_t>(kCodePages[i].encoding) != i) return false;
    }
    return true;
}
static_assert(RowsInEnumOrder(), "kCodePages is indexed by TextEncoding");

// Writes one to three bytes, which covers the 16-bit code points of the tables; a code point above
// U+FFFF must not be passed. U+0160 gives 0xC0 | 5 and 0x80 | 0x20, the bytes C5 A0.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The Windows-1252 byte of a code point, or -1 when the code page lacks it.
int Windows1252Byte(char32_t cp) {
    // Code points 0x80 to 0x9F are left to the table search. U+0081 is found there under its own
    // value and returns to byte 0x81, while U+0080 is not in the table, since byte 0x80 is the
    // euro sign, and gives -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (std::size_t i = 0; i < kHighControlRange.size(); ++i) {
        if (kHighControlRange[i] == cp) return static_cast<int>(0x80 + i);
    }
    return -1;
}

// Decodes one UTF-8 sequence at text[pos]; returns its length (1 for a malformed byte, with
// cp set to U+FFFD).
std::size_t DecodeUtf8At(std::string_view text, std::size_t pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t value = 0;
    // The smallest code point that needs a sequence of this length; anything below it is an
    // overlong form, refused further down.
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, value = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, value = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, value = b0 & 0x07, min = 0x10000;
    } else {
        cp = 0xFFFD;
        return 1;
    }
    // A sequence cut off by the end of the text counts as malformed, and this check also keeps the
    // loop below within the text.
    if (pos + len > text.size()) {
        cp = 0xFFFD;
        return 1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            cp = 0xFFFD;
            // Only the lead byte is consumed, so the caller goes on at the next byte, which may
            // begin a valid character of its own.
            return 1;
        }
        // Each continuation byte adds six bits. For E2 82 AC the value goes from 2 to 0x82 and
        // then to 0x20AC, the euro sign.
        value = (value << 6) | (b & 0x3F);
    }
    // Refuses overlong forms (C0 80 would give 0, below 0x80), values beyond Unicode and the
    // surrogates, which UTF-8 may not hold.
    if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        cp = 0xFFFD;
        return 1;
    }
    cp = value;
    return len;
}

}  // namespace

bool IsAscii(std::string_view text) {
    const char* p = text.data();
    std::size_t n = text.size();
    // Collects the bits of all bytes and tests them once at the end, so the loops have no early
    // exit. The remaining bytes go into the lowest byte of the word, whose top bit the mask covers
    // as well. An empty text counts as ASCII.
    std::uint64_t any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ull) == 0;
}

std::string_view CodePageName(TextEncoding encoding) {
    // The enumerator's value is the row index and is not range-checked, so only declared
    // enumerators may be passed. The view refers to a string literal and stays valid for the whole
    // run.
    return kCodePages[static_cast<std::size_t>(encoding)].name;
}

std::string_view CodePageLabel(TextEncoding encoding) {
    return kCodePages[static_cast<std::size_t>(encoding)].label;
}

std::optional<TextEncoding> CodePageOfName(std::string_view name) {
    for (const CodePageRow& row : kCodePages) {
        if (name.size() != row.name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            char c = name[i];
            // Raises only a to z, independent of the locale; digits and hyphens are compared as
            // they are.
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            same = c == row.name[i];
        }
        if (same) return row.encoding;
    }
    return std::nullopt;
}

namespace {

// Three outcomes let one scan answer both IsMultiByteUtf8 and IsValidUtf8, which differ only in
// how they treat plain ASCII.
enum class Utf8Form { Malformed, Ascii, MultiByte };

// Whether the bytes are UTF-8, and whether of ASCII alone.
Utf8Form FormOfUtf8(std::string_view bytes) {
    bool multiByte = false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Eight ASCII bytes at a time.
        if (i + 8 <= bytes.size()) {
            // Copied with memcpy because i can be any offset, not just a multiple of eight. A word
            // with a high bit somewhere falls through to the steps for single bytes, which advance
            // to that byte and decode it.
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8At(bytes, i, cp);
        if (length == 1) return Utf8Form::Malformed;  // a byte above 127 that begins no sequence
        multiByte = true;
        i += length;
    }
    // Empty input ends here as Ascii: valid UTF-8, but not multi-byte.
    return multiByte ? Utf8Form::MultiByte : Utf8Form::Ascii;
}

}  // namespace

bool IsMultiByteUtf8(std::string_view bytes) {
    return FormOfUtf8(bytes) == Utf8Form::MultiByte;
}

bool IsValidUtf8(std::string_view bytes) {
    return FormOfUtf8(bytes) != Utf8Form::Malformed;
}

TextEncoding EncodingOfLine(std::string_view line, TextEncoding file) {
    // A shortcut that does not change the result: the two lines below would also give the file's
    // code page for an ASCII line.
    if (IsAscii(line)) return file;
    if (IsSingleByte(file)) return IsMultiByteUtf8(line) ? TextEncoding::Utf8 : file;
    return IsValidUtf8(line) ? file : TextEncoding::Windows1252;
}

TextEncoding DetectTextEncoding(std::string_view bytes) {
    // The mark decides alone; the bytes after it are not examined, so malformed sequences there do
    // not change the answer.
    if (bytes.starts_with(kUtf8ByteOrderMark)) return TextEncoding::Utf8;
    const std::size_t ctrlZ = bytes.find('\x1A');
    if (ctrlZ != std::string_view::npos) bytes = bytes.substr(0, ctrlZ);
    // Plain ASCII, and an empty file too, is reported as Windows-1252, because no multi-byte
    // sequence speaks for UTF-8.
    return IsMultiByteUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

void AppendDecodedSingleByte(std::string& out, std::string_view bytes, TextEncoding codePage) {
    if (codePage == TextEncoding::Windows1252 || codePage == TextEncoding::Utf8) {
        AppendDecodedWindows1252(out, bytes);
        return;
    }
    // Windows-1252 and UTF-8 have been dealt with above, so whatever is not ISO-8859-15 here is
    // Windows-1250.
    const std::array<char16_t, 128>& high =
        codePage == TextEncoding::Iso885915 ? kIso885915High : kWindows1250High;
    // Start of the run of ASCII bytes not yet copied. Runs are appended whole, and only high bytes
    // are converted singly. With "a", A4, "b" in ISO-8859-15, the loop appends "a" and E2 82 AC,
    // and the append after the loop adds "b".
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        out.append(bytes.data() + start, i - start);
        AppendUtf8(out, high[b - 0x80]);
        start = i + 1;
    }
    out.append(bytes.data() + start, bytes.size() - start);
}

std::string DecodeSingleByte(std::string_view bytes, TextEncoding codePage) {
    std::string out;
    // Enough for ASCII; each high byte becomes two or three bytes, so the string may still grow.
    out.reserve(bytes.size());
    AppendDecodedSingleByte(out, bytes, codePage);
    return out;
}

void AppendDecodedWindows1252(std::string& out, std::string_view bytes) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        out.append(bytes.data() + start, i - start);
        // From 0xA0 upwards a Windows-1252 byte equals its code point, so the table needs only 32
        // entries.
        AppendUtf8(out, b < 0xA0 ? kHighControlRange[b - 0x80] : static_cast<char32_t>(b));
        start = i + 1;
    }
    out.append(bytes.data() + start, bytes.size() - start);
}

std::string DecodeWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendDecodedWindows1252(out, bytes);
    return out;
}

void AppendEncodedWindows1252(std::string& out, std::string_view utf8, LackingCharacter lacking) {
    if (IsAscii(utf8)) {
        out.append(utf8);
        return;
    }
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        // The pending ASCII run has to go out before the converted character, or the order of the
        // text would change.
        out.append(utf8.data() + start, i - start);
        char32_t cp = 0;
        i += DecodeUtf8At(utf8, i, cp);
        // A malformed byte arrives as U+FFFD, which the code page lacks, so it takes one of the
        // two replacement branches: "?" or "&#65533;".
        const int b = Windows1252Byte(cp);
        if (b >= 0) {
            out.push_back(static_cast<char>(b));
        } else if (lacking == LackingCharacter::QuestionMark) {
            out.push_back('?');
        } else {
            // Twelve characters hold any 32-bit number, which has at most ten digits. to_chars
            // writes no terminating zero, so the length comes from the returned end pointer.
            char digits[12];
            const char* end =
                std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(cp)).ptr;
            out.append("&#");
            out.append(digits, static_cast<std::size_t>(end - digits));
            out.push_back(';');
        }
        start = i;
    }
    out.append(utf8.data() + start, utf8.size() - start);
}

bool AppendEncodedSingleByte(std::string& out, std::string_view utf8, TextEncoding codePage) {
    if (codePage == TextEncoding::Windows1252 || codePage == TextEncoding::Utf8) {
        // Text that the caller already had in the output must not be counted, so the count of "?"
        // begins at the old end.
        const std::size_t start = out.size();
        AppendEncodedWindows1252(out, utf8);
        // A "?" that the text did not hold stands for a lacking character.
        std::size_t marks = 0;
        for (std::size_t i = start; i < out.size(); ++i) marks += out[i] == '?';
        std::size_t held = 0;
        for (char c : utf8) held += c == '?';
        return marks == held;
    }
    const std::array<char16_t, 128>& high =
        codePage == TextEncoding::Iso885915 ? kIso885915High : kWindows1250High;
    bool complete = true;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        char32_t cp = 0;
        i += DecodeUtf8At(utf8, i, cp);
        // Searches the decoding table backwards: the position found plus 0x80 is the byte. The
        // euro sign stands at 0x24 in the ISO-8859-15 table and gives 0xA4. U+FFFD is in neither
        // table, so malformed input also ends as "?" with a false result.
        std::size_t k = 0;
        while (k < high.size() && high[k] != cp) ++k;
        if (k < high.size()) {
            out.push_back(static_cast<char>(0x80 + k));
        } else {
            out.push_back('?');
            complete = false;
        }
    }
    return complete;
}

std::string EncodeWindows1252(std::string_view utf8) {
    std::string out;
    // One allocation suffices, since every character takes at least one byte of UTF-8 and yields
    // exactly one byte here.
    out.reserve(utf8.size());
    AppendEncodedWindows1252(out, utf8);
    return out;
}

std::size_t Utf8CharacterLength(std::string_view utf8, std::size_t pos) {
    // The position must lie within the text, because the decoder reads the byte there without a
    // check.
    char32_t cp = 0;
    return DecodeUtf8At(utf8, pos, cp);
}

// The first pass only looks for a malformed byte, so valid text is returned without a copy. The
// result refers either to the caller's bytes or to the scratch string and lives no longer than
// these. The input must not itself be a view of the scratch string, which is overwritten while the
// input is still being read.
std::string_view ValidUtf8(std::string_view utf8, std::string& scratch) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8At(utf8, i, cp);
        // The length tells a malformed byte from a real U+FFFD in the text, which decodes to the
        // same code point but is three bytes long.
        if (cp == 0xFFFD && length == 1) break;
        i += length;
    }
    if (i == utf8.size()) return utf8;
    scratch.assign(utf8.substr(0, i));
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8At(utf8, i, cp);
        if (cp == 0xFFFD && length == 1) {
            // These three bytes are U+FFFD in UTF-8, so each replaced byte makes the copy two
            // bytes longer.
            scratch.append("\xEF\xBF\xBD");
        } else {
            scratch.append(utf8.substr(i, length));
        }
        i += length;
    }
    return scratch;
}

std::size_t CodePointCount(std::string_view utf8) {
    // Bytes 10xxxxxx continue a sequence; eight bytes are looked at a time.
    const char* p = utf8.data();
    std::size_t n = utf8.size();
    std::size_t continuations = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // Shifting by one brings bit 6 of each byte under its bit 7, so a mark remains only where
        // bit 7 is set and bit 6 is clear, the pattern 10xxxxxx. The last shift turns each mark
        // into a 1 in its byte.
        const std::uint64_t marks = (word & ~(word << 1) & 0x8080808080808080ull) >> 7;
        // The multiplication adds up the eight bytes in the topmost one; the sum is at most 8 and
        // cannot overflow it.
        continuations += static_cast<std::size_t>((marks * 0x0101010101010101ull) >> 56);
    }
    for (; n > 0; ++p, --n) continuations += (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
    // "Kühe" has five bytes, one of them a continuation, which gives 4.
    return utf8.size() - continuations;
}

std::string_view CodePointPrefix(std::string_view utf8, std::size_t count) {
    std::size_t i = 0;
    while (i < utf8.size() && count > 0) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
        } else {
            char32_t cp = 0;
            // Steps over a whole sequence, so the cut never splits a valid character. A malformed
            // byte uses up one of the count, even a stray continuation byte, which CodePointCount
            // leaves out; the two agree only on valid UTF-8.
            i += DecodeUtf8At(utf8, i, cp);
        }
        --count;
    }
    return utf8.substr(0, i);
}

bool IsUndefinedWindows1252(unsigned char byte) {
    // These are the bytes that kHighControlRange maps to their own value.
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

void ReplaceUndefinedWindows1252(std::string& bytes) {
    // One byte replaces one byte, so lengths and columns stay. The text must already be
    // Windows-1252: in UTF-8 these values occur as continuation bytes, and C3 81 ("Á") would be
    // torn apart.
    for (char& c : bytes) {
        if (IsUndefinedWindows1252(static_cast<unsigned char>(c))) c = '?';
    }
}

}  // namespace hofblick

// Windows-1252 <-> UTF-8 conversion and code-point counting.
#include "base/text_encoding.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace hofblick {

namespace {

// Code points of the bytes 0x80 to 0x9F; the undefined ones map to their own C1 control value.
constexpr std::array<char16_t, 32> kHighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Writes one to three bytes, so the code point must be below 0x10000. The values passed here come
// from kHighControlRange or are single bytes, and stay below that. Example: U+00E4 gives C3 A4.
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
    // These two ranges have the same numbers in both encodings. The rest is searched in the table,
    // where the index gives the byte: U+20AC is entry 0 and so 0x80. U+0080 is in neither place
    // and gives -1.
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
    // The lead byte sets the length, the first payload bits and the smallest value that needs this
    // length. A stray continuation byte (10xxxxxx) fits none of the three patterns and counts as
    // malformed.
    std::size_t len = 0;
    char32_t value = 0;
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
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (pos + len > text.size()) {
        cp = 0xFFFD;
        return 1;
    }
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        value = (value << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values past the end of Unicode and surrogates. Example: C0 80
    // decodes to 0, which is below the minimum 0x80 for two bytes. Returning 1 makes the caller go
    // on with the very next byte.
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
    // Collects the bits of all bytes and tests the top bits once at the end. The word is loaded
    // with memcpy because the text may start at any address.
    std::uint64_t any = 0;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; n > 0; ++p, --n) any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ull) == 0;
}

void AppendDecodedWindows1252(std::string& out, std::string_view bytes) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        // Copies the run of ASCII bytes since the last converted one in a single step; `start`
        // marks where the next run begins.
        out.append(bytes.data() + start, i - start);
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

void AppendEncodedWindows1252(std::string& out, std::string_view utf8) {
    // ASCII text is the same in both encodings, so it is appended without decoding.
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
        out.append(utf8.data() + start, i - start);
        char32_t cp = 0;
        i += DecodeUtf8At(utf8, i, cp);
        const int b = Windows1252Byte(cp);
        // A malformed byte arrives here as U+FFFD with length 1. The code page lacks that
        // character, so each such byte gives one "?".
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
        start = i;
    }
    out.append(utf8.data() + start, utf8.size() - start);
}

std::string EncodeWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEncodedWindows1252(out, utf8);
    return out;
}

std::size_t Utf8CharacterLength(std::string_view utf8, std::size_t pos) {
    char32_t cp = 0;
    return DecodeUtf8At(utf8, pos, cp);
}

// The result points into `utf8` or into `scratch`, so it is valid only as long as that one lives
// unchanged. `utf8` must not itself point into `scratch`, which is overwritten while `utf8` is
// still being read.
std::string_view ValidUtf8(std::string_view utf8, std::string& scratch) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8At(utf8, i, cp);
        // The length tells an error from a real U+FFFD in the text, which is valid and takes three
        // bytes.
        if (cp == 0xFFFD && length == 1) break;
        i += length;
    }
    if (i == utf8.size()) return utf8;
    // The valid part found so far is taken over as it is; decoding goes on at the first malformed
    // byte.
    scratch.assign(utf8.substr(0, i));
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8At(utf8, i, cp);
        if (cp == 0xFFFD && length == 1) {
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
        // Shifting left by one brings bit 6 of each byte under its bit 7, so a mark remains only
        // where bit 7 is set and bit 6 is clear. The bit that crosses into the next byte lands in
        // its bit 0, which the mask drops.
        const std::uint64_t marks = (word & ~(word << 1) & 0x8080808080808080ull) >> 7;
        // Each byte of `marks` is now 0 or 1. The multiplication adds all eight into the top byte,
        // where the sum of at most 8 cannot overflow.
        continuations += static_cast<std::size_t>((marks * 0x0101010101010101ull) >> 56);
    }
    for (; n > 0; ++p, --n) continuations += (static_cast<unsigned char>(*p) & 0xC0) == 0x80;
    return utf8.size() - continuations;
}

// Cuts only between whole sequences, so valid text stays valid. A malformed byte counts as one
// character here, whereas CodePointCount leaves out stray continuation bytes; the two agree only
// on valid UTF-8.
std::string_view CodePointPrefix(std::string_view utf8, std::size_t count) {
    std::size_t i = 0;
    while (i < utf8.size() && count > 0) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
        } else {
            char32_t cp = 0;
            i += DecodeUtf8At(utf8, i, cp);
        }
        --count;
    }
    return utf8.substr(0, i);
}

bool IsUndefinedWindows1252(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

void ReplaceUndefinedWindows1252(std::string& bytes) {
    for (char& c : bytes) {
        if (IsUndefinedWindows1252(static_cast<unsigned char>(c))) c = '?';
    }
}

}  // namespace hofblick

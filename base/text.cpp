// Padding and reading of decimal numbers.
#include "base/text.h"

#include <bit>
#include <cstring>

namespace hofblick {

std::string GroupedNumber(std::uint64_t value) {
    const std::string digits = std::to_string(value);
    std::string result;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) result.push_back('.');
        result.push_back(digits[i]);
    }
    return result;
}

std::string FormatText(const std::string& format, const std::vector<std::string>& arguments) {
    std::string text;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                text += '%';
                ++i;
                continue;
            }
            if ((format[i + 1] == 's' || format[i + 1] == 'S') && next < arguments.size()) {
                text += arguments[next++];
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

// Numbers become padded text and are read back under an upper limit, and line breaks are rewritten
// for Windows. The functions share no state, and each works in one pass over its input. Failure
// exists only on the reading side, where a bad character or a value past the limit gives no result
// instead of a partial one.
std::string PadLeft(int width, std::string_view fill, std::uint64_t value) {
    // The largest 64-bit value, 18446744073709551615, has exactly 20 digits. They are filled in
    // from the end, without a terminating zero.
    char digits[20];
    char* const end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    const auto length = static_cast<int>(end - p);
    std::string out;
    if (width > length) {
        if (fill.size() == 1) {
            out.assign(static_cast<std::size_t>(width - length), fill.front());
        } else {
            out.reserve(static_cast<std::size_t>(width - length) * fill.size() + 20);
            // Each missing character gets one whole copy of the fill: 42 at width 5 takes three
            // copies, however long the fill is.
            for (int i = length; i < width; ++i) out.append(fill);
        }
    }
    out.append(p, end);
    return out;
}

namespace {

// The value of eight digits in a word read from memory (the first digit in the lowest byte);
// nothing unless all eight are 0 to 9.
std::optional<std::uint64_t> EightDigits(std::uint64_t word) {
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
    // A digit's high half is 3, and adding 6 to it leaves that half alone.
    const std::uint64_t halves =
        (word & kHighNibbles) | (((word + 0x0606060606060606ull) & kHighNibbles) >> 4);
    if (halves != 0x3333333333333333ull) return std::nullopt;
    word -= 0x3030303030303030ull;
    // Pairs of digits, then fours, then all eight, each step one multiplication.
    word = word * 10 + (word >> 8);
    return (((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
}

std::uint64_t Word(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Up to 19 digits, which cannot overflow 64 bits; eight at a time where the words are in the
// order of the text.
std::optional<std::uint64_t> ReadShortDecimal(std::string_view text) {
    const std::size_t n = text.size();
    std::uint64_t value = 0;
    if (std::endian::native == std::endian::little && n >= 8) {
        std::size_t i = 0;
        for (; n - i >= 8; i += 8) {
            const std::optional<std::uint64_t> digits = EightDigits(Word(text.data() + i));
            if (!digits) return std::nullopt;
            value = value * 100'000'000 + *digits;
        }
        if (i == n) return value;
        // The last k digits: the last eight bytes, with the ones before those digits (read
        // already) made zeros.
        const std::size_t k = n - i;
        const std::uint64_t before = (std::uint64_t{1} << (8 * (8 - k))) - 1;
        const std::uint64_t word =
            (Word(text.data() + n - 8) & ~before) | (0x3030303030303030ull & before);
        const std::optional<std::uint64_t> digits = EightDigits(word);
        if (!digits) return std::nullopt;
        constexpr std::uint64_t kScale[8] = {1,      10,      100,       1000,
                                             10'000, 100'000, 1'000'000, 10'000'000};
        return value * kScale[k] + *digits;
    }
    for (const char c : text) {
        const auto digit = static_cast<unsigned char>(c - '0');
        if (digit > 9) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::optional<std::uint64_t> ReadDecimal(std::string_view text, std::uint64_t limit) {
    if (text.empty()) return std::nullopt;
    // Up to 19 digits cannot overflow 64 bits: the limit is looked at once, at the end. Ear tags
    // (15 digits) are read so for every value of a report.
    constexpr std::size_t kDigitsWithoutOverflow = 19;
    if (text.size() <= kDigitsWithoutOverflow) {
        const std::optional<std::uint64_t> value = ReadShortDecimal(text);
        if (!value || *value > limit) return std::nullopt;
        return value;
    }
    std::uint64_t result = 0;
    const std::uint64_t tenth = limit / 10;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (result > tenth) return std::nullopt;
        result *= 10;
        if (digit > limit || result > limit - digit) return std::nullopt;
        result += digit;
    }
    return result;
}

std::string WithCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 16 + 1);
    for (const char c : text) {
        if (c == '\n') result.push_back('\r');
        result.push_back(c);
    }
    return result;
}

std::string WithLoneCrAsCrLf(std::string_view text) {
    std::string result;
    result.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        result.push_back(text[i]);
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            result.push_back('\n');
        }
    }
    return result;
}

std::string NameInMessage(std::string_view name) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
            continue;
        }
        // C1 is U+0080 to U+009F, C2 80 to C2 9F; the separators are E2 80 A8 and E2 80 A9.
        const auto next = [&](std::size_t k) {
            return i + k < name.size() ? static_cast<unsigned char>(name[i + k]) : 0u;
        };
        unsigned code = 0;
        std::size_t length = 0;
        if (byte == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F) {
            code = next(1);
            length = 2;
        } else if (byte == 0xE2 && next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9)) {
            code = 0x2000 + next(2) - 0x80;
            length = 3;
        }
        if (length == 0) {
            shown += name[i];
            continue;
        }
        shown += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) shown += kHex[(code >> shift) & 0xF];
        i += length - 1;
    }
    return shown;
}

}  // namespace hofblick

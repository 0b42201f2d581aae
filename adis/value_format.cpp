// Display text of field values by element type.
#include "adis/value_format.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "base/text.h"
#include "base/text_encoding.h"
#include "lom/lom_coder.h"

namespace hofblick {

namespace {

// A date yyyymmdd is shown as its characters 7-8, 5-6 and 1-4 with points between them; a time
// hhmmss as its characters 1-2, 3-4 and 5-6 with colons. A piece beyond the end of the text is
// empty; both separators are always shown.
struct Pieces {
    std::array<std::pair<std::size_t, std::size_t>, 3> ranges;  // from, to (1-based, inclusive)
    char separator;
};
constexpr Pieces kDatePieces = {{{{7, 8}, {5, 6}, {1, 4}}}, '.'};
constexpr Pieces kTimePieces = {{{{1, 2}, {3, 4}, {5, 6}}}, ':'};

// Byte offset of the character with the 1-based position `pos` (text.size() when beyond).
std::size_t OffsetOfCharacter(std::string_view text, std::size_t pos, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252) return pos - 1 < text.size() ? pos - 1 : text.size();
    std::size_t offset = 0;
    for (std::size_t n = 1; n < pos && offset < text.size(); ++n) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
            ++offset;
        }
    }
    return offset;
}

// Characters `from` to `to` (1-based, inclusive); empty where they lie beyond the end.
std::string_view Characters(std::string_view text, std::size_t from, std::size_t to,
                            TextEncoding encoding) {
    const std::size_t begin = OffsetOfCharacter(text, from, encoding);
    const std::size_t end = OffsetOfCharacter(text, to + 1, encoding);
    return text.substr(begin, end - begin);
}

// How many of the characters `from` to `to` a text of `count` characters has.
std::size_t CharactersWithin(std::size_t count, std::size_t from, std::size_t to) {
    if (count < from) return 0;
    return (count < to ? count : to) - from + 1;
}

// The characters that the pieces of a text of `count` characters show, separators included.
std::size_t PiecesWidth(const Pieces& pieces, std::size_t count) {
    std::size_t width = pieces.ranges.size() - 1;
    for (const auto& [from, to] : pieces.ranges) width += CharactersWithin(count, from, to);
    return width;
}

// The layout of a decimal rendering: digits without leading zeros, split at `places`.
struct Decimal {
    std::string_view digits;  // without leading zeros
    std::size_t places = 0;
    std::size_t intDigits = 0;
    std::size_t length = 0;  // characters without padding
};

Decimal DecimalLayout(std::string_view digits, int decimals) {
    Decimal d;
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    d.digits = digits;
    d.places = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
    d.intDigits = digits.size() > d.places ? digits.size() - d.places : 0;
    d.length = (d.intDigits == 0 ? 1 : d.intDigits) + (d.places > 0 ? d.places + 1 : 0);
    return d;
}

// Digits scaled by `decimals` places, written exactly with a decimal comma, right-aligned to
// `width` characters. Works on the digit text itself, so numbers of any length stay exact.
void AppendDecimal(std::string& out, std::string_view digits, int decimals, int width) {
    const Decimal d = DecimalLayout(digits, decimals);
    if (width > 0 && d.length < static_cast<std::size_t>(width)) {
        out.append(static_cast<std::size_t>(width) - d.length, ' ');
    }
    if (d.intDigits == 0) {
        out.push_back('0');
    } else {
        out.append(d.digits.substr(0, d.intDigits));
    }
    if (d.places > 0) {
        out.push_back(',');
        const std::size_t fracDigits = d.digits.size() - d.intDigits;
        out.append(d.places - fracDigits, '0');
        out.append(d.digits.substr(d.intDigits));
    }
}

// A bull number: an optional sign and decimal digits within the signed 64-bit range, as text
// without leading zeros in `buffer`; false for anything else.
bool BullNumberText(std::string_view v, char (&buffer)[24], std::size_t& length) {
    std::string_view digits = v;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !IsDigits(digits)) return false;
    std::uint64_t value = 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (char c : digits) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - d) / 10) return false;
        value = value * 10 + d;
    }
    char* p = buffer;
    if (negative && value != 0) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, value).ptr;
    length = static_cast<std::size_t>(p - buffer);
    return true;
}

// The printed form of an ear tag (UTF-8), or nothing when the codec rejects it. `v` is UTF-8.
std::optional<std::string> EarTagText(std::string_view v) {
    // The stored form: the codec accepts it as it stands, and its printed form is the display
    // text, found without encoding it again.
    if (std::optional<std::string> printed = PrintedStoredLom(v)) return printed;
    const LomEncoding encoding = EncodeLom(v);
    if (encoding.result != LomResult::Ok) return std::nullopt;
    return DecodeLom(PadLeft(15, "0", encoding.number));
}

// The ear-tag rendering of a trimmed value, in UTF-8; nothing when the value stays as stored.
std::optional<std::string> RenderEarTag(std::string_view v, TextEncoding input) {
    if (input == TextEncoding::Windows1252 && !IsAscii(v)) return EarTagText(DecodeWindows1252(v));
    return EarTagText(v);
}

}  // namespace

std::size_t CharacterCount(std::string_view text, TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? text.size() : CodePointCount(text);
}

void AppendConverted(std::string& out, TextEncoding output, std::string_view text,
                     TextEncoding input) {
    if (input == output) {
        out.append(text);
    } else if (input == TextEncoding::Windows1252) {
        AppendDecodedWindows1252(out, text);
    } else {
        AppendEncodedWindows1252(out, text);
    }
}

void AppendDisplayValue(std::string& out, TextEncoding output, ElementType type,
                        const FieldDefinition& field, std::string_view raw, TextEncoding input,
                        FormatOptions options) {
    const std::string_view v = TrimBlanksAndControls(raw);
    switch (type) {
        case ElementType::Date:
        case ElementType::Time: {
            const Pieces& pieces = type == ElementType::Date ? kDatePieces : kTimePieces;
            for (std::size_t i = 0; i < pieces.ranges.size(); ++i) {
                if (i > 0) out.push_back(pieces.separator);
                const auto [from, to] = pieces.ranges[i];
                AppendConverted(out, output, Characters(v, from, to, input), input);
            }
            return;
        }
        case ElementType::Number:
            // A field of blanks holds no value: it is shown empty, not as a measured zero.
            if (v.empty()) return;
            if (IsDigits(v)) {
                AppendDecimal(out, v, field.decimals, field.length);
                return;
            }
            break;
        case ElementType::Bull: {
            char buffer[24];
            std::size_t length = 0;
            if (BullNumberText(v, buffer, length)) {
                out.append(buffer, length);
                return;
            }
            break;
        }
        case ElementType::EarTag:
            if (options.decodeEarTags) {
                if (const std::optional<std::string> printed = RenderEarTag(v, input)) {
                    AppendConverted(out, output, *printed, TextEncoding::Utf8);
                    return;
                }
            }
            break;
        case ElementType::Text:
        case ElementType::Code:
        case ElementType::Header:
        case ElementType::Farm:
            break;
    }
    AppendConverted(out, output, v, input);
}

std::size_t DisplayWidth(ElementType type, const FieldDefinition& field, std::string_view raw,
                         TextEncoding input, FormatOptions options) {
    const std::string_view v = TrimBlanksAndControls(raw);
    switch (type) {
        case ElementType::Date:
        case ElementType::Time:
            return PiecesWidth(type == ElementType::Date ? kDatePieces : kTimePieces,
                               CharacterCount(v, input));
        case ElementType::Number:
            if (v.empty()) return 0;
            if (IsDigits(v)) {
                const std::size_t length = DecimalLayout(v, field.decimals).length;
                const auto width = static_cast<std::size_t>(field.length > 0 ? field.length : 0);
                return length < width ? width : length;
            }
            break;
        case ElementType::Bull: {
            char buffer[24];
            std::size_t length = 0;
            if (BullNumberText(v, buffer, length)) return length;
            break;
        }
        case ElementType::EarTag:
            if (options.decodeEarTags) {
                // A stored ear tag: the length of its printed form (ASCII) is known without
                // printing it.
                if (const std::optional<std::size_t> length = PrintedStoredLomLength(v)) {
                    return *length;
                }
                if (const std::optional<std::string> printed = RenderEarTag(v, input)) {
                    return CodePointCount(*printed);
                }
            }
            break;
        case ElementType::Text:
        case ElementType::Code:
        case ElementType::Header:
        case ElementType::Farm:
            break;
    }
    return CharacterCount(v, input);
}

bool IsBullNumber(std::string_view text) {
    char buffer[24];
    std::size_t length = 0;
    return BullNumberText(text, buffer, length);
}

bool DisplaysNothing(ElementType type, std::string_view raw) {
    return type != ElementType::Date && type != ElementType::Time &&
           TrimBlanksAndControls(raw).empty();
}

std::size_t MaxDisplayWidth(ElementType type, const FieldDefinition& field, FormatOptions options) {
    // A field holds at most `length` characters; the widths grow with the characters held.
    const auto length = static_cast<std::size_t>(field.length > 0 ? field.length : 0);
    switch (type) {
        case ElementType::Date:
            return PiecesWidth(kDatePieces, length);
        case ElementType::Time:
            return PiecesWidth(kTimePieces, length);
        case ElementType::Number: {
            const std::size_t digits =
                DecimalLayout(std::string(length, '9'), field.decimals).length;
            return digits > length ? digits : length;
        }
        case ElementType::EarTag:
            if (options.decodeEarTags) return SIZE_MAX;
            return length;
        case ElementType::Text:
        case ElementType::Code:
        case ElementType::Header:
        case ElementType::Farm:
        case ElementType::Bull:
            return length;
    }
    return SIZE_MAX;
}

std::string FormatElementValue(ElementType type, const FieldDefinition& field,
                               std::string_view value, FormatOptions options) {
    std::string out;
    AppendDisplayValue(out, TextEncoding::Utf8, type, field, value, TextEncoding::Utf8, options);
    return out;
}

}  // namespace hofblick

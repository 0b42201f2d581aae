// Display text of field values by element type.
#include "adis/value_format.h"

#include <cstdint>
#include <limits>

#include "adis/element_dictionary.h"
#include "adis/text_encoding.h"
#include "lom/lom_coder.h"
#include "lom/lom_tools.h"

namespace {

constexpr char kDateSeparator = '.';
constexpr char kTimeSeparator = ':';

// Removes leading and trailing blanks and control characters (codes up to 32).
std::string_view Trimmed(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
    return text.substr(b, e - b);
}

// Byte offset of the code point with the 1-based position `pos` (text.size() when beyond).
std::size_t OffsetOfCharacter(std::string_view text, std::size_t pos) {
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
void AppendCharacters(std::string& out, std::string_view text, std::size_t from, std::size_t to) {
    if (IsAscii(text)) {
        if (from <= text.size()) out.append(text.substr(from - 1, to - from + 1));
        return;
    }
    const std::size_t begin = OffsetOfCharacter(text, from);
    const std::size_t end = OffsetOfCharacter(text, to + 1);
    out.append(text.substr(begin, end - begin));
}

bool AllDigits(std::string_view text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Digits scaled by `decimals` places, written exactly with a decimal comma, right-aligned to
// `width` characters. Works on the digit text itself, so numbers of any length stay exact.
void AppendDecimal(std::string& out, std::string_view digits, int decimals, int width) {
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    const auto places = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
    const std::size_t intDigits = digits.size() > places ? digits.size() - places : 0;
    const std::size_t length = (intDigits == 0 ? 1 : intDigits) + (places > 0 ? places + 1 : 0);
    if (width > 0 && length < static_cast<std::size_t>(width)) {
        out.append(static_cast<std::size_t>(width) - length, ' ');
    }
    if (intDigits == 0) {
        out.push_back('0');
    } else {
        out.append(digits.substr(0, intDigits));
    }
    if (places > 0) {
        out.push_back(',');
        const std::size_t fracDigits = digits.size() - intDigits;
        out.append(places - fracDigits, '0');
        out.append(digits.substr(intDigits));
    }
}

// A bull number: an optional sign and decimal digits within the signed 64-bit range, written
// without leading zeros; anything else unchanged.
void AppendBullNumber(std::string& out, std::string_view v) {
    std::string_view digits = v;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !AllDigits(digits)) {
        out.append(v);
        return;
    }
    std::uint64_t value = 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (char c : digits) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - d) / 10) {
            out.append(v);
            return;
        }
        value = value * 10 + d;
    }
    if (negative && value != 0) out.push_back('-');
    out.append(std::to_string(value));
}

void AppendEarTag(std::string& out, std::string_view v, TADEDFormatOptions options) {
    if ((options & foDecodeEarTags) == 0) {
        out.append(v);
        return;
    }
    // The stored form, 14 or 15 digits: the codec accepts it exactly when a national form prints
    // it, and that printed form is the display text; render it once.
    if ((v.size() == 14 || v.size() == 15) && AllDigits(v)) {
        std::uint64_t value = 0;
        for (char c : v) value = value * 10 + static_cast<std::uint64_t>(c - '0');
        std::string printed = DecodeLomNumber(value);
        if (!AllDigits(printed)) {
            out.append(printed);
            return;
        }
    }
    LomNumber number = 0;
    if (EncodeLom(v, number) != 0) {
        out.append(v);
        return;
    }
    out.append(DecodeLom(PadLeft(15, "0", number)));
}

}  // namespace

void AppendFormattedElementValue(std::string& out, const TADEDDefinition& definition,
                                 std::string_view value, TADEDFormatOptions options) {
    AppendFormattedValueOfType(out, ElementType(definition.DDNr), definition, value, options);
}

void AppendFormattedValueOfType(std::string& out, TADEDElementTyp type,
                                const TADEDDefinition& definition, std::string_view value,
                                TADEDFormatOptions options) {
    const std::string_view v = Trimmed(value);
    switch (type) {
        case sDatum:
            AppendCharacters(out, v, 7, 8);
            out.push_back(kDateSeparator);
            AppendCharacters(out, v, 5, 6);
            out.push_back(kDateSeparator);
            AppendCharacters(out, v, 1, 4);
            return;
        case sZeit:
            AppendCharacters(out, v, 1, 2);
            out.push_back(kTimeSeparator);
            AppendCharacters(out, v, 3, 4);
            out.push_back(kTimeSeparator);
            AppendCharacters(out, v, 5, 6);
            return;
        case sNumerisch:
            // A field of blanks holds no value: it is shown empty, not as a measured zero.
            if (v.empty()) return;
            if (AllDigits(v)) {
                AppendDecimal(out, v, definition.Auflosung, definition.Lange);
            } else {
                out.append(v);
            }
            return;
        case sStier:
            AppendBullNumber(out, v);
            return;
        case sOhrnummer:
            AppendEarTag(out, v, options);
            return;
        case sAlphanumerisch:
        case sCodeset:
        case sHeader:
        case sBetriebNr:
            break;
    }
    out.append(v);
}

std::string FormatElementValue(const TADEDDefinition& definition, std::string_view value,
                               TADEDFormatOptions options) {
    std::string out;
    AppendFormattedElementValue(out, definition, value, options);
    return out;
}

// The building blocks of the national formats.
#include "lom/national_format.h"

#include <algorithm>
#include <cstring>

#include "lom/lom_country.h"

namespace hofblick {

namespace {

// Checks and trims the digit texts of ear tags, and lays out national numbers for printing. The
// length checks edit the caller's string; CheckLengthEither and CheckLengthOneOf run CheckLength
// for one length after another on that same string. For output, PrintLomNational and
// PrintedLomNationalLength share the width limit and the fit test but each walk the separator list
// themselves, by the rule InsertSeparators also follows. A change to that rule must be made in all
// three, or the announced length no longer matches the text. The functions keep no state between
// calls.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string CopyTail(std::string_view text, int position) {
    // Positions below 1 count as 1. CopyTail("12345", 3) starts at offset 2 and gives "345";
    // position 6 already lies behind the end.
    const std::size_t from = position < 1 ? 0 : static_cast<std::size_t>(position) - 1;
    if (from >= text.size()) return {};
    return std::string(text.substr(from));
}

bool IsLetters(std::string_view text, bool withUmlauts) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = UpperAscii(text[i]);
        // The bytes of a UTF-8 sequence pass UpperAscii unchanged, so the test for 0xC3 below
        // still sees the original byte. The cast there is needed because char may be signed.
        if (c >= 'A' && c <= 'Z') continue;
        // Ä, Ö, Ü and ß are the two-byte sequences C3 84, C3 96, C3 9C and C3 9F.
        if (withUmlauts && static_cast<unsigned char>(c) == 0xC3 && i + 1 < text.size()) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            if (second == 0x84 || second == 0x96 || second == 0x9C || second == 0x9F) {
                // Steps over the second byte, which would fail as a letter if the loop met it by
                // itself.
                ++i;
                continue;
            }
        }
        return false;
    }
    return true;
}

int WeightedSum(std::string_view digits, std::initializer_list<int> weights) {
    int sum = 0;
    std::size_t i = 0;
    for (const int weight : weights) {
        // The shorter of digits and weights ends the sum: "123" with weights 3 and 1 gives 3*1 +
        // 1*2 = 5, and the last digit is not counted.
        if (i >= digits.size()) break;
        sum += weight * (digits[i++] - '0');
    }
    return sum;
}

LomResult CheckLength(std::string& text, int wanted) {
    if (text.empty()) return LomResult::WrongFormat;
    // A negative length is kept out, since the cast would turn it into a huge number.
    if (wanted >= 0 && text.size() > static_cast<std::size_t>(wanted)) {
        const std::size_t surplus = text.size() - static_cast<std::size_t>(wanted);
        // For a text of zeros only, the search finds nothing and the minimum makes the count the
        // whole length. With 3 wanted, "00123" becomes "123" and "00000" becomes "000", while
        // "10023" has no leading zero and stays too long.
        const std::size_t zeros = std::min(text.find_first_not_of('0'), text.size());
        if (zeros >= surplus) text.erase(0, surplus);
    }
    // Tested before the lengths, so a wrong character outranks them: "12A" with 5 wanted is
    // DigitExpected, not TooShort.
    if (!IsDigits(text)) return LomResult::DigitExpected;
    const auto length = static_cast<long long>(text.size());
    if (length < wanted) return LomResult::TooShort;
    if (length > wanted) return LomResult::TooLong;
    return LomResult::Ok;
}

LomResult CheckLengthEither(std::string& text, int a, int b) {
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    // The order matters: with lengths 5 and 7, "0012345" is cut to "12345" here, but would pass
    // uncut if 7 came first. When this check cuts the text and still fails, the cause is a
    // character that is not a digit, which the second check reports as well.
    if (CheckLength(text, lo) == LomResult::Ok) return LomResult::Ok;
    const LomResult result = CheckLength(text, hi);
    // With 5 and 7, "123456" is too long for the one and too short for the other, hence
    // WrongLength.
    return result == LomResult::TooShort ? LomResult::WrongLength : result;
}

LomResult CheckLengthOneOf(std::string& text, int a, int b, int c) {
    if (CheckLength(text, std::min(a, b)) == LomResult::Ok) return LomResult::Ok;
    if (CheckLength(text, std::max(a, b)) == LomResult::Ok) return LomResult::Ok;
    // Only this last check supplies the error, so the outcomes of the first two lengths are
    // dropped.
    const LomResult result = CheckLength(text, c);
    return result == LomResult::TooShort ? LomResult::WrongLength : result;
}

LomResult CheckRepeatedTail(std::string& text, std::size_t shortLength, int repeatFrom) {
    if (text.size() <= shortLength) return LomResult::Ok;
    // The surplus gives the size of the repeated group. With shortLength 10 and repeatFrom 7,
    // "12345678907890" has 4 surplus characters, compares "7890" at offset 6 with the tail, and is
    // cut to "1234567890".
    const std::size_t count = text.size() - shortLength;
    if (repeatFrom < 1) return LomResult::RepeatedDigitsDiffer;
    const auto from = static_cast<std::size_t>(repeatFrom) - 1;
    // std::string::compare clips a range at the end of the text and throws for a start beyond it,
    // so the bounds are tested first.
    if (from + count > text.size()) return LomResult::RepeatedDigitsDiffer;
    if (text.compare(from, count, text, shortLength, count) != 0) {
        return LomResult::RepeatedDigitsDiffer;
    }
    text.resize(shortLength);
    return LomResult::Ok;
}

// An insertion shifts only what lies behind it, so the order of the list changes the result: on
// 123456789012, positions 8, 4 give "123 4567 89012", but 4, 8 give "123 456 789012".
std::string InsertSeparators(std::string text, const std::array<int, 4>& before, char separator) {
    for (const int position : before) {
        if (position <= 0) break;
        const auto at = static_cast<std::size_t>(position) - 1;
        // A position one behind the end appends the separator; one further out is skipped, and the
        // next is still tried.
        if (at <= text.size()) text.insert(at, 1, separator);
    }
    return text;
}

namespace {

// 10 to the power of 0 to 19.
constexpr std::array<std::uint64_t, 20> kPowers = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t p = 1;
    for (std::uint64_t& power : powers) {
        power = p;
        // The product after 10^19 no longer fits 64 bits, but it wraps without error in unsigned
        // arithmetic and is not stored.
        p *= 10;
    }
    return powers;
}();

// The width of a layout's national part, within what the buffers hold.
std::size_t LayoutWidth(const LomLayout& layout) {
    // The upper limit keeps the width a valid index of kPowers, whose last entry is 10^19.
    return static_cast<std::size_t>(std::clamp(layout.width, 0, 19));
}

bool HoldsNational(std::uint64_t national, std::size_t width) {
    // Width 5 holds up to 99999. Width 0 would let the value 0 through, as 0 < 10^0, and print no
    // digit for it, so that case is refused.
    return national < kPowers[width] && !(national == 0 && width == 0);
}

}  // namespace

std::size_t PrintedLomNationalLength(LomCountry country, std::uint64_t national,
                                     const LomLayout& layout) {
    const std::size_t width = LayoutWidth(layout);
    if (!HoldsNational(national, width)) return 0;
    std::size_t length = width;
    for (const int position : layout.before) {
        if (position <= 0) break;
        // Each inserted separator lengthens the part that the next position is measured against.
        // Width 12 with positions 8 and 4 gives 14, and with a two-letter code and the blank 17.
        if (static_cast<std::size_t>(position) - 1 <= length) ++length;
    }
    return CountryCode(country).size() + 1 + length;
}

std::string PrintLomNational(LomCountry country, std::uint64_t national, const LomLayout& layout) {
    // Ear tags are printed for every value of a report: the width is checked before any digit is
    // made, and the text is built in a buffer on the stack.
    const std::size_t width = LayoutWidth(layout);
    if (!HoldsNational(national, width)) return {};
    // The country code, a blank, the national part zero-padded; then the separators inserted one
    // after the other, each position counted in the national part before that insertion.
    char text[48];
    const std::string_view code = CountryCode(country);
    std::memcpy(text, code.data(), code.size());
    text[code.size()] = ' ';
    char* const part = text + code.size() + 1;
    // Fills from the last digit to the first; once the value is used up, the remaining places
    // receive the padding zeros.
    for (std::size_t i = width; i-- > 0;) {
        part[i] = static_cast<char>('0' + national % 10);
        national /= 10;
    }
    std::size_t length = width;
    for (const int position : layout.before) {
        if (position <= 0) break;
        const auto at = static_cast<std::size_t>(position) - 1;
        if (at > length) continue;
        // Moves from the back, so that no character is overwritten before it has been copied.
        for (std::size_t j = length; j > at; --j) part[j] = part[j - 1];
        part[at] = layout.separator;
        ++length;
    }
    return std::string(text, code.size() + 1 + length);
}

}  // namespace hofblick

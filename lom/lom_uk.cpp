// British ear tags: UK ddd dddd ddddd, twelve digits (code 826), and three alternative forms
// stored in place of 826: a herd-letter code of one or two letters before nine digits
// (UK LL dddd ddddd, code 920, the national part beginning with the letter code's index 001 to
// 310), and seven or ten digits with a trailing character (UK dddd ddd-X, code 921, and
// UK ddddd ddddd-X, code 922, the character stored as two digits: 0 to 9, A = 10 to Z = 35).
// Not a row of the shared scheme: herd letters and trailing characters pick the form by length.
#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

// Encodes British ear tags as numbers and prints such numbers as tags again. EncodeLomUK picks the
// form by the length of the text and the kind of its leading characters, and hands the alternative
// forms to EncodeLomUKLetters or EncodeLomUKTrailing; ComposeLomNumber then joins code and digits.
// DecodeLomUK divides by 10^12 and branches on the code. Both directions share this table: a
// letter code's position is what gets stored, so moving an entry would change the meaning of
// existing numbers. Entry 0 is empty so that indexes start at 1 (AA = 1, A = 286, Z = 310).
constexpr std::array<std::string_view, 311> UkLetterCodes = {
    "",   "AA", "AB", "AD", "AG", "AJ", "AN", "AO", "AP", "AR", "AU", "AV", "AW", "AY", "BA", "BB",
    "BE", "BF", "BK", "BO", "BP", "BS", "BT", "CA", "CE", "CF", "CG", "CL", "CS", "DA", "DB", "DC",
    "DD", "DE", "DF", "DL", "DM", "DN", "DO", "DP", "DR", "DU", "EA", "EB", "EC", "EF", "EG", "EH",
    "EJ", "EK", "EL", "EM", "FA", "FF", "FN", "FO", "FP", "FS", "FT", "FU", "FV", "FY", "GA", "GF",
    "GG", "GH", "GJ", "GL", "GM", "GS", "GW", "HA", "HB", "HC", "HD", "HE", "HK", "HL", "HM", "HN",
    "HS", "HW", "IE", "IN", "IP", "IV", "IW", "IX", "JA", "JB", "JC", "KA", "KE", "KF", "KG", "KH",
    "KJ", "KL", "KN", "KO", "KP", "KS", "KT", "KU", "KV", "KW", "LA", "LD", "LE", "LF", "LH", "LJ",
    "LK", "LL", "LM", "LP", "LQ", "LR", "LS", "LT", "MA", "ME", "MG", "MH", "MJ", "MK", "ML", "MO",
    "MP", "MQ", "NA", "NC", "ND", "NE", "NG", "NJ", "NK", "NL", "NM", "NN", "NO", "NP", "NQ", "NR",
    "NS", "NW", "NX", "NZ", "OA", "OB", "OC", "OD", "OE", "OF", "OG", "OH", "OJ", "OK", "OL", "OM",
    "ON", "OO", "OP", "OQ", "OR", "OS", "OT", "OU", "OV", "OW", "OX", "OZ", "PA", "PE", "QA", "QB",
    "QC", "QD", "QE", "QF", "QG", "QH", "QJ", "RA", "RB", "RC", "RD", "RO", "RQ", "SB", "SC", "SE",
    "SG", "SH", "SJ", "SK", "SL", "SM", "SO", "SP", "SQ", "SR", "SS", "ST", "SU", "SV", "SW", "SX",
    "SY", "SZ", "TA", "TC", "TD", "TE", "TF", "TG", "TH", "TJ", "TK", "UA", "UB", "UC", "VA", "VB",
    "VC", "VD", "VE", "VF", "VG", "VH", "VJ", "VK", "VL", "VM", "VN", "VP", "WC", "WD", "WE", "WG",
    "WL", "WO", "WP", "WQ", "WR", "WT", "WU", "XA", "YA", "YB", "YC", "YD", "YE", "YG", "YH", "YJ",
    "YK", "YL", "YM", "YN", "YO", "YP", "YQ", "YR", "YS", "YT", "YU", "YV", "YW", "YX", "YY", "YZ",
    "ZA", "ZB", "ZC", "ZD", "ZE", "ZF", "ZG", "ZN", "ZO", "ZP", "ZQ", "ZR", "ZS", "ZT", "A",  "B",
    "C",  "D",  "E",  "F",  "G",  "H",  "J",  "K",  "L",  "M",  "N",  "O",  "P",  "Q",  "R",  "S",
    "T",  "U",  "V",  "W",  "X",  "Y",  "Z",
};

namespace {

// These take the place of the country number above the twelve national digits. They are unsigned
// to compare directly with number / 10^12, and are cast to int for ComposeLomNumber.
constexpr std::uint64_t kCodeLetters = 920;
constexpr std::uint64_t kCodeTrailing7 = 921;
constexpr std::uint64_t kCodeTrailing10 = 922;

// An index behind the end counts as no digit, so the caller needs no length check of its own.
bool IsDigitAt(std::string_view text, std::size_t index) {
    return index < text.size() && text[index] >= '0' && text[index] <= '9';
}

// The trailing character of a stored value 0 to 35; 0 when there is none.
char TrailingCharacter(std::uint64_t value) {
    // Reverses the value computed in EncodeLomUKTrailing: 7 gives '7', and 20 gives 'A' + 10 =
    // 'K'. The 0 returned for larger values is the zero byte, not the digit '0', which belongs to
    // value 0.
    if (value < 10) return static_cast<char>('0' + value);
    if (value <= 35) return static_cast<char>('A' + (value - 10));
    return 0;
}

}  // namespace

// Expects seven or ten digits and one trailing character, without blanks or hyphen. Only the
// trailing character is examined here; the digits before it are left to EncodeLomUK and
// ComposeLomNumber. "1234567K" becomes the digits 123456720 under code 921.
LomEncoding EncodeLomUKTrailing(std::string_view rest) {
    if (rest.size() != 8 && rest.size() != 11) return {LomResult::WrongFormat};
    const char last = rest.back();
    int value = 0;
    if (last >= '0' && last <= '9') {
        value = last - '0';
    } else if (last >= 'A' && last <= 'Z') {
        // Only capitals are accepted: a lower-case letter falls through to WrongFormat.
        value = last - 'A' + 10;
    } else {
        return {LomResult::WrongFormat};
    }
    // The value is padded to two digits so that decoding can split it off with national % 100.
    // Without the padding, a trailing 7 would be stored as one digit and run into the digits
    // before it.
    const std::string digits = std::string(rest.substr(0, rest.size() - 1)) +
                               PadLeft(2, "0", static_cast<unsigned>(value));
    return ComposeLomNumber(digits,
                            static_cast<int>(rest.size() == 8 ? kCodeTrailing7 : kCodeTrailing10));
}

// Whatever stands before the last nine characters is the herd code, one letter for length 10 and
// two for length 11. "AB012345678" finds AB at index 2, so the national part is 002012345678 and
// the number 920002012345678.
LomEncoding EncodeLomUKLetters(std::string_view rest) {
    if (rest.size() != 10 && rest.size() != 11) return {LomResult::WrongFormat};
    const std::string_view letters = rest.substr(0, rest.size() - 9);
    // The search starts at 1 to pass over the empty entry. The comparison is exact, so letters
    // must be capitals to be found.
    for (int i = 1; i < static_cast<int>(UkLetterCodes.size()); ++i) {
        if (UkLetterCodes[static_cast<std::size_t>(i)] == letters) {
            // Three digits for every index keep the nine tag digits in a fixed place, where
            // DecodeLomUK cuts them off again.
            const std::string digits = PadLeft(3, "0", static_cast<unsigned>(i)) +
                                       std::string(rest.substr(rest.size() - 9));
            return ComposeLomNumber(digits, static_cast<int>(kCodeLetters));
        }
    }
    return {LomResult::UnknownProvince};
}

// Every character counts towards the length, so separators must be gone beforehand: "1234 567-K"
// has ten characters, is tried as one letter with nine digits, and fails.
LomEncoding EncodeLomUK(std::string_view rest) {
    switch (rest.size()) {
        case 8:
            return IsDigits(rest.substr(0, 7)) ? EncodeLomUKTrailing(rest)
                                               : LomEncoding{LomResult::WrongFormat};
        case 12:
            // A character that is not a digit is found by ComposeLomNumber here and reported as
            // DigitExpected, whereas the other lengths report WrongFormat.
            return ComposeLomNumber(rest, CountryNumber(LomCountry::UK));
        case 10:
            if (IsLetters(rest.substr(0, 1), false) && IsDigits(rest.substr(1))) {
                return EncodeLomUKLetters(rest);
            }
            return {LomResult::WrongFormat};
        case 11:
            // Eleven characters fit two forms: ten digits with a trailing character, or two
            // letters with nine digits. The first two characters decide. "12345678901" is
            // therefore a trailing form ending in 1, stored as 123456789001. One digit and one
            // letter in front fit neither form.
            if (IsDigitAt(rest, 0) && IsDigitAt(rest, 1)) {
                return IsDigits(rest.substr(0, 10)) ? EncodeLomUKTrailing(rest)
                                                    : LomEncoding{LomResult::WrongFormat};
            }
            if (IsLetters(rest.substr(0, 2), false) && IsDigits(rest.substr(2))) {
                return EncodeLomUKLetters(rest);
            }
            return {LomResult::WrongFormat};
        default:
            return {LomResult::WrongFormat};
    }
}

std::string DecodeLomUK(LomNumber number) {
    const std::uint64_t code = number / 1'000'000'000'000;
    const std::uint64_t national = number % 1'000'000'000'000;
    if (code == static_cast<std::uint64_t>(CountryNumber(LomCountry::UK))) {
        // The separator positions run from right to left, so the second still counts in the
        // original digits: 123456789012 becomes "1234567 89012", then "123 4567 89012".
        return PrintLomNational(LomCountry::UK, national, {12, {8, 4}});
    }
    // Restores the leading zeros that the number lost, since the alternative forms are cut out by
    // position.
    const std::string text = PadLeft(12, "0", national);
    if (code == kCodeLetters) {
        const std::uint64_t index =
            ReadDecimal(std::string_view(text).substr(0, 3), 999).value_or(0);
        // Index 0 covers both a failed read and the empty entry; indexes from 311 up would lie
        // outside the table.
        if (index < 1 || index >= UkLetterCodes.size()) return {};
        return "UK " + std::string(UkLetterCodes[index]) + " " +
               InsertSeparators(text.substr(3), {5});
    }
    std::string digits;
    if (code == kCodeTrailing7) {
        // Code 921 uses nine national digits. A larger value has digits in the first three places,
        // which the cut below would silently drop.
        if (national >= 1'000'000'000) return {};
        // For 123456720 the padded text is 000123456720; the seven digits from offset 3 give "1234
        // 567", and the remaining 20 gives K.
        digits = InsertSeparators(text.substr(3, 7), {5});
    } else if (code == kCodeTrailing10) {
        digits = InsertSeparators(text.substr(0, 10), {6});
    } else {
        return {};
    }
    // A stored value above 35 has no trailing character and so no printed form.
    const char trailing = TrailingCharacter(national % 100);
    if (trailing == 0) return {};
    return "UK " + digits + "-" + trailing;
}

}  // namespace hofblick

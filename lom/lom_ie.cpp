// Irish ear tags: IE dd ddddd d dddd, twelve digits with the check digit eighth (code 372); or the
// letter form IE LLLL dddd K with a check letter, stored under code 930 as
// 930 NNNNNN DDDD KK (N the four letters as a base-26 number, D the digits, K the check letter).
// Not a row of the shared scheme: the letter form is not digits and fills all 15 of the number.
#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

namespace {

constexpr LomNumber kLetterCode = 930;
constexpr std::uint64_t kFourLetters = 26 * 26 * 26 * 26;  // base-26 values of LLLL lie below

bool IsCapitals(std::string_view text) {
    for (const char c : text) {
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

}  // namespace

std::optional<int> CheckDigitIE(std::string_view digits) {
    if (digits.size() != 12 || !IsDigits(digits)) return std::nullopt;
    int sum = WeightedSum(digits, {1, 2, 1, 2, 1, 2, 1, 0, 2, 1, 2, 1});
    while (sum > 9) {  // digital root
        int digitSum = 0;
        for (; sum > 0; sum /= 10) digitSum += sum % 10;
        sum = digitSum;
    }
    return sum;
}

std::optional<int> CheckLetterIE(std::string_view text) {
    if (text.size() != 8 || !IsCapitals(text.substr(0, 4)) || !IsDigits(text.substr(4))) {
        return std::nullopt;
    }
    int sum = 0;
    for (int i = 0; i < 4; ++i) sum += (9 - i) * (text[i] - 'A' + 1);
    sum += WeightedSum(text.substr(4), {5, 4, 3, 2});
    return 23 - sum % 23;
}

LomEncoding EncodeLomIELetters(std::string_view rest) {
    if (rest.size() != 9) return {LomResult::WrongFormat};
    if (!IsDigits(rest.substr(4, 4))) return {LomResult::WrongFormat};
    if (!IsCapitals(rest.substr(0, 4))) return {LomResult::WrongFormat};
    if (!IsCapitals(rest.substr(8, 1))) return {LomResult::WrongFormat};
    const std::optional<int> check = CheckLetterIE(rest.substr(0, 8));
    if (!check || rest[8] != IECheckLetters[static_cast<std::size_t>(*check) - 1]) {
        return {LomResult::CheckDigitWrong};
    }
    std::uint64_t letters = 0;
    for (int i = 0; i < 4; ++i) letters = letters * 26 + static_cast<std::uint64_t>(rest[i] - 'A');
    const std::uint64_t digits = ReadDecimal(rest.substr(4, 4), 9999).value_or(0);
    return {LomResult::Ok, kLetterCode * 1'000'000'000'000 + letters * 1'000'000 + digits * 100 +
                               static_cast<std::uint64_t>(*check)};
}

LomEncoding EncodeLomIE(std::string_view rest) {
    if (!IsDigits(rest)) {
        return rest.size() == 9 ? EncodeLomIELetters(rest) : LomEncoding{LomResult::WrongFormat};
    }
    std::string text(rest);
    if (const LomResult result = CheckLength(text, 12); result != LomResult::Ok) return {result};
    if (CheckDigitIE(text) != text[7] - '0') return {LomResult::CheckDigitWrong};
    return ComposeLomNumber(text, CountryNumber(LomCountry::IE));
}

std::string DecodeLomIE(std::uint64_t national, LomNumber number) {
    const std::uint64_t code = number / 1'000'000'000'000;
    if (code == static_cast<std::uint64_t>(CountryNumber(LomCountry::IE))) {
        return PrintLomNational(LomCountry::IE, national, {12, {9, 8, 3}});
    }
    if (code != kLetterCode) return {};
    const std::string text = PadLeft(15, "0", number);
    const std::uint64_t letters =
        ReadDecimal(std::string_view(text).substr(3, 6), 999'999).value_or(0);
    const std::uint64_t check = ReadDecimal(std::string_view(text).substr(13, 2), 99).value_or(0);
    // Six digits can hold more than four letters do; such values have no printed form.
    if (letters >= kFourLetters || check < 1 || check > 23) return {};
    std::string out = "IE ";
    for (std::uint64_t weight = 26 * 26 * 26; weight > 0; weight /= 26) {
        out += static_cast<char>('A' + letters / weight % 26);
    }
    out += ' ';
    out.append(text, 9, 4);
    out += ' ';
    out += IECheckLetters[check - 1];
    return out;
}

}  // namespace hofblick

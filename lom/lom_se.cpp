// Swedish ear tags: eleven digits with a check digit last, printed SE ddddd dddd d when the first
// digit is 0 and SE dddddd-dddd-d otherwise.
// Not a row of the shared scheme: twelve digits lose their first whatever it is, ten gain a 0.
#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

std::optional<int> CheckDigitSE(std::string_view digits) {
    if (digits.size() != 10 || !IsDigits(digits)) return std::nullopt;
    // Luhn (mod 10): the rightmost digit and every second one going left count twice, a doubled
    // digit by its digit sum.
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int digit = digits[digits.size() - 1 - i] - '0';
        if (i % 2 == 0) digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        sum += digit;
    }
    return (10 - sum % 10) % 10;
}

LomEncoding EncodeLomSE(std::string_view rest) {
    if (!IsDigits(rest)) return {LomResult::WrongFormat};
    std::string text(rest);
    // Twelve digits lose two leading zeros, or else their first digit, whatever it is.
    if (text.size() == 12) text.erase(0, text.starts_with("00") ? 2 : 1);
    if (const LomResult result = CheckLengthEither(text, 10, 11); result != LomResult::Ok) {
        return {result};
    }
    if (text.size() == 10) text.insert(text.begin(), '0');
    if (CheckDigitSE(std::string_view(text).substr(0, 10)) != text[10] - '0') {
        return {LomResult::CheckDigitWrong};
    }
    return ComposeLomNumber(text, CountryNumber(LomCountry::SE));
}

std::string DecodeLomSE(std::uint64_t national) {
    if (national < 10'000'000'000) {
        return PrintLomNational(LomCountry::SE, national, {10, {10, 6}});
    }
    return PrintLomNational(LomCountry::SE, national, {11, {11, 7}, '-'});
}

}  // namespace hofblick

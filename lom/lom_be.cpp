// Belgian ear tags: BE d dddd dddd, nine digits with the check digit first. The check digit also
// serves Luxembourg.
// Not a row of the shared scheme: only a check digit 0 may be left out, any other is missing.
#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

std::optional<int> CheckDigitBE(std::string_view digits) {
    if ((digits.size() != 8 && digits.size() != 9) || !IsDigits(digits)) return std::nullopt;
    // Over the eight serial digits behind the check digit; remainders 8 and 10 both give 1.
    const int sum = WeightedSum(digits.substr(digits.size() - 8), {3, 2, 7, 6, 5, 4, 3, 2});
    const int remainder = sum % 11;
    return remainder > 9 ? remainder - 9 : 9 - remainder;
}

LomEncoding EncodeLomBE(std::string_view rest) {
    if (!IsDigits(rest)) return {LomResult::WrongFormat};
    std::string text(rest);
    // A nine-digit text beginning with 0 is cut to eight here and gets its 0 back below.
    if (const LomResult result = CheckLengthEither(text, 8, 9); result != LomResult::Ok) {
        return {result};
    }
    const std::optional<int> check = CheckDigitBE(text);
    if (text.size() == 9) {
        if (text[0] - '0' != check) return {LomResult::CheckDigitWrong};
    } else {
        // Only a check digit 0 may be left out.
        if (check != 0) return {LomResult::CheckDigitMissing};
        text.insert(text.begin(), '0');
    }
    return ComposeLomNumber(text, CountryNumber(LomCountry::BE));
}

std::string DecodeLomBE(std::uint64_t national) {
    return PrintLomNational(LomCountry::BE, national, {9, {6, 2}});
}

}  // namespace hofblick

// Luxembourg ear tags: LU dddddd (six digits without check digit) or LU c dddd dddd (eight serial
// digits behind the Belgian check digit, which is added when it is left out).
// Not a row of the shared scheme: six digits have no check digit, eight get any one put in front.
#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

LomEncoding EncodeLomLU(std::string_view rest) {
    if (!IsDigits(rest)) return {LomResult::WrongFormat};
    std::string text(rest);
    if (CheckLength(text, 6) == LomResult::Ok) {
        return ComposeLomNumber(text, CountryNumber(LomCountry::LU));
    }
    // A nine-digit text beginning with 0 is cut to eight here and gets its check digit computed.
    if (const LomResult result = CheckLengthEither(text, 8, 9); result != LomResult::Ok) {
        return {result};
    }
    const std::optional<int> check = CheckDigitBE(std::string_view(text).substr(text.size() - 8));
    if (!check) return {LomResult::WrongLength};
    if (text.size() == 8) {
        text.insert(text.begin(), static_cast<char>('0' + *check));
    } else if (text[0] - '0' != check) {
        return {LomResult::CheckDigitWrong};
    }
    return ComposeLomNumber(text, CountryNumber(LomCountry::LU));
}

std::string DecodeLomLU(std::uint64_t national) {
    if (national < 1'000'000) return PrintLomNational(LomCountry::LU, national, {6, {}});
    return PrintLomNational(LomCountry::LU, national, {9, {6, 2}});
}

}  // namespace hofblick

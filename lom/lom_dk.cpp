// Danish ear tags: DK ddddd dddd (nine digits) or DK ddd dddd dddd (eleven digits). No check
// digit.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int EncodeLomDK(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLengthEither(text, 9, 11); result != LomResult::Ok) return result;
    return ComposeLomNumber(text, LomCountryNumbers[lcDK], number);
}

std::string DecodeLomDK(std::uint64_t national) {
    // An eleven-digit number beginning with 00 prints in the nine-digit layout.
    if (national < 1'000'000'000) return PrintLomNational(lcDK, national, {9, {6}});
    return PrintLomNational(lcDK, national, {11, {8, 4}});
}

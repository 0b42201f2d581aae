// German ear tags: DE dd ddd ddddd, ten digits whose first two (the federal state) lie in 00 to 16
// or 20 to 22. No check digit.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int EncodeLomDE(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLengthEither(text, 10, 12); result != LomResult::Ok) return result;
    // Twelve digits are admitted only with two leading zeros, which the length step cut.
    if (text.size() == 12) return ResultCode(LomResult::WrongFormat);
    const int state = (text[0] - '0') * 10 + (text[1] - '0');
    if (state > 22 || (state > 16 && state < 20)) return ResultCode(LomResult::WrongFormat);
    return ComposeLomNumber(text, LomCountryNumbers[lcDE], number);
}

std::string DecodeLomDE(std::uint64_t national) {
    return PrintLomNational(lcDE, national, {10, {6, 3}});
}

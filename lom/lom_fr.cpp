// French ear tags: FR ddd ddd dddd, ten digits. No check digit.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int EncodeLomFR(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLength(text, 10); result != LomResult::Ok) return result;
    return ComposeLomNumber(text, LomCountryNumbers[lcFR], number);
}

std::string DecodeLomFR(std::uint64_t national) {
    return PrintLomNational(lcFR, national, {10, {7, 4}});
}

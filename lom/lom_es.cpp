// Spanish ear tags: ES d d dd dddd dddd, twelve digits. No check digit.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int EncodeLomES(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLength(text, 12); result != LomResult::Ok) return result;
    return ComposeLomNumber(text, LomCountryNumbers[lcES], number);
}

std::string DecodeLomES(std::uint64_t national) {
    return PrintLomNational(lcES, national, {12, {9, 5, 3, 2}});
}

// Greek ear tags: EL dddd dddd dddd, twelve digits; the extended form of 17 digits repeats digits
// 8 to 12 at its end. No check digit.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int EncodeLomEL(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLengthEither(text, 12, 17); result != LomResult::Ok) return result;
    if (CheckRepeatedTail(text, 12, 8) != LomResult::Ok) {
        return ResultCode(LomResult::RepeatedDigitsDiffer);
    }
    return ComposeLomNumber(text, LomCountryNumbers[lcEL], number);
}

std::string DecodeLomEL(std::uint64_t national) {
    return PrintLomNational(lcEL, national, {12, {9, 5}});
}

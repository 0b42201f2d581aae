// Dutch ear tags: NL ddd ddd ddd, nine digits with the check digit last; the extended form of 13
// digits repeats digits 5 to 8 at its end.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int CheckDigitNL(std::string_view digits) {
    if (digits.size() != 9 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // The check digit c makes S + 9c a multiple of ten, which it is for c = S mod 10.
    return WeightedSum(digits, {9, 3, 1, 7, 9, 3, 1, 7}) % 10;
}

int EncodeLomNL(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLengthEither(text, 9, 13); result != LomResult::Ok) return result;
    if (CheckRepeatedTail(text, 9, 5) != LomResult::Ok) {
        return ResultCode(LomResult::RepeatedDigitsDiffer);
    }
    if (CheckDigitNL(text) != text[8] - '0') return ResultCode(LomResult::CheckDigitWrong);
    return ComposeLomNumber(text, LomCountryNumbers[lcNL], number);
}

std::string DecodeLomNL(std::uint64_t national) {
    return PrintLomNational(lcNL, national, {9, {7, 4}});
}

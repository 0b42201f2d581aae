// Austrian ear tags: AT ddd ddd ddd, nine digits with the check digit seventh; the extended form
// of 13 digits repeats digits 3 to 6 at its end.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int CheckDigitAT(std::string_view digits) {
    if (digits.size() != 9 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // The seventh digit is the check digit itself and has weight 0.
    const int sum = WeightedSum(digits, {2, 1, 2, 1, 2, 1, 0, 2, 1});
    return sum % 9 == 0 ? 9 : sum % 9;
}

int EncodeLomAT(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLengthEither(text, 9, 13); result != LomResult::Ok) return result;
    if (CheckRepeatedTail(text, 9, 3) != LomResult::Ok) {
        return ResultCode(LomResult::RepeatedDigitsDiffer);
    }
    if (CheckDigitAT(text) != text[6] - '0') return ResultCode(LomResult::CheckDigitWrong);
    return ComposeLomNumber(text, LomCountryNumbers[lcAT], number);
}

std::string DecodeLomAT(std::uint64_t national) {
    return PrintLomNational(lcAT, national, {9, {7, 4}});
}

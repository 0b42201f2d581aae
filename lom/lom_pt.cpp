// Portuguese ear tags: PT d c dddd dddd, ten digits with the check digit second; the extended form
// of 13 digits repeats digits 8 to 10 at its end.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int CheckDigitPT(std::string_view digits) {
    if (digits.size() != 10 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // Digits 4, 6, 8 and 10 count twice (not reduced to digit sums); digits 1 and 2 not at all.
    const int sum = WeightedSum(digits, {0, 0, 1, 2, 1, 2, 1, 2, 1, 2});
    return (10 - sum % 10) % 10;
}

int EncodeLomPT(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLengthEither(text, 10, 13); result != LomResult::Ok) return result;
    if (CheckRepeatedTail(text, 10, 8) != LomResult::Ok) {
        return ResultCode(LomResult::RepeatedDigitsDiffer);
    }
    if (CheckDigitPT(text) != text[1] - '0') return ResultCode(LomResult::CheckDigitWrong);
    return ComposeLomNumber(text, LomCountryNumbers[lcPT], number);
}

std::string DecodeLomPT(std::uint64_t national) {
    return PrintLomNational(lcPT, national, {10, {7, 3, 2}});
}

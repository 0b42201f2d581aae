// Finnish ear tags: FI d ddd ddd ddd, ten digits with the check digit first; the extended form of
// 14 digits repeats digits 7 to 10 at its end.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

int CheckDigitFI(std::string_view digits) {
    if (digits.size() != 10 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // Weights 1, 3, 7 over digits 2 to 10; the check digit fills up to a multiple of ten.
    const int sum = WeightedSum(digits, {0, 1, 3, 7, 1, 3, 7, 1, 3, 7});
    return (10 - sum % 10) % 10;
}

int EncodeLomFI(std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = CheckLengthEither(text, 10, 14); result != LomResult::Ok) return result;
    if (CheckRepeatedTail(text, 10, 7) != LomResult::Ok) {
        return ResultCode(LomResult::RepeatedDigitsDiffer);
    }
    if (CheckDigitFI(text) != text[0] - '0') return ResultCode(LomResult::CheckDigitWrong);
    return ComposeLomNumber(text, LomCountryNumbers[lcFI], number);
}

std::string DecodeLomFI(std::uint64_t national) {
    return PrintLomNational(lcFI, national, {10, {8, 5, 2}});
}

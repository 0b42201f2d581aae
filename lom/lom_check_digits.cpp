// Check digits of the countries whose formats are rows of the shared scheme (AT FI NL PT). Each
// routine takes the digits of the short form and returns the digit that the check position must
// hold, or WrongLength for another length or a character that is not a digit.
#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

namespace hofblick {

int CheckDigitAT(std::string_view digits) {
    if (digits.size() != 9 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // The seventh digit is the check digit itself and has weight 0.
    const int sum = WeightedSum(digits, {2, 1, 2, 1, 2, 1, 0, 2, 1});
    return sum % 9 == 0 ? 9 : sum % 9;
}

int CheckDigitFI(std::string_view digits) {
    if (digits.size() != 10 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // Weights 1, 3, 7 over digits 2 to 10; the check digit fills up to a multiple of ten.
    const int sum = WeightedSum(digits, {0, 1, 3, 7, 1, 3, 7, 1, 3, 7});
    return (10 - sum % 10) % 10;
}

int CheckDigitNL(std::string_view digits) {
    if (digits.size() != 9 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // The check digit c makes S + 9c a multiple of ten, which it is for c = S mod 10.
    return WeightedSum(digits, {9, 3, 1, 7, 9, 3, 1, 7}) % 10;
}

int CheckDigitPT(std::string_view digits) {
    if (digits.size() != 10 || !IsDigits(digits)) return ResultCode(LomResult::WrongLength);
    // Digits 4, 6, 8 and 10 count twice (not reduced to digit sums); digits 1 and 2 not at all.
    const int sum = WeightedSum(digits, {0, 0, 1, 2, 1, 2, 1, 2, 1, 2});
    return (10 - sum % 10) % 10;
}

}  // namespace hofblick

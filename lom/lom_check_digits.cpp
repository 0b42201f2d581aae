// Check digits of the countries whose formats are rows of the shared scheme (AT FI NL PT). Each
// routine takes the digits of the short form and returns the digit that the check position must
// hold, or nothing for another length or a character that is not a digit.
#include "lom/lom_countries.h"
#include "lom/national_format.h"

namespace hofblick {

std::optional<int> CheckDigitAT(std::string_view digits) {
    if (digits.size() != 9 || !IsDigits(digits)) return std::nullopt;
    // The seventh digit is the check digit itself and has weight 0.
    const int sum = WeightedSum(digits, {2, 1, 2, 1, 2, 1, 0, 2, 1});
    return sum % 9 == 0 ? 9 : sum % 9;
}

std::optional<int> CheckDigitFI(std::string_view digits) {
    if (digits.size() != 10 || !IsDigits(digits)) return std::nullopt;
    // Weights 1, 3, 7 over digits 2 to 10; the check digit fills up to a multiple of ten.
    const int sum = WeightedSum(digits, {0, 1, 3, 7, 1, 3, 7, 1, 3, 7});
    return (10 - sum % 10) % 10;
}

std::optional<int> CheckDigitNL(std::string_view digits) {
    if (digits.size() != 9 || !IsDigits(digits)) return std::nullopt;
    // The check digit c makes S + 9c a multiple of ten, which it is for c = S mod 10.
    return WeightedSum(digits, {9, 3, 1, 7, 9, 3, 1, 7}) % 10;
}

std::optional<int> CheckDigitPT(std::string_view digits) {
    if (digits.size() != 10 || !IsDigits(digits)) return std::nullopt;
    // Digits 4, 6, 8 and 10 count twice (not reduced to digit sums); digits 1 and 2 not at all.
    const int sum = WeightedSum(digits, {0, 0, 1, 2, 1, 2, 1, 2, 1, 2});
    return (10 - sum % 10) % 10;
}

}  // namespace hofblick

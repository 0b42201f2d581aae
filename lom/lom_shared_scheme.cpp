// The countries whose ear tags are digits that pass one sequence of steps: a length step, at most
// one extra step, at most one check digit at a fixed position, and a printed layout chosen by the
// number of digits. One table row per country drives the shared encoder and decoder; the
// check-digit routines that rows name are in lom_check_digits.cpp.
#include <array>

#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

namespace {

enum class LengthStep {
    Exactly,  // CheckLength with the first length
    Either,   // CheckLengthEither with the first two lengths
    OneOf,    // CheckLengthOneOf with all three lengths
};

enum class ExtraStep {
    None,
    RepeatedTail,  // the extended form repeats the digits from `repeatFrom` at its end
    Widen,         // the short form gets "0000" behind its third digit
    FederalState,  // the first two digits name a German federal state: 00 to 16 or 20 to 22
};

// The digit at `position` (from 1) must be the one that `compute` derives from all the digits;
// position 0 marks a row without check digit.
struct CheckDigitRule {
    std::optional<int> (*compute)(std::string_view digits);
    int position;
};

struct SharedScheme {
    LomCountry country;
    LengthStep step;
    std::array<int, 3> lengths;  // the admitted lengths for the length step, shortest first
    ExtraStep extra;
    int repeatFrom;
    CheckDigitRule check;
    // Printed by the first layout whose width holds the national part; kNone holds nothing.
    std::array<LomLayout, 2> layouts;
};

using enum LengthStep;
using enum ExtraStep;
using enum LomCountry;

constexpr CheckDigitRule kNoCheck = {nullptr, 0};
constexpr LomLayout kNone = {0, {}};

// clang-format off
constexpr std::array<SharedScheme, 22> kSchemes = {{
    {AT, Either,  {9, 13},   RepeatedTail, 3, {CheckDigitAT, 7}, {{{9, {7, 4}}, kNone}}},
    {DE, Either,  {10, 12},  FederalState, 0, kNoCheck,          {{{10, {6, 3}}, kNone}}},
    {DK, Either,  {9, 11},   None,         0, kNoCheck,          {{{9, {6}}, {11, {8, 4}}}}},
    {FI, Either,  {10, 14},  RepeatedTail, 7, {CheckDigitFI, 1}, {{{10, {8, 5, 2}}, kNone}}},
    {FR, Exactly, {10},      None,         0, kNoCheck,          {{{10, {7, 4}}, kNone}}},
    {EL, Either,  {12, 17},  RepeatedTail, 8, kNoCheck,          {{{12, {9, 5}}, kNone}}},
    {NL, Either,  {9, 13},   RepeatedTail, 5, {CheckDigitNL, 9}, {{{9, {7, 4}}, kNone}}},
    {PT, Either,  {10, 13},  RepeatedTail, 8, {CheckDigitPT, 2}, {{{10, {7, 3, 2}}, kNone}}},
    {ES, Exactly, {12},      None,         0, kNoCheck,          {{{12, {9, 5, 3, 2}}, kNone}}},
    {BG, Exactly, {8},       None,         0, kNoCheck,          {{{8, {3}}, kNone}}},
    {CY, Exactly, {9},       None,         0, kNoCheck,          {{{9, {6, 2}}, kNone}}},
    {CZ, Exactly, {9},       None,         0, kNoCheck,          {{{9, {7}}, kNone}}},
    {EE, Exactly, {10},      None,         0, kNoCheck,          {{{10, {6}}, kNone}}},
    {HU, Either,  {10, 14},  RepeatedTail, 6, kNoCheck,          {{{10, {10, 6, 3}}, kNone}}},
    {LT, Exactly, {8},       None,         0, kNoCheck,          {{{8, {}}, kNone}}},
    {LV, Exactly, {12},      None,         0, kNoCheck,          {{{12, {9}}, kNone}}},
    {MT, Exactly, {12},      None,         0, kNoCheck,          {{{12, {}}, kNone}}},
    {PL, Exactly, {12},      None,         0, kNoCheck,          {{{12, {12, 8, 3}}, kNone}}},
    {RO, Either,  {8, 12},   Widen,        0, kNoCheck,          {{{12, {8, 4}}, kNone}}},
    {SI, OneOf,   {6, 7, 8}, None,         0, kNoCheck,          {{{8, {}}, kNone}}},
    {SK, Either,  {9, 12},   None,         0, kNoCheck,          {{{9, {}}, {12, {}}}}},
    {CH, Either,  {12, 16},  RepeatedTail, 8, kNoCheck,          {{{12, {12, 8, 4}}, kNone}}},
}};
// clang-format on

// Each row must be able to do what it says: countries in table order, each once; a check digit
// inside the short form, whose length every text has by then; a repeated group inside the short
// form, and only behind a length step that admits the extended form.
constexpr bool RowsAreSound() {
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
        const SharedScheme& row = kSchemes[i];
        const int shortest = row.lengths[0];
        if (i > 0 && row.country <= kSchemes[i - 1].country) return false;
        if (row.check.position != 0) {
            if (row.check.position < 1 || row.check.position > shortest) return false;
            if (row.step != Exactly && row.extra != RepeatedTail) return false;
        }
        if (row.extra == RepeatedTail) {
            if (row.step != Either || row.repeatFrom < 1 || row.repeatFrom > shortest) return false;
        }
    }
    return true;
}
static_assert(RowsAreSound(), "rows in country order, with check digits and repeats that fit");

// The row of each country in the shared scheme, by its row in the country tables; -1 for none.
constexpr std::array<int, kLomCountryCount> RowIndexes() {
    std::array<int, kLomCountryCount> rows{};
    rows.fill(-1);
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
        rows[CountryRow(kSchemes[i].country)] = static_cast<int>(i);
    }
    return rows;
}
constexpr std::array<int, kLomCountryCount> kRowOf = RowIndexes();

LomResult RunLengthStep(const SharedScheme& scheme, std::string& text) {
    const auto& n = scheme.lengths;
    switch (scheme.step) {
        case Exactly:
            return CheckLength(text, n[0]);
        case Either:
            return CheckLengthEither(text, n[0], n[1]);
        case OneOf:
            return CheckLengthOneOf(text, n[0], n[1], n[2]);
    }
    return LomResult::WrongLength;
}

// Ten digits whose first two lie in 00 to 16 or 20 to 22. Twelve digits are admitted only when the
// length step cut two leading zeros, so twelve that remain are no German ear tag.
bool IsFederalState(std::string_view digits) {
    if (digits.size() != 10) return false;
    const int state = (digits[0] - '0') * 10 + (digits[1] - '0');
    return state <= 16 || (state >= 20 && state <= 22);
}

LomResult RunExtraStep(const SharedScheme& scheme, std::string& text) {
    const auto shortLength = static_cast<std::size_t>(scheme.lengths[0]);
    switch (scheme.extra) {
        case None:
            break;
        case RepeatedTail:
            return CheckRepeatedTail(text, shortLength, scheme.repeatFrom);
        case Widen:
            if (text.size() == shortLength) text.insert(3, "0000");
            break;
        case FederalState:
            if (!IsFederalState(text)) return LomResult::WrongFormat;
            break;
    }
    return LomResult::Ok;
}

LomEncoding EncodeByScheme(const SharedScheme& scheme, std::string_view rest) {
    if (!IsDigits(rest)) return {LomResult::WrongFormat};
    std::string text(rest);
    if (const LomResult result = RunLengthStep(scheme, text); result != LomResult::Ok) {
        return {result};
    }
    if (const LomResult result = RunExtraStep(scheme, text); result != LomResult::Ok) {
        return {result};
    }
    const CheckDigitRule& check = scheme.check;
    if (check.position != 0 &&
        check.compute(text) != text[static_cast<std::size_t>(check.position) - 1] - '0') {
        return {LomResult::CheckDigitWrong};
    }
    return ComposeLomNumber(text, CountryNumber(scheme.country));
}

}  // namespace

std::optional<std::size_t> SharedSchemePrintedLength(LomCountry country, std::uint64_t national) {
    const int row = kRowOf[CountryRow(country)];
    if (row < 0) return std::nullopt;
    for (const LomLayout& layout : kSchemes[static_cast<std::size_t>(row)].layouts) {
        const std::size_t length = PrintedLomNationalLength(country, national, layout);
        if (length > 0) return length;
    }
    return std::size_t{0};
}

namespace {

std::string DecodeByScheme(const SharedScheme& scheme, std::uint64_t national) {
    for (const LomLayout& layout : scheme.layouts) {
        std::string printed = PrintLomNational(scheme.country, national, layout);
        if (!printed.empty()) return printed;
    }
    return {};
}

}  // namespace

std::optional<LomEncoding> EncodeLomBySharedScheme(LomCountry country, std::string_view rest) {
    const int row = kRowOf[CountryRow(country)];
    if (row < 0) return std::nullopt;
    return EncodeByScheme(kSchemes[static_cast<std::size_t>(row)], rest);
}

std::optional<std::string> DecodeLomBySharedScheme(LomCountry country, std::uint64_t national) {
    const int row = kRowOf[CountryRow(country)];
    if (row < 0) return std::nullopt;
    return DecodeByScheme(kSchemes[static_cast<std::size_t>(row)], national);
}

}  // namespace hofblick

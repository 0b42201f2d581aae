// The countries whose ear tags are digits that pass one sequence of steps: a length step, at most
// one extra step, at most one check digit at a fixed position, and a printed layout chosen by the
// number of digits. One table row per country drives the shared encoder and decoder; the
// check-digit routines that rows name are in lom_check_digits.cpp.
#include <array>

#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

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

constexpr CheckDigitRule kNoCheck = {nullptr, 0};
constexpr LomLayout kNone = {0, {}};

// clang-format off
constexpr std::array<SharedScheme, 22> kSchemes = {{
    {lcAT, Either,  {9, 13},   RepeatedTail, 3, {CheckDigitAT, 7}, {{{9, {7, 4}}, kNone}}},
    {lcDE, Either,  {10, 12},  FederalState, 0, kNoCheck,          {{{10, {6, 3}}, kNone}}},
    {lcDK, Either,  {9, 11},   None,         0, kNoCheck,          {{{9, {6}}, {11, {8, 4}}}}},
    {lcFI, Either,  {10, 14},  RepeatedTail, 7, {CheckDigitFI, 1}, {{{10, {8, 5, 2}}, kNone}}},
    {lcFR, Exactly, {10},      None,         0, kNoCheck,          {{{10, {7, 4}}, kNone}}},
    {lcEL, Either,  {12, 17},  RepeatedTail, 8, kNoCheck,          {{{12, {9, 5}}, kNone}}},
    {lcNL, Either,  {9, 13},   RepeatedTail, 5, {CheckDigitNL, 9}, {{{9, {7, 4}}, kNone}}},
    {lcPT, Either,  {10, 13},  RepeatedTail, 8, {CheckDigitPT, 2}, {{{10, {7, 3, 2}}, kNone}}},
    {lcES, Exactly, {12},      None,         0, kNoCheck,          {{{12, {9, 5, 3, 2}}, kNone}}},
    {lcBG, Exactly, {8},       None,         0, kNoCheck,          {{{8, {3}}, kNone}}},
    {lcCY, Exactly, {9},       None,         0, kNoCheck,          {{{9, {6, 2}}, kNone}}},
    {lcCZ, Exactly, {9},       None,         0, kNoCheck,          {{{9, {7}}, kNone}}},
    {lcEE, Exactly, {10},      None,         0, kNoCheck,          {{{10, {6}}, kNone}}},
    {lcHU, Either,  {10, 14},  RepeatedTail, 6, kNoCheck,          {{{10, {10, 6, 3}}, kNone}}},
    {lcLT, Exactly, {8},       None,         0, kNoCheck,          {{{8, {}}, kNone}}},
    {lcLV, Exactly, {12},      None,         0, kNoCheck,          {{{12, {9}}, kNone}}},
    {lcMT, Exactly, {12},      None,         0, kNoCheck,          {{{12, {}}, kNone}}},
    {lcPL, Exactly, {12},      None,         0, kNoCheck,          {{{12, {12, 8, 3}}, kNone}}},
    {lcRO, Either,  {8, 12},   Widen,        0, kNoCheck,          {{{12, {8, 4}}, kNone}}},
    {lcSI, OneOf,   {6, 7, 8}, None,         0, kNoCheck,          {{{8, {}}, kNone}}},
    {lcSK, Either,  {9, 12},   None,         0, kNoCheck,          {{{9, {}}, {12, {}}}}},
    {lcCH, Either,  {12, 16},  RepeatedTail, 8, kNoCheck,          {{{12, {12, 8, 4}}, kNone}}},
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

constexpr std::array<int, kLomCountryCount + 1> RowIndexes() {
    std::array<int, kLomCountryCount + 1> rows{};
    rows.fill(-1);
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
        rows[static_cast<std::size_t>(kSchemes[i].country)] = static_cast<int>(i);
    }
    return rows;
}
constexpr std::array<int, kLomCountryCount + 1> kRowOf = RowIndexes();

template <LomCountry country>
constexpr const SharedScheme& RowOf() {
    static_assert(kRowOf[country] >= 0, "the country has a row in the shared scheme");
    return kSchemes[static_cast<std::size_t>(kRowOf[country])];
}

int RunLengthStep(const SharedScheme& scheme, std::string& text) {
    const auto& n = scheme.lengths;
    switch (scheme.step) {
        case Exactly:
            return CheckLength(text, n[0]);
        case Either:
            return CheckLengthEither(text, n[0], n[1]);
        case OneOf:
            return CheckLengthOneOf(text, n[0], n[1], n[2]);
    }
    return ResultCode(LomResult::WrongLength);
}

// Ten digits whose first two lie in 00 to 16 or 20 to 22. Twelve digits are admitted only when the
// length step cut two leading zeros, so twelve that remain are no German ear tag.
bool IsFederalState(std::string_view digits) {
    if (digits.size() != 10) return false;
    const int state = (digits[0] - '0') * 10 + (digits[1] - '0');
    return state <= 16 || (state >= 20 && state <= 22);
}

int RunExtraStep(const SharedScheme& scheme, std::string& text) {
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
            if (!IsFederalState(text)) return ResultCode(LomResult::WrongFormat);
            break;
    }
    return ResultCode(LomResult::Ok);
}

int EncodeByScheme(const SharedScheme& scheme, std::string_view rest, LomNumber& number) {
    number = 0;
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    if (const int result = RunLengthStep(scheme, text); result != LomResult::Ok) return result;
    if (const int result = RunExtraStep(scheme, text); result != LomResult::Ok) return result;
    const CheckDigitRule& check = scheme.check;
    if (check.position != 0 &&
        check.compute(text) != text[static_cast<std::size_t>(check.position) - 1] - '0') {
        return ResultCode(LomResult::CheckDigitWrong);
    }
    return ComposeLomNumber(text, LomCountryNumbers[scheme.country], number);
}

}  // namespace

std::optional<std::size_t> SharedSchemePrintedLength(int country, std::uint64_t national) {
    if (country < 1 || country > kLomCountryCount) return std::nullopt;
    const int row = kRowOf[static_cast<std::size_t>(country)];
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

int EncodeLomAT(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcAT>(), rest, number);
}
int EncodeLomDE(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcDE>(), rest, number);
}
int EncodeLomDK(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcDK>(), rest, number);
}
int EncodeLomFI(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcFI>(), rest, number);
}
int EncodeLomFR(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcFR>(), rest, number);
}
int EncodeLomEL(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcEL>(), rest, number);
}
int EncodeLomNL(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcNL>(), rest, number);
}
int EncodeLomPT(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcPT>(), rest, number);
}
int EncodeLomES(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcES>(), rest, number);
}
int EncodeLomBG(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcBG>(), rest, number);
}
int EncodeLomCY(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcCY>(), rest, number);
}
int EncodeLomCZ(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcCZ>(), rest, number);
}
int EncodeLomEE(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcEE>(), rest, number);
}
int EncodeLomHU(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcHU>(), rest, number);
}
int EncodeLomLT(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcLT>(), rest, number);
}
int EncodeLomLV(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcLV>(), rest, number);
}
int EncodeLomMT(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcMT>(), rest, number);
}
int EncodeLomPL(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcPL>(), rest, number);
}
int EncodeLomRO(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcRO>(), rest, number);
}
int EncodeLomSI(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcSI>(), rest, number);
}
int EncodeLomSK(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcSK>(), rest, number);
}
int EncodeLomCH(std::string_view rest, LomNumber& number) {
    return EncodeByScheme(RowOf<lcCH>(), rest, number);
}

std::string DecodeLomAT(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcAT>(), national);
}
std::string DecodeLomDE(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcDE>(), national);
}
std::string DecodeLomDK(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcDK>(), national);
}
std::string DecodeLomFI(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcFI>(), national);
}
std::string DecodeLomFR(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcFR>(), national);
}
std::string DecodeLomEL(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcEL>(), national);
}
std::string DecodeLomNL(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcNL>(), national);
}
std::string DecodeLomPT(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcPT>(), national);
}
std::string DecodeLomES(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcES>(), national);
}
std::string DecodeLomBG(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcBG>(), national);
}
std::string DecodeLomCY(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcCY>(), national);
}
std::string DecodeLomCZ(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcCZ>(), national);
}
std::string DecodeLomEE(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcEE>(), national);
}
std::string DecodeLomHU(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcHU>(), national);
}
std::string DecodeLomLT(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcLT>(), national);
}
std::string DecodeLomLV(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcLV>(), national);
}
std::string DecodeLomMT(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcMT>(), national);
}
std::string DecodeLomPL(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcPL>(), national);
}
std::string DecodeLomRO(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcRO>(), national);
}
std::string DecodeLomSI(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcSI>(), national);
}
std::string DecodeLomSK(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcSK>(), national);
}
std::string DecodeLomCH(std::uint64_t national) {
    return DecodeByScheme(RowOf<lcCH>(), national);
}

}  // namespace hofblick

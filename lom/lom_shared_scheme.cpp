// The thirteen countries whose ear tags are digits only, without check digit, and differ only in
// their admitted lengths, an extended or short form and the printed layout: BG CY CZ EE HU LT LV
// MT PL RO SI SK CH. One table row per country drives the shared encoder and decoder.
#include <array>

#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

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
};

struct SharedScheme {
    LomCountry country;
    LengthStep step;
    std::array<int, 3> lengths;  // the admitted lengths for the length step, shortest first
    ExtraStep extra;
    int repeatFrom;
    // Printed by the first layout whose width holds the national part; kNone holds nothing.
    std::array<LomLayout, 2> layouts;
};

using enum LengthStep;
using enum ExtraStep;

constexpr LomLayout kNone = {0, {}};

constexpr std::array<SharedScheme, 13> kSchemes = {{
    {lcBG, Exactly, {8}, None, 0, {{{8, {3}}, kNone}}},
    {lcCY, Exactly, {9}, None, 0, {{{9, {6, 2}}, kNone}}},
    {lcCZ, Exactly, {9}, None, 0, {{{9, {7}}, kNone}}},
    {lcEE, Exactly, {10}, None, 0, {{{10, {6}}, kNone}}},
    {lcHU, Either, {10, 14}, RepeatedTail, 6, {{{10, {10, 6, 3}}, kNone}}},
    {lcLT, Exactly, {8}, None, 0, {{{8, {}}, kNone}}},
    {lcLV, Exactly, {12}, None, 0, {{{12, {9}}, kNone}}},
    {lcMT, Exactly, {12}, None, 0, {{{12, {}}, kNone}}},
    {lcPL, Exactly, {12}, None, 0, {{{12, {12, 8, 3}}, kNone}}},
    {lcRO, Either, {8, 12}, Widen, 0, {{{12, {8, 4}}, kNone}}},
    {lcSI, OneOf, {6, 7, 8}, None, 0, {{{8, {}}, kNone}}},
    {lcSK, Either, {9, 12}, None, 0, {{{9, {}}, {12, {}}}}},
    {lcCH, Either, {12, 16}, RepeatedTail, 8, {{{12, {12, 8, 4}}, kNone}}},
}};

constexpr bool InCountryOrder() {
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
        if (kSchemes[i].country != lcBG + static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(InCountryOrder(), "one row per country, in the order of the country table");

const SharedScheme& SchemeOf(LomCountry country) {
    return kSchemes[static_cast<std::size_t>(country - lcBG)];
}

int EncodeShared(LomCountry country, std::string_view rest, LomNumber& number) {
    number = 0;
    const SharedScheme& scheme = SchemeOf(country);
    if (!IsDigits(rest)) return ResultCode(LomResult::WrongFormat);
    std::string text(rest);
    const auto& n = scheme.lengths;
    const int result = scheme.step == Exactly  ? CheckLength(text, n[0])
                       : scheme.step == Either ? CheckLengthEither(text, n[0], n[1])
                                               : CheckLengthOneOf(text, n[0], n[1], n[2]);
    if (result != LomResult::Ok) return result;
    const auto shortLength = static_cast<std::size_t>(n[0]);
    if (scheme.extra == RepeatedTail &&
        CheckRepeatedTail(text, shortLength, scheme.repeatFrom) != LomResult::Ok) {
        return ResultCode(LomResult::RepeatedDigitsDiffer);
    }
    if (scheme.extra == Widen && text.size() == shortLength) text.insert(3, "0000");
    return ComposeLomNumber(text, LomCountryNumbers[country], number);
}

std::string DecodeShared(LomCountry country, std::uint64_t national) {
    for (const LomLayout& layout : SchemeOf(country).layouts) {
        std::string printed = PrintLomNational(country, national, layout);
        if (!printed.empty()) return printed;
    }
    return {};
}

}  // namespace

int EncodeLomBG(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcBG, rest, number);
}
int EncodeLomCY(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcCY, rest, number);
}
int EncodeLomCZ(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcCZ, rest, number);
}
int EncodeLomEE(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcEE, rest, number);
}
int EncodeLomHU(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcHU, rest, number);
}
int EncodeLomLT(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcLT, rest, number);
}
int EncodeLomLV(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcLV, rest, number);
}
int EncodeLomMT(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcMT, rest, number);
}
int EncodeLomPL(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcPL, rest, number);
}
int EncodeLomRO(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcRO, rest, number);
}
int EncodeLomSI(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcSI, rest, number);
}
int EncodeLomSK(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcSK, rest, number);
}
int EncodeLomCH(std::string_view rest, LomNumber& number) {
    return EncodeShared(lcCH, rest, number);
}

std::string DecodeLomBG(std::uint64_t national) {
    return DecodeShared(lcBG, national);
}
std::string DecodeLomCY(std::uint64_t national) {
    return DecodeShared(lcCY, national);
}
std::string DecodeLomCZ(std::uint64_t national) {
    return DecodeShared(lcCZ, national);
}
std::string DecodeLomEE(std::uint64_t national) {
    return DecodeShared(lcEE, national);
}
std::string DecodeLomHU(std::uint64_t national) {
    return DecodeShared(lcHU, national);
}
std::string DecodeLomLT(std::uint64_t national) {
    return DecodeShared(lcLT, national);
}
std::string DecodeLomLV(std::uint64_t national) {
    return DecodeShared(lcLV, national);
}
std::string DecodeLomMT(std::uint64_t national) {
    return DecodeShared(lcMT, national);
}
std::string DecodeLomPL(std::uint64_t national) {
    return DecodeShared(lcPL, national);
}
std::string DecodeLomRO(std::uint64_t national) {
    return DecodeShared(lcRO, national);
}
std::string DecodeLomSI(std::uint64_t national) {
    return DecodeShared(lcSI, national);
}
std::string DecodeLomSK(std::uint64_t national) {
    return DecodeShared(lcSK, national);
}
std::string DecodeLomCH(std::uint64_t national) {
    return DecodeShared(lcCH, national);
}

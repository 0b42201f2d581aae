// The thirteen countries whose ear tags are digits only, without check digit, and differ only in
// their admitted lengths, an extended or short form and the printed layout: BG CY CZ EE HU LT LV
// MT PL RO SI SK CH. One table row per country drives the shared encoder and decoder.
#include <array>

#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

namespace {

enum TLengthStep { lsExactly, lsEither, lsOneOf };

enum TExtraStep {
    esNone,
    esRepeat,  // the extended form repeats the digits from `repeatFrom` at its end
    esWiden,   // the short form gets "0000" behind its third digit
};

struct TSharedScheme {
    TLomCountry country;
    TLengthStep step;
    std::array<int, 3> lengths;  // the admitted lengths for the length step, shortest first
    TExtraStep extra;
    int repeatFrom;
    // Printed by the first layout whose limit the national part lies below.
    std::array<TLomLayout, 2> layouts;
};

constexpr std::uint64_t kAll = 1'000'000'000'000;  // every national part
constexpr TLomLayout kNone = {0, 0, {}};

constexpr std::array<TSharedScheme, 13> kSchemes = {{
    {lcBG, lsExactly, {8}, esNone, 0, {{{100'000'000, 8, {3}}, kNone}}},
    {lcCY, lsExactly, {9}, esNone, 0, {{{1'000'000'000, 9, {6, 2}}, kNone}}},
    {lcCZ, lsExactly, {9}, esNone, 0, {{{1'000'000'000, 9, {7}}, kNone}}},
    {lcEE, lsExactly, {10}, esNone, 0, {{{10'000'000'000, 10, {6}}, kNone}}},
    {lcHU, lsEither, {10, 14}, esRepeat, 6, {{{10'000'000'000, 10, {10, 6, 3}}, kNone}}},
    {lcLT, lsExactly, {8}, esNone, 0, {{{100'000'000, 8, {}}, kNone}}},
    {lcLV, lsExactly, {12}, esNone, 0, {{{kAll, 12, {9}}, kNone}}},
    {lcMT, lsExactly, {12}, esNone, 0, {{{kAll, 12, {}}, kNone}}},
    {lcPL, lsExactly, {12}, esNone, 0, {{{kAll, 12, {12, 8, 3}}, kNone}}},
    {lcRO, lsEither, {8, 12}, esWiden, 0, {{{kAll, 12, {8, 4}}, kNone}}},
    {lcSI, lsOneOf, {6, 7, 8}, esNone, 0, {{{100'000'000, 8, {}}, kNone}}},
    {lcSK, lsEither, {9, 12}, esNone, 0, {{{1'000'000'000, 9, {}}, {kAll, 12, {}}}}},
    {lcCH, lsEither, {12, 16}, esRepeat, 8, {{{kAll, 12, {12, 8, 4}}, kNone}}},
}};

constexpr bool InCountryOrder() {
    for (std::size_t i = 0; i < kSchemes.size(); ++i) {
        if (kSchemes[i].country != lcBG + static_cast<int>(i)) return false;
    }
    return true;
}
static_assert(InCountryOrder(), "one row per country, in the order of the country table");

const TSharedScheme& SchemeOf(TLomCountry country) {
    return kSchemes[static_cast<std::size_t>(country - lcBG)];
}

int EncodeShared(TLomCountry country, std::string_view rest, LomNumber& number) {
    number = 0;
    const TSharedScheme& scheme = SchemeOf(country);
    if (!IsDigits(rest)) return -9;
    std::string text(rest);
    const auto& n = scheme.lengths;
    const int result = scheme.step == lsExactly  ? CheckLength(text, n[0])
                       : scheme.step == lsEither ? CheckLengthEither(text, n[0], n[1])
                                                 : CheckLengthOneOf(text, n[0], n[1], n[2]);
    if (result != 0) return result;
    const auto shortLength = static_cast<std::size_t>(n[0]);
    if (scheme.extra == esRepeat && CheckRepeatedTail(text, shortLength, scheme.repeatFrom) != 0) {
        return -10;
    }
    if (scheme.extra == esWiden && text.size() == shortLength) text.insert(3, "0000");
    return ComposeLomNumber(text, LomCountryNumbers[country], number);
}

std::string DecodeShared(TLomCountry country, std::uint64_t national) {
    for (const TLomLayout& layout : SchemeOf(country).layouts) {
        if (national < layout.limit) return PrintLomNational(country, national, layout);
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

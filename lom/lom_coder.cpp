// Normalisation of ear-tag texts, recognition of the country and dispatch to the national formats.
#include "lom/lom_coder.h"

#include <array>
#include <optional>

#include "lom/lom_const.h"
#include "lom/lom_countries.h"
#include "lom/lom_tools.h"

namespace hofblick {

namespace {

using LomEncoder = int (*)(std::string_view rest, LomNumber& number);
// Every decoder is called with the national part and the whole number; most need only the first.
using LomDecoder = std::string (*)(std::uint64_t national, LomNumber number);

template <std::string (*Decode)(std::uint64_t)>
std::string ByNational(std::uint64_t national, LomNumber) {
    return Decode(national);
}

template <std::string (*Decode)(LomNumber)>
std::string ByNumber(std::uint64_t, LomNumber number) {
    return Decode(number);
}

struct LomFormat {
    LomEncoder encode;
    LomDecoder decode;
};

// The national formats by country index; entry 0 has none.
constexpr std::array<LomFormat, kLomCountryCount + 1> kFormats = {{
    {nullptr, nullptr},
    {EncodeLomAT, ByNational<DecodeLomAT>},
    {EncodeLomBE, ByNational<DecodeLomBE>},
    {EncodeLomDE, ByNational<DecodeLomDE>},
    {EncodeLomDK, ByNational<DecodeLomDK>},
    {EncodeLomFI, ByNational<DecodeLomFI>},
    {EncodeLomFR, ByNational<DecodeLomFR>},
    {EncodeLomEL, ByNational<DecodeLomEL>},
    {EncodeLomIE, DecodeLomIE},
    {EncodeLomIT, ByNumber<DecodeLomIT>},
    {EncodeLomLU, ByNational<DecodeLomLU>},
    {EncodeLomNL, ByNational<DecodeLomNL>},
    {EncodeLomPT, ByNational<DecodeLomPT>},
    {EncodeLomES, ByNational<DecodeLomES>},
    {EncodeLomSE, ByNational<DecodeLomSE>},
    {EncodeLomUK, ByNumber<DecodeLomUK>},
    {EncodeLomBG, ByNational<DecodeLomBG>},
    {EncodeLomCY, ByNational<DecodeLomCY>},
    {EncodeLomCZ, ByNational<DecodeLomCZ>},
    {EncodeLomEE, ByNational<DecodeLomEE>},
    {EncodeLomHU, ByNational<DecodeLomHU>},
    {EncodeLomLT, ByNational<DecodeLomLT>},
    {EncodeLomLV, ByNational<DecodeLomLV>},
    {EncodeLomMT, ByNational<DecodeLomMT>},
    {EncodeLomPL, ByNational<DecodeLomPL>},
    {EncodeLomRO, ByNational<DecodeLomRO>},
    {EncodeLomSI, ByNational<DecodeLomSI>},
    {EncodeLomSK, ByNational<DecodeLomSK>},
    {EncodeLomCH, ByNational<DecodeLomCH>},
}};

// The printed national form, or empty when the number has none.
std::string PrintNational(LomNumber number) {
    std::uint64_t national = 0;
    const int country = SplitLomNumber(number, national);
    if (country < 1 || country > kLomCountryCount || kFormats[country].decode == nullptr) return {};
    return kFormats[country].decode(national, number);
}

bool IsBlankOrControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
}

}  // namespace

int NormalizeLomInput(std::string_view text, std::string& rest, LomNumber& number) {
    rest.clear();
    number = 0;
    std::string normal;
    normal.reserve(text.size());
    for (char c : text) {
        if (c == '-' || c == ' ' || c == '.') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
            return ResultCode(LomResult::CharacterNotAllowed);
        }
        normal += c;
    }
    if (normal.size() < 3) return ResultCode(LomResult::NothingToEncode);
    // A numeric LomNumber is taken as it stands when a national format prints it; its check digit
    // is not verified.
    const std::optional<std::uint64_t> value =
        normal.size() == 14 || normal.size() == 15 ? ReadDecimal(normal, UINT64_MAX) : std::nullopt;
    if (value && !PrintNational(*value).empty()) {
        number = *value;
        return ResultCode(LomResult::Ok);
    }
    return ParseCountryPrefix(normal, rest);
}

int EncodeLomForCountry(int country, std::string_view rest, LomNumber& number) {
    number = 0;
    if (country < 1 || country > kLomCountryCount || kFormats[country].encode == nullptr) {
        return ResultCode(LomResult::CountryNotSupported);
    }
    const int result = kFormats[country].encode(rest, number);
    if (result != LomResult::Ok) number = 0;
    return result;
}

int EncodeLom(std::string_view text, LomNumber& number) {
    std::string rest;
    const int result = NormalizeLomInput(text, rest, number);
    if (result > 0) return EncodeLomForCountry(result, rest, number);
    if (result != LomResult::Ok) number = 0;
    return result;
}

std::string DecodeLom(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    // Digits beyond the range of a LomNumber come back as they are.
    if (const auto value = ReadDecimal(text, UINT64_MAX)) return DecodeLomNumber(*value);
    return std::string(text);
}

std::size_t PrintedLomLength(LomNumber number) {
    std::uint64_t national = 0;
    const int country = SplitLomNumber(number, national);
    if (const auto length = SharedSchemePrintedLength(country, national)) return *length;
    return PrintNational(number).size();
}

std::string DecodeLomNumber(LomNumber number) {
    std::string printed = PrintNational(number);
    if (printed.empty()) return PadLeft(15, "0", number);
    return printed;
}

}  // namespace hofblick

// Normalisation of ear-tag texts, recognition of the country and dispatch to the national formats.
#include "lom/lom_coder.h"

#include <array>
#include <optional>
#include <utility>

#include "lom/country_prefix.h"
#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

namespace {

using LomEncoder = LomEncoding (*)(std::string_view rest);
// Every decoder is called with the national part and the whole number; most need only the first.
using LomDecoder = std::string (*)(std::uint64_t national, LomNumber number);

// Fits a decoder that needs only the national part to the LomDecoder signature. Decode is a
// template argument, so each instance is a plain function whose address can stand in the constexpr
// table.
template <std::string (*Decode)(std::uint64_t)>
std::string ByNational(std::uint64_t national, LomNumber) {
    return Decode(national);
}

// The counterpart for decoders that read the whole number, country code included. The IE decoder
// takes both arguments itself and needs no adapter.
template <std::string (*Decode)(LomNumber)>
std::string ByNumber(std::uint64_t, LomNumber number) {
    return Decode(number);
}

struct LomFormat {
    LomCountry country;
    LomEncoder encode;
    LomDecoder decode;
};

using enum LomCountry;

// The national formats with rules of their own, one row each; every other country is a row of the
// shared scheme.
// clang-format off
constexpr std::array<LomFormat, 6> kOwnFormats = {{
    {BE, EncodeLomBE, ByNational<DecodeLomBE>},
    {IE, EncodeLomIE, DecodeLomIE},
    {IT, EncodeLomIT, ByNumber<DecodeLomIT>},
    {LU, EncodeLomLU, ByNational<DecodeLomLU>},
    {SE, EncodeLomSE, ByNational<DecodeLomSE>},
    {UK, EncodeLomUK, ByNumber<DecodeLomUK>},
}};
// clang-format on

constexpr bool OwnFormatsInCountryOrder() {
    for (std::size_t row = 1; row < kOwnFormats.size(); ++row) {
        if (kOwnFormats[row].country <= kOwnFormats[row - 1].country) return false;
    }
    return true;
}
static_assert(OwnFormatsInCountryOrder(), "each country once, in the order of LomCountry");

const LomFormat* OwnFormatOf(LomCountry country) {
    for (const LomFormat& format : kOwnFormats) {
        if (format.country == country) return &format;
    }
    return nullptr;
}

// The printed national form, or empty when the number has none.
std::string PrintNational(LomNumber number) {
    const LomNumberParts parts = SplitLomNumber(number);
    if (!parts.country) return {};
    if (const LomFormat* own = OwnFormatOf(*parts.country)) {
        return own->decode(parts.national, number);
    }
    return DecodeLomBySharedScheme(*parts.country, parts.national).value_or(std::string());
}

bool IsBlankOrControl(char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as blanks; the cast
    // keeps the bytes of UTF-8 letters from being trimmed.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F;
}

}  // namespace

LomInput NormalizeLomInput(std::string_view text) {
    std::string normal;
    normal.reserve(text.size());
    for (char c : text) {
        if (c == '-' || c == ' ' || c == '.') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) {
            return {LomResult::CharacterNotAllowed};
        }
        normal += c;
    }
    // Counted after the separators are gone: "A-T." leaves two characters and is refused here.
    if (normal.size() < 3) return {LomResult::NothingToEncode};
    // Tested before the prefix, because a stored form begins with a numeric country code and not
    // with letters. The country stays empty on a match, which tells EncodeLom to return the number
    // as it stands.
    if (const std::optional<LomNumber> number = StoredLomNumber(normal)) {
        return {LomResult::Ok, std::nullopt, {}, *number};
    }
    std::optional<LomPrefix> prefix = ParseCountryPrefix(normal);
    if (!prefix) return {LomResult::UnknownCountry};
    return {LomResult::Ok, prefix->country, std::move(prefix->rest)};
}

LomEncoding EncodeLomForCountry(LomCountry country, std::string_view rest) {
    if (CountryRow(country) >= kLomCountryCount) return {LomResult::CountryNotSupported};
    const LomFormat* own = OwnFormatOf(country);
    const std::optional<LomEncoding> encoding =
        own != nullptr ? std::optional<LomEncoding>(own->encode(rest))
                       : EncodeLomBySharedScheme(country, rest);
    if (!encoding) return {LomResult::CountryNotSupported};
    if (encoding->result != LomResult::Ok) return {encoding->result};
    return *encoding;
}

LomEncoding EncodeLom(std::string_view text) {
    const LomInput input = NormalizeLomInput(text);
    if (input.result != LomResult::Ok) return {input.result};
    // Only this path reaches a national encoder and its checks; a stored form skips them.
    if (input.country) return EncodeLomForCountry(*input.country, input.rest);
    return {LomResult::Ok, input.number};
}

// Trimming only narrows the view. Digits of any length within 64 bits are then read as a number,
// so the text returned for them comes from DecodeLomNumber and may differ from the input even
// without a national form.
std::string DecodeLom(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    // Digits beyond the range of a LomNumber come back as they are.
    if (const auto value = ReadDecimal(text, UINT64_MAX)) return DecodeLomNumber(*value);
    return std::string(text);
}

std::size_t PrintedLomLength(LomNumber number) {
    const LomNumberParts parts = SplitLomNumber(number);
    if (!parts.country) return 0;
    // The shared scheme can tell the length from the country and national part; for other
    // countries the number is printed and measured. An empty print gives 0, the same answer as for
    // an unknown country.
    if (const auto length = SharedSchemePrintedLength(*parts.country, parts.national)) {
        return *length;
    }
    return PrintNational(number).size();
}

namespace {

// A stored ear tag's LomNumber and the length of its printed form.
struct StoredForm {
    LomNumber number;
    std::size_t printedLength;
};

// The rule of the stored form, for StoredLomNumber and its companions: 14 or 15 digits whose
// LomNumber a national form prints. StoredDigits reads the digits, the rest asks whether the
// national form prints them.
std::optional<LomNumber> StoredDigits(std::string_view text) {
    if (text.size() != 14 && text.size() != 15) return std::nullopt;
    return ReadDecimal(text, UINT64_MAX);
}

std::optional<StoredForm> ReadStoredForm(std::string_view text) {
    const std::optional<LomNumber> number = StoredDigits(text);
    if (!number) return std::nullopt;
    const std::size_t length = PrintedLomLength(*number);
    if (length == 0) return std::nullopt;
    return StoredForm{*number, length};
}

}  // namespace

std::optional<LomNumber> StoredLomNumber(std::string_view text) {
    if (const std::optional<StoredForm> stored = ReadStoredForm(text)) return stored->number;
    return std::nullopt;
}

std::optional<std::string> PrintedStoredLom(std::string_view text) {
    // A number has a printed length exactly when it has a printed form: printing it at once finds
    // the country's layout once instead of twice, for every ear tag that a report shows.
    const std::optional<LomNumber> number = StoredDigits(text);
    if (!number) return std::nullopt;
    std::string printed = PrintNational(*number);
    if (printed.empty()) return std::nullopt;
    return printed;
}

std::optional<std::size_t> PrintedStoredLomLength(std::string_view text) {
    if (const std::optional<StoredForm> stored = ReadStoredForm(text)) return stored->printedLength;
    return std::nullopt;
}

std::string DecodeLomNumber(LomNumber number) {
    std::string printed = PrintNational(number);
    // Padding restores the leading zero that the integer cannot hold, so a number with code 40
    // comes back beginning with 040.
    if (printed.empty()) return PadLeft(15, "0", number);
    return printed;
}

}  // namespace hofblick

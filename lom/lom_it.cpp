// Italian ear tags: IT dddddddddddd, twelve digits beginning with the province number (code 380);
// or the series form ITdddPPdddSddd with province letters PP and series letter S (A, B or C),
// stored under codes 910 to 919 as 91 ppp s ddd ddd ddd.
// Not a row of the shared scheme: province letters, series letters and zeros behind the province.
#include "lom/lom_countries.h"
#include "lom/lom_country.h"
#include "lom/lom_number.h"
#include "lom/lom_result.h"
#include "lom/national_format.h"

namespace hofblick {

constexpr std::array<std::string_view, 104> ItProvinces = {
    "",   "TO", "VC", "NO", "CN", "AT", "AL", "AO", "IM", "SV", "GE", "SP", "VA", "CO", "SO",
    "MI", "BG", "BS", "PV", "CR", "MN", "BZ", "TN", "VR", "VI", "BL", "TV", "VE", "PD", "RO",
    "UD", "GO", "TS", "PC", "PR", "RE", "MO", "BO", "FE", "RA", "FO", "PS", "AN", "MC", "AP",
    "MS", "LU", "PT", "FI", "LI", "PI", "AR", "SI", "GR", "PG", "TR", "VT", "RI", "RM", "LT",
    "FR", "CE", "BN", "NA", "AV", "SA", "AQ", "TE", "PE", "CH", "CB", "FG", "BA", "TA", "BR",
    "LE", "PZ", "MT", "CS", "CZ", "RC", "TP", "PA", "ME", "AG", "CL", "EN", "CT", "RG", "SR",
    "SS", "NU", "CA", "PN", "IS", "OR", "BI", "LC", "LO", "RN", "PO", "KR", "VV", "VB",
};

namespace {

constexpr std::uint64_t kSeriesBase = 910'000'000'000'000;  // 91 * 10^13
constexpr std::uint64_t kInt32Max = 2'147'483'647;
constexpr std::string_view kSeriesLetters = "ABC";

}  // namespace

std::optional<int> ItProvinceNumber(std::string_view code) {
    if (code.size() != 2) return std::nullopt;
    for (int i = 1; i < static_cast<int>(ItProvinces.size()); ++i) {
        if (ItProvinces[static_cast<std::size_t>(i)] == code) return i;
    }
    return std::nullopt;
}

std::string_view ItProvinceCode(int number) {
    if (number < 1 || number >= static_cast<int>(ItProvinces.size())) return {};
    return ItProvinces[static_cast<std::size_t>(number)];
}

LomEncoding EncodeLomITNumeric(std::string_view rest) {
    if (!IsDigits(rest)) return {LomResult::DigitExpected};
    if (rest.size() < 9) return {LomResult::TooShort};
    std::string text(rest);
    if (text.size() == 13) {
        text.resize(12);  // a thirteenth digit is ignored
    } else if (text.size() >= 14) {
        return {LomResult::TooLong};
    } else if (text.size() < 12) {
        // Zeros go in behind the three-digit province number.
        const std::uint64_t serial =
            ReadDecimal(std::string_view(text).substr(3), 99'999'999).value_or(0);
        text = text.substr(0, 3) + PadLeft(9, "0", serial);
    }
    const std::uint64_t province =
        ReadDecimal(std::string_view(text).substr(0, 3), 999).value_or(0);
    if (ItProvinceCode(static_cast<int>(province)).empty()) {
        return {LomResult::UnknownProvince};
    }
    return ComposeLomNumber(text, CountryNumber(LomCountry::IT));
}

LomEncoding EncodeLomITLetters(std::string_view rest) {
    if (rest.size() < 8) return {LomResult::TooShort};
    if (ReadDecimal(rest.substr(2, 5), kInt32Max) && ReadDecimal(rest.substr(7), kInt32Max)) {
        // Province letters in place of the three-digit province number.
        const std::optional<int> province = ItProvinceNumber(rest.substr(0, 2));
        if (!province) return {LomResult::UnknownProvince};
        return EncodeLomITNumeric(PadLeft(3, "0", static_cast<std::uint64_t>(*province)) +
                                  CopyTail(rest, 3));
    }
    if (rest.size() != 12) return {LomResult::WrongLength};
    // Layout A is dddPPdddSddd, layout B PPddddddSddd.
    std::uint64_t groups[3] = {};
    std::string_view letters = rest.substr(3, 2);
    // The three groups of digits from the given positions; false when one is not digits.
    const auto readGroups = [&](std::size_t first, std::size_t second, std::size_t third) {
        const auto a = ReadDecimal(rest.substr(first, 3), 999);
        const auto b = ReadDecimal(rest.substr(second, 3), 999);
        const auto c = ReadDecimal(rest.substr(third, 3), 999);
        if (!a || !b || !c) return false;
        groups[0] = *a;
        groups[1] = *b;
        groups[2] = *c;
        return true;
    };
    if (!readGroups(0, 5, 9)) {
        letters = rest.substr(0, 2);
        if (!readGroups(2, 5, 9)) return {LomResult::WrongFormat};
    }
    const std::optional<int> province = ItProvinceNumber(letters);
    if (!province) return {LomResult::UnknownProvince};
    const std::size_t series = kSeriesLetters.find(rest[8]);
    if (series == std::string_view::npos) return {LomResult::WrongFormat};
    return {LomResult::Ok, kSeriesBase + static_cast<std::uint64_t>(*province) * 10'000'000'000 +
                               series * 1'000'000'000 + groups[0] * 1'000'000 + groups[1] * 1'000 +
                               groups[2]};
}

LomEncoding EncodeLomIT(std::string_view rest) {
    return IsDigits(rest) ? EncodeLomITNumeric(rest) : EncodeLomITLetters(rest);
}

std::string DecodeLomIT(LomNumber number) {
    if (number / 1'000'000'000'000 == static_cast<std::uint64_t>(CountryNumber(LomCountry::IT))) {
        return PrintLomNational(LomCountry::IT, number % 1'000'000'000'000, {12, {}});
    }
    if (number / 10'000'000'000'000 != 91) return {};
    const std::string text = PadLeft(13, "0", number - kSeriesBase);
    const std::uint64_t province =
        ReadDecimal(std::string_view(text).substr(0, 3), 999).value_or(0);
    const std::string_view code = ItProvinceCode(static_cast<int>(province));
    const auto series = static_cast<std::size_t>(text[3] - '0');
    if (code.empty() || series >= kSeriesLetters.size()) return {};
    std::string out = "IT";
    out.append(text, 4, 3);
    out.append(code);
    out.append(text, 7, 3);
    out += kSeriesLetters[series];
    out.append(text, 10, 3);
    return out;
}

}  // namespace hofblick

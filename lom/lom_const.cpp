// Country tables and result-code messages of the ear-tag codec.
#include "lom/lom_const.h"

namespace hofblick {

// The header's extern declarations give these constexpr tables external linkage; without that
// include they would be local to this file. Position is the only link to LomCountry, so all three
// country tables must keep its order: lcEL = 7 finds "EL" here and 300 below.
constexpr std::array<std::string_view, kLomCountryCount + 1> LomCountryCodes = {
    "",   "AT", "BE", "DE", "DK", "FI", "FR", "EL", "IE", "IT", "LU", "NL", "PT", "ES", "SE",
    "UK", "BG", "CY", "CZ", "EE", "HU", "LT", "LV", "MT", "PL", "RO", "SI", "SK", "CH"};

constexpr std::array<int, kLomCountryCount + 1> LomCountryNumbers = {
    0,   40,  56,  276, 208, 246, 250, 300, 372, 380, 442, 528, 620, 724, 752,
    826, 100, 196, 203, 233, 348, 440, 428, 470, 616, 642, 705, 703, 756};

// Countries without an alternative scheme repeat their ISO code; only IE (930), IT (91) and UK
// (92, for 920 to 929) differ.
constexpr std::array<int, kLomCountryCount + 1> LomAltCountryNumbers = {
    0,  40,  56,  276, 208, 246, 250, 300, 930, 91,  442, 528, 620, 724, 752,
    92, 100, 196, 203, 233, 348, 440, 428, 470, 616, 642, 705, 703, 756};

// Ordered by negated result code: CheckDigitWrong, -6, finds "Prüfziffer falsch!" at index 6. A
// missing last entry would still compile and leave an empty message.
constexpr std::array<std::string_view, kLomMessageCount> LomMessages = {
    "",
    "Keine LOM zum Kodieren da.",
    "Angegebene LOM zu kurz!",
    "Angegebene LOM zu lang!",
    "Angegebene LOM hat falsche Länge!",
    "Angegebenes Land unbekannt!",
    "Prüfziffer falsch!",
    "Ziffer erwartet!",
    "Dieses Land wird momentan bei der Kodierung nicht unterstützt!",
    "Falsches Format für eine LOM dieses Landes!",
    "Sie haben eine erweiterte LOM angegeben, deren wiederholende Ziffern falsch sind.",
    "Ein Zeichen in der LOM ist unzulässig!",
    "Angegebene Provinz ist unbekannt!",
    "Angegebene LOM paßt nicht zu einer Serie zu gegebenem Zeitpunkt.",
    "Die Prüfziffer fehlt!",
};

std::string_view LomMessage(LomResult result) {
    const int index = -ResultCode(result);
    // A positive value, such as a country index cast to LomResult, gives a negative index and ends
    // here, before the unsigned cast could make it huge; codes below -14 fail the upper bound.
    if (index < 0 || index >= kLomMessageCount) return {};
    return LomMessages[static_cast<std::size_t>(index)];
}

}  // namespace hofblick

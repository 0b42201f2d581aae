// Result-code messages of the ear-tag codec.
#include "lom/lom_result.h"

namespace hofblick {

// The position of each text is its result code negated, so the order must follow LomResult:
// CheckDigitWrong, -6, reads index 6; a text left out would still compile, shift those behind it
// and leave the last entry empty.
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
    const int index = -static_cast<int>(result);
    // A positive value gives a negative index and -15 gives 15, one past the end; both return an
    // empty view.
    if (index < 0 || static_cast<std::size_t>(index) >= kLomMessageCount) return {};
    return LomMessages[static_cast<std::size_t>(index)];
}

}  // namespace hofblick

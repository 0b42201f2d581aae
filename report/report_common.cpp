// Status words, paddings and dictionary look-ups of the reports.
#include "report/report_common.h"

#include "adis/element_dictionary.h"
#include "adis/text_encoding.h"

// Pads texts and numbers for report columns and looks up element descriptions; both description
// functions go through FindElement and differ only in their fallback for an unknown number.
std::string PadRight(std::string_view text, std::int32_t width) {
    if (width <= 0) return {};
    const auto w = static_cast<std::size_t>(width);
    std::string_view kept = CodePointPrefix(text, w);
    std::string result(kept);
    const std::size_t length = CodePointCount(kept);
    if (length < w) result.append(w - length, ' ');
    return result;
}

std::string PadNumber(std::uint32_t value, std::uint8_t width, std::string_view fill) {
    const std::string digits = std::to_string(value);
    std::string result;
    // Adds one whole fill per missing digit, so 1234 at width 6 gets two; a longer number is not
    // cut.
    for (std::size_t i = digits.size(); i < width; ++i) result.append(fill);
    result.append(digits);
    return result;
}

std::string NumberText(std::uint32_t ddnr) {
    return PadNumber(ddnr, 6, "0");
}

int FindElement(std::uint32_t ddnr) {
    return ElementDictionary.Find(ddnr);
}

std::string_view ElementDescription(std::uint32_t ddnr) {
    const int i = FindElement(ddnr);
    // Tested before the cast, which would turn a negative index into a huge one.
    if (i < 0) return "Unbekanntes Element";
    return ElementDictionary[static_cast<std::size_t>(i)].Beschreibung;
}

std::string_view FieldDescription(std::uint32_t ddnr) {
    const int i = FindElement(ddnr);
    if (i < 0) return "Element unbekannt";
    return ElementDictionary[static_cast<std::size_t>(i)].Beschreibung;
}

// Compares bytes as unsigned, so that bytes from 0x80 up are not trimmed as control characters;
// the result is a view into the caller's text.
std::string_view TrimControlAndBlanks(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) < 33) ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) < 33) --e;
    return text.substr(b, e - b);
}

// The line model of the JSON form: numbers read as JSON writes them, the place of a failure, and
// the checks of a line object.
#include "report/json_to_adis_line.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "adis/adis_reader.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick::json_to_adis {

namespace {

// Reads JSON numbers exactly, locates failures in the JSON text and checks a line object for
// contradictions. ReadDecimalNumber splits a number into digits and a power of ten without
// floating point; ReadWholeNumber builds on it, and EntityOf on that. Each check gets the line,
// its index and a JsonFailures, and the first broken rule ends it, because Fail throws.
// CheckLineForms has to run before CheckAgreesWithText, which assumes a known kind and at most one
// form of the text.
constexpr std::string_view kMessageStart =
    "Die JSON-Datei kann nicht als ADIS-Datei geschrieben "
    "werden.\r";

// Line and column (from 1) of a byte offset of the JSON text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view json, std::size_t offset) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    // An offset past the end is clamped, so neither the loop nor substr leaves the text.
    offset = std::min(offset, json.size());
    for (std::size_t i = 0; i < offset; ++i) {
        if (json[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // The column counts characters, not bytes, so an umlaut earlier in the line moves it by one
    // and not by two.
    return {line, CodePointCount(json.substr(lineStart, offset - lineStart)) + 1};
}

}  // namespace

// The string is built at program start, so a static initializer in another source file can't rely
// on it being filled yet.
const std::string kTooLong = "Der Text ist länger, als eine ADIS-Zeile sein kann (" +
                             std::to_string(kMaxLineLength >> 20) + " MiB).";

// The comparison is exact, and any other name, the empty one included, gives Text. Unknown is
// never returned: it stays reserved for fields without a "typ" string.
FieldKind FieldKindOfType(std::string_view type) {
    if (type == "zahl") return FieldKind::Number;
    if (type == "datum") return FieldKind::Date;
    if (type == "zeit") return FieldKind::Time;
    return FieldKind::Text;
}

// Cuts off sign and exponent, joins the digits around the point and trims zeros at both ends.
// "-12.50e1" gives digits "1250" with exponent 1 - 2 = -1, trimmed to "125" with exponent 0, so
// -125. Leading zeros are accepted; a leading plus is not.
std::optional<Decimal> ReadDecimalNumber(std::string_view text) {
    Decimal number;
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    // Without an exponent find_first_of gives npos; the minimum turns that into the text's length
    // and leaves `exponent` empty.
    const std::size_t mantissaEnd = std::min(text.find_first_of("eE"), text.size());
    const std::string_view mantissa = text.substr(0, mantissaEnd);
    std::string_view exponent = text.substr(mantissaEnd);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    // A point needs digits on both sides, so "12." and ".5" are refused, while "12" passes with an
    // empty fraction.
    if (whole.empty() || !IsDigits(whole) || !IsDigits(fraction) ||
        (point != std::string_view::npos && fraction.empty())) {
        return std::nullopt;
    }
    std::int64_t shift = 0;
    if (!exponent.empty()) {
        exponent.remove_prefix(1);
        const bool down = !exponent.empty() && exponent.front() == '-';
        if (!exponent.empty() && (exponent.front() == '-' || exponent.front() == '+')) {
            exponent.remove_prefix(1);
        }
        // The letter and the sign are gone by now, so "1e" and "1e+" end here with nothing left.
        if (exponent.empty() || !IsDigits(exponent)) return std::nullopt;
        // A billion places is far beyond every field already; a larger exponent stays there.
        for (const char c : exponent) {
            // Clamping at each digit also keeps the product near ten billion at most, so an
            // exponent of any length can't overflow.
            shift = std::min<std::int64_t>(shift * 10 + (c - '0'), 1'000'000'000);
        }
        if (down) shift = -shift;
    }
    number.digits.assign(whole).append(fraction);
    // Dropping the point multiplies the value by ten per fraction digit, which the exponent takes
    // back: "1.25" becomes "125" with exponent -2.
    number.exponent = shift - static_cast<std::int64_t>(fraction.size());
    const std::size_t first = number.digits.find_first_not_of('0');
    // Zero loses its digits and exponent but keeps its sign, so "-0" is negative without digits.
    // Callers must test the digits along with `negative`.
    if (first == std::string::npos) {
        number.digits.clear();
        number.exponent = 0;
        return number;
    }
    number.digits.erase(0, first);
    const std::size_t last = number.digits.find_last_not_of('0');
    // Each trailing zero moves into the exponent: "1200" becomes "12" with exponent 2. The size
    // has to be read before the erase below.
    number.exponent += static_cast<std::int64_t>(number.digits.size() - last - 1);
    number.digits.erase(last + 1);
    return number;
}

// A JSON number that is exactly a whole number from 0 to `limit` ("12", "12.0", "1.2e1").
std::optional<std::uint64_t> ReadWholeNumber(std::string_view text, std::uint64_t limit) {
    const std::optional<Decimal> number = ReadDecimalNumber(text);
    // Trailing zeros are already in the exponent, so a negative one means a real fraction: "12.0"
    // passes, "12.5" doesn't. "-0" counts as zero.
    if (!number || number->exponent < 0 || (number->negative && !number->digits.empty())) {
        return std::nullopt;
    }
    if (number->digits.empty()) return 0;
    // No 64-bit number has more than 20 digits. Refusing longer ones here keeps "1e1000000000"
    // from appending a billion zeros below.
    if (static_cast<std::int64_t>(number->digits.size()) + number->exponent > 20) {
        return std::nullopt;
    }
    std::string digits = number->digits;
    digits.append(static_cast<std::size_t>(number->exponent), '0');
    return ReadDecimal(digits, limit);
}

// Values carry only a byte offset; the text is scanned for line and column here, so that cost
// falls on a failure alone.
void JsonFailures::Fail(std::size_t offset, std::string_view field, std::string_view what) const {
    const auto [line, column] = LineAndColumn(json_, offset);
    std::string message(kMessageStart);
    message += "JSON-Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column);
    if (!field.empty()) message += ", Feld " + std::string(field);
    message += ": ";
    message += what;
    throw ConversionError(ErrorCode::JsonNotWritable, message);
}

std::string LinePath(std::size_t index) {
    return "/zeilen/" + std::to_string(index);
}

// The key goes into the pointer unescaped, so it must not contain "/" or "~".
std::string ValuePath(std::size_t index, std::size_t j, std::string_view key) {
    return LinePath(index) + "/werte/" + std::to_string(j) + "/" + std::string(key);
}

void CheckLineForms(const JsonLine& line, std::size_t index, const JsonFailures& failures) {
    const std::string_view kind = line.kind.text;
    // The kind is tested before the text counts, because Clear() leaves the text of an earlier
    // line in place.
    if (line.kind.kind != JsonScalar::Kind::String ||
        (kind != "definition" && kind != "werte" && kind != "kommentar" && kind != "ende" &&
         kind != "anforderung" && kind != "uebersprungen")) {
        // An absent value may still hold an earlier line's offset, so the message then points to
        // the end of the line object.
        failures.Fail(line.kind.kind == JsonScalar::Kind::Absent ? line.offset : line.kind.offset,
                      LinePath(index) + "/art",
                      "Erwartet wird \"definition\", \"werte\", \"kommentar\", \"ende\", "
                      "\"anforderung\" oder \"uebersprungen\".");
    }
    // A text and its hex form would say two things about one line.
    if (line.text.kind != JsonScalar::Kind::Absent &&
        line.textHex.kind != JsonScalar::Kind::Absent) {
        failures.Fail(line.textHex.offset, LinePath(index) + "/text_hex",
                      "Neben \"text\" darf \"text_hex\" nicht stehen.");
    }
    if (line.end.kind != JsonScalar::Kind::Absent && line.endHex.kind != JsonScalar::Kind::Absent) {
        failures.Fail(line.endHex.offset, LinePath(index) + "/zeilenende_hex",
                      "Neben \"zeilenende\" darf \"zeilenende_hex\" nicht stehen.");
    }
}

// Accepts only a JSON number, so 12.0 passes and "12" in quotes doesn't. The limit is what fits
// the six columns of the entity.
std::uint32_t EntityOf(const JsonLine& line, std::size_t index, const JsonFailures& failures) {
    const std::optional<std::uint64_t> entity = line.entity.kind == JsonScalar::Kind::Number
                                                    ? ReadWholeNumber(line.entity.text, 999999)
                                                    : std::nullopt;
    if (!entity) {
        failures.Fail(
            line.entity.kind == JsonScalar::Kind::Absent ? line.offset : line.entity.offset,
            LinePath(index) + "/entitaet", "Erwartet wird eine Entitätsnummer von 0 bis 999999.");
    }
    return static_cast<std::uint32_t>(*entity);
}

// The result is exactly one character, so callers may index it or append it as the status column.
std::string StatusOf(const JsonLine& line, std::size_t index, const JsonFailures& failures) {
    const JsonScalar& status = line.status;
    if (status.kind != JsonScalar::Kind::String || status.text.size() != 1 ||
        std::string_view("HNSFD").find(status.text[0]) == std::string_view::npos) {
        failures.Fail(status.kind == JsonScalar::Kind::Absent ? line.offset : status.offset,
                      LinePath(index) + "/status",
                      "Erwartet wird einer der Status H, N, S, F oder D.");
    }
    return status.text;
}

void CheckAgreesWithText(const JsonLine& line, std::size_t index, std::string_view kind,
                         std::string_view written, const JsonFailures& failures) {
    const bool hex = line.text.kind == JsonScalar::Kind::Absent;
    const JsonScalar& text = hex ? line.textHex : line.text;
    constexpr std::pair<std::string_view, char> kLetters[] = {{"definition", 'D'},
                                                              {"werte", 'V'},
                                                              {"kommentar", 'C'},
                                                              {"ende", 'E'},
                                                              {"anforderung", 'Z'}};
    const auto row = std::find_if(std::begin(kLetters), std::end(kLetters),
                                  [kind](const auto& r) { return r.first == kind; });
    if (row == std::end(kLetters)) return;
    // The test for an empty line comes first, since front() needs a character.
    if (written.empty() || written.front() != row->second) {
        failures.Fail(text.offset, LinePath(index) + (hex ? "/text_hex" : "/text"),
                      "Eine Zeile der Art \"" + std::string(kind) + "\" muss mit „" +
                          std::string(1, row->second) + "“ beginnen.");
    }
    if (line.status.kind != JsonScalar::Kind::Absent) {
        const std::string status = StatusOf(line, index, failures);
        if (written.size() < 2 || written[1] != status[0]) {
            failures.Fail(line.status.offset, LinePath(index) + "/status",
                          "Der Status " + status + " widerspricht dem Text der Zeile" +
                              (written.size() < 2
                                   ? ", der keinen Status hat."
                                   : ", der den Status „" + std::string(1, written[1]) + "“ hat."));
        }
    }
    if ((kind == "definition" || kind == "werte") && line.entity.kind != JsonScalar::Kind::Absent) {
        const std::uint32_t given = EntityOf(line, index, failures);
        // The entity stands in the six bytes from index 2: "VN000123" gives 123. The minimum keeps
        // substr from throwing on a line shorter than two bytes.
        const std::uint32_t found =
            ColumnIntegerOrZero(written.substr(std::min<std::size_t>(2, written.size()), 6));
        if (given != found) {
            failures.Fail(line.entity.offset, LinePath(index) + "/entitaet",
                          "Die Entität " + PadLeft(6, "0", given) +
                              " widerspricht dem Text der Zeile, der die Entität " +
                              PadLeft(6, "0", found) + " nennt.");
        }
    }
}

}  // namespace hofblick::json_to_adis

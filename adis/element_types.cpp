// The rules of the element types: display text, widths and the check of stored values.
#include "adis/element_types.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "adis/calendar.h"
#include "adis/finding_text.h"
#include "adis/stored_number.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "lom/lom_coder.h"

namespace hofblick {

namespace {

// A date yyyymmdd is shown as its characters 7-8, 5-6 and 1-4 with points between them; a time
// hhmmss as its characters 1-2, 3-4 and 5-6 with colons. A piece beyond the end of the text is
// empty; both separators are always shown.
struct Pieces {
    std::array<std::pair<std::size_t, std::size_t>, 3> ranges;  // from, to (1-based, inclusive)
    char separator;
};
constexpr Pieces kDatePieces = {{{{7, 8}, {5, 6}, {1, 4}}}, '.'};
constexpr Pieces kTimePieces = {{{{1, 2}, {3, 4}, {5, 6}}}, ':'};

// Byte offset of the character with the 1-based position `pos` (text.size() when beyond).
std::size_t OffsetOfCharacter(std::string_view text, std::size_t pos, TextEncoding encoding) {
    if (IsSingleByte(encoding)) return pos - 1 < text.size() ? pos - 1 : text.size();
    std::size_t offset = 0;
    for (std::size_t n = 1; n < pos && offset < text.size(); ++n) {
        ++offset;
        while (offset < text.size() && (static_cast<unsigned char>(text[offset]) & 0xC0) == 0x80) {
            ++offset;
        }
    }
    return offset;
}

// Characters `from` to `to` (1-based, inclusive); empty where they lie beyond the end.
std::string_view Characters(std::string_view text, std::size_t from, std::size_t to,
                            TextEncoding encoding) {
    const std::size_t begin = OffsetOfCharacter(text, from, encoding);
    const std::size_t end = OffsetOfCharacter(text, to + 1, encoding);
    return text.substr(begin, end - begin);
}

// How many of the characters `from` to `to` a text of `count` characters has.
std::size_t CharactersWithin(std::size_t count, std::size_t from, std::size_t to) {
    if (count < from) return 0;
    return (count < to ? count : to) - from + 1;
}

// The characters that the pieces of a text of `count` characters show, separators included.
std::size_t PiecesWidth(const Pieces& pieces, std::size_t count) {
    std::size_t width = pieces.ranges.size() - 1;
    for (const auto& [from, to] : pieces.ranges) width += CharactersWithin(count, from, to);
    return width;
}

// The layout of a decimal rendering: digits without leading zeros, split at `places`.
struct Decimal {
    std::string_view digits;  // without leading zeros
    std::size_t places = 0;
    std::size_t intDigits = 0;
    std::size_t length = 0;  // characters without padding
};

Decimal DecimalLayout(std::string_view digits, int decimals) {
    Decimal d;
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    d.digits = digits;
    d.places = static_cast<std::size_t>(decimals < 0 ? 0 : decimals);
    d.intDigits = digits.size() > d.places ? digits.size() - d.places : 0;
    d.length = (d.intDigits == 0 ? 1 : d.intDigits) + (d.places > 0 ? d.places + 1 : 0);
    return d;
}

// Digits scaled by `decimals` places, written exactly with a decimal comma, right-aligned to
// `width` characters. Works on the digit text itself, so numbers of any length stay exact. The
// text is laid out in place, in one piece: a report writes one for most of its values.
void AppendDecimal(std::string& out, std::string_view digits, int decimals, int width) {
    const Decimal d = DecimalLayout(digits, decimals);
    const std::size_t padding =
        width > 0 && d.length < static_cast<std::size_t>(width) ? width - d.length : 0;
    const std::size_t at = out.size();
    out.resize(at + padding + d.length);
    char* p = out.data() + at;
    p = std::fill_n(p, padding, ' ');
    if (d.intDigits == 0) {
        *p++ = '0';
    } else {
        p = std::copy_n(d.digits.data(), d.intDigits, p);
    }
    if (d.places > 0) {
        *p++ = ',';
        const std::size_t fracDigits = d.digits.size() - d.intDigits;
        p = std::fill_n(p, d.places - fracDigits, '0');
        std::copy_n(d.digits.data() + d.intDigits, fracDigits, p);
    }
}

// A bull number: an optional sign and decimal digits within the signed 64-bit range, as text
// without leading zeros in `buffer`; false for anything else.
bool BullNumberText(std::string_view v, char (&buffer)[24], std::size_t& length) {
    std::string_view digits = v;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || !IsDigits(digits)) return false;
    std::uint64_t value = 0;
    const std::uint64_t limit =
        static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    for (char c : digits) {
        const auto d = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - d) / 10) return false;
        value = value * 10 + d;
    }
    char* p = buffer;
    if (negative && value != 0) *p++ = '-';
    p = std::to_chars(p, buffer + sizeof buffer, value).ptr;
    length = static_cast<std::size_t>(p - buffer);
    return true;
}

// The printed form of an ear tag (UTF-8), or nothing when the codec rejects it. `v` is UTF-8.
std::optional<std::string> EarTagText(std::string_view v) {
    // The stored form: the codec accepts it as it stands, and its printed form is the display
    // text, found without encoding it again.
    if (std::optional<std::string> printed = PrintedStoredLom(v)) return printed;
    const LomEncoding encoding = EncodeLom(v);
    if (encoding.result != LomResult::Ok) return std::nullopt;
    return DecodeLom(PadLeft(15, "0", encoding.number));
}

// The ear-tag rendering of a trimmed value, in UTF-8; nothing when the value stays as stored.
std::optional<std::string> RenderEarTag(std::string_view v, TextEncoding input) {
    if (IsSingleByte(input) && !IsAscii(v)) return EarTagText(DecodeSingleByte(v, input));
    return EarTagText(v);
}

// Why a stored date is not one (empty when it is). ReadDate decides; the text names the first
// thing that fails.
std::string DateProblem(std::string_view v) {
    if (ReadDate(v)) return {};
    if (v.size() != 8 || !IsDigits(v)) {
        return Quoted(v) + " ist kein Datum der Form JJJJMMTT (acht Ziffern).";
    }
    const int month = DigitsValue(v.substr(4, 2));
    if (month < 1 || month > 12) return Quoted(v) + " hat keinen gültigen Monat.";
    return Quoted(v) + " ist kein Tag des Kalenders.";
}

// Why a stored time is not one (empty when it is). ReadTime decides.
std::string TimeProblem(std::string_view v) {
    if (ReadTime(v)) return {};
    if (v.size() != 6 || !IsDigits(v)) {
        return Quoted(v) + " ist keine Uhrzeit der Form hhmmss (sechs Ziffern).";
    }
    return Quoted(v) + " liegt außerhalb von 000000 bis 235959.";
}

// The characters a field can hold: its length from the definition.
std::size_t FieldLength(const FieldDefinition& field) {
    return static_cast<std::size_t>(field.length > 0 ? field.length : 0);
}

std::string Utf8Of(const StoredValue& value) {
    std::string out;
    AppendConverted(out, TextEncoding::Utf8, value.trimmed, value.encoding);
    return out;
}

// ---- Shown as stored: text, codes, header elements and farm numbers, and what another type
// cannot show otherwise.

void AppendAsStored(std::string& out, TextEncoding output, const FieldDefinition&,
                    const StoredValue& value, FormatOptions) {
    AppendConverted(out, output, value.trimmed, value.encoding);
}

std::size_t WidthAsStored(const FieldDefinition&, const StoredValue& value, FormatOptions) {
    return CharacterCount(value.trimmed, value.encoding);
}

std::size_t MaxWidthAsStored(const FieldDefinition& field, FormatOptions) {
    return FieldLength(field);
}

std::optional<FindingKind> NoFault(const StoredValue&, bool) {
    return std::nullopt;
}

std::string NoProblem(const StoredValue&) {
    return {};
}

// ---- Dates and times: pieces of the stored text with separators, whatever it holds.

template <const Pieces& kPieces>
void AppendPieces(std::string& out, TextEncoding output, const FieldDefinition&,
                  const StoredValue& value, FormatOptions) {
    if (value.encoding == output && IsSingleByte(output)) {
        // Bytes are characters and stay as they are: the text is laid out in place, in one piece.
        std::array<std::string_view, kPieces.ranges.size()> pieces;
        std::size_t length = pieces.size() - 1;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto [from, to] = kPieces.ranges[i];
            pieces[i] = Characters(value.trimmed, from, to, value.encoding);
            length += pieces[i].size();
        }
        const std::size_t at = out.size();
        out.resize(at + length);
        char* p = out.data() + at;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (i > 0) *p++ = kPieces.separator;
            p = std::copy_n(pieces[i].data(), pieces[i].size(), p);
        }
        return;
    }
    for (std::size_t i = 0; i < kPieces.ranges.size(); ++i) {
        if (i > 0) out.push_back(kPieces.separator);
        const auto [from, to] = kPieces.ranges[i];
        AppendConverted(out, output, Characters(value.trimmed, from, to, value.encoding),
                        value.encoding);
    }
}

template <const Pieces& kPieces>
std::size_t PiecesWidthOf(const FieldDefinition&, const StoredValue& value, FormatOptions) {
    return PiecesWidth(kPieces, CharacterCount(value.trimmed, value.encoding));
}

template <const Pieces& kPieces>
std::size_t MaxPiecesWidth(const FieldDefinition& field, FormatOptions) {
    return PiecesWidth(kPieces, FieldLength(field));
}

std::optional<FindingKind> DateFault(const StoredValue& value, bool) {
    if (ReadDate(value.trimmed)) return std::nullopt;
    return FindingKind::InvalidDate;
}

std::string DateProblemOf(const StoredValue& value) {
    return DateProblem(Utf8Of(value));
}

std::optional<FindingKind> TimeFault(const StoredValue& value, bool) {
    if (ReadTime(value.trimmed)) return std::nullopt;
    return FindingKind::InvalidTime;
}

std::string TimeProblemOf(const StoredValue& value) {
    return TimeProblem(Utf8Of(value));
}

// ---- Numbers: digits scaled by the decimal places, right-aligned to the field length. A field
// of blanks holds no value: it is shown empty, not as a measured zero.

void AppendNumber(std::string& out, TextEncoding output, const FieldDefinition& field,
                  const StoredValue& value, FormatOptions options) {
    if (value.trimmed.empty()) return;
    if (!IsDigits(value.trimmed)) return AppendAsStored(out, output, field, value, options);
    AppendDecimal(out, value.trimmed, field.decimals, field.length);
}

std::size_t NumberWidth(const FieldDefinition& field, const StoredValue& value,
                        FormatOptions options) {
    if (value.trimmed.empty()) return 0;
    if (!IsDigits(value.trimmed)) return WidthAsStored(field, value, options);
    const std::size_t length = DecimalLayout(value.trimmed, field.decimals).length;
    return std::max(length, FieldLength(field));
}

std::size_t MaxNumberWidth(const FieldDefinition& field, FormatOptions) {
    const std::size_t length = FieldLength(field);
    return std::max(DecimalLayout(std::string(length, '9'), field.decimals).length, length);
}

std::optional<FindingKind> NumberFault(const StoredValue& value, bool) {
    // Checked for every numeric field of a file: the shape alone, without building the number.
    switch (ShapeOfStoredNumber(value.trimmed)) {
        case StoredNumberShape::None:
            return FindingKind::InvalidNumber;
        case StoredNumberShape::WithDecimalSign:
            return FindingKind::DecimalSignInNumber;
        case StoredNumberShape::Digits:
            break;
    }
    return std::nullopt;
}

std::string NumberProblem(const StoredValue& value) {
    const std::optional<StoredNumber> number = ReadStoredNumber(value.trimmed, 0);
    if (!number) return "Das Feld enthält andere Zeichen als Ziffern.";
    return "Die Zahl ist mit einem Dezimalzeichen geschrieben, ADIS gibt die Nachkommastellen "
           "durch die Definition an. CSV-Tabelle, Arbeitsmappe und JSON nehmen die Stellen nach "
           "dem Zeichen als Nachkommastellen (" +
           std::to_string(number->decimals) + ").";
}

// ---- Bull numbers: without leading zeros where they are numbers.

void AppendBull(std::string& out, TextEncoding output, const FieldDefinition& field,
                const StoredValue& value, FormatOptions options) {
    char buffer[24];
    std::size_t length = 0;
    if (!BullNumberText(value.trimmed, buffer, length)) {
        return AppendAsStored(out, output, field, value, options);
    }
    out.append(buffer, length);
}

std::size_t BullWidth(const FieldDefinition& field, const StoredValue& value,
                      FormatOptions options) {
    char buffer[24];
    std::size_t length = 0;
    if (!BullNumberText(value.trimmed, buffer, length)) return WidthAsStored(field, value, options);
    return length;
}

// Herdbook and Interbull numbers are text; only an element that the ADED types as a number must
// be a number.
std::optional<FindingKind> BullFault(const StoredValue& value, bool numeric) {
    if (!numeric || IsBullNumber(value.trimmed)) return std::nullopt;
    return FindingKind::InvalidBullNumber;
}

std::string BullProblem(const StoredValue&) {
    return "Die Stiernummer ist keine Zahl.";
}

// ---- Ear tags: the printed national form of what the codec accepts.

void AppendEarTag(std::string& out, TextEncoding output, const FieldDefinition& field,
                  const StoredValue& value, FormatOptions options) {
    if (options.decodeEarTags) {
        if (const std::optional<std::string> printed =
                RenderEarTag(value.trimmed, value.encoding)) {
            return AppendConverted(out, output, *printed, TextEncoding::Utf8);
        }
    }
    AppendAsStored(out, output, field, value, options);
}

std::size_t EarTagWidth(const FieldDefinition& field, const StoredValue& value,
                        FormatOptions options) {
    if (options.decodeEarTags) {
        // A stored ear tag: the length of its printed form (ASCII) is known without printing it.
        if (const std::optional<std::size_t> length = PrintedStoredLomLength(value.trimmed)) {
            return *length;
        }
        if (const std::optional<std::string> printed =
                RenderEarTag(value.trimmed, value.encoding)) {
            return CodePointCount(*printed);
        }
    }
    return WidthAsStored(field, value, options);
}

std::size_t MaxEarTagWidth(const FieldDefinition& field, FormatOptions options) {
    return options.decodeEarTags ? SIZE_MAX : FieldLength(field);
}

// The stored form is accepted as it stands; only other texts need the whole codec.
std::optional<FindingKind> EarTagFault(const StoredValue& value, bool) {
    if (StoredLomNumber(value.trimmed)) return std::nullopt;
    if (EncodeLom(Utf8Of(value)).result == LomResult::Ok) return std::nullopt;
    return FindingKind::InvalidEarTag;
}

std::string EarTagProblem(const StoredValue& value) {
    return std::string(LomMessage(EncodeLom(Utf8Of(value)).result));
}

constexpr ElementTypeRules kAsStored = {ElementType::Text, 'A',           "Text",           true,
                                        AppendAsStored,    WidthAsStored, MaxWidthAsStored, NoFault,
                                        NoProblem};

constexpr ElementTypeRules AsStored(ElementType type, char letter, std::string_view name) {
    ElementTypeRules rules = kAsStored;
    rules.type = type;
    rules.letter = letter;
    rules.name = name;
    return rules;
}

}  // namespace

constexpr std::array<ElementTypeRules, kElementTypeCount> kElementTypeRows = {{
    AsStored(ElementType::Text, 'A', "Text"),
    {ElementType::Date, 'D', "Datum", false, AppendPieces<kDatePieces>, PiecesWidthOf<kDatePieces>,
     MaxPiecesWidth<kDatePieces>, DateFault, DateProblemOf},
    {ElementType::Number, 'N', "Zahl", true, AppendNumber, NumberWidth, MaxNumberWidth, NumberFault,
     NumberProblem},
    {ElementType::Time, 'Z', "Uhrzeit", false, AppendPieces<kTimePieces>,
     PiecesWidthOf<kTimePieces>, MaxPiecesWidth<kTimePieces>, TimeFault, TimeProblemOf},
    AsStored(ElementType::Code, 'C', "Code"),
    AsStored(ElementType::Header, 'H', "Kopfelement"),
    {ElementType::Bull, 'S', "Stiernummer", true, AppendBull, BullWidth, MaxWidthAsStored,
     BullFault, BullProblem},
    AsStored(ElementType::Farm, 'B', "Betriebsnummer"),
    {ElementType::EarTag, 'M', "Ohrmarke", true, AppendEarTag, EarTagWidth, MaxEarTagWidth,
     EarTagFault, EarTagProblem},
}};

namespace {

constexpr bool RowsInTypeOrder() {
    for (std::size_t i = 0; i < kElementTypeRows.size(); ++i) {
        if (static_cast<std::size_t>(kElementTypeRows[i].type) != i) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (kElementTypeRows[j].letter == kElementTypeRows[i].letter) return false;
        }
    }
    return true;
}
static_assert(RowsInTypeOrder(),
              "one row per element type, in the order of ElementType, each "
              "with a letter of its own");

}  // namespace

const std::array<ElementTypeRules, kElementTypeCount> kElementTypes = kElementTypeRows;

ElementType ElementTypeOfLetter(char letter) {
    for (const ElementTypeRules& rules : kElementTypes) {
        if (rules.letter == letter) return rules.type;
    }
    return ElementType::Text;
}

bool IsBullNumber(std::string_view text) {
    char buffer[24];
    std::size_t length = 0;
    return BullNumberText(text, buffer, length);
}

std::size_t CharacterCount(std::string_view text, TextEncoding encoding) {
    return IsSingleByte(encoding) ? text.size() : CodePointCount(text);
}

void AppendConverted(std::string& out, TextEncoding output, std::string_view text,
                     TextEncoding input) {
    if (input == output || IsAscii(text)) {
        out.append(text);
    } else if (output == TextEncoding::Utf8) {
        AppendDecodedSingleByte(out, text, input);
    } else if (input == TextEncoding::Utf8) {
        AppendEncodedWindows1252(out, text);
    } else {
        // From one single-byte code page into Windows-1252, through UTF-8.
        AppendEncodedWindows1252(out, DecodeSingleByte(text, input));
    }
}

}  // namespace hofblick

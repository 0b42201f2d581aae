// The JSON form of an ADIS file as the writer of ADIS files sees it, one line object at a time:
// the line model that the JSON reader fills, the numbers it holds, and the checks of a line that
// the writer runs before it lays the line out. Failures name the line and column of the JSON
// text and the field as a JSON pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"

namespace hofblick::json_to_adis {

// The message of a text longer than an ADIS line can be.
extern const std::string kTooLong;

// How a field's value is laid out when a line has no text.
enum class FieldKind : std::uint8_t { Unknown, Number, Date, Time, Text };

struct FieldLayoutItem {
    std::uint32_t element = 0;
    std::int32_t length = 0;
    std::int32_t decimals = 0;
    FieldKind kind = FieldKind::Unknown;
};

// The kind of a field's values that its "typ" names.
FieldKind FieldKindOfType(std::string_view type);

// A JSON value of a field: its kind and text (a number as written), and where it stood.
struct JsonScalar {
    enum class Kind : std::uint8_t { Absent, Null, Number, String, Other } kind = Kind::Absent;
    std::string text;
    std::size_t offset = 0;  // byte offset of the JSON text just after the value
};

struct JsonField {
    FieldLayoutItem item;
    JsonScalar type;
    std::size_t offset = 0;  // where the object starts
};

struct JsonValue {
    JsonScalar raw;    // "roh"
    JsonScalar typed;  // "wert"
};

// One line object of "zeilen", as far as the writer needs it.
struct JsonLine {
    JsonScalar kind, status, entity, text, textHex, end, endHex;
    JsonScalar encoding;  // "kodierung": the code page of a line in another one than the file's
    std::vector<JsonField> fields;  // "felder"; the vector keeps its room from line to line
    std::size_t fieldCount = 0;
    bool hasFields = false;
    std::vector<JsonValue> values;  // "werte"
    std::size_t valueCount = 0;
    bool hasValues = false;
    std::size_t offset = 0;  // where the object ends

    // Forgets the values and keeps the room of their texts.
    void Clear() {
        for (JsonScalar* scalar :
             {&kind, &status, &entity, &text, &textHex, &end, &endHex, &encoding}) {
            scalar->kind = JsonScalar::Kind::Absent;
        }
        fieldCount = valueCount = 0;
        hasFields = hasValues = false;
    }
};

// A number as JSON writes it, or a text that holds one ("-12.5", "007", "1.5E-1"): the value is
// digits × 10^exponent, with no zero at either end of `digits` (and no digits for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

std::optional<Decimal> ReadDecimalNumber(std::string_view text);

// A JSON number that is exactly a whole number from 0 to `limit` ("12", "12.0", "1.2e1").
std::optional<std::uint64_t> ReadWholeNumber(std::string_view text, std::uint64_t limit);

// The failures of one JSON document: ConversionError (JsonNotWritable) with the German message
// that names where in the JSON text, and which field, it concerns.
class JsonFailures {
  public:
    explicit JsonFailures(std::string_view json) : json_(json) {}

    // Throws: at byte `offset` of the text, the field `field` (a JSON pointer, or empty), `what`.
    [[noreturn]] void Fail(std::size_t offset, std::string_view field, std::string_view what) const;

    std::size_t JsonSize() const { return json_.size(); }

  private:
    std::string_view json_;
};

// The JSON pointers of the `index`-th line, and of the key `key` of its `j`-th value.
std::string LinePath(std::size_t index);
std::string ValuePath(std::size_t index, std::size_t j, std::string_view key);

// The checks of the `index`-th line; each throws through `failures`.
//
// Its "art" is one of the kinds of lines, and it has not both a text and its hex form, nor both
// forms of its line end.
void CheckLineForms(const JsonLine& line, std::size_t index, const JsonFailures& failures);
// Its "entitaet", a number from 0 to 999999.
std::uint32_t EntityOf(const JsonLine& line, std::size_t index, const JsonFailures& failures);
// Its "status", one of H, N, S, F and D.
std::string StatusOf(const JsonLine& line, std::size_t index, const JsonFailures& failures);
// A line with its text is read back from the text alone (`written`, as the line's kind `kind`
// lays it out): its kind, status and entity where the document gives them must be those that the
// reader finds in it (a skipped line's are not checked: the reader takes nothing from it).
void CheckAgreesWithText(const JsonLine& line, std::size_t index, std::string_view kind,
                         std::string_view written, const JsonFailures& failures);

}  // namespace hofblick::json_to_adis

// The ADIS writer: a SAX reader over the JSON form that lays out each line when its object ends.
#include "report/adis_writer.h"

#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/model.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "platform/input_bytes.h"
#include "platform/output_file.h"
#include "report/json_text.h"

namespace hofblick {

namespace {

constexpr std::size_t kFlushSize = 256u << 10;
constexpr std::uint64_t kProgressStep = 4u << 20;
constexpr std::string_view kMessageStart =
    "Die JSON-Datei kann nicht als ADIS-Datei geschrieben "
    "werden.\r";

// The document nests no deeper than document, "zeilen", line, "werte", value; anything deeper
// stands in a value the writer ignores, and is refused beyond this depth. The limit also bounds
// the recursion of the library's reader.
constexpr std::size_t kMaxDepth = 64;

// The longest string of the document, as UTF-8: a line as long as the reader takes, of
// Windows-1252 characters that take up to three bytes each ("€" among them). Longer strings,
// keys and numbers (whatever their key) are refused while they are read.
constexpr std::size_t kMaxStringBytes = 3 * kMaxLineLength;

// The most entries of "felder" or "werte": the items of a definition as long as the reader
// takes, and so the fields of any value line.
constexpr std::size_t kMaxFields = (kMaxLineLength - (kDataColumn - 1)) / kDefinitionItemWidth;

const std::string kTooLong = "Der Text ist länger, als eine ADIS-Zeile sein kann (" +
                             std::to_string(kMaxLineLength >> 20) + " MiB).";

const std::string kTooMany =
    "Die Liste hat mehr Einträge, als eine ADIS-Zeile Felder haben kann (" +
    std::to_string(kMaxFields) + ").";

const std::string kLoneSurrogate =
    "Ein Surrogat (\\uD800 bis \\uDFFF) ohne sein Gegenstück ist kein Zeichen.";

// The keys that the writer reads, per kind of object; each may stand once in its object.
constexpr std::string_view kDocumentKeys[] = {"format",   "version",      "kodierung",
                                              "vorspann", "vorspann_hex", "zeilen"};
constexpr std::string_view kLineKeys[] = {"art",      "status",     "entitaet",       "text",
                                          "text_hex", "zeilenende", "zeilenende_hex", "felder",
                                          "werte"};
constexpr std::string_view kFieldKeys[] = {"element", "laenge", "nachkommastellen", "typ"};
constexpr std::string_view kValueKeys[] = {"roh", "wert"};

// Raised by the reader's stack when a string outgrows kMaxStringBytes while it is read.
struct StringTooLong {};

// The memory of the JSON reader's stack, which holds the string, key or number being read. It
// never grows past what a string of kMaxStringBytes needs (the stack grows by half its size at a
// time), so that a longer one is refused as it is read, not after it has taken its memory; and it
// never returns null, which the library would not check: a failed allocation throws
// std::bad_alloc, which ends the conversion with the message on memory.
class BoundedStackAllocator {
  public:
    static constexpr std::size_t kMaxBytes = kMaxStringBytes + kMaxStringBytes / 2 + 4096;

    void* Malloc(std::size_t size) { return Realloc(nullptr, 0, size); }
    void* Realloc(void* memory, std::size_t, std::size_t newSize) {
        if (newSize == 0) {
            std::free(memory);
            return nullptr;
        }
        if (newSize > kMaxBytes) throw StringTooLong{};
        void* grown = std::realloc(memory, newSize);
        if (grown == nullptr) throw std::bad_alloc();
        return grown;
    }
    static void Free(void* memory) { std::free(memory); }
};

using JsonReader =
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, BoundedStackAllocator>;

// How a field's value is laid out when a line has no text.
enum class FieldKind : std::uint8_t { Unknown, Number, Date, Time, Text };

// One field of a definition: its element number, its width in characters, its decimal places and
// its kind. The kind stays Unknown when the layout was read from a definition's text, and
// LayOutValue then goes by the kind of the JSON value.
struct FieldLayoutItem {
    std::uint32_t element = 0;
    std::int32_t length = 0;
    std::int32_t decimals = 0;
    FieldKind kind = FieldKind::Unknown;
};

// An unfamiliar type name is no error: it gives Text, so the value is laid out left-aligned.
FieldKind FieldKindOfType(std::string_view type) {
    if (type == "zahl") return FieldKind::Number;
    if (type == "datum") return FieldKind::Date;
    if (type == "zeit") return FieldKind::Time;
    return FieldKind::Text;
}

// A JSON value of a field: its kind and text (a number as written), and where it stood.
struct JsonScalar {
    // Absent means that the key did not occur, Null that it stood there with null. The difference
    // matters: a null "entitaet" is an error, while an absent one may be read from the line's
    // text. Booleans become Other.
    enum class Kind : std::uint8_t { Absent, Null, Number, String, Other } kind = Kind::Absent;
    std::string text;
    std::size_t offset = 0;  // byte offset of the JSON text just after the value
};

struct JsonField {
    FieldLayoutItem item;
    JsonScalar type;
    std::size_t offset = 0;  // where the object starts
};

// When both keys are given, "roh" wins and is written unconverted; LayOutValue looks at "wert"
// only when there is no "roh".
struct JsonValue {
    JsonScalar raw;    // "roh"
    JsonScalar typed;  // "wert"
};

// One line object of "zeilen", as far as the writer needs it.
struct JsonLine {
    JsonScalar kind, status, entity, text, textHex, end, endHex;
    std::vector<JsonField> fields;  // "felder"; the vector keeps its room from line to line
    // The entries in use. Those of `fields` from this index on are leftovers of earlier lines, so
    // loops must stop here and not at fields.size(). `valueCount` does the same for `values`.
    std::size_t fieldCount = 0;
    // Tells an empty "felder" list, which is a definition without fields, from a missing one,
    // which is an error when there is no text either.
    bool hasFields = false;
    std::vector<JsonValue> values;  // "werte"
    std::size_t valueCount = 0;
    bool hasValues = false;
    std::size_t offset = 0;  // where the object ends

    // Forgets the values and keeps the room of their texts.
    void Clear() {
        // Only the kinds are reset, so `text` and `offset` still hold what an earlier line left
        // there. Code that reads them has to test `kind` first.
        for (JsonScalar* scalar : {&kind, &status, &entity, &text, &textHex, &end, &endHex}) {
            scalar->kind = JsonScalar::Kind::Absent;
        }
        fieldCount = valueCount = 0;
        hasFields = hasValues = false;
    }
};

// Line and column (from 1) of a byte offset of the JSON text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view json, std::size_t offset) {
    std::size_t line = 1;
    std::size_t lineStart = 0;
    // Keeps the loop and the substr below inside the text.
    offset = std::min(offset, json.size());
    for (std::size_t i = 0; i < offset; ++i) {
        if (json[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, CodePointCount(json.substr(lineStart, offset - lineStart)) + 1};
}

// The first character of UTF-8 text that the single-byte code page lacks, as "„x“ (U+XXXX).
std::optional<std::string> FirstCharacterOutside(std::string_view utf8, TextEncoding codePage) {
    std::string encoded;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = Utf8CharacterLength(utf8, i);
        const std::string_view character = utf8.substr(i, length);
        i += length;
        if (length == 1) continue;
        encoded.clear();
        if (!AppendEncodedSingleByte(encoded, character, codePage)) {
            // The code point, read from the sequence.
            std::uint32_t code = static_cast<unsigned char>(character[0]) & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                code = (code << 6) | (static_cast<unsigned char>(character[k]) & 0x3F);
            }
            char hex[16];
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            return "„" + std::string(character) + "“ (" + hex + ")";
        }
    }
    return std::nullopt;
}

// A number as JSON writes it, or a text that holds one ("-12.5", "007", "1.5E-1"): the value is
// digits × 10^exponent, with no zero at either end of `digits` (and no digits for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    std::int64_t exponent = 0;
};

std::optional<Decimal> ReadDecimalNumber(std::string_view text) {
    Decimal number;
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t mantissaEnd = std::min(text.find_first_of("eE"), text.size());
    const std::string_view mantissa = text.substr(0, mantissaEnd);
    std::string_view exponent = text.substr(mantissaEnd);
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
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
        if (exponent.empty() || !IsDigits(exponent)) return std::nullopt;
        // A billion places is far beyond every field already; a larger exponent stays there.
        for (const char c : exponent) {
            shift = std::min<std::int64_t>(shift * 10 + (c - '0'), 1'000'000'000);
        }
        if (down) shift = -shift;
    }
    number.digits.assign(whole).append(fraction);
    number.exponent = shift - static_cast<std::int64_t>(fraction.size());
    const std::size_t first = number.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        number.digits.clear();
        number.exponent = 0;
        return number;
    }
    number.digits.erase(0, first);
    const std::size_t last = number.digits.find_last_not_of('0');
    number.exponent += static_cast<std::int64_t>(number.digits.size() - last - 1);
    number.digits.erase(last + 1);
    return number;
}

// A JSON number that is exactly a whole number from 0 to `limit` ("12", "12.0", "1.2e1").
std::optional<std::uint64_t> ReadWholeNumber(std::string_view text, std::uint64_t limit) {
    const std::optional<Decimal> number = ReadDecimalNumber(text);
    if (!number || number->exponent < 0 || (number->negative && !number->digits.empty())) {
        return std::nullopt;
    }
    if (number->digits.empty()) return 0;
    if (static_cast<std::int64_t>(number->digits.size()) + number->exponent > 20) {
        return std::nullopt;
    }
    std::string digits = number->digits;
    digits.append(static_cast<std::size_t>(number->exponent), '0');
    return ReadDecimal(digits, limit);
}

class AdisWriter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, AdisWriter> {
  public:
    AdisWriter(std::string_view json, const rapidjson::MemoryStream& stream, const ByteSink& sink,
               ConversionProgress* progress)
        : json_(json), stream_(stream), sink_(sink), progress_(progress) {}

    // The SAX events.
    bool Null() { return Scalar(JsonScalar::Kind::Null, {}); }
    bool Bool(bool) { return Scalar(JsonScalar::Kind::Other, {}); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Scalar(JsonScalar::Kind::Number, Bounded(text, length));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Scalar(JsonScalar::Kind::String, Bounded(text, length));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool);
    bool StartObject();
    bool EndObject(rapidjson::SizeType);
    bool StartArray();
    bool EndArray(rapidjson::SizeType);

    // To be called once after a successful parse. It sends the rest that stayed below kFlushSize;
    // for a short document that is the whole output.
    void Finish() {
        if (!done_) Fail(json_.size(), "", "Das Dokument endet vor dem Ende seines Objekts.");
        Flush();
    }

    // Public because WriteAdisFromJson reports the parser's own errors through it. `field` is a
    // JSON pointer, or empty when no field can be named.
    [[noreturn]] void Fail(std::size_t offset, std::string_view field, std::string_view what) const;

  private:
    enum class Level : std::uint8_t {
        Document,  // the top object
        Lines,     // "zeilen"
        Line,      // one line object
        Fields,    // its "felder"
        Field,
        Values,  // its "werte"
        Value,
        Ignored,  // a value of a key that the writer does not read
    };

    bool Scalar(JsonScalar::Kind kind, std::string_view text);
    // A string as it was read: not too long, and no lone surrogate, which the library lets
    // through as the three bytes of its code point (\udc00 to \udfff alone).
    std::string_view Bounded(const char* text, std::size_t length) const {
        if (length > kMaxStringBytes) Fail(Here(), "", kTooLong);
        for (std::size_t i = 0; i + 1 < length; ++i) {
            if (text[i] == '\xED' && static_cast<unsigned char>(text[i + 1]) >= 0xA0) {
                Fail(Here(), "", kLoneSurrogate);
            }
        }
        return {text, length};
    }
    // Where `key` stands in the keys that objects of `level` have read, if it is one of them.
    static std::optional<std::size_t> KeyIndex(Level level, std::string_view key);
    std::string KeyPath() const;
    // Enters an object or a list at `level`.
    void Enter(Level level) {
        if (levels_.size() >= kMaxDepth) {
            Fail(Here(), "",
                 "Listen und Objekte sind tiefer als " + std::to_string(kMaxDepth) +
                     " Ebenen ineinander verschachtelt.");
        }
        levels_.push_back(level);
        seenKeys_.push_back(0);
    }
    void Leave() {
        levels_.pop_back();
        seenKeys_.pop_back();
    }
    std::size_t Here() const { return stream_.Tell(); }
    std::string LinePath() const { return "/zeilen/" + std::to_string(lineIndex_); }
    std::string ValuePath(std::size_t j, std::string_view key) const {
        return LinePath() + "/werte/" + std::to_string(j) + "/" + std::string(key);
    }

    // Writing.
    void WriteLine();
    void CheckAgreesWithText(std::string_view kind, std::string_view line);
    void WriteDefinition(bool hasText, std::size_t lineStart);
    void WriteValueLine(bool hasText, std::size_t lineStart);
    void LayOutValue(const FieldLayoutItem& item, const JsonValue& value, std::size_t j);
    template <typename Path>
    void AppendText(const JsonScalar& text, const JsonScalar& hex, const Path& path, bool lineText);
    template <typename Path>
    void AppendChars(std::string_view chars, std::size_t offset, const Path& path, bool lineText);
    std::uint32_t EntityOf();
    std::string StatusOf();
    void Flush() {
        if (!out_.empty()) sink_(out_);
        out_.clear();
    }

    std::string_view json_;
    const rapidjson::MemoryStream& stream_;
    const ByteSink& sink_;
    ConversionProgress* progress_;
    // Starts at 0, so the first line already reports progress and asks whether to stop.
    std::uint64_t nextProgress_ = 0;

    std::vector<Level> levels_;
    std::vector<std::uint32_t> seenKeys_;  // per level: the bits of the keys read there
    std::string key_;
    bool started_ = false;
    bool done_ = false;
    bool utf8_ = false;
    bool byteOrderMark_ = false;  // a UTF-8 file written with its byte order mark
    TextEncoding codePage_ = TextEncoding::Windows1252;  // of the file written, when not UTF-8
    bool linesSeen_ = false;
    std::size_t lineIndex_ = 0;
    JsonScalar prelude_, preludeHex_;  // "vorspann", written once "kodierung" is sure
    JsonLine line_;
    // The fields of the latest definition of each entity.
    std::unordered_map<std::uint32_t, std::vector<FieldLayoutItem>> definitions_;
    std::unordered_set<std::string> seenDefinitions_;  // entity and text from column 9 on
    std::string out_;
};

// Throws in every case; callers count on that and go on without a check of their own. Bytes
// already sent to the sink are not called back.
void AdisWriter::Fail(std::size_t offset, std::string_view field, std::string_view what) const {
    const auto [line, column] = LineAndColumn(json_, offset);
    std::string message(kMessageStart);
    message += "JSON-Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column);
    if (!field.empty()) message += ", Feld " + std::string(field);
    message += ": ";
    message += what;
    throw ConversionError(ErrorCode::JsonNotWritable, message);
}

std::optional<std::size_t> AdisWriter::KeyIndex(Level level, std::string_view key) {
    // Called for every key of the document: length and first letter tell most keys apart.
    const auto find = [key](const auto& keys) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            const std::string_view k = keys[i];
            if (k.size() == key.size() && k.front() == key.front() && k == key) return i;
        }
        return std::nullopt;
    };
    switch (level) {
        case Level::Document:
            return find(kDocumentKeys);
        case Level::Line:
            return find(kLineKeys);
        case Level::Field:
            return find(kFieldKeys);
        case Level::Value:
            return find(kValueKeys);
        default:
            return std::nullopt;
    }
}

std::string AdisWriter::KeyPath() const {
    switch (levels_.back()) {
        case Level::Line:
            return LinePath() + "/" + key_;
        case Level::Field:
            return LinePath() + "/felder/" + std::to_string(line_.fieldCount - 1) + "/" + key_;
        case Level::Value:
            return ValuePath(line_.valueCount - 1, key_);
        default:
            return "/" + key_;
    }
}

bool AdisWriter::Key(const char* text, rapidjson::SizeType length, bool) {
    key_.assign(Bounded(text, length));
    if (const std::optional<std::size_t> index = KeyIndex(levels_.back(), key_)) {
        const std::uint32_t bit = 1u << *index;
        if ((seenKeys_.back() & bit) != 0) {
            Fail(Here(), KeyPath(), "Das Feld steht zweimal in seinem Objekt.");
        }
        seenKeys_.back() |= bit;
    }
    return true;
}

bool AdisWriter::StartObject() {
    if (!started_) {
        started_ = true;
        Enter(Level::Document);
        return true;
    }
    const Level level = levels_.back();
    switch (level) {
        case Level::Lines:
            line_.Clear();
            Enter(Level::Line);
            return true;
        case Level::Fields:
            if (line_.fieldCount == kMaxFields) Fail(Here(), LinePath() + "/felder", kTooMany);
            if (line_.fields.size() <= line_.fieldCount) line_.fields.emplace_back();
            line_.fields[line_.fieldCount].item = FieldLayoutItem{};
            line_.fields[line_.fieldCount].offset = Here();
            line_.fields[line_.fieldCount++].type.kind = JsonScalar::Kind::Absent;
            Enter(Level::Field);
            return true;
        case Level::Values:
            if (line_.valueCount == kMaxFields) Fail(Here(), LinePath() + "/werte", kTooMany);
            if (line_.values.size() <= line_.valueCount) line_.values.emplace_back();
            line_.values[line_.valueCount].raw.kind = JsonScalar::Kind::Absent;
            line_.values[line_.valueCount++].typed.kind = JsonScalar::Kind::Absent;
            Enter(Level::Value);
            return true;
        case Level::Value:
            if (key_ == "wert" || key_ == "roh") {
                Fail(Here(), ValuePath(line_.valueCount - 1, key_),
                     "Ein Objekt ist kein Feldwert.");
            }
            break;
        default:
            break;
    }
    // An object where the writer reads a single value: refused as that value would be.
    if (KeyIndex(level, key_)) Scalar(JsonScalar::Kind::Other, {});
    Enter(Level::Ignored);
    return true;
}

bool AdisWriter::EndObject(rapidjson::SizeType) {
    const Level level = levels_.back();
    Leave();
    if (level == Level::Line) {
        line_.offset = Here();
        WriteLine();
        ++lineIndex_;
    } else if (level == Level::Document) {
        if (!linesSeen_) Fail(Here(), "/zeilen", "Das Feld fehlt.");
        done_ = true;
    }
    return true;
}

bool AdisWriter::StartArray() {
    if (!started_) Fail(Here(), "", "Das Dokument ist kein JSON-Objekt.");
    const Level level = levels_.back();
    if (level == Level::Document && key_ == "zeilen") {
        linesSeen_ = true;
        // What stands before the first line: the byte order mark of a UTF-8 file first.
        if (byteOrderMark_) out_.append(kUtf8ByteOrderMark);
        if (prelude_.kind != JsonScalar::Kind::Absent &&
            preludeHex_.kind != JsonScalar::Kind::Absent) {
            Fail(preludeHex_.offset, "/vorspann_hex",
                 "Neben \"vorspann\" darf \"vorspann_hex\" nicht stehen.");
        }
        if (prelude_.kind != JsonScalar::Kind::Absent ||
            preludeHex_.kind != JsonScalar::Kind::Absent) {
            AppendText(
                prelude_, preludeHex_, [&] { return std::string("/vorspann"); }, false);
        }
        Enter(Level::Lines);
        return true;
    }
    if (level == Level::Line && key_ == "felder") {
        line_.hasFields = true;
        Enter(Level::Fields);
        return true;
    }
    if (level == Level::Line && key_ == "werte") {
        line_.hasValues = true;
        Enter(Level::Values);
        return true;
    }
    if (level == Level::Lines) Fail(Here(), LinePath(), "Eine Zeile muss ein JSON-Objekt sein.");
    if (level == Level::Value && (key_ == "wert" || key_ == "roh")) {
        Fail(Here(), ValuePath(line_.valueCount - 1, key_), "Eine Liste ist kein Feldwert.");
    }
    // A list where the writer reads a single value: refused as that value would be.
    if (KeyIndex(level, key_)) Scalar(JsonScalar::Kind::Other, {});
    Enter(Level::Ignored);
    return true;
}

bool AdisWriter::EndArray(rapidjson::SizeType) {
    // A file without lines is no ADIS file; the reader would refuse it.
    if (levels_.back() == Level::Lines && lineIndex_ == 0) {
        Fail(Here(), "/zeilen", "Die Liste enthält keine Zeile.");
    }
    Leave();
    return true;
}

bool AdisWriter::Scalar(JsonScalar::Kind kind, std::string_view text) {
    if (!started_) Fail(Here(), "", "Das Dokument ist kein JSON-Objekt.");
    const auto set = [&](JsonScalar& target) {
        target.kind = kind;
        target.text.assign(text);
        target.offset = Here();
    };
    switch (levels_.back()) {
        case Level::Document:
            if (key_ == "format") {
                if (kind != JsonScalar::Kind::String || text != "hofblick-adis") {
                    Fail(Here(), "/format", "Erwartet wird \"hofblick-adis\".");
                }
            } else if (key_ == "version") {
                if (kind != JsonScalar::Kind::Number || ReadWholeNumber(text, 1) != 1u) {
                    Fail(Here(), "/version",
                         "Erwartet wird die Version 1; eine andere kennt dieses Programm nicht.");
                }
            } else if (key_ == "kodierung") {
                if (linesSeen_) Fail(Here(), "/kodierung", "Das Feld muss vor \"zeilen\" stehen.");
                if (kind == JsonScalar::Kind::String && text == "utf-8") {
                    utf8_ = true;
                    byteOrderMark_ = true;
                } else if (kind == JsonScalar::Kind::String && text == "utf-8-ohne-bom") {
                    utf8_ = true;
                } else if (kind == JsonScalar::Kind::String && text == "iso-8859-15") {
                    codePage_ = TextEncoding::Iso885915;
                } else if (kind == JsonScalar::Kind::String && text == "windows-1250") {
                    codePage_ = TextEncoding::Windows1250;
                } else if (kind != JsonScalar::Kind::String || text != "windows-1252") {
                    Fail(Here(), "/kodierung",
                         "Erlaubt sind \"windows-1252\", \"iso-8859-15\", \"windows-1250\", "
                         "\"utf-8\" und \"utf-8-ohne-bom\".");
                }
            } else if (key_ == "vorspann" || key_ == "vorspann_hex") {
                // Written where "zeilen" starts, after the byte order mark of "kodierung".
                if (linesSeen_) Fail(Here(), "/" + key_, "Das Feld muss vor \"zeilen\" stehen.");
                set(key_ == "vorspann" ? prelude_ : preludeHex_);
            }
            return true;
        case Level::Lines:
            Fail(Here(), LinePath(), "Eine Zeile muss ein JSON-Objekt sein.");
        case Level::Line:
            if (key_ == "art") {
                set(line_.kind);
            } else if (key_ == "status") {
                set(line_.status);
            } else if (key_ == "entitaet") {
                set(line_.entity);
            } else if (key_ == "text") {
                set(line_.text);
            } else if (key_ == "text_hex") {
                set(line_.textHex);
            } else if (key_ == "zeilenende") {
                set(line_.end);
            } else if (key_ == "zeilenende_hex") {
                set(line_.endHex);
            }
            return true;
        case Level::Field: {
            JsonField& field = line_.fields[line_.fieldCount - 1];
            const std::string path =
                LinePath() + "/felder/" + std::to_string(line_.fieldCount - 1) + "/" + key_;
            const auto number = [&](std::uint64_t limit) {
                const std::optional<std::uint64_t> n =
                    kind == JsonScalar::Kind::Number ? ReadWholeNumber(text, limit) : std::nullopt;
                if (!n) {
                    Fail(Here(), path,
                         "Erwartet wird eine ganze Zahl von 0 bis " + std::to_string(limit) + ".");
                }
                return *n;
            };
            if (key_ == "element") {
                field.item.element = static_cast<std::uint32_t>(number(999999));
            } else if (key_ == "laenge") {
                field.item.length = static_cast<std::int32_t>(number(1295));
                if (!FieldLengthText(field.item.length)) {
                    Fail(Here(), path,
                         "Die Länge " + std::to_string(field.item.length) +
                             " lässt sich in ADIS nicht schreiben: über 99 steht sie zur Basis "
                             "36 in zwei Zeichen, die nicht beide Ziffern sein dürfen.");
                }
            } else if (key_ == "nachkommastellen") {
                field.item.decimals = static_cast<std::int32_t>(number(9));
            } else if (key_ == "typ") {
                set(field.type);
            }
            return true;
        }
        case Level::Value: {
            JsonValue& value = line_.values[line_.valueCount - 1];
            // A line with its text is written from the text: its values, which /OUTPUT=JSON
            // writes after it, are checked but not kept.
            const bool kept = line_.text.kind == JsonScalar::Kind::Absent &&
                              line_.textHex.kind == JsonScalar::Kind::Absent;
            if (key_ == "roh") {
                if (kind != JsonScalar::Kind::String) {
                    Fail(Here(), ValuePath(line_.valueCount - 1, key_),
                         "Der Rohwert muss ein Text sein.");
                }
                if (kept) set(value.raw);
            } else if (key_ == "wert") {
                if (kind == JsonScalar::Kind::Other) {
                    Fail(Here(), ValuePath(line_.valueCount - 1, key_),
                         "Ein Wahrheitswert ist kein Feldwert.");
                }
                if (kept) set(value.typed);
            }
            return true;
        }
        case Level::Fields:
        case Level::Values:
            Fail(Here(), LinePath(), "Jeder Eintrag der Liste muss ein JSON-Objekt sein.");
        case Level::Ignored:
            return true;
    }
    return true;
}

// Appends a text ("text", "zeilenende", "vorspann") in the file's encoding, or the bytes of its
// hex form. `path()` names the field in a message.
template <typename Path>
void AdisWriter::AppendText(const JsonScalar& text, const JsonScalar& hex, const Path& path,
                            bool lineText) {
    // The hex form comes first: when it is present the text is not looked at, and a bad hex value
    // is an error even beside a good text. Callers make sure that at least one of the two is
    // present, as an absent text has no useful offset to report.
    if (hex.kind != JsonScalar::Kind::Absent) {
        const std::optional<std::string> bytes =
            hex.kind == JsonScalar::Kind::String ? BytesOfHex(hex.text) : std::nullopt;
        if (!bytes) {
            Fail(hex.offset, path() + "_hex",
                 "Erwartet wird ein Text aus Paaren von Hexadezimalziffern.");
        }
        out_.append(*bytes);
        return;
    }
    if (text.kind != JsonScalar::Kind::String) {
        Fail(text.offset, path(), "Der Wert muss ein Text sein.");
    }
    AppendChars(text.text, text.offset, path, lineText);
}

// Appends UTF-8 text in the file's encoding. A line's text may hold no control character: it
// would end the line.
template <typename Path>
void AdisWriter::AppendChars(std::string_view chars, std::size_t offset, const Path& path,
                             bool lineText) {
    if (lineText) {
        for (const char c : chars) {
            if (static_cast<unsigned char>(c) < 0x20) {
                Fail(offset, path(),
                     "Der Text enthält ein Steuerzeichen, das die Zeile beenden würde.");
            }
        }
    }
    if (utf8_ || IsAscii(chars)) {
        out_.append(chars);
        return;
    }
    if (const auto outside = FirstCharacterOutside(chars, codePage_)) {
        Fail(offset, path(),
             "Das Zeichen " + *outside + " gibt es in " + std::string(CodePageLabel(codePage_)) +
                 " nicht.");
    }
    AppendEncodedSingleByte(out_, chars, codePage_);
}

std::uint32_t AdisWriter::EntityOf() {
    const std::optional<std::uint64_t> entity = line_.entity.kind == JsonScalar::Kind::Number
                                                    ? ReadWholeNumber(line_.entity.text, 999999)
                                                    : std::nullopt;
    if (!entity) {
        Fail(line_.entity.kind == JsonScalar::Kind::Absent ? line_.offset : line_.entity.offset,
             LinePath() + "/entitaet", "Erwartet wird eine Entitätsnummer von 0 bis 999999.");
    }
    return static_cast<std::uint32_t>(*entity);
}

std::string AdisWriter::StatusOf() {
    // The size is tested before the first character is read, which also rules out an empty text.
    const JsonScalar& status = line_.status;
    if (status.kind != JsonScalar::Kind::String || status.text.size() != 1 ||
        std::string_view("HNSFD").find(status.text[0]) == std::string_view::npos) {
        Fail(status.kind == JsonScalar::Kind::Absent ? line_.offset : status.offset,
             LinePath() + "/status", "Erwartet wird einer der Status H, N, S, F oder D.");
    }
    return status.text;
}

void AdisWriter::WriteLine() {
    if (progress_ != nullptr && line_.offset >= nextProgress_) {
        progress_->Advance(ConversionProgress::Phase::Writing, line_.offset, json_.size());
        if (progress_->StopRequested()) throw ConversionCancelled();
        nextProgress_ = line_.offset + kProgressStep;
    }
    const std::string_view kind = line_.kind.text;
    if (line_.kind.kind != JsonScalar::Kind::String ||
        (kind != "definition" && kind != "werte" && kind != "kommentar" && kind != "ende" &&
         kind != "anforderung" && kind != "uebersprungen")) {
        Fail(line_.kind.kind == JsonScalar::Kind::Absent ? line_.offset : line_.kind.offset,
             LinePath() + "/art",
             "Erwartet wird \"definition\", \"werte\", \"kommentar\", \"ende\", \"anforderung\" "
             "oder \"uebersprungen\".");
    }
    // A text and its hex form would say two things about one line.
    if (line_.text.kind != JsonScalar::Kind::Absent &&
        line_.textHex.kind != JsonScalar::Kind::Absent) {
        Fail(line_.textHex.offset, LinePath() + "/text_hex",
             "Neben \"text\" darf \"text_hex\" nicht stehen.");
    }
    if (line_.end.kind != JsonScalar::Kind::Absent &&
        line_.endHex.kind != JsonScalar::Kind::Absent) {
        Fail(line_.endHex.offset, LinePath() + "/zeilenende_hex",
             "Neben \"zeilenende\" darf \"zeilenende_hex\" nicht stehen.");
    }
    const bool hasText = line_.text.kind != JsonScalar::Kind::Absent ||
                         line_.textHex.kind != JsonScalar::Kind::Absent;
    const std::size_t lineStart = out_.size();
    if (hasText) {
        AppendText(
            line_.text, line_.textHex, [&] { return LinePath() + "/text"; }, true);
        CheckAgreesWithText(kind, std::string_view(out_).substr(lineStart));
    }
    if (kind == "definition") {
        WriteDefinition(hasText, lineStart);
    } else if (kind == "werte") {
        WriteValueLine(hasText, lineStart);
    } else if (!hasText) {
        Fail(line_.offset, LinePath() + "/text", "Das Feld fehlt.");
    }
    // The reader would skip a longer line as a bad one.
    if (kind != "uebersprungen" && out_.size() - lineStart > kMaxLineLength) {
        Fail(line_.offset, LinePath() + "/text", kTooLong);
    }
    if (line_.end.kind == JsonScalar::Kind::Absent &&
        line_.endHex.kind == JsonScalar::Kind::Absent) {
        out_.append("\r\n");
    } else {
        AppendText(
            line_.end, line_.endHex, [&] { return LinePath() + "/zeilenende"; }, false);
    }
    if (out_.size() >= kFlushSize) Flush();
}

// A line with its text is read back from the text alone: its kind, status and entity where the
// document gives them must be those that the reader finds in it (a skipped line's are not
// checked: the reader takes nothing from it).
void AdisWriter::CheckAgreesWithText(std::string_view kind, std::string_view line) {
    const bool hex = line_.text.kind == JsonScalar::Kind::Absent;
    const JsonScalar& text = hex ? line_.textHex : line_.text;
    constexpr std::pair<std::string_view, char> kLetters[] = {{"definition", 'D'},
                                                              {"werte", 'V'},
                                                              {"kommentar", 'C'},
                                                              {"ende", 'E'},
                                                              {"anforderung", 'Z'}};
    const auto row = std::find_if(std::begin(kLetters), std::end(kLetters),
                                  [kind](const auto& r) { return r.first == kind; });
    if (row == std::end(kLetters)) return;
    if (line.empty() || line.front() != row->second) {
        Fail(text.offset, LinePath() + (hex ? "/text_hex" : "/text"),
             "Eine Zeile der Art \"" + std::string(kind) + "\" muss mit „" +
                 std::string(1, row->second) + "“ beginnen.");
    }
    if (line_.status.kind != JsonScalar::Kind::Absent) {
        const std::string status = StatusOf();
        if (line.size() < 2 || line[1] != status[0]) {
            Fail(line_.status.offset, LinePath() + "/status",
                 "Der Status " + status + " widerspricht dem Text der Zeile" +
                     (line.size() < 2 ? ", der keinen Status hat."
                                      : ", der den Status „" + std::string(1, line[1]) + "“ hat."));
        }
    }
    if ((kind == "definition" || kind == "werte") &&
        line_.entity.kind != JsonScalar::Kind::Absent) {
        const std::uint32_t given = EntityOf();
        const std::uint32_t written =
            ColumnIntegerOrZero(line.substr(std::min<std::size_t>(2, line.size()), 6));
        if (given != written) {
            Fail(line_.entity.offset, LinePath() + "/entitaet",
                 "Die Entität " + PadLeft(6, "0", given) +
                     " widerspricht dem Text der Zeile, der die Entität " +
                     PadLeft(6, "0", written) + " nennt.");
        }
    }
}

std::string FieldCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " Feld" : " Felder");
}

// An item of "felder" as the message names it.
std::string ItemText(std::uint32_t element, std::int32_t length, std::int32_t decimals) {
    return "Element " + PadLeft(6, "0", element) + ", Länge " + std::to_string(length) +
           ", Nachkommastellen " + std::to_string(decimals);
}

void AdisWriter::WriteDefinition(bool hasText, std::size_t lineStart) {
    std::vector<FieldLayoutItem> items;
    std::uint32_t entity = 0;
    if (hasText) {
        // The entity and the items as the reader reads them from the written line.
        const std::string_view line = std::string_view(out_).substr(lineStart);
        entity = ColumnIntegerOrZero(line.substr(std::min<std::size_t>(2, line.size()), 6));
        const TextEncoding encoding = utf8_ ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        const char* data = DataStart(line.data(), line.data() + line.size(), encoding);
        const std::vector<FieldDefinition> defined = ParseDefinitionItems(
            std::string_view(data, static_cast<std::size_t>(line.data() + line.size() - data)),
            encoding);
        if (line_.hasFields && line_.fieldCount != defined.size()) {
            Fail(line_.offset, LinePath() + "/felder",
                 "Die Liste nennt " + FieldCount(line_.fieldCount) + ", der Text der Zeile " +
                     FieldCount(defined.size()) + ".");
        }
        items.reserve(defined.size());
        for (std::size_t j = 0; j < defined.size(); ++j) {
            const FieldDefinition& d = defined[j];
            FieldLayoutItem item{d.element, d.length, d.decimals, FieldKind::Unknown};
            if (line_.hasFields) {
                const JsonField& field = line_.fields[j];
                if (field.item.element != d.element || field.item.length != d.length ||
                    field.item.decimals != d.decimals) {
                    Fail(field.offset, LinePath() + "/felder/" + std::to_string(j),
                         "Das Feld (" +
                             ItemText(field.item.element, field.item.length, field.item.decimals) +
                             ") widerspricht dem Text der Zeile (" +
                             ItemText(d.element, d.length, d.decimals) + ").");
                }
                if (field.type.kind == JsonScalar::Kind::String) {
                    item.kind = FieldKindOfType(field.type.text);
                }
            }
            items.push_back(item);
        }
    } else {
        if (!line_.hasFields) Fail(line_.offset, LinePath() + "/felder", "Das Feld fehlt.");
        entity = EntityOf();
        items.reserve(line_.fieldCount);
        for (std::size_t j = 0; j < line_.fieldCount; ++j) {
            FieldLayoutItem item = line_.fields[j].item;
            if (line_.fields[j].type.kind == JsonScalar::Kind::String) {
                item.kind = FieldKindOfType(line_.fields[j].type.text);
            }
            items.push_back(item);
        }
        out_.push_back('D');
        out_.append(StatusOf());
        out_.append(PadLeft(6, "0", entity));
        for (const FieldLayoutItem& item : items) {
            out_.append("00");
            out_.append(PadLeft(6, "0", item.element));
            out_.append(*FieldLengthText(item.length));
            out_.append(PadLeft(1, "0", static_cast<std::uint64_t>(item.decimals)));
        }
    }
    // Like the reader, a value line belongs to the latest distinct definition of its entity: a
    // definition that repeats an earlier one of the entity changes nothing.
    std::string_view written = std::string_view(out_).substr(lineStart);
    for (int column = 1; column < static_cast<int>(kDataColumn) && !written.empty(); ++column) {
        written.remove_prefix(utf8_ ? Utf8CharacterLength(written, 0) : 1);
    }
    std::string key = std::to_string(entity);
    key.push_back(' ');
    key.append(written);
    if (seenDefinitions_.insert(std::move(key)).second) definitions_[entity] = std::move(items);
}

void AdisWriter::WriteValueLine(bool hasText, std::size_t lineStart) {
    const std::string_view line = std::string_view(out_).substr(lineStart);
    const std::uint32_t entity =
        hasText ? ColumnIntegerOrZero(line.substr(std::min<std::size_t>(2, line.size()), 6))
                : EntityOf();
    const auto definition = definitions_.find(entity);
    if (definition == definitions_.end()) {
        Fail(line_.entity.kind != JsonScalar::Kind::Absent ? line_.entity.offset : line_.offset,
             LinePath() + "/entitaet",
             "Eine Werte-Zeile der Entität " + PadLeft(6, "0", entity) +
                 ", die vorher nicht definiert wurde.");
    }
    if (hasText) return;
    if (!line_.hasValues) Fail(line_.offset, LinePath() + "/werte", "Das Feld fehlt.");
    const std::vector<FieldLayoutItem>& items = definition->second;
    if (line_.valueCount > items.size()) {
        Fail(line_.offset, LinePath() + "/werte",
             "Die Zeile hat " + std::to_string(line_.valueCount) +
                 " Werte, die Definition der "
                 "Entität " +
                 PadLeft(6, "0", entity) + " nur " + std::to_string(items.size()) + " Felder.");
    }
    out_.push_back('V');
    out_.append(StatusOf());
    out_.append(PadLeft(6, "0", entity));
    static const JsonValue kBlank{};
    for (std::size_t j = 0; j < items.size(); ++j) {
        LayOutValue(items[j], j < line_.valueCount ? line_.values[j] : kBlank, j);
    }
}

void AdisWriter::LayOutValue(const FieldLayoutItem& item, const JsonValue& value, std::size_t j) {
    const auto width = static_cast<std::size_t>(std::max(item.length, 0));
    const auto element = [&] { return PadLeft(6, "0", item.element); };
    const auto tooWide = [&](const JsonScalar& scalar, std::string_view key, std::size_t length) {
        Fail(scalar.offset, ValuePath(j, key),
             "Der Wert ist " + std::to_string(length) + " Zeichen lang, das Feld von Element " +
                 element() + " fasst " + std::to_string(width) + ".");
    };
    const auto text = [&](const JsonScalar& scalar, std::string_view key, std::string_view chars) {
        const std::size_t start = out_.size();
        AppendChars(
            chars, scalar.offset, [&] { return ValuePath(j, key); }, true);
        const std::size_t length =
            utf8_ ? CodePointCount(std::string_view(out_).substr(start)) : out_.size() - start;
        if (length > width) tooWide(scalar, key, length);
        out_.append(width - length, ' ');
    };
    if (value.raw.kind == JsonScalar::Kind::String) {
        text(value.raw, "roh", value.raw.text);
        return;
    }
    const JsonScalar& typed = value.typed;
    if (typed.kind == JsonScalar::Kind::Absent || typed.kind == JsonScalar::Kind::Null) {
        out_.append(width, ' ');
        return;
    }
    const bool numeric = item.kind == FieldKind::Number || (item.kind == FieldKind::Unknown &&
                                                            typed.kind == JsonScalar::Kind::Number);
    if (numeric) {
        const std::optional<Decimal> number = ReadDecimalNumber(typed.text);
        if (!number) {
            Fail(typed.offset, ValuePath(j, "wert"),
                 "„" + typed.text + "“ ist keine Zahl; das Feld von Element " + element() +
                     " ist numerisch.");
        }
        // The value scaled by the field's places: its digits, then so many zeros.
        const auto places = static_cast<std::size_t>(std::max(item.decimals, 0));
        const std::int64_t zeros =
            number->digits.empty() ? 0 : number->exponent + static_cast<std::int64_t>(places);
        if (zeros < 0) {
            Fail(typed.offset, ValuePath(j, "wert"),
                 "Die Zahl " + typed.text +
                     " hat mehr Nachkommastellen, als das Feld von Element " + element() +
                     " hat (" + std::to_string(places) + ").");
        }
        const bool negative = number->negative && !number->digits.empty();
        const std::int64_t length =
            static_cast<std::int64_t>(number->digits.size()) + zeros + (negative ? 1 : 0);
        if (length > static_cast<std::int64_t>(width)) {
            tooWide(typed, "wert", static_cast<std::size_t>(length));
        }
        if (negative) out_.push_back('-');
        out_.append(width - static_cast<std::size_t>(length), '0');
        out_.append(number->digits);
        out_.append(static_cast<std::size_t>(zeros), '0');
        return;
    }
    std::string chars = typed.text;
    if (typed.kind == JsonScalar::Kind::String) {
        // Dates and times of their fields without their separators.
        const std::string_view t = typed.text;
        if (item.kind == FieldKind::Date && t.size() == 10 && t[4] == '-' && t[7] == '-') {
            chars = std::string(t.substr(0, 4)) + std::string(t.substr(5, 2)) +
                    std::string(t.substr(8, 2));
        } else if (item.kind == FieldKind::Time && t.size() == 8 && t[2] == ':' && t[5] == ':') {
            chars = std::string(t.substr(0, 2)) + std::string(t.substr(3, 2)) +
                    std::string(t.substr(6, 2));
        }
    }
    text(typed, "wert", chars);
}

}  // namespace

void WriteAdisFromJson(std::string_view json, const ByteSink& sink, ConversionProgress* progress) {
    // A byte order mark, as Windows editors write it, is no part of the JSON text.
    if (json.starts_with(kUtf8ByteOrderMark)) json.remove_prefix(kUtf8ByteOrderMark.size());
    rapidjson::MemoryStream stream(json.data(), json.size());
    AdisWriter writer(json, stream, sink, progress);
    // The library's reader recurses once per level of nesting; the writer refuses a level beyond
    // kMaxDepth when it starts, so the recursion stays as shallow as that, on any thread's stack.
    // (Its iterative reader costs a tenth more time on every document.)
    BoundedStackAllocator allocator;
    JsonReader reader(&allocator);
    rapidjson::ParseResult result;
    try {
        result = reader.Parse<rapidjson::kParseNumbersAsStringsFlag |
                              rapidjson::kParseValidateEncodingFlag>(stream, writer);
    } catch (const StringTooLong&) {
        writer.Fail(stream.Tell(), "", kTooLong);
    }
    if (result.IsError()) {
        switch (result.Code()) {
            case rapidjson::kParseErrorStringInvalidEncoding:
                writer.Fail(result.Offset(), "", "Der Text ist kein gültiges UTF-8.");
            case rapidjson::kParseErrorStringUnicodeSurrogateInvalid:
                writer.Fail(result.Offset(), "", kLoneSurrogate);
            case rapidjson::kParseErrorNumberTooBig:
                // Beyond what a double holds, which is far beyond every field.
                writer.Fail(result.Offset(), "",
                            "Die Zahl hat mehr Stellen, als ein Feld einer ADIS-Datei fassen "
                            "kann.");
            default:
                writer.Fail(result.Offset(), "", "Hier ist die Datei kein gültiges JSON.");
        }
    }
    writer.Finish();
}

void WriteAdisFileFromJson(const std::string& jsonFileName, const std::string& outputFileName,
                           ConversionProgress* progress) {
    // Held until the end of the function, because the writer works on a view of these bytes. It is
    // opened before the output, so an unreadable JSON file is reported before the output is
    // touched.
    const std::shared_ptr<const InputBytes> json = InputBytes::Open(jsonFileName);
    if (!json) throw ConversionError(ErrorCode::AdisNotReadable);
    OutputFile output(outputFileName);
    WriteAdisFromJson(
        json->View(), [&output](std::string_view bytes) { output.Write(bytes); }, progress);
    // Reached only when the whole document was written; a failure or a cancellation leaves the
    // function before this line.
    output.Commit();
}

}  // namespace hofblick

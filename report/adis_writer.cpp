// The ADIS writer: a SAX reader over the JSON form that lays out each line when its object ends.
#include "report/adis_writer.h"

#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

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

// How a field's value is laid out when a line has no text.
enum class FieldKind : std::uint8_t { Unknown, Number, Date, Time, Text };

struct FieldLayoutItem {
    std::uint32_t element = 0;
    std::int32_t length = 0;
    std::int32_t decimals = 0;
    FieldKind kind = FieldKind::Unknown;
};

FieldKind FieldKindOfType(std::string_view type) {
    if (type == "zahl") return FieldKind::Number;
    if (type == "datum") return FieldKind::Date;
    if (type == "zeit") return FieldKind::Time;
    return FieldKind::Text;
}

// A JSON value of a field: its kind and text (a number as written), and where it stood.
struct JsonScalar {
    enum class Kind : std::uint8_t { Absent, Null, Number, String, Other } kind = Kind::Absent;
    std::string text;
    std::size_t offset = 0;  // byte offset of the JSON text just after the value
};

struct JsonField {
    FieldLayoutItem item;
    JsonScalar type;
};

struct JsonValue {
    JsonScalar raw;    // "roh"
    JsonScalar typed;  // "wert"
};

// One line object of "zeilen", as far as the writer needs it.
struct JsonLine {
    JsonScalar kind, status, entity, text, textHex, end, endHex;
    std::vector<JsonField> fields;  // "felder"; the vector keeps its room from line to line
    std::size_t fieldCount = 0;
    bool hasFields = false;
    std::vector<JsonValue> values;  // "werte"
    std::size_t valueCount = 0;
    bool hasValues = false;
    std::size_t offset = 0;  // where the object ends

    // Forgets the values and keeps the room of their texts.
    void Clear() {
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

class AdisWriter : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, AdisWriter> {
  public:
    AdisWriter(std::string_view json, const rapidjson::MemoryStream& stream, const ByteSink& sink,
               ConversionProgress* progress)
        : json_(json), stream_(stream), sink_(sink), progress_(progress) {}

    // The SAX events.
    bool Null() { return Scalar(JsonScalar::Kind::Null, {}); }
    bool Bool(bool) { return Scalar(JsonScalar::Kind::Other, {}); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Scalar(JsonScalar::Kind::Number, std::string_view(text, length));
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Scalar(JsonScalar::Kind::String, std::string_view(text, length));
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        key_.assign(text, length);
        return true;
    }
    bool StartObject();
    bool EndObject(rapidjson::SizeType);
    bool StartArray();
    bool EndArray(rapidjson::SizeType);

    void Finish() {
        if (!done_) Fail(json_.size(), "", "Das Dokument endet vor dem Ende seines Objekts.");
        Flush();
    }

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
    std::size_t Here() const { return stream_.Tell(); }
    std::string LinePath() const { return "/zeilen/" + std::to_string(lineIndex_); }
    std::string ValuePath(std::size_t j, std::string_view key) const {
        return LinePath() + "/werte/" + std::to_string(j) + "/" + std::string(key);
    }

    // Writing.
    void WriteLine();
    void WriteDefinition(std::uint32_t entity);
    void WriteValueLine(std::uint32_t entity);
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
    std::uint64_t nextProgress_ = 0;

    std::vector<Level> levels_;
    std::string key_;
    bool started_ = false;
    bool done_ = false;
    bool utf8_ = false;
    TextEncoding codePage_ = TextEncoding::Windows1252;  // of the file written, when not UTF-8
    bool linesSeen_ = false;
    std::size_t lineIndex_ = 0;
    JsonLine line_;
    // The fields of the latest definition of each entity.
    std::unordered_map<std::uint32_t, std::vector<FieldLayoutItem>> definitions_;
    std::unordered_set<std::string> seenDefinitions_;  // entity and text from column 9 on
    std::string out_;
};

void AdisWriter::Fail(std::size_t offset, std::string_view field, std::string_view what) const {
    const auto [line, column] = LineAndColumn(json_, offset);
    std::string message(kMessageStart);
    message += "JSON-Zeile " + std::to_string(line) + ", Spalte " + std::to_string(column);
    if (!field.empty()) message += ", Feld " + std::string(field);
    message += ": ";
    message += what;
    throw ConversionError(ErrorCode::JsonNotWritable, message);
}

bool AdisWriter::StartObject() {
    if (!started_) {
        started_ = true;
        levels_.push_back(Level::Document);
        return true;
    }
    const Level level = levels_.back();
    switch (level) {
        case Level::Lines:
            line_.Clear();
            levels_.push_back(Level::Line);
            return true;
        case Level::Fields:
            if (line_.fields.size() <= line_.fieldCount) line_.fields.emplace_back();
            line_.fields[line_.fieldCount].item = FieldLayoutItem{};
            line_.fields[line_.fieldCount++].type.kind = JsonScalar::Kind::Absent;
            levels_.push_back(Level::Field);
            return true;
        case Level::Values:
            if (line_.values.size() <= line_.valueCount) line_.values.emplace_back();
            line_.values[line_.valueCount].raw.kind = JsonScalar::Kind::Absent;
            line_.values[line_.valueCount++].typed.kind = JsonScalar::Kind::Absent;
            levels_.push_back(Level::Value);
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
    levels_.push_back(Level::Ignored);
    return true;
}

bool AdisWriter::EndObject(rapidjson::SizeType) {
    const Level level = levels_.back();
    levels_.pop_back();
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
        levels_.push_back(Level::Lines);
        return true;
    }
    if (level == Level::Line && key_ == "felder") {
        line_.hasFields = true;
        levels_.push_back(Level::Fields);
        return true;
    }
    if (level == Level::Line && key_ == "werte") {
        line_.hasValues = true;
        levels_.push_back(Level::Values);
        return true;
    }
    if (level == Level::Lines) Fail(Here(), LinePath(), "Eine Zeile muss ein JSON-Objekt sein.");
    if (level == Level::Value && (key_ == "wert" || key_ == "roh")) {
        Fail(Here(), ValuePath(line_.valueCount - 1, key_), "Eine Liste ist kein Feldwert.");
    }
    levels_.push_back(Level::Ignored);
    return true;
}

bool AdisWriter::EndArray(rapidjson::SizeType) {
    levels_.pop_back();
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
            if (key_ == "kodierung") {
                if (linesSeen_) Fail(Here(), "/kodierung", "Das Feld muss vor \"zeilen\" stehen.");
                if (kind == JsonScalar::Kind::String && text == "utf-8") {
                    utf8_ = true;
                    out_.append(kUtf8ByteOrderMark);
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
                if (linesSeen_) Fail(Here(), "/" + key_, "Das Feld muss vor \"zeilen\" stehen.");
                const bool hex = key_ == "vorspann_hex";
                JsonScalar scalar;
                set(scalar);
                AppendText(
                    hex ? JsonScalar{} : scalar, hex ? scalar : JsonScalar{},
                    [&] { return std::string("/vorspann"); }, false);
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
                    kind == JsonScalar::Kind::Number ? ReadDecimal(text, limit) : std::nullopt;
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
            if (key_ == "roh") {
                if (kind != JsonScalar::Kind::String) {
                    Fail(Here(), ValuePath(line_.valueCount - 1, key_),
                         "Der Rohwert muss ein Text sein.");
                }
                set(value.raw);
            } else if (key_ == "wert") {
                if (kind == JsonScalar::Kind::Other) {
                    Fail(Here(), ValuePath(line_.valueCount - 1, key_),
                         "Ein Wahrheitswert ist kein Feldwert.");
                }
                set(value.typed);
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
    if (line_.entity.kind == JsonScalar::Kind::Absent &&
        line_.text.kind == JsonScalar::Kind::String) {
        // The entity number of the text's columns 3 to 8.
        return ColumnIntegerOrZero(
            std::string_view(line_.text.text)
                .substr(std::min<std::size_t>(2, line_.text.text.size()), 6));
    }
    const std::optional<std::uint64_t> entity = line_.entity.kind == JsonScalar::Kind::Number
                                                    ? ReadDecimal(line_.entity.text, 999999)
                                                    : std::nullopt;
    if (!entity) {
        Fail(line_.entity.kind == JsonScalar::Kind::Absent ? line_.offset : line_.entity.offset,
             LinePath() + "/entitaet", "Erwartet wird eine Entitätsnummer von 0 bis 999999.");
    }
    return static_cast<std::uint32_t>(*entity);
}

std::string AdisWriter::StatusOf() {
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
    const bool hasText = line_.text.kind != JsonScalar::Kind::Absent ||
                         line_.textHex.kind != JsonScalar::Kind::Absent;
    if (kind == "definition") {
        WriteDefinition(EntityOf());
    } else if (kind == "werte") {
        WriteValueLine(EntityOf());
    } else if (!hasText) {
        Fail(line_.offset, LinePath() + "/text", "Das Feld fehlt.");
    } else {
        AppendText(
            line_.text, line_.textHex, [&] { return LinePath() + "/text"; }, true);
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

void AdisWriter::WriteDefinition(std::uint32_t entity) {
    const std::size_t lineStart = out_.size();
    std::vector<FieldLayoutItem> items;
    if (line_.hasFields) {
        items.reserve(line_.fieldCount);
        for (std::size_t j = 0; j < line_.fieldCount; ++j) {
            FieldLayoutItem item = line_.fields[j].item;
            if (line_.fields[j].type.kind == JsonScalar::Kind::String) {
                item.kind = FieldKindOfType(line_.fields[j].type.text);
            }
            items.push_back(item);
        }
    }
    if (line_.text.kind != JsonScalar::Kind::Absent ||
        line_.textHex.kind != JsonScalar::Kind::Absent) {
        const std::size_t start = out_.size();
        AppendText(
            line_.text, line_.textHex, [&] { return LinePath() + "/text"; }, true);
        if (!line_.hasFields) {
            // The items of the written text: 11 characters each from column 9.
            const std::string_view data =
                std::string_view(out_).substr(std::min(out_.size(), start + kDataColumn - 1));
            for (std::size_t i = 0; i + kDefinitionItemWidth <= data.size();
                 i += kDefinitionItemWidth) {
                const std::string_view part = data.substr(i, kDefinitionItemWidth);
                items.push_back(FieldLayoutItem{
                    ColumnIntegerOrZero(part.substr(2, 6)),
                    ParseFieldLength(part.substr(8, 2)).value_or(0),
                    static_cast<std::int32_t>(ColumnIntegerOrZero(part.substr(10, 1))),
                    FieldKind::Unknown});
            }
        }
    } else {
        if (!line_.hasFields) Fail(line_.offset, LinePath() + "/felder", "Das Feld fehlt.");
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

void AdisWriter::WriteValueLine(std::uint32_t entity) {
    const auto definition = definitions_.find(entity);
    if (definition == definitions_.end()) {
        Fail(line_.entity.kind != JsonScalar::Kind::Absent ? line_.entity.offset : line_.offset,
             LinePath() + "/entitaet",
             "Eine Werte-Zeile der Entität " + PadLeft(6, "0", entity) +
                 ", die vorher nicht definiert wurde.");
    }
    if (line_.text.kind != JsonScalar::Kind::Absent ||
        line_.textHex.kind != JsonScalar::Kind::Absent) {
        AppendText(
            line_.text, line_.textHex, [&] { return LinePath() + "/text"; }, true);
        return;
    }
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

// A number as a JSON text ("-12.5", "3E2" not included): its sign, its digits and its places.
struct DecimalText {
    bool negative = false;
    std::string_view whole;
    std::string_view fraction;
};

std::optional<DecimalText> ReadDecimalText(std::string_view text) {
    DecimalText number;
    if (!text.empty() && text.front() == '-') {
        number.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    number.whole = text.substr(0, point);
    if (point != std::string_view::npos) number.fraction = text.substr(point + 1);
    if (number.whole.empty() || !IsDigits(number.whole) || !IsDigits(number.fraction) ||
        (point != std::string_view::npos && number.fraction.empty())) {
        return std::nullopt;
    }
    return number;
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
        const std::optional<DecimalText> number = ReadDecimalText(typed.text);
        if (!number) {
            Fail(typed.offset, ValuePath(j, "wert"),
                 "„" + typed.text + "“ ist keine Zahl; das Feld von Element " + element() +
                     " ist numerisch.");
        }
        std::string_view fraction = number->fraction;
        const auto places = static_cast<std::size_t>(std::max(item.decimals, 0));
        while (fraction.size() > places && fraction.back() == '0') fraction.remove_suffix(1);
        if (fraction.size() > places) {
            Fail(typed.offset, ValuePath(j, "wert"),
                 "Die Zahl " + typed.text +
                     " hat mehr Nachkommastellen, als das Feld von Element " + element() +
                     " hat (" + std::to_string(places) + ").");
        }
        std::string digits(number->whole);
        digits.append(fraction);
        digits.append(places - fraction.size(), '0');
        const std::size_t first = digits.find_first_not_of('0');
        digits.erase(0, first == std::string::npos ? digits.size() : first);
        const bool negative = number->negative && !digits.empty();
        const std::size_t length = digits.size() + (negative ? 1 : 0);
        if (length > width) tooWide(typed, "wert", length);
        if (negative) out_.push_back('-');
        out_.append(width - length, '0');
        out_.append(digits);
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
    rapidjson::Reader reader;
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag>(
            stream, writer);
    if (result.IsError()) {
        writer.Fail(result.Offset(), "",
                    result.Code() == rapidjson::kParseErrorStringInvalidEncoding
                        ? "Der Text ist kein gültiges UTF-8."
                        : "Hier ist die Datei kein gültiges JSON.");
    }
    writer.Finish();
}

void WriteAdisFileFromJson(const std::string& jsonFileName, const std::string& outputFileName,
                           ConversionProgress* progress) {
    const std::shared_ptr<const InputBytes> json = InputBytes::Open(jsonFileName);
    if (!json) throw ConversionError(ErrorCode::AdisNotReadable);
    OutputFile output(outputFileName);
    WriteAdisFromJson(
        json->View(), [&output](std::string_view bytes) { output.Write(bytes); }, progress);
    output.Commit();
}

}  // namespace hofblick

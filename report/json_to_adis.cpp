// The ADIS writer: a SAX reader over the JSON form that hands each line object to the line
// writer when the object ends, within limits that keep a bad document from asking for unbounded
// memory or depth.
#include "report/json_to_adis.h"

#include <rapidjson/error/error.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/model.h"
#include "base/error.h"
#include "platform/input_bytes.h"
#include "platform/output_file.h"
#include "report/json_to_adis_line.h"
#include "report/json_to_adis_line_writer.h"

namespace hofblick {

namespace {

using namespace json_to_adis;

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
                                          "werte",    "kodierung"};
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

class JsonEventReader : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, JsonEventReader> {
  public:
    JsonEventReader(std::string_view json, const rapidjson::MemoryStream& stream,
                    const ByteSink& sink, ConversionProgress* progress)
        : failures_(json), stream_(stream), lines_(failures_, sink, progress) {}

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

    void Finish() {
        if (!done_)
            Fail(failures_.JsonSize(), "", "Das Dokument endet vor dem Ende seines Objekts.");
        lines_.Flush();
    }

    [[noreturn]] void Fail(std::size_t offset, std::string_view field,
                           std::string_view what) const {
        failures_.Fail(offset, field, what);
    }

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
    std::string LinePath() const { return json_to_adis::LinePath(lineIndex_); }
    std::string ValuePath(std::size_t j, std::string_view key) const {
        return json_to_adis::ValuePath(lineIndex_, j, key);
    }

    JsonFailures failures_;
    const rapidjson::MemoryStream& stream_;
    AdisLineWriter lines_;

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
};

std::optional<std::size_t> JsonEventReader::KeyIndex(Level level, std::string_view key) {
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

std::string JsonEventReader::KeyPath() const {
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

bool JsonEventReader::Key(const char* text, rapidjson::SizeType length, bool) {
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

bool JsonEventReader::StartObject() {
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

bool JsonEventReader::EndObject(rapidjson::SizeType) {
    const Level level = levels_.back();
    Leave();
    if (level == Level::Line) {
        line_.offset = Here();
        lines_.WriteLine(line_, lineIndex_);
        ++lineIndex_;
    } else if (level == Level::Document) {
        if (!linesSeen_) Fail(Here(), "/zeilen", "Das Feld fehlt.");
        done_ = true;
    }
    return true;
}

bool JsonEventReader::StartArray() {
    if (!started_) Fail(Here(), "", "Das Dokument ist kein JSON-Objekt.");
    const Level level = levels_.back();
    if (level == Level::Document && key_ == "zeilen") {
        linesSeen_ = true;
        lines_.BeginLines(utf8_, byteOrderMark_, codePage_, prelude_, preludeHex_);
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

bool JsonEventReader::EndArray(rapidjson::SizeType) {
    // A file without lines is no ADIS file; the reader would refuse it.
    if (levels_.back() == Level::Lines && lineIndex_ == 0) {
        Fail(Here(), "/zeilen", "Die Liste enthält keine Zeile.");
    }
    Leave();
    return true;
}

bool JsonEventReader::Scalar(JsonScalar::Kind kind, std::string_view text) {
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
            } else if (key_ == "kodierung") {
                set(line_.encoding);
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

}  // namespace

void WriteAdisFromJson(std::string_view json, const ByteSink& sink, ConversionProgress* progress) {
    // A byte order mark, as Windows editors write it, is no part of the JSON text.
    if (json.starts_with(kUtf8ByteOrderMark)) json.remove_prefix(kUtf8ByteOrderMark.size());
    rapidjson::MemoryStream stream(json.data(), json.size());
    JsonEventReader writer(json, stream, sink, progress);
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
    const std::shared_ptr<const InputBytes> json =
        InputBytes::OpenOrExplain(jsonFileName, "Die JSON-Datei");
    OutputFile output(outputFileName);
    WriteAdisFromJson(
        json->View(), [&output](std::string_view bytes) { output.Write(bytes); }, progress);
    output.Commit();
}

}  // namespace hofblick

// The ADIS lines written from their JSON form: a line's text as it is, or a definition or value
// line laid out from its entity, status, fields and values; each line followed by its line end.
#include "report/json_to_adis_line_writer.h"

#include <algorithm>
#include <cstdio>

#include "adis/adis_reader.h"
#include "adis/model.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "report/json_text.h"

namespace hofblick::json_to_adis {

namespace {

// Lays ADIS lines out in the buffer out_ and hands it to the sink in pieces. BeginLines comes
// first, since it sets the file's encoding and writes what precedes the lines. WriteLine then
// takes the line objects in document order, because a value line depends on a definition of its
// entity written earlier and kept in definitions_. A line with a text is copied and compared with
// its other fields; a definition or value line without one is built from them. A line may switch
// the encoding for itself, and its line end returns to the file's. Flush hands over what is left.
constexpr std::size_t kFlushSize = 256u << 10;
// Measured in bytes of the JSON text, so progress and a wish to stop are looked at every few
// megabytes and not at every line.
constexpr std::uint64_t kProgressStep = 4u << 20;

// The first character of UTF-8 text that the single-byte code page lacks, as "„x“ (U+XXXX)".
std::optional<std::string> FirstCharacterOutside(std::string_view utf8, TextEncoding codePage) {
    std::string encoded;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t length = Utf8CharacterLength(utf8, i);
        const std::string_view character = utf8.substr(i, length);
        i += length;
        // ASCII characters exist in each of the code pages, so only longer sequences need the
        // trial encoding.
        if (length == 1) continue;
        encoded.clear();
        if (!AppendEncodedSingleByte(encoded, character, codePage)) {
            // The code point, read from the sequence.
            std::uint32_t code = static_cast<unsigned char>(character[0]) & (0x7F >> length);
            // The lead byte gives its low bits and each further byte six more. For the euro sign,
            // E2 82 AC, the mask 0x7F >> 3 leaves 2, then 0x82, then 0x20AC.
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

std::string FieldCount(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " Feld" : " Felder");
}

// An item of "felder" as the message names it.
std::string ItemText(std::uint32_t element, std::int32_t length, std::int32_t decimals) {
    return "Element " + PadLeft(6, "0", element) + ", Länge " + std::to_string(length) +
           ", Nachkommastellen " + std::to_string(decimals);
}

}  // namespace

// `progress` may be null; WriteLine then reports nothing and can't be stopped through it.
AdisLineWriter::AdisLineWriter(const JsonFailures& failures, const ByteSink& sink,
                               ConversionProgress* progress)
    : failures_(failures), sink_(sink), progress_(progress) {}

void AdisLineWriter::BeginLines(bool utf8, bool byteOrderMark, TextEncoding codePage,
                                const JsonScalar& prelude, const JsonScalar& preludeHex) {
    // The encoding is held twice: the file's, which stays, and the one in use, which
    // UseLineEncoding may change for a line.
    fileUtf8_ = utf8_ = utf8;
    fileCodePage_ = codePage_ = codePage;
    // What stands before the first line: the byte order mark of a UTF-8 file first.
    if (utf8_ && byteOrderMark) out_.append(kUtf8ByteOrderMark);
    if (prelude.kind != JsonScalar::Kind::Absent && preludeHex.kind != JsonScalar::Kind::Absent) {
        failures_.Fail(preludeHex.offset, "/vorspann_hex",
                       "Neben \"vorspann\" darf \"vorspann_hex\" nicht stehen.");
    }
    // AppendText insists on a text or a hex form, so it is called only if one was given. The
    // prelude isn't a line's text and may therefore hold control characters such as line breaks.
    if (prelude.kind != JsonScalar::Kind::Absent || preludeHex.kind != JsonScalar::Kind::Absent) {
        AppendText(
            prelude, preludeHex, [&] { return std::string("/vorspann"); }, false);
    }
}

// WriteLine calls this only once enough has gathered, so the rest needs a call after the last
// line. An empty buffer never reaches the sink.
void AdisLineWriter::Flush() {
    if (!out_.empty()) sink_(out_);
    out_.clear();
}

// Appends a text ("text", "zeilenende", "vorspann") in the file's encoding, or the bytes of its
// hex form. `path()` names the field in a message.
template <typename Path>
void AdisLineWriter::AppendText(const JsonScalar& text, const JsonScalar& hex, const Path& path,
                                bool lineText) {
    // Hex bytes go out as they are, past both the encoding and the test for control characters.
    // The callers have already refused a value given in both forms.
    if (hex.kind != JsonScalar::Kind::Absent) {
        const std::optional<std::string> bytes =
            hex.kind == JsonScalar::Kind::String ? BytesOfHex(hex.text) : std::nullopt;
        if (!bytes) {
            failures_.Fail(hex.offset, path() + "_hex",
                           "Erwartet wird ein Text aus Paaren von Hexadezimalziffern.");
        }
        out_.append(*bytes);
        return;
    }
    // A null counts as given and fails here, unlike an absent value, which the callers sort out
    // beforehand.
    if (text.kind != JsonScalar::Kind::String) {
        failures_.Fail(text.offset, path(), "Der Wert muss ein Text sein.");
    }
    AppendChars(text.text, text.offset, path, lineText);
}

// Appends UTF-8 text in the file's encoding. A line's text may hold no control character: it
// would end the line.
template <typename Path>
void AdisLineWriter::AppendChars(std::string_view chars, std::size_t offset, const Path& path,
                                 bool lineText) {
    if (lineText) {
        for (const char c : chars) {
            // Bytes of a longer UTF-8 sequence are 0x80 or above, so testing single bytes can't
            // hit part of a character. Without the cast a signed char would make them negative and
            // refuse every umlaut.
            if (static_cast<unsigned char>(c) < 0x20) {
                failures_.Fail(offset, path(),
                               "Der Text enthält ein Steuerzeichen, das die Zeile beenden würde.");
            }
        }
    }
    // ASCII has the same bytes in UTF-8 and in the code pages, so it needs no conversion.
    if (utf8_ || IsAscii(chars)) {
        out_.append(chars);
        return;
    }
    // Looking for a missing character first lets the message name it, and leaves nothing for the
    // conversion below to fail on.
    if (const auto outside = FirstCharacterOutside(chars, codePage_)) {
        failures_.Fail(offset, path(),
                       "Das Zeichen " + *outside + " gibt es in " +
                           std::string(CodePageLabel(codePage_)) + " nicht.");
    }
    AppendEncodedSingleByte(out_, chars, codePage_);
}

// Starts from the file's encoding each time, so one line's "kodierung" can't carry over to the
// next. It reads line_, which WriteLine must have set.
void AdisLineWriter::UseLineEncoding() {
    utf8_ = fileUtf8_;
    codePage_ = fileCodePage_;
    const JsonScalar& name = line_->encoding;
    if (name.kind == JsonScalar::Kind::Absent) return;
    const bool isString = name.kind == JsonScalar::Kind::String;
    if (isString && name.text == "utf-8") {
        utf8_ = true;
        return;
    }
    const std::optional<TextEncoding> codePage =
        isString ? CodePageOfName(name.text) : std::nullopt;
    // UTF-8 is chosen only by the exact name above. A name that maps to it here is refused, since
    // codePage_ has to be a single-byte page whenever utf8_ is false.
    if (!codePage || *codePage == TextEncoding::Utf8) {
        failures_.Fail(name.offset, LinePath(index_) + "/kodierung",
                       "Erlaubt sind \"utf-8\", \"windows-1252\", \"iso-8859-15\" und "
                       "\"windows-1250\".");
    }
    utf8_ = false;
    codePage_ = *codePage;
}

// Checks the forms, chooses the encoding, writes the text or the laid-out columns, then adds the
// line end. The helpers read the line through line_ and index_, so `line` must live until the call
// returns; the index serves the messages only.
void AdisLineWriter::WriteLine(const JsonLine& line, std::size_t index) {
    line_ = &line;
    index_ = index;
    // Stopping throws before anything of this line is written, but pieces the sink already has are
    // not taken back.
    if (progress_ != nullptr && line_->offset >= nextProgress_) {
        progress_->Advance(ConversionProgress::Phase::Writing, line_->offset, failures_.JsonSize());
        if (progress_->StopRequested()) throw ConversionCancelled();
        nextProgress_ = line_->offset + kProgressStep;
    }
    // Has to come first: what follows relies on a known kind and on at most one form of text and
    // line end.
    CheckLineForms(*line_, index_, failures_);
    UseLineEncoding();
    const std::string_view kind = line_->kind.text;
    const bool hasText = line_->text.kind != JsonScalar::Kind::Absent ||
                         line_->textHex.kind != JsonScalar::Kind::Absent;
    // Kept as an index and not as a pointer, because out_ may move its bytes while it grows.
    const std::size_t lineStart = out_.size();
    if (hasText) {
        AppendText(
            line_->text, line_->textHex, [&] { return LinePath(index_) + "/text"; }, true);
        // Compares the encoded bytes just appended, so a hex form is checked in the same way as a
        // plain text.
        CheckAgreesWithText(*line_, index_, kind, std::string_view(out_).substr(lineStart),
                            failures_);
    }
    // Definitions and value lines come through here even with a text: the one must be recorded for
    // later lines, the other needs a known entity. The remaining kinds have no layout and must
    // bring their text.
    if (kind == "definition") {
        WriteDefinition(hasText, lineStart);
    } else if (kind == "werte") {
        WriteValueLine(hasText, lineStart);
    } else if (!hasText) {
        failures_.Fail(line_->offset, LinePath(index_) + "/text", "Das Feld fehlt.");
    }
    // The reader would skip a longer line as a bad one.
    if (kind != "uebersprungen" && out_.size() - lineStart > kMaxLineLength) {
        // The length is taken before the line end is added, so that doesn't count towards the
        // limit. Skipped lines are exempt.
        failures_.Fail(line_->offset, LinePath(index_) + "/text", kTooLong);
    }
    // The line end is in the file's code page.
    utf8_ = fileUtf8_;
    codePage_ = fileCodePage_;
    if (line_->end.kind == JsonScalar::Kind::Absent &&
        line_->endHex.kind == JsonScalar::Kind::Absent) {
        out_.append("\r\n");
    } else {
        // A line end consists of control characters, so the test that a line's text undergoes is
        // switched off.
        AppendText(
            line_->end, line_->endHex, [&] { return LinePath(index_) + "/zeilenende"; }, false);
    }
    // Flushing between lines keeps lineStart valid while a line is being built. A piece can exceed
    // the threshold by the rest of its last line.
    if (out_.size() >= kFlushSize) Flush();
}

// With a text it writes nothing and reads the items back from the line; without one it lays the
// line out from "felder". Either way the items end up as the layout for later value lines of the
// entity.
void AdisLineWriter::WriteDefinition(bool hasText, std::size_t lineStart) {
    std::vector<FieldLayoutItem> items;
    std::uint32_t entity = 0;
    if (hasText) {
        // The entity and the items as the reader reads them from the written line.
        const std::string_view line = std::string_view(out_).substr(lineStart);
        entity = ColumnIntegerOrZero(line.substr(std::min<std::size_t>(2, line.size()), 6));
        // As the reader reads a definition: in the file's code page.
        const TextEncoding encoding = fileUtf8_ ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        const char* data = DataStart(line.data(), line.data() + line.size(), encoding);
        const std::vector<FieldDefinition> defined = ParseDefinitionItems(
            std::string_view(data, static_cast<std::size_t>(line.data() + line.size() - data)),
            encoding);
        // Equal counts make the index into fields below valid. fieldCount is what counts, since
        // the vector may still hold entries of earlier lines.
        if (line_->hasFields && line_->fieldCount != defined.size()) {
            failures_.Fail(line_->offset, LinePath(index_) + "/felder",
                           "Die Liste nennt " + FieldCount(line_->fieldCount) +
                               ", der Text der Zeile " + FieldCount(defined.size()) + ".");
        }
        items.reserve(defined.size());
        for (std::size_t j = 0; j < defined.size(); ++j) {
            const FieldDefinition& d = defined[j];
            FieldLayoutItem item{d.element, d.length, d.decimals, FieldKind::Unknown};
            if (line_->hasFields) {
                const JsonField& field = line_->fields[j];
                // The text decides the layout, and "felder" may only repeat it. What it adds is
                // the "typ", which the text doesn't carry.
                if (field.item.element != d.element || field.item.length != d.length ||
                    field.item.decimals != d.decimals) {
                    failures_.Fail(
                        field.offset, LinePath(index_) + "/felder/" + std::to_string(j),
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
        if (!line_->hasFields)
            failures_.Fail(line_->offset, LinePath(index_) + "/felder", "Das Feld fehlt.");
        entity = EntityOf(*line_, index_, failures_);
        items.reserve(line_->fieldCount);
        for (std::size_t j = 0; j < line_->fieldCount; ++j) {
            FieldLayoutItem item = line_->fields[j].item;
            // Without a "typ" string the kind stays as the item has it; if that is Unknown,
            // LayOutValue goes by the JSON type of each value.
            if (line_->fields[j].type.kind == JsonScalar::Kind::String) {
                item.kind = FieldKindOfType(line_->fields[j].type.text);
            }
            items.push_back(item);
        }
        // Entity 880001 with status N starts "DN880001". Each field then adds "00", its element in
        // six digits, its length and its decimals, so element 123 begins "00000123".
        out_.push_back('D');
        out_.append(StatusOf(*line_, index_, failures_));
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
    // Cuts off what stands before kDataColumn, a character at a time in UTF-8 and a byte
    // otherwise. Definitions of an entity that differ only there count as the same.
    for (int column = 1; column < static_cast<int>(kDataColumn) && !written.empty(); ++column) {
        written.remove_prefix(utf8_ ? Utf8CharacterLength(written, 0) : 1);
    }
    // The entity leads the key, so equal layouts of two entities stay apart; the space keeps its
    // digits from running into the data.
    std::string key = std::to_string(entity);
    key.push_back(' ');
    key.append(written);
    // After layouts A, B and A again, the third insert finds its key and B stays in force. Storing
    // the items every time would bring A back.
    if (seenDefinitions_.insert(std::move(key)).second) definitions_[entity] = std::move(items);
}

void AdisLineWriter::WriteValueLine(bool hasText, std::size_t lineStart) {
    // Used only to find the entity: the first push_back below may move the buffer and leave this
    // view dangling.
    const std::string_view line = std::string_view(out_).substr(lineStart);
    const std::uint32_t entity =
        hasText ? ColumnIntegerOrZero(line.substr(std::min<std::size_t>(2, line.size()), 6))
                : EntityOf(*line_, index_, failures_);
    const auto definition = definitions_.find(entity);
    if (definition == definitions_.end()) {
        failures_.Fail(
            line_->entity.kind != JsonScalar::Kind::Absent ? line_->entity.offset : line_->offset,
            LinePath(index_) + "/entitaet",
            "Eine Werte-Zeile der Entität " + PadLeft(6, "0", entity) +
                ", die vorher nicht definiert wurde.");
    }
    // A line with a text is finished once its entity is known to be defined; its "werte" are not
    // compared with the text.
    if (hasText) return;
    if (!line_->hasValues)
        failures_.Fail(line_->offset, LinePath(index_) + "/werte", "Das Feld fehlt.");
    const std::vector<FieldLayoutItem>& items = definition->second;
    // More values than fields are refused, while missing ones at the end become blanks.
    if (line_->valueCount > items.size()) {
        failures_.Fail(line_->offset, LinePath(index_) + "/werte",
                       "Die Zeile hat " + std::to_string(line_->valueCount) +
                           " Werte, die Definition der "
                           "Entität " +
                           PadLeft(6, "0", entity) + " nur " + std::to_string(items.size()) +
                           " Felder.");
    }
    out_.push_back('V');
    out_.append(StatusOf(*line_, index_, failures_));
    out_.append(PadLeft(6, "0", entity));
    static const JsonValue kBlank{};
    // Runs over the fields and not the values, so every field fills its columns and later ones
    // stay in place. valueCount marks the end of this line's values, as the vector may hold older
    // ones.
    for (std::size_t j = 0; j < items.size(); ++j) {
        LayOutValue(items[j], j < line_->valueCount ? line_->values[j] : kBlank, j);
    }
}

// Appends exactly the field's width or throws. "roh" wins over "wert" and goes out as text
// whatever the field's kind; a null "roh" gives way to "wert".
void AdisLineWriter::LayOutValue(const FieldLayoutItem& item, const JsonValue& value,
                                 std::size_t j) {
    const auto width = static_cast<std::size_t>(std::max(item.length, 0));
    const auto element = [&] { return PadLeft(6, "0", item.element); };
    const auto tooWide = [&](const JsonScalar& scalar, std::string_view key, std::size_t length) {
        failures_.Fail(scalar.offset, ValuePath(index_, j, key),
                       "Der Wert ist " + std::to_string(length) +
                           " Zeichen lang, das Feld von Element " + element() + " fasst " +
                           std::to_string(width) + ".");
    };
    const auto text = [&](const JsonScalar& scalar, std::string_view key, std::string_view chars) {
        const std::size_t start = out_.size();
        AppendChars(
            chars, scalar.offset, [&] { return ValuePath(index_, j, key); }, true);
        // Length is counted in columns of the written line: characters in UTF-8, bytes in a
        // single-byte code page.
        const std::size_t length =
            utf8_ ? CodePointCount(std::string_view(out_).substr(start)) : out_.size() - start;
        // Throws if the value is too long, so the subtraction below can't wrap around. Shorter
        // text stands at the left: "Kuh" in five columns gets two spaces behind it.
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
    // A declared kind outranks the JSON type: a number field also takes "12.5" in quotes, and a
    // text field writes the number 12.5 as it is spelled.
    const bool numeric = item.kind == FieldKind::Number || (item.kind == FieldKind::Unknown &&
                                                            typed.kind == JsonScalar::Kind::Number);
    if (numeric) {
        const std::optional<Decimal> number = ReadDecimalNumber(typed.text);
        if (!number) {
            failures_.Fail(typed.offset, ValuePath(index_, j, "wert"),
                           "„" + typed.text + "“ ist keine Zahl; das Feld von Element " +
                               element() + " ist numerisch.");
        }
        // The value scaled by the field's places: its digits, then so many zeros.
        const auto places = static_cast<std::size_t>(std::max(item.decimals, 0));
        // With two places, 12.5 has digits "125" and exponent -1, so one zero follows: "1250", or
        // "001250" in six columns.
        const std::int64_t zeros =
            number->digits.empty() ? 0 : number->exponent + static_cast<std::int64_t>(places);
        // Below zero, digits would have to be cut off, so the value is refused and not rounded.
        // Trailing zeros don't matter: 1.50 fits a field with one place.
        if (zeros < 0) {
            failures_.Fail(typed.offset, ValuePath(index_, j, "wert"),
                           "Die Zahl " + typed.text +
                               " hat mehr Nachkommastellen, als das Feld von Element " + element() +
                               " hat (" + std::to_string(places) + ").");
        }
        // Negative zero is written without a sign, which would otherwise take up a column.
        const bool negative = number->negative && !number->digits.empty();
        const std::int64_t length =
            static_cast<std::int64_t>(number->digits.size()) + zeros + (negative ? 1 : 0);
        // Compared before anything is appended, so a huge exponent such as 1e999999999 fails here
        // and doesn't fill the buffer with zeros.
        if (length > static_cast<std::int64_t>(width)) {
            tooWide(typed, "wert", static_cast<std::size_t>(length));
        }
        // The sign goes before the padding: -12.5 with one place in six columns becomes "-00125".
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
        // Only the length and the separators are tested, not the digits. YYYY-MM-DD becomes
        // YYYYMMDD and "07:45:00" becomes "074500"; other spellings go out unchanged.
        if (item.kind == FieldKind::Date && t.size() == 10 && t[4] == '-' && t[7] == '-') {
            chars = std::string(t.substr(0, 4)) + std::string(t.substr(5, 2)) +
                    std::string(t.substr(8, 2));
        } else if (item.kind == FieldKind::Time && t.size() == 8 && t[2] == ':' && t[5] == ':') {
            chars = std::string(t.substr(0, 2)) + std::string(t.substr(3, 2)) +
                    std::string(t.substr(6, 2));
        }
    }
    // The width is checked after the separators are gone, so a ten-character date fits a field of
    // eight columns.
    text(typed, "wert", chars);
}

}  // namespace hofblick::json_to_adis

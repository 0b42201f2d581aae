// The JSON form of an ADIS file ("/OUTPUT=JSON"): one UTF-8 document that keeps every line in
// file order, with its text and the bytes that end it, so that the ADIS writer can give back the
// same bytes. Beside the text it holds what a program wants: per definition its fields with type
// and description, per value line each field's stored text, its typed value and, where a code
// list applies, the code's meaning. hofblick-adis.schema.json describes the document.
//
// The document is written while the file is read, line by line, through a buffer of a few
// hundred kilobytes: memory does not grow with the file.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/field_cutter.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "report/json_text.h"
#include "report/report_common.h"
#include "report/reports.h"
#include "report/typed_value.h"

namespace hofblick {

namespace {

constexpr std::size_t kFlushSize = 256u << 10;
// Long texts are converted and escaped this many bytes at a time.
constexpr std::size_t kPieceSize = 64u << 10;
// Numbers with more significant digits than a double holds exactly are written as strings.
constexpr std::size_t kMaxNumberDigits = 15;

std::string_view TypeName(ElementType type) {
    switch (type) {
        case ElementType::Text:
            return "text";
        case ElementType::Date:
            return "datum";
        case ElementType::Number:
            return "zahl";
        case ElementType::Time:
            return "zeit";
        case ElementType::Code:
            return "code";
        case ElementType::Header:
            return "kopf";
        case ElementType::Bull:
            return "bulle";
        case ElementType::Farm:
            return "betrieb";
        case ElementType::EarTag:
            return "ohrmarke";
    }
    return "text";
}

std::string_view ReasonName(BadLineReason reason) {
    switch (reason) {
        case BadLineReason::UnknownKind:
            return "art_unbekannt";
        case BadLineReason::OtherIsoKind:
            return "andere_zeilenart";
        case BadLineReason::UnknownStatus:
            return "status_unbekannt";
        case BadLineReason::NoDefinition:
            return "keine_definition";
        case BadLineReason::ControlCharacter:
            return "steuerzeichen";
        case BadLineReason::Overlong:
            return "zu_lang";
        case BadLineReason::EmptyAtEnd:
            return "leer_am_ende";
    }
    return "art_unbekannt";
}

std::string_view OtherKindName(char kind) {
    switch (kind) {
        case 'C':
            return "kommentar";
        case 'E':
            return "ende";
        default:
            return "anforderung";
    }
}

// What the value lines of one section need: a field cutter, the fields' types and code lists.
// The cutter counts characters in the encoding of each line as this writer reads it (the model
// it is given may not have been read).
struct JsonSection {
    JsonSection(const Section& section, const ReportInput& input)
        : fields(section.fields.begin(), section.fields.end()), cutter(section) {
        types.reserve(fields.size());
        codeLists.reserve(fields.size());
        for (const FieldDefinition& field : fields) {
            types.push_back(input.dictionary.TypeOf(field.element));
            codeLists.push_back(CodeListOf(input.aded, field.element));
        }
    }

    std::vector<FieldDefinition> fields;
    FieldCutter cutter;
    std::vector<ElementType> types;
    std::vector<std::uint32_t> codeLists;
};

// The document's "kodierung": the code page's name in small letters, and "utf-8" only for UTF-8
// after a byte order mark, so that the file written back gets it again.
std::string JsonEncodingName(TextEncoding encoding, bool byteOrderMark) {
    if (encoding == TextEncoding::Utf8) return byteOrderMark ? "utf-8" : "utf-8-ohne-bom";
    std::string name(CodePageName(encoding));
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return name;
}

// Writes the document while the reader reports the lines.
class JsonDocument : public ReaderListener {
  public:
    JsonDocument(const ReportInput& input, OutputFile& output)
        : input_(input), output_(output), bytes_(input.file.Bytes()) {
        out_.reserve(kFlushSize + 65536);
    }

    void Begin(TextEncoding encoding, std::size_t byteOrderMark) {
        encoding_ = encoding;
        out_.append("{\"format\":\"hofblick-adis\",\"version\":1,\"kodierung\":");
        out_.push_back('"');
        out_.append(JsonEncodingName(encoding, byteOrderMark != 0));
        out_.push_back('"');
        lastEnd_ = byteOrderMark;
    }

    void OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                   BadLineReason reason) override {
        // The empty "line" after the last line end has no text: its bytes end the line before.
        if (reason == BadLineReason::EmptyAtEnd) return;
        StartLine(lineNumber, "uebersprungen", begin, end);
        out_.append(",\"grund\":\"");
        out_.append(ReasonName(reason));
        out_.push_back('"');
        if (reason == BadLineReason::OtherIsoKind) AppendOtherIsoLine(begin, end);
        AppendText(begin, end);
    }

    void OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                     std::uint64_t end) override {
        StartLine(lineNumber, OtherKindName(kind), begin, end);
        AppendStatus(begin);
        AppendText(begin, end);
    }

    void OnRejected(std::uint32_t) override { rejected_ = true; }

    void OnDefinition(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                      bool /*created*/, std::uint64_t begin, std::uint64_t end) override {
        const JsonSection& s = SectionOf(section, index);
        StartLine(lineNumber, "definition", begin, end);
        AppendStatus(begin);
        AppendEntity(section.entity);
        out_.append(",\"entitaet_name\":");
        AppendJsonString(out_, ElementDescription(input_.dictionary, section.entity));
        AppendText(begin, end);
        out_.append(",\"felder\":[");
        for (std::size_t j = 0; j < s.fields.size(); ++j) {
            const FieldDefinition& field = s.fields[j];
            if (j > 0) out_.push_back(',');
            out_.append("{\"element\":");
            out_.append(std::to_string(field.element));
            out_.append(",\"laenge\":");
            out_.append(std::to_string(field.length));
            out_.append(",\"nachkommastellen\":");
            out_.append(std::to_string(field.decimals));
            out_.append(",\"typ\":\"");
            out_.append(TypeName(s.types[j]));
            out_.append("\",\"beschreibung\":");
            AppendJsonString(out_, FieldDescription(input_.dictionary, field.element));
            out_.push_back('}');
        }
        out_.push_back(']');
    }

    void OnValueLine(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                     std::uint64_t begin, std::uint64_t end) override {
        JsonSection& s = SectionOf(section, index);
        StartLine(lineNumber, "werte", begin, end);
        AppendStatus(begin);
        AppendEntity(section.entity);
        out_.append(",\"definition\":");
        out_.append(std::to_string(section.definitionLine));
        const char* line = bytes_.data() + begin;
        const char* lineEnd = bytes_.data() + end;
        const char* data = DataStart(line, lineEnd, lineEncoding_);
        const std::string_view fields(data, static_cast<std::size_t>(lineEnd - data));
        s.cutter.Start(fields, lineEncoding_);
        if (MadeOfItsFields(s, std::string_view(line, static_cast<std::size_t>(data - line)),
                            section.entity, fields)) {
            lastEnd_ = end;  // the writer lays the line out from status, entity and "roh"
        } else {
            AppendText(begin, end);
        }
        out_.append(",\"werte\":[");
        for (std::size_t j = 0; j < s.cutter.size(); ++j) {
            if (j > 0) out_.push_back(',');
            AppendValue(s, j, s.cutter.Text(j));
        }
        out_.push_back(']');
    }

    // Closes the document after the last line and writes what is left.
    void End() {
        CloseLine(bytes_.size());
        if (lines_ == 0) {
            AppendBytes("vorspann", lastEnd_, bytes_.size(), encoding_);
            out_.append(",\"zeilen\":[");
        }
        out_.append("]}\n");
        Flush();
    }

    bool Rejected() const { return rejected_; }

  private:
    // The types and cutter of section `index`. Only the last section's are kept: a file may
    // have millions of sections, and the lines of one section mostly follow each other, so
    // that building them again costs no more than the line they are built for.
    JsonSection& SectionOf(const Section& section, std::uint32_t index) {
        if (!section_ || sectionIndex_ != index) {
            section_.reset();  // one section's fields in memory at a time
            section_ = std::make_unique<JsonSection>(section, input_);
            sectionIndex_ = index;
        }
        return *section_;
    }

    // Begins the line [begin, end); a line in another code page than the file's (EncodingOfLine)
    // says which, and its text and values are read in that one.
    void StartLine(std::uint32_t lineNumber, std::string_view kind, std::uint64_t begin,
                   std::uint64_t end) {
        if (lines_ == 0) {
            // The bytes before the first line: line ends only.
            AppendBytes("vorspann", lastEnd_, begin, encoding_);
            out_.append(",\"zeilen\":[\n");
        } else {
            CloseLine(begin);
            out_.append(",\n");
        }
        ++lines_;
        out_.append("{\"zeile\":");
        out_.append(std::to_string(lineNumber));
        out_.append(",\"art\":\"");
        out_.append(kind);
        out_.push_back('"');
        lineEncoding_ = EncodingOfLine(bytes_.substr(begin, end - begin), encoding_);
        if (lineEncoding_ != encoding_) {
            out_.append(",\"kodierung\":\"");
            out_.append(JsonEncodingName(lineEncoding_, true));
            out_.push_back('"');
        }
    }

    // Ends the line before `next` with the bytes between the two lines.
    void CloseLine(std::uint64_t next) {
        if (lines_ == 0) return;
        // CR LF, the line end of nearly every line, is what a missing "zeilenende" means.
        if (bytes_.substr(lastEnd_, next - lastEnd_) != "\r\n") {
            AppendBytes("zeilenende", lastEnd_, next, encoding_);
        }
        out_.push_back('}');
        if (out_.size() >= kFlushSize) Flush();
    }

    void Flush() {
        output_.Write(out_);
        out_.clear();
    }

    void AppendStatus(std::uint64_t begin) {
        out_.append(",\"status\":\"");
        out_.push_back(bytes_[begin + 1]);
        out_.push_back('"');
    }

    // The kind of a request, search or other ISO 11787 line, its entity, and for a request the
    // elements it asks for with their descriptions.
    void AppendOtherIsoLine(std::uint64_t begin, std::uint64_t end) {
        const std::string_view line = bytes_.substr(begin, end - begin);
        out_.append(",\"zeilenart\":\"");
        out_.append(OtherIsoLineKindOf(line[0])->jsonName);
        out_.push_back('"');
        if (line.size() < kDataColumn - 1) return;
        const std::optional<std::uint32_t> entity = ParseColumnInteger(line.substr(2, 6));
        if (entity) AppendEntity(*entity);
        if (line[0] != 'R' || !entity) return;
        out_.append(",\"elemente\":[");
        const std::vector<FieldDefinition> items =
            ParseDefinitionItems(line.substr(kDataColumn - 1), lineEncoding_);
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0) out_.push_back(',');
            out_.append("{\"element\":");
            out_.append(std::to_string(items[i].element));
            out_.append(",\"beschreibung\":");
            AppendJsonString(out_, FieldDescription(input_.dictionary, items[i].element));
            out_.push_back('}');
        }
        out_.push_back(']');
    }

    void AppendEntity(std::uint32_t entity) {
        out_.append(",\"entitaet\":");
        out_.append(std::to_string(entity));
    }

    // The line's text, and where it ends.
    void AppendText(std::uint64_t begin, std::uint64_t end) {
        AppendBytes("text", begin, end, lineEncoding_);
        lastEnd_ = end;
    }

    // `,"key":"…"` for bytes that `encoding` reads as text; `,"key_hex":"…"` for bytes read as
    // UTF-8 that are no UTF-8, so that they too come back unchanged.
    // A skipped line may be as long as the file: it is written in pieces, and the buffer is
    // written out whenever it is full, so that memory does not grow with the line.
    void AppendBytes(std::string_view key, std::uint64_t begin, std::uint64_t end,
                     TextEncoding encoding) {
        const std::string_view bytes = bytes_.substr(begin, end - begin);
        out_.append(",\"");
        out_.append(key);
        const bool hex = encoding == TextEncoding::Utf8 && !IsValidUtf8(bytes);
        out_.append(hex ? "_hex\":\"" : "\":\"");
        for (std::size_t at = 0; at < bytes.size(); at += kPieceSize) {
            const std::string_view piece = bytes.substr(at, kPieceSize);
            if (hex) {
                AppendHex(out_, piece);
            } else if (IsSingleByte(encoding)) {
                scratch_.clear();
                AppendDecodedSingleByte(scratch_, piece, encoding);
                AppendJsonStringContent(out_, scratch_);
            } else {
                AppendJsonStringContent(out_, piece);
            }
            if (out_.size() >= kFlushSize) Flush();
        }
        out_.push_back('"');
    }

    // Text of the line's encoding as a JSON string (a malformed byte of UTF-8 as U+FFFD).
    void AppendFileText(std::string_view text) {
        scratch_.clear();
        if (IsSingleByte(lineEncoding_)) {
            AppendDecodedSingleByte(scratch_, text, lineEncoding_);
            AppendJsonString(out_, scratch_);
        } else {
            AppendJsonString(out_, ValidUtf8(text, scratch_));
        }
    }

    void AppendValue(const JsonSection& s, std::size_t j, std::string_view raw);

    // True when a value line is exactly "V", its status, its entity in six digits and its
    // fields at their full widths: the ADIS writer makes the same line from the values.
    bool MadeOfItsFields(JsonSection& s, std::string_view start, std::uint32_t entity,
                         std::string_view data) {
        if (start.size() != kDataColumn - 1) return false;
        char digits[6];
        std::uint32_t n = entity;
        for (int i = 5; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
        if (n != 0 || start.substr(2) != std::string_view(digits, 6)) return false;
        if (lineEncoding_ == TextEncoding::Utf8 && ValidUtf8(data, scratch_).data() != data.data())
            return false;
        std::size_t bytes = 0;
        for (std::size_t j = 0; j < s.cutter.size(); ++j) {
            const std::string_view text = s.cutter.Text(j);
            const std::size_t characters =
                lineEncoding_ == TextEncoding::Utf8 ? CodePointCount(text) : text.size();
            if (characters != static_cast<std::size_t>(std::max(s.fields[j].length, 0)))
                return false;
            bytes += text.size();
        }
        return bytes == data.size();
    }

    const ReportInput& input_;
    OutputFile& output_;
    std::string_view bytes_;
    TextEncoding encoding_ = TextEncoding::Windows1252;      // the file's
    TextEncoding lineEncoding_ = TextEncoding::Windows1252;  // the line's (StartLine)
    std::unique_ptr<JsonSection> section_;  // the section of the last definition or value line
    std::uint32_t sectionIndex_ = 0;
    std::string out_;
    std::string scratch_;
    std::string display_;
    std::uint64_t lastEnd_ = 0;  // where the text of the last line ended
    std::uint64_t lines_ = 0;
    bool rejected_ = false;
};

void JsonDocument::AppendValue(const JsonSection& s, std::size_t j, std::string_view raw) {
    const FieldDefinition& field = s.fields[j];
    const ElementType type = s.types[j];
    const std::string_view trimmed = TrimBlanksAndControls(raw);
    out_.append("{\"roh\":");
    AppendFileText(raw);
    out_.append(",\"wert\":");
    const TypedValue value = ReadTypedValue(type, field, raw);
    switch (value.kind) {
        case ValueKind::None:
            out_.append("null");
            break;
        case ValueKind::Number:
            if (SignificantDigits(value) > kMaxNumberDigits) {
                out_.push_back('"');
                AppendDecimalText(out_, value);
                out_.push_back('"');
            } else {
                AppendDecimalText(out_, value);
            }
            break;
        case ValueKind::Date:
            out_.push_back('"');
            AppendIsoDate(out_, value);
            out_.push_back('"');
            break;
        case ValueKind::Time:
            out_.push_back('"');
            AppendIsoTime(out_, value);
            out_.push_back('"');
            break;
        case ValueKind::Text: {
            if (type == ElementType::EarTag) {
                if (const std::optional<std::string> digits =
                        EarTagDigits(trimmed, lineEncoding_)) {
                    AppendJsonString(out_, *digits);
                    display_.clear();
                    AppendDisplayValue(display_, TextEncoding::Utf8, type, field, raw,
                                       lineEncoding_, input_.options);
                    out_.append(",\"ohrmarke\":");
                    AppendJsonString(out_, TrimBlanksAndControls(display_));
                    break;
                }
            }
            AppendFileText(trimmed);
            break;
        }
    }
    if (s.codeLists[j] != 0 && value.kind != ValueKind::None) {
        if (const auto meaning =
                CodeMeaning(*input_.aded, s.codeLists[j], trimmed, lineEncoding_)) {
            out_.append(",\"bedeutung\":");
            AppendJsonString(out_, *meaning);
        }
    }
    out_.push_back('}');
}

}  // namespace

void WriteJsonReport(const ReportInput& input, const std::string& outputFileName) {
    ReportFile output(input, outputFileName);
    JsonDocument document(input, output);
    const std::string_view bytes = input.file.Bytes();
    const TextEncoding encoding = EncodingOfFile(bytes, input.codePage);
    document.Begin(encoding, ByteOrderMarkLength(bytes, encoding));
    const AdisFile read =
        ReadAdis(input.file.SharedStorage(), &document, input.progress, ValueLines::Drop, encoding);
    if (document.Rejected() || read.empty()) throw ConversionError(ErrorCode::NothingReadable);
    document.End();
    output.Commit();
}

}  // namespace hofblick

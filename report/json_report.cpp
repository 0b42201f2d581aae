// The JSON form of an ADIS file ("/OUTPUT=JSON"): one UTF-8 document that keeps every line in
// file order, with its text and the bytes that end it, so that the ADIS writer can give back the
// same bytes. Beside the text it holds what a program wants: per definition its fields with type
// and description, per value line each field's stored text, its typed value and, where a code
// list applies, the code's meaning. hofblick-adis.schema.json describes the document.
//
// The document is written while the file is read: the reader's lines are gathered into batches
// of some tens of kilobytes of the file, the batches are formatted on a pool of threads
// (report/chunk_pipeline.h) and written in file order, so memory does not grow with the file.
// A line too long for a batch is written on its own, in pieces.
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
#include "report/chunk_pipeline.h"
#include "report/json_text.h"
#include "report/report_input.h"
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

// What the lines of one section need: its entity, fields, their layout, types and code lists.
// Made on the reading thread and shared by the threads that format the section's lines, which
// never touch the reader's model.
struct JsonSection {
    JsonSection(const Section& section, const ReportInput& input, std::uint64_t serial)
        : entity(section.entity),
          fields(section.fields.begin(), section.fields.end()),
          layout(std::make_shared<const FieldLayout>(section)),
          serial(serial) {
        types.reserve(fields.size());
        codeLists.reserve(fields.size());
        for (const FieldDefinition& field : fields) {
            types.push_back(input.dictionary.TypeOf(field.element));
            codeLists.push_back(CodeListOf(input.aded, field.element));
        }
    }

    std::uint32_t entity;
    std::vector<FieldDefinition> fields;
    std::shared_ptr<const FieldLayout> layout;
    std::vector<ElementType> types;
    std::vector<std::uint32_t> codeLists;
    std::uint64_t serial;  // tells sections apart even where one takes a freed one's address
};

// A line as the reader reported it, to be formatted later, perhaps on another thread.
struct JsonLine {
    enum class Kind : std::uint8_t { Bad, Other, Definition, Value };
    Kind kind;
    char otherKind;             // Other: C, E or Z
    BadLineReason reason;       // Bad
    std::uint32_t lineNumber;
    std::uint32_t definition;   // Value: the line of the section's definition
    std::uint64_t begin;
    std::uint64_t end;
    const JsonSection* section;  // Definition and Value
};

// Lines of the file in order, and what the document holds before the first of them.
struct JsonBatch {
    std::vector<JsonLine> lines;
    std::vector<std::shared_ptr<const JsonSection>> sections;  // keeps the lines' sections
    std::uint64_t lastEnd = 0;     // where the text of the line before the batch ended
    std::uint64_t linesBefore = 0;  // the lines of the document before the batch
    std::uint64_t bytes = 0;        // of the file, in all
};

// A batch ends after this many lines or bytes of the file, or lines of this many sections (each
// holds its fields while the batch waits); a line longer than that is written on its own. Twice
// as many batches as threads are under way at once: each holds some hundred kilobytes of the
// document.
constexpr std::size_t kBatchLines = 1024;
constexpr std::uint64_t kBatchBytes = 64u << 10;
constexpr std::size_t kBatchSections = 16;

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

// Formats lines of the document. One formatter per thread; the one of the calling thread also
// writes the document's beginning and end and the lines too long for a batch, through the
// output, in pieces.
class JsonLines {
  public:
    // `output` is null for a formatter whose bytes go to a batch's buffer whole.
    JsonLines(const ReportInput& input, TextEncoding encoding, OutputFile* output)
        : input_(input), output_(output), bytes_(input.file.Bytes()), encoding_(encoding) {
        if (output_ != nullptr) out_.reserve(kFlushSize + 65536);
    }

    void Begin(std::size_t byteOrderMark) {
        out_.append("{\"format\":\"hofblick-adis\",\"version\":1,\"kodierung\":");
        out_.push_back('"');
        out_.append(JsonEncodingName(encoding_, byteOrderMark != 0));
        out_.push_back('"');
        lastEnd_ = byteOrderMark;
        Flush();
    }

    // Appends the lines of `batch` to `out`.
    void FormatBatch(const JsonBatch& batch, std::string& out) {
        out_.swap(out);
        inBatch_ = true;
        lastEnd_ = batch.lastEnd;
        lines_ = batch.linesBefore;
        for (const JsonLine& line : batch.lines) Format(line);
        inBatch_ = false;
        out_.swap(out);
    }

    // Writes one line after the lines before it, where the document stands at `lastEnd` after
    // `linesBefore` lines.
    void WriteLine(const JsonLine& line, std::uint64_t lastEnd, std::uint64_t linesBefore) {
        lastEnd_ = lastEnd;
        lines_ = linesBefore;
        Format(line);
        Flush();
    }

    // Closes the document after its `lines` lines, the last of which ended at `lastEnd`, and
    // writes what is left.
    void End(std::uint64_t lastEnd, std::uint64_t lines) {
        lastEnd_ = lastEnd;
        lines_ = lines;
        CloseLine(bytes_.size());
        if (lines_ == 0) {
            AppendBytes("vorspann", lastEnd_, bytes_.size(), encoding_);
            out_.append(",\"zeilen\":[");
        }
        out_.append("]}\n");
        Flush();
    }

  private:
    void Format(const JsonLine& line) {
        switch (line.kind) {
            case JsonLine::Kind::Bad:
                BadLine(line.lineNumber, line.begin, line.end, line.reason);
                break;
            case JsonLine::Kind::Other:
                OtherLine(line.lineNumber, line.otherKind, line.begin, line.end);
                break;
            case JsonLine::Kind::Definition:
                Definition(line.lineNumber, *line.section, line.begin, line.end);
                break;
            case JsonLine::Kind::Value:
                ValueLine(line.lineNumber, *line.section, line.definition, line.begin, line.end);
                break;
        }
    }

    void BadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                 BadLineReason reason) {
        StartLine(lineNumber, "uebersprungen", begin, end);
        out_.append(",\"grund\":\"");
        out_.append(ReasonName(reason));
        out_.push_back('"');
        if (reason == BadLineReason::OtherIsoKind) AppendOtherIsoLine(begin, end);
        AppendText(begin, end);
    }

    void OtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin, std::uint64_t end) {
        StartLine(lineNumber, OtherKindName(kind), begin, end);
        AppendStatus(begin);
        AppendText(begin, end);
    }

    void Definition(std::uint32_t lineNumber, const JsonSection& s, std::uint64_t begin,
                    std::uint64_t end) {
        StartLine(lineNumber, "definition", begin, end);
        AppendStatus(begin);
        AppendEntity(s.entity);
        out_.append(",\"entitaet_name\":");
        AppendJsonString(out_, ElementDescription(input_.dictionary, s.entity));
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

    void ValueLine(std::uint32_t lineNumber, const JsonSection& s, std::uint32_t definition,
                   std::uint64_t begin, std::uint64_t end) {
        FieldCutter& cutter = CutterOf(s);
        StartLine(lineNumber, "werte", begin, end);
        AppendStatus(begin);
        AppendEntity(s.entity);
        out_.append(",\"definition\":");
        out_.append(std::to_string(definition));
        const char* line = bytes_.data() + begin;
        const char* lineEnd = bytes_.data() + end;
        const char* data = DataStart(line, lineEnd, lineEncoding_);
        const std::string_view fields(data, static_cast<std::size_t>(lineEnd - data));
        cutter.Start(fields, lineEncoding_);
        if (MadeOfItsFields(s, cutter, std::string_view(line, static_cast<std::size_t>(data - line)),
                            s.entity, fields)) {
            lastEnd_ = end;  // the writer lays the line out from status, entity and "roh"
        } else {
            AppendText(begin, end);
        }
        out_.append(",\"werte\":[");
        for (std::size_t j = 0; j < cutter.size(); ++j) {
            if (j > 0) out_.push_back(',');
            AppendValue(s, j, cutter.Text(j));
        }
        out_.push_back(']');
    }

    // This thread's cutter for the lines of `s`, kept for the section of the last value line.
    // The cutter counts characters in the encoding of each line as this writer reads it (the
    // model it is given may not have been read).
    FieldCutter& CutterOf(const JsonSection& s) {
        if (!cutter_ || cutterSerial_ != s.serial) {
            cutter_ = std::make_unique<FieldCutter>(s.layout);
            cutterSerial_ = s.serial;
        }
        return *cutter_;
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

    // Writes what is formatted so far; a batch keeps its bytes until its turn.
    void Flush() {
        if (output_ == nullptr || inBatch_) return;
        output_->Write(out_);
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
    bool MadeOfItsFields(const JsonSection& s, FieldCutter& cutter, std::string_view start,
                         std::uint32_t entity, std::string_view data) {
        if (start.size() != kDataColumn - 1) return false;
        char digits[6];
        std::uint32_t n = entity;
        for (int i = 5; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
        if (n != 0 || start.substr(2) != std::string_view(digits, 6)) return false;
        if (lineEncoding_ == TextEncoding::Utf8 && ValidUtf8(data, scratch_).data() != data.data())
            return false;
        std::size_t bytes = 0;
        for (std::size_t j = 0; j < cutter.size(); ++j) {
            const std::string_view text = cutter.Text(j);
            const std::size_t characters =
                lineEncoding_ == TextEncoding::Utf8 ? CodePointCount(text) : text.size();
            if (characters != static_cast<std::size_t>(std::max(s.fields[j].length, 0)))
                return false;
            bytes += text.size();
        }
        return bytes == data.size();
    }

    const ReportInput& input_;
    OutputFile* output_;
    std::string_view bytes_;
    TextEncoding encoding_;                                  // the file's
    TextEncoding lineEncoding_ = TextEncoding::Windows1252;  // the line's (StartLine)
    std::unique_ptr<FieldCutter> cutter_;
    std::uint64_t cutterSerial_ = 0;
    std::string out_;
    std::string scratch_;
    std::string display_;
    std::uint64_t lastEnd_ = 0;  // where the text of the last line ended
    std::uint64_t lines_ = 0;
    bool inBatch_ = false;
};

void JsonLines::AppendValue(const JsonSection& s, std::size_t j, std::string_view raw) {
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

// Gathers the lines that the reader reports into batches, in order, and hands them to the pool.
class JsonDocument : public ReaderListener {
  public:
    JsonDocument(const ReportInput& input, TextEncoding encoding, OutputFile& output)
        : input_(input),
          encoding_(encoding),
          stream_(
              input.formatThreads,
              [this](std::size_t slot, int thread, std::string& out) {
                  FormatterOf(thread).FormatBatch(batches_[slot], out);
              },
              [&output](std::string_view bytes) { output.Write(bytes); }),
          batches_(stream_.Slots()),
          formatters_(stream_.Threads()) {
        formatters_[0] = std::make_unique<JsonLines>(input_, encoding_, &output);
    }

    void Begin(std::size_t byteOrderMark) {
        formatters_[0]->Begin(byteOrderMark);
        lastEnd_ = byteOrderMark;
    }

    void OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                   BadLineReason reason) override {
        // The empty "line" after the last line end has no text: its bytes end the line before.
        if (reason == BadLineReason::EmptyAtEnd) return;
        Add({JsonLine::Kind::Bad, 0, reason, lineNumber, 0, begin, end, nullptr});
    }

    void OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                     std::uint64_t end) override {
        Add({JsonLine::Kind::Other, kind, BadLineReason::UnknownKind, lineNumber, 0, begin, end,
             nullptr});
    }

    void OnRejected(std::uint32_t) override { rejected_ = true; }

    void OnDefinition(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                      bool /*created*/, std::uint64_t begin, std::uint64_t end) override {
        Add({JsonLine::Kind::Definition, 0, BadLineReason::UnknownKind, lineNumber, 0, begin, end,
             &SectionOf(section, index)});
    }

    void OnValueLine(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                     std::uint64_t begin, std::uint64_t end) override {
        Add({JsonLine::Kind::Value, 0, BadLineReason::UnknownKind, lineNumber,
             section.definitionLine, begin, end, &SectionOf(section, index)});
    }

    // Writes the lines not yet written and closes the document.
    void End() {
        SubmitBatch();
        stream_.Drain();
        formatters_[0]->End(lastEnd_, lines_);
    }

    bool Rejected() const { return rejected_; }

  private:
    JsonLines& FormatterOf(int thread) {
        std::unique_ptr<JsonLines>& formatter = formatters_[static_cast<std::size_t>(thread)];
        if (!formatter) formatter = std::make_unique<JsonLines>(input_, encoding_, nullptr);
        return *formatter;
    }

    // The fields of section `index`. Only the last section's are made here: a file may have
    // millions of sections, and the lines of one section mostly follow each other, so that
    // making them again costs no more than the line they are made for. A batch keeps those of
    // its lines.
    const JsonSection& SectionOf(const Section& section, std::uint32_t index) {
        if (!section_ || sectionIndex_ != index) {
            section_ = std::make_shared<const JsonSection>(section, input_, ++serial_);
            sectionIndex_ = index;
        }
        return *section_;
    }

    void Add(const JsonLine& line) {
        if (line.end - line.begin > kBatchBytes) {
            // Written alone, in pieces, once every line before it is written.
            SubmitBatch();
            stream_.Drain();
            formatters_[0]->WriteLine(line, lastEnd_, lines_);
        } else {
            if (batch_ == nullptr) {
                batch_ = &batches_[stream_.NextSlot()];
                batch_->lines.clear();
                batch_->sections.clear();
                batch_->lastEnd = lastEnd_;
                batch_->linesBefore = lines_;
                batch_->bytes = 0;
            }
            batch_->lines.push_back(line);
            if (line.section != nullptr &&
                (batch_->sections.empty() || batch_->sections.back().get() != line.section)) {
                batch_->sections.push_back(section_);
            }
            batch_->bytes += line.end - line.begin;
            if (batch_->lines.size() >= kBatchLines || batch_->bytes >= kBatchBytes ||
                batch_->sections.size() >= kBatchSections) {
                SubmitBatch();
            }
        }
        lastEnd_ = line.end;
        ++lines_;
    }

    void SubmitBatch() {
        if (batch_ == nullptr) return;
        batch_ = nullptr;
        stream_.Submit();
    }

    const ReportInput& input_;
    TextEncoding encoding_;
    ChunkStream stream_;
    std::vector<JsonBatch> batches_;                   // per slot of the stream
    std::vector<std::unique_ptr<JsonLines>> formatters_;  // per thread
    JsonBatch* batch_ = nullptr;                       // the batch being gathered
    std::shared_ptr<const JsonSection> section_;       // of the last definition or value line
    std::uint32_t sectionIndex_ = 0;
    std::uint64_t serial_ = 0;
    std::uint64_t lastEnd_ = 0;  // where the text of the last line ended
    std::uint64_t lines_ = 0;    // the lines of the document so far
    bool rejected_ = false;
};

}  // namespace

void WriteJsonReport(const ReportInput& input, const std::string& outputFileName) {
    ReportFile output(input, outputFileName);
    const std::string_view bytes = input.file.Bytes();
    const TextEncoding encoding = EncodingOfFile(bytes, input.codePage);
    JsonDocument document(input, encoding, output);
    document.Begin(ByteOrderMarkLength(bytes, encoding));
    const AdisFile read =
        ReadAdis(input.file.SharedStorage(), &document, input.progress, ValueLines::Drop, encoding);
    if (document.Rejected() || read.empty()) throw ConversionError(ErrorCode::NothingReadable);
    document.End();
    output.Commit();
}

}  // namespace hofblick

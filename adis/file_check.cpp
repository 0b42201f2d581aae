// The checks of an ADIS file, made while the reader takes its lines.
#include "adis/file_check.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include "adis/adis_reader.h"
#include "adis/calendar.h"
#include "adis/field_cutter.h"
#include "adis/finding_text.h"
#include "adis/value_format.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "lom/lom_coder.h"
#include "lom/lom_country.h"
#include "platform/worker_count.h"

namespace hofblick {

namespace {

constexpr std::uint32_t kHeaderEntity = 990001;

// A finding on a line of an entity.
// The version of the data dictionary that a header's value line names: the field of element
// 900002 where the header has one, else a field whose text holds "_DD" and a digit, as
// manufacturers name their dictionaries ("XY_DD660"). Trimmed; empty when there is none.
std::string_view DictionaryVersionOf(const Section& header, FieldCutter& cutter) {
    constexpr std::uint32_t kDictionaryVersionElement = 900002;
    for (std::size_t j = 0; j < header.fields.size() && j < cutter.size(); ++j) {
        if (header.fields[j].element == kDictionaryVersionElement)
            return TrimBlanksAndControls(cutter.Text(j));
    }
    for (std::size_t j = 0; j < cutter.size(); ++j) {
        const std::string_view text = TrimBlanksAndControls(cutter.Text(j));
        const std::size_t dd = text.find("_DD");
        if (dd != std::string_view::npos && dd + 3 < text.size() && text[dd + 3] >= '0' &&
            text[dd + 3] <= '9') {
            return text;
        }
    }
    return {};
}

Finding OfEntity(std::uint32_t line, std::uint32_t column, std::uint32_t entity) {
    Finding finding;
    finding.line = line;
    finding.column = column;
    finding.hasEntity = true;
    finding.entity = entity;
    return finding;
}

// What one section's value lines need for their checks, built at their first value line.
struct SectionChecks {
    std::uint32_t entity = 0;
    // The section's fields, in the read's storage, which never moves while the read goes on.
    std::span<const FieldDefinition> fields;
    std::shared_ptr<const FieldLayout> layout;
    std::vector<ElementType> types;
    std::vector<std::uint32_t> codeLists;  // per field its ADED code list when known, else 0
    std::vector<bool> numeric;             // per field: the ADED types it as a number
    std::vector<std::uint32_t> columns;    // per field the column where it starts
    std::uint64_t characters = 0;          // characters of all fields
};

// A value line whose fields are checked on a helper thread: what its checks need of the line as
// the single pass saw it.
struct PendingLine {
    std::uint32_t lineNumber = 0;
    std::uint32_t lineColumn = 1;
    TextEncoding encoding = TextEncoding::Windows1252;
    std::uint32_t checked = 0;  // the fields checked one by one, from the first
    std::uint64_t valuesBegin = 0;
    std::uint64_t valuesEnd = 0;
    const SectionChecks* checks = nullptr;  // held by its batch
};

// A field at fault: line `line` of its batch, field `field`.
struct FieldFault {
    std::uint32_t line = 0;
    std::uint32_t field = 0;
};

// Value lines in file order, and what their field checks found: all faults counted, the first
// kMaxListedFindings of each kind kept for listing (no batch can list more).
struct Batch {
    std::vector<PendingLine> lines;
    std::vector<std::shared_ptr<const SectionChecks>> sections;  // the checks that `lines` use
    std::array<std::vector<FieldFault>, kFindingKinds> faults;
    std::array<std::uint64_t, kFindingKinds> counts{};
    std::unordered_map<ElementFinding, std::uint64_t, ElementFindingHash> elementCounts;
    std::exception_ptr failure;
    bool claimed = false;  // under the pool's mutex
    bool done = false;     // under the pool's mutex
};

// A batch ends at this many lines, or at this many sections: each section's checks are held
// until its batch is merged, and a file may have a section for every line.
constexpr std::size_t kBatchLines = 2048;
constexpr std::size_t kBatchSections = 16;

class Checker : public ReaderListener {
  public:
    Checker(std::string_view bytes, TextEncoding encoding, const ElementDictionary& dictionary,
            const AdedFacts& aded, FileCheck& result, unsigned threads)
        : threads_(threads == 0 ? 1 : threads),
          bytes_(bytes),
          fileEncoding_(encoding),
          encoding_(encoding),
          dictionary_(dictionary),
          aded_(aded),
          result_(result),
          textStart_(ByteOrderMarkLength(bytes, encoding)) {}
    ~Checker() override { StopHelpers(); }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // Merges the field checks still on the helpers; called once the read has ended.
    void Finish();

    void OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                   BadLineReason reason) override;
    void OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                     std::uint64_t end) override {
        ++result_.otherLines;
        if (kind == 'Z') hasEndLine_ = true;
        CheckCodePage(lineNumber, begin, end);
    }
    void OnRejected(std::uint32_t lineNumber) override {
        result_.rejection = std::make_unique<Rejection>();
        result_.rejection->firstLine = lineNumber;
        result_.rejection->lines.assign(streak_.begin(), streak_.end());
    }
    void OnDefinition(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                      bool created, std::uint64_t begin, std::uint64_t end) override;
    void OnValueLine(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                     std::uint64_t begin, std::uint64_t end) override;
    void OnEnd(std::uint32_t lines) override;

  private:
    void Add(FindingKind kind, Finding finding);
    // The kind of finding for a field's value, or nothing when it fits. Only reads shared state:
    // the helpers call it.
    std::optional<FindingKind> FaultOf(const SectionChecks& checks, std::size_t j,
                                       std::string_view raw, TextEncoding encoding) const;
    // The listed finding of field j at fault, as a line in `encoding` starting at column
    // `lineColumn` shows it.
    Finding ValueFinding(std::uint32_t lineNumber, std::uint32_t lineColumn,
                         TextEncoding encoding, const SectionChecks& checks, std::size_t j,
                         std::string_view raw, FindingKind kind) const;
    void CheckBatch(Batch& batch) const;
    // Hands the gathered lines to the helpers (starting them at the first batch) and merges what
    // is done, waiting while too many batches are out.
    void Submit();
    // Checks a batch that no helper has claimed; false when there is none.
    bool RunOne(std::unique_lock<std::mutex>& lock);
    // Merges the first batch: waits for it unless `wait` is false and it is not done.
    bool MergeFront(bool wait);
    void Merge(Batch& batch);
    void HelperLoop();
    void StopHelpers();
    // True while findings of the kind are listed (fewer than kMaxListedFindings so far).
    bool Listing(FindingKind kind) const {
        return result_.findings[static_cast<std::size_t>(kind)].size() < kMaxListedFindings;
    }
    void Count(FindingKind kind) { ++result_.counts[static_cast<std::size_t>(kind)]; }
    // Counts a finding of an element for the summary by element, listed or not.
    void CountForElement(FindingKind kind, std::uint32_t element) {
        ++result_.elementCounts[ElementFinding{element, kind}];
    }
    // The column at which a line's text that begins at `begin` stands in its physical line.
    std::uint32_t ColumnOf(std::uint64_t begin) const;
    std::string Utf8(std::string_view text) const { return Utf8(text, encoding_); }
    static std::string Utf8(std::string_view text, TextEncoding encoding) {
        std::string out;
        AppendConverted(out, TextEncoding::Utf8, text, encoding);
        return out;
    }
    // A text found, as a finding shows it. Only the bytes that can be shown are converted: enough
    // for one character more than is shown, at four bytes each at most, so that a bad line of a
    // gigabyte costs what a short one costs.
    std::string Shown(std::string_view text) const { return Shown(text, encoding_); }
    static std::string Shown(std::string_view text, TextEncoding encoding) {
        return VisibleText(Utf8(text.substr(0, (kShownCharacters + 1) * 4), encoding));
    }
    std::string_view Line(std::uint64_t begin, std::uint64_t end) const {
        return bytes_.substr(begin, end - begin);
    }
    // Notes a line that is written in another code page than the file: valid UTF-8 with a
    // character of several bytes in a file read in a single-byte code page, or no valid UTF-8 in
    // a file read as UTF-8.
    void CheckCodePage(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end);
    // Checks columns 3 to 8 of a definition or value line.
    void CheckEntityNumber(std::uint32_t lineNumber, std::string_view line);
    // What a request, search or other ISO 11787 line is, and for a request what it asks for.
    std::string OtherIsoLineExplanation(std::string_view line) const;
    void CheckItems(std::uint32_t lineNumber, const Section& section);
    void CheckValue(std::uint32_t lineNumber, const Section& section, const SectionChecks& checks,
                    std::size_t j, std::string_view raw);
    const SectionChecks& ChecksOf(const Section& section, std::uint32_t index);

    // The field checks of value lines run on `threads_` threads in all: with more than one, the
    // lines are gathered in batches that helper threads check while the read goes on, merged
    // back in file order on the reading thread, so that the findings are those of one thread.
    unsigned threads_;
    Batch gathering_;
    std::mutex mutex_;
    std::condition_variable work_;  // a batch to check, or stop
    std::condition_variable done_;  // a batch checked
    std::deque<std::unique_ptr<Batch>> batches_;  // submitted, not yet merged, in file order
    std::vector<std::thread> helpers_;
    bool stopping_ = false;

    std::string_view bytes_;
    TextEncoding fileEncoding_;  // how the file as a whole is read
    TextEncoding encoding_;      // how the line being checked is read (EncodingOfLine)
    const ElementDictionary& dictionary_;
    const AdedFacts& aded_;
    FileCheck& result_;
    std::deque<Finding> streak_;           // the bad lines since the last good one (the last ten)
    std::shared_ptr<SectionChecks> checks_;  // the checks of section `checksSection_`
    std::uint32_t checksSection_ = UINT32_MAX;
    // The entity numbers (six digits) that a definition has been read for, a bit each.
    std::vector<bool> definedEntities_ = std::vector<bool>(1000000);
    std::unique_ptr<FieldCutter> cutter_;
    std::uint32_t cutterSection_ = UINT32_MAX;
    bool hasHeader_ = false;
    bool hasEndLine_ = false;
    // The first header of another entity than 990001, when the file has no 990001: the line of
    // its definition, and the dictionary version that its first value line names.
    std::optional<Finding> otherHeader_;
    bool otherHeaderRead_ = false;
    std::uint64_t textStart_ = 0;   // where the file's text begins (after a byte order mark)
    std::uint32_t lineColumn_ = 1;  // the column of the line being checked
};

std::uint32_t Checker::ColumnOf(std::uint64_t begin) const {
    // Most lines start a physical line; one after a control character starts within it.
    std::uint64_t start = begin;
    while (start > textStart_ && bytes_[start - 1] != '\n' && bytes_[start - 1] != '\r') --start;
    return static_cast<std::uint32_t>(
        1 + CharacterCount(bytes_.substr(start, begin - start), encoding_));
}

void Checker::Add(FindingKind kind, Finding finding) {
    if (finding.column > 0) finding.column += lineColumn_ - 1;
    const auto k = static_cast<std::size_t>(kind);
    if (finding.hasElement) CountForElement(kind, finding.element);
    if (Listing(kind)) result_.findings[k].push_back(std::move(finding));
    Count(kind);
}

void Checker::CheckCodePage(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end) {
    const std::string_view line = Line(begin, end);
    encoding_ = EncodingOfLine(line, fileEncoding_);
    if (encoding_ == fileEncoding_) return;
    // The first character above 127; all before it are ASCII, one column each.
    std::size_t high = 0;
    while (static_cast<unsigned char>(line[high]) < 0x80) ++high;
    const std::string_view fileName = CodePageLabel(fileEncoding_);
    lineColumn_ = ColumnOf(begin);
    Finding finding;
    finding.line = lineNumber;
    finding.column = static_cast<std::uint32_t>(1 + high);
    if (IsSingleByte(fileEncoding_)) {
        // The explanation shows the character as it is meant and as the file's code page has it.
        const std::string_view character = line.substr(high, Utf8CharacterLength(line, high));
        finding.found = VisibleText(line.substr(0, (kShownCharacters + 1) * 4));
        std::string asFile;
        AppendDecodedSingleByte(asFile, character, fileEncoding_);
        finding.explanation =
            "Die Zeile ist in UTF-8 geschrieben, die übrige Datei in " + std::string(fileName) +
            ". Die Berichte lesen diese Zeile in UTF-8: »" + std::string(character) +
            "« erscheint dort so, nicht als »" + asFile + "«.";
    } else {
        finding.found = Shown(line);
        finding.explanation =
            "Die Zeile ist kein gültiges UTF-8 wie die übrige Datei, sie stammt wohl aus einem "
            "Programm, das Windows-1252 schreibt. Die Berichte lesen diese Zeile in "
            "Windows-1252.";
    }
    Add(FindingKind::OtherCodePage, std::move(finding));
}

void Checker::OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                        BadLineReason reason) {
    if (reason != BadLineReason::EmptyAtEnd) CheckCodePage(lineNumber, begin, end);
    const std::string_view line = Line(begin, end);
    lineColumn_ = ColumnOf(begin);
    Finding finding;
    finding.line = lineNumber;
    finding.column = 1;
    finding.found = Shown(line);
    if (line.size() >= 8 && (reason == BadLineReason::NoDefinition)) {
        finding.hasEntity = true;
        finding.entity = ColumnIntegerOrZero(line.substr(2, 6));
    }
    FindingKind kind = FindingKind::UnknownKind;
    switch (reason) {
        case BadLineReason::UnknownKind:
            kind = FindingKind::UnknownKind;
            finding.explanation =
                "Die Zeile beginnt nicht mit D, V, C, E oder Z. Sie wird übergangen und erscheint "
                "in keinem Bericht.";
            break;
        case BadLineReason::OtherIsoKind:
            kind = FindingKind::OtherIsoLine;
            if (line.size() >= 8) {
                finding.hasEntity = true;
                finding.entity = ColumnIntegerOrZero(line.substr(2, 6));
            }
            finding.explanation = OtherIsoLineExplanation(line);
            break;
        case BadLineReason::UnknownStatus:
            kind = FindingKind::UnknownStatus;
            finding.column = 2;
            finding.explanation =
                line.size() < 2 ? "Die Zeile ist zu kurz: ihr fehlt der Status (H, N, S, F oder "
                                  "D). Sie wird übergangen."
                                : "Das zweite Zeichen ist nicht H, N, S, F oder D. Die Zeile wird "
                                  "übergangen und erscheint in keinem Bericht.";
            break;
        case BadLineReason::NoDefinition:
            kind = FindingKind::NoDefinition;
            finding.explanation = "Vor dieser Zeile steht keine Definition ihrer Entität " +
                                  std::string(line.substr(2, 6)) +
                                  ". Die Werte werden übergangen und erscheinen in keinem "
                                  "Bericht.";
            break;
        case BadLineReason::ControlCharacter: {
            kind = FindingKind::ControlCharacter;
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(bytes_[end])));
            finding.column = static_cast<std::uint32_t>(CharacterCount(line, encoding_) + 1);
            finding.found = Shown(bytes_.substr(begin, end + 1 - begin));
            finding.explanation = std::string("Das Steuerzeichen ") + code +
                                  " beendet die Zeile. Der Text davor wird übergangen, der Text "
                                  "danach als eigene Zeile gelesen.";
            break;
        }
        case BadLineReason::Overlong:
            kind = FindingKind::Overlong;
            finding.explanation =
                "Die Zeile ist länger als 16 MiB; keine ADIS-Zeile ist so lang. Sie wird "
                "übergangen.";
            break;
        case BadLineReason::EmptyAtEnd:
            // The read after the last line end: harmless unless the file is rejected.
            finding.found.clear();
            finding.column = 0;
            finding.explanation = "Leere Zeile am Ende der Datei.";
            streak_.push_back(std::move(finding));
            if (streak_.size() > kMaxBadLinesInARow) streak_.pop_front();
            return;
    }
    ++result_.skippedLines;
    Finding listed = finding;
    listed.column += lineColumn_ - 1;
    streak_.push_back(std::move(listed));
    if (streak_.size() > kMaxBadLinesInARow) streak_.pop_front();
    Add(kind, std::move(finding));
}

void Checker::CheckEntityNumber(std::uint32_t lineNumber, std::string_view line) {
    const std::string_view number = line.substr(2, 6);
    // Six digits, or a number padded with blanks on the left to six columns.
    if (number.size() == 6 && ParseColumnInteger(number)) return;
    Finding finding;
    finding.line = lineNumber;
    finding.column = 3;
    finding.found = Shown(number);
    finding.explanation =
        "Die Spalten 3 bis 8 sind keine sechsstellige Zahl. Die Zeile wird als "
        "Entität " +
        std::to_string(ColumnIntegerOrZero(number)) + " gelesen.";
    Add(FindingKind::EntityNotNumber, std::move(finding));
}

std::string Checker::OtherIsoLineExplanation(std::string_view line) const {
    const OtherIsoLineKind& kind = *OtherIsoLineKindOf(line[0]);
    std::string text = "Eine " + std::string(kind.name) + " (" + line[0] + ")";
    if (line.size() >= 8) text += " der Entität " + std::string(line.substr(2, 6));
    if (line[0] == 'R' && line.size() > kDataColumn - 1) {
        // A request lists the elements it asks for as items of a definition line.
        const std::vector<FieldDefinition> items =
            ParseDefinitionItems(line.substr(kDataColumn - 1), encoding_);
        if (!items.empty()) {
            text += "; sie fragt nach ";
            text += items.size() == 1 ? "dem Element " : "den Elementen ";
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) text += ", ";
                text += PadLeft(6, "0", items[i].element) + " " +
                        std::string(
                            TrimBlanksAndControls(FieldDescription(dictionary_, items[i].element)));
            }
        }
    }
    return text +
           ". Hofblick beantwortet solche Zeilen nicht: sie wird übergangen, erscheint in keinem "
           "Bericht und zählt zu den schlechten Zeilen in Folge.";
}

void Checker::CheckItems(std::uint32_t lineNumber, const Section& section) {
    // Items are whole 11-character pieces from column 9; digits are single bytes.
    const std::string_view data = section.definition;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        std::array<std::string_view, 3> parts;  // element, length, decimals
        std::array<std::size_t, 3> starts{};
        std::size_t characters = 0;
        const auto take = [&](std::size_t count) {
            const std::size_t begin = pos;
            for (std::size_t n = 0; n < count && pos < data.size(); ++n) {
                pos += encoding_ == TextEncoding::Utf8 ? Utf8CharacterLength(data, pos) : 1;
            }
            characters += count;
            return data.substr(begin, pos - begin);
        };
        take(2);
        starts[0] = characters;
        parts[0] = take(6);
        starts[1] = characters;
        parts[1] = take(2);
        starts[2] = characters;
        parts[2] = take(1);
        static constexpr const char* kParts[] = {"Die Elementnummer", "Die Feldlänge",
                                                 "Die Zahl der Nachkommastellen"};
        static constexpr const char* kMeans[] = {
            "das Feld wird als Element 0 gelesen.",
            "das Feld wird als 0 Zeichen lang gelesen, alle folgenden Felder verschieben sich.",
            "das Feld wird ohne Nachkommastellen gelesen."};
        for (std::size_t p = 0; p < 3; ++p) {
            Finding finding = OfEntity(
                lineNumber,
                static_cast<std::uint32_t>(kDataColumn + i * kDefinitionItemWidth + starts[p]),
                section.entity);
            finding.hasElement = p > 0;
            finding.element = section.fields[i].element;
            finding.found = Shown(parts[p]);
            if (p == 1 && IsBase36FieldLength(parts[p])) {
                finding.explanation =
                    "Die Feldlänge des " + std::to_string(i + 1) +
                    ". Feldes ist zur Basis 36 geschrieben, wie manche Programme Längen über 99 "
                    "angeben; das Feld wird als " +
                    std::to_string(section.fields[i].length) + " Zeichen lang gelesen.";
                Add(FindingKind::Base36Length, std::move(finding));
                continue;
            }
            if (ParseColumnInteger(parts[p])) continue;  // read as the reader reads it
            finding.explanation = std::string(kParts[p]) + " des " + std::to_string(i + 1) +
                                  ". Feldes ist keine Zahl; " + kMeans[p];
            Add(FindingKind::ItemNotNumber, std::move(finding));
        }
    }
}

void Checker::OnDefinition(std::uint32_t lineNumber, const Section& section, std::uint32_t,
                           bool created, std::uint64_t begin, std::uint64_t end) {
    streak_.clear();
    CheckCodePage(lineNumber, begin, end);
    encoding_ = fileEncoding_;  // definitions are read in the file's code page, as the reader does
    if (!created) return;
    ++result_.sections;
    const std::string_view line = Line(begin, end);
    lineColumn_ = ColumnOf(begin);
    CheckEntityNumber(lineNumber, line);
    if (section.entity == kHeaderEntity) hasHeader_ = true;
    if (section.status == Status::Header && section.entity != kHeaderEntity && !otherHeader_) {
        otherHeader_ = OfEntity(lineNumber, 3, section.entity);
    }
    if (dictionary_.Lookup(section.entity) == nullptr && !aded_.KnowsEntity(section.entity)) {
        Finding finding = OfEntity(lineNumber, 3, section.entity);
        finding.explanation =
            "Weder Elemente.dat noch das ADED kennen diese Entität. Die Berichte nennen sie "
            "»Unbekanntes Element«.";
        Add(FindingKind::UnknownEntity, std::move(finding));
    }
    if (definedEntities_[section.entity]) {
        Finding finding = OfEntity(lineNumber, kDataColumn, section.entity);
        finding.explanation =
            "Die Entität ist schon mit anderen Feldern definiert. Die folgenden Werte werden nach "
            "dieser Definition gelesen und erscheinen in einem eigenen Abschnitt.";
        Add(FindingKind::DefinitionChanged, std::move(finding));
    }
    definedEntities_[section.entity] = true;
    CheckItems(lineNumber, section);
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        const FieldDefinition& field = section.fields[i];
        Finding finding;
        finding.line = lineNumber;
        finding.hasEntity = true;
        finding.entity = section.entity;
        finding.hasElement = true;
        finding.element = field.element;
        const auto column = static_cast<std::uint32_t>(kDataColumn + i * kDefinitionItemWidth);
        const AdedElement* facts = aded_.Element(field.element);
        if (facts == nullptr) {
            if (dictionary_.Lookup(field.element) == nullptr) {
                finding.column = column + 2;
                finding.explanation =
                    "Weder Elemente.dat noch das ADED kennen dieses Element. Die Berichte nennen "
                    "es »Element unbekannt« und zeigen seine Werte als Text.";
                Add(FindingKind::UnknownElement, std::move(finding));
            }
            continue;
        }
        if (facts->length && *facts->length != field.length) {
            Finding length = finding;
            length.column = column + 8;
            length.found = std::to_string(field.length);
            length.explanation = "Länge " + std::to_string(field.length) + ", laut ADED " +
                                 std::to_string(*facts->length) + ".";
            Add(FindingKind::LengthDiffers, std::move(length));
        }
        if (facts->decimals && *facts->decimals != field.decimals) {
            finding.column = column + 10;
            finding.found = std::to_string(field.decimals);
            finding.explanation = std::to_string(field.decimals) + " Nachkommastellen, laut ADED " +
                                  std::to_string(*facts->decimals) + ".";
            Add(FindingKind::DecimalsDiffer, std::move(finding));
        }
    }
}

const SectionChecks& Checker::ChecksOf(const Section& section, std::uint32_t index) {
    // Only the last section's checks are kept: a file may have millions of sections, and the
    // lines of one section mostly follow each other, so building them again costs no more than
    // the line they are built for.
    if (checks_ && checksSection_ == index) return *checks_;
    // Checks that no batch of lines holds any more are built anew in place, in the memory they
    // have: the reading thread alone holds or drops them.
    if (!checks_ || checks_.use_count() > 1) checks_ = std::make_shared<SectionChecks>();
    SectionChecks& checks = *checks_;
    checks.entity = section.entity;
    checks.fields = section.fields;
    checks.layout.reset();
    checks.layout = std::make_shared<const FieldLayout>(section);
    checks.types.clear();
    checks.codeLists.clear();
    checks.numeric.clear();
    checks.columns.clear();
    std::uint64_t column = kDataColumn;
    for (std::size_t j = 0; j < section.fields.size(); ++j) {
        const FieldDefinition& field = section.fields[j];
        checks.types.push_back(dictionary_.TypeOf(field.element));
        const AdedElement* facts = aded_.Element(field.element);
        checks.codeLists.push_back(
            facts != nullptr && aded_.HasCodeList(facts->codeList) ? facts->codeList : 0);
        checks.numeric.push_back(facts != nullptr && facts->numeric.value_or(false));
        checks.columns.push_back(static_cast<std::uint32_t>(column));
        column += checks.layout->Length(j);
    }
    checks.characters = column - kDataColumn;
    checksSection_ = index;
    return *checks_;
}

std::optional<FindingKind> Checker::FaultOf(const SectionChecks& checks, std::size_t j,
                                            std::string_view raw, TextEncoding encoding) const {
    const std::string_view v = TrimBlanksAndControls(raw);
    const ElementType type = checks.types[j];
    if (HoldsNoValue(v)) return std::nullopt;
    const StoredValue value{v, encoding};
    std::optional<FindingKind> kind = RulesOf(type).fault(value, checks.numeric[j]);
    // ADIS fills a number with zeros on the left; some writers fill it with blanks.
    const bool blanksForZeros = !kind && type == ElementType::Number && !raw.empty() &&
                                raw.front() == ' ' && raw.size() > 1;
    if (!kind && checks.codeLists[j] != 0 &&
        !(IsAscii(v) ? aded_.Meaning(checks.codeLists[j], v)
                     : aded_.Meaning(checks.codeLists[j], Utf8(v, encoding)))) {
        kind = FindingKind::UnknownCode;
    }
    if (blanksForZeros) kind = FindingKind::BlanksForZeros;
    return kind;
}

Finding Checker::ValueFinding(std::uint32_t lineNumber, std::uint32_t lineColumn,
                              TextEncoding encoding, const SectionChecks& checks, std::size_t j,
                              std::string_view raw, FindingKind kind) const {
    const std::string_view v = TrimBlanksAndControls(raw);
    const ElementType type = checks.types[j];
    const StoredValue value{v, encoding};
    const std::string problem =
        kind == FindingKind::UnknownCode
            ? "Der Code " + Quoted(Utf8(v, encoding)) + " steht nicht in der Codeliste " +
                  std::to_string(checks.codeLists[j]) + " des ADED."
        : kind == FindingKind::BlanksForZeros ? std::string(
                                                    "Die Zahl ist links mit Leerzeichen "
                                                    "statt mit Nullen aufgefüllt; sie wird "
                                                    "gelesen, als stünden dort Nullen.")
                                              : RulesOf(type).problem(value);
    Finding finding = OfEntity(lineNumber, checks.columns[j], checks.entity);
    finding.column += lineColumn - 1;
    finding.hasElement = true;
    finding.element = checks.fields[j].element;
    finding.found = Shown(raw, encoding);
    std::string shown;
    AppendDisplayValue(shown, TextEncoding::Utf8, type, checks.fields[j], raw, encoding);
    finding.explanation =
        problem + " Die Berichte zeigen " + Quoted(TrimBlanksAndControls(shown)) + ".";
    return finding;
}

void Checker::CheckValue(std::uint32_t lineNumber, const Section&, const SectionChecks& checks,
                         std::size_t j, std::string_view raw) {
    // First whether the value is at fault, cheaply; the texts of a finding are made only when it
    // is listed.
    const std::optional<FindingKind> kind = FaultOf(checks, j, raw, encoding_);
    if (!kind) return;
    CountForElement(*kind, checks.fields[j].element);
    Count(*kind);
    if (!Listing(*kind)) return;
    result_.findings[static_cast<std::size_t>(*kind)].push_back(
        ValueFinding(lineNumber, lineColumn_, encoding_, checks, j, raw, *kind));
}

void Checker::CheckBatch(Batch& batch) const {
    std::unique_ptr<FieldCutter> cutter;
    const SectionChecks* cutterChecks = nullptr;
    for (std::size_t i = 0; i < batch.lines.size(); ++i) {
        const PendingLine& line = batch.lines[i];
        if (line.checks != cutterChecks) {
            cutter = std::make_unique<FieldCutter>(line.checks->layout);
            cutterChecks = line.checks;
        }
        cutter->Start(Line(line.valuesBegin, line.valuesEnd), line.encoding);
        for (std::size_t j = 0; j < line.checked; ++j) {
            const std::optional<FindingKind> kind =
                FaultOf(*line.checks, j, cutter->Text(j), line.encoding);
            if (!kind) continue;
            const auto k = static_cast<std::size_t>(*kind);
            ++batch.counts[k];
            ++batch.elementCounts[ElementFinding{line.checks->fields[j].element, *kind}];
            if (batch.faults[k].size() < kMaxListedFindings) {
                batch.faults[k].push_back(
                    {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
            }
        }
    }
}

void Checker::Merge(Batch& batch) {
    if (batch.failure) std::rethrow_exception(batch.failure);
    for (std::size_t k = 0; k < kFindingKinds; ++k) {
        result_.counts[k] += batch.counts[k];
        std::vector<Finding>& listed = result_.findings[k];
        std::unique_ptr<FieldCutter> cutter;
        std::uint32_t cut = UINT32_MAX;
        for (const FieldFault& fault : batch.faults[k]) {
            if (listed.size() >= kMaxListedFindings) break;
            const PendingLine& line = batch.lines[fault.line];
            if (cut != fault.line) {
                cutter = std::make_unique<FieldCutter>(line.checks->layout);
                cutter->Start(Line(line.valuesBegin, line.valuesEnd), line.encoding);
                cut = fault.line;
            }
            listed.push_back(ValueFinding(line.lineNumber, line.lineColumn, line.encoding,
                                          *line.checks, fault.field, cutter->Text(fault.field),
                                          static_cast<FindingKind>(k)));
        }
    }
    for (const auto& [key, count] : batch.elementCounts) result_.elementCounts[key] += count;
}

bool Checker::RunOne(std::unique_lock<std::mutex>& lock) {
    for (const std::unique_ptr<Batch>& batch : batches_) {
        if (batch->claimed) continue;
        batch->claimed = true;
        Batch& claimed = *batch;  // stays in place: only the reading thread removes batches
        lock.unlock();
        try {
            CheckBatch(claimed);
        } catch (...) {
            claimed.failure = std::current_exception();
        }
        lock.lock();
        claimed.done = true;
        done_.notify_all();
        return true;
    }
    return false;
}

void Checker::HelperLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        if (!RunOne(lock)) work_.wait(lock);
    }
}

bool Checker::MergeFront(bool wait) {
    std::unique_ptr<Batch> front;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (batches_.empty()) return false;
        while (!batches_.front()->done) {
            if (!wait) return false;
            // Rather than wait, the reading thread checks a batch itself.
            if (!RunOne(lock)) done_.wait(lock);
        }
        front = std::move(batches_.front());
        batches_.pop_front();
    }
    Merge(*front);
    return true;
}

void Checker::Submit() {
    if (gathering_.lines.empty()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        batches_.push_back(std::make_unique<Batch>(std::move(gathering_)));
    }
    gathering_ = Batch{};
    work_.notify_one();
    if (helpers_.empty()) {
        for (unsigned t = 1; t < threads_; ++t) helpers_.emplace_back([this] { HelperLoop(); });
    }
    while (MergeFront(false)) {
    }
    // At most two batches per thread are out, so that memory does not grow with the file.
    while (true) {
        std::size_t out = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            out = batches_.size();
        }
        if (out <= 2 * std::size_t{threads_}) break;
        MergeFront(true);
    }
}

void Checker::Finish() {
    Submit();
    while (MergeFront(true)) {
    }
    StopHelpers();
}

void Checker::StopHelpers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
}

void Checker::OnValueLine(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                          std::uint64_t begin, std::uint64_t end) {
    streak_.clear();
    ++result_.valueLines;
    CheckCodePage(lineNumber, begin, end);
    const std::string_view line = Line(begin, end);
    lineColumn_ = ColumnOf(begin);
    if (line[1] == 'D') ++result_.deletionLines;
    CheckEntityNumber(lineNumber, line);
    const SectionChecks& checks = ChecksOf(section, index);
    if (cutterSection_ != index) {
        cutter_ = std::make_unique<FieldCutter>(checks.layout);
        cutterSection_ = index;
    }
    const char* data = DataStart(line.data(), line.data() + line.size(), encoding_);
    const std::string_view values(data, static_cast<std::size_t>(line.data() + line.size() - data));
    const std::uint64_t characters = CharacterCount(values, encoding_);
    // A line that ends early: its fields from the one it ends in are found short as a whole, not
    // one by one.
    std::size_t checked = cutter_->size();
    if (characters < checks.characters) {
        std::size_t first = 0;
        while (first < checks.columns.size() &&
               checks.columns[first] + checks.layout->Length(first) <= kDataColumn + characters) {
            ++first;
        }
        Finding finding = OfEntity(lineNumber, static_cast<std::uint32_t>(kDataColumn + characters),
                                   section.entity);
        if (first < section.fields.size()) {
            finding.hasElement = true;
            finding.element = section.fields[first].element;
        }
        checked = first;
        if (characters == 0) {
            finding.hasElement = false;
            finding.explanation = "Die Zeile hat keine Werte, die Definition verlangt " +
                                  std::to_string(checks.characters) +
                                  " Zeichen. Die Berichte zeigen ihre Felder leer.";
            Add(FindingKind::NoValues, std::move(finding));
        } else {
            finding.explanation = "Die Werte sind " + std::to_string(characters) +
                                  " Zeichen lang, die Definition verlangt " +
                                  std::to_string(checks.characters) +
                                  ". Die Felder ab diesem sind leer oder unvollständig.";
            Add(FindingKind::LineShorterThanDefinition, std::move(finding));
        }
    } else if (characters > checks.characters) {
        std::size_t skip = 0;
        for (std::uint64_t n = 0; n < checks.characters; ++n) {
            skip += encoding_ == TextEncoding::Utf8 ? Utf8CharacterLength(values, skip) : 1;
        }
        Finding finding =
            OfEntity(lineNumber, static_cast<std::uint32_t>(kDataColumn + checks.characters),
                     section.entity);
        finding.found = Shown(values.substr(skip));
        const std::uint64_t after = characters - checks.characters;
        if (const std::string glued = GluedLineHeads(values.substr(skip)); !glued.empty()) {
            finding.explanation = glued +
                                  " ohne Zeilenende an dieser Zeile. Dem Programm, das die Datei "
                                  "geschrieben hat, fehlt ein Zeilenende; die angehängten Zeilen "
                                  "erscheinen in keinem Bericht.";
            Add(FindingKind::GluedLines, std::move(finding));
        } else {
            finding.explanation =
                std::to_string(after) +
                (after == 1 ? " Zeichen steht nach dem letzten Feld der Definition. "
                              "Es erscheint in keinem Bericht."
                            : " Zeichen stehen nach dem letzten Feld der Definition. "
                              "Sie erscheinen in keinem Bericht.");
            Add(FindingKind::CharactersAfterFields, std::move(finding));
        }
    }
    if (threads_ > 1) {
        if (checked > 0) {
            if (gathering_.sections.empty() || gathering_.sections.back() != checks_) {
                gathering_.sections.push_back(checks_);
            }
            gathering_.lines.push_back(PendingLine{
                .lineNumber = lineNumber,
                .lineColumn = lineColumn_,
                .encoding = encoding_,
                .checked = static_cast<std::uint32_t>(checked),
                .valuesBegin = static_cast<std::uint64_t>(values.data() - bytes_.data()),
                .valuesEnd = end,
                .checks = checks_.get(),
            });
            if (gathering_.lines.size() >= kBatchLines || gathering_.sections.size() >= kBatchSections) {
                Submit();
            }
        }
    } else {
        cutter_->Start(values, encoding_);
        for (std::size_t j = 0; j < checked; ++j) {
            CheckValue(lineNumber, section, checks, j, cutter_->Text(j));
        }
    }
    if (otherHeader_ && !otherHeaderRead_ && section.status == Status::Header &&
        section.entity == otherHeader_->entity) {
        otherHeaderRead_ = true;
        cutter_->Start(values, encoding_);
        otherHeader_->found = Shown(DictionaryVersionOf(section, *cutter_));
    }
}

void Checker::OnEnd(std::uint32_t lines) {
    Finish();
    result_.lines = lines;
    if (result_.rejection) return;
    if (!hasHeader_ && otherHeader_) {
        // Many systems head their files with an entity of their own: a header all the same.
        Finding finding = std::move(*otherHeader_);
        finding.explanation = "Der Kopfsatz steht unter der Entität " +
                              PadLeft(6, "0", finding.entity) + " statt unter 990001";
        finding.explanation +=
            finding.found.empty()
                ? "; eine Version des Data Dictionary nennt er nicht."
                : "; er nennt die Version des Data Dictionary »" + finding.found + "«.";
        Add(FindingKind::OtherHeaderEntity, std::move(finding));
        hasHeader_ = true;
    }
    // What the file as a whole lacks.
    const struct {
        bool lacks;
        FindingKind kind;
        const char* explanation;
    } wholeFile[] = {
        {!hasHeader_, FindingKind::NoHeader,
         "Die Datei hat keine Definition der Entität 990001, des Kopfsatzes mit Absender, Datum "
         "und Programm."},
        {!hasEndLine_, FindingKind::NoEndLine,
         "Die Datei hat keine Endezeile (Zeilenart Z). Sie ist womöglich nicht vollständig "
         "übertragen worden."},
    };
    for (const auto& check : wholeFile) {
        if (!check.lacks) continue;
        Finding finding;
        finding.explanation = check.explanation;
        Add(check.kind, std::move(finding));
    }
}

}  // namespace

std::uint64_t FileCheck::FindingCount() const {
    std::uint64_t count = 0;
    for (std::uint64_t n : counts) count += n;
    return count;
}

FileChecker::FileChecker(std::string_view bytes, std::optional<TextEncoding> codePage,
                         const ElementDictionary& dictionary, const AdedFacts& aded,
                         unsigned threads)
    : result_(std::make_unique<FileCheck>()) {
    result_->size = bytes.size();
    result_->encoding = EncodingOfFile(bytes, codePage);
    result_->byteOrderMark = ByteOrderMarkLength(bytes, result_->encoding) != 0;
    result_->codePageChosen = codePage.has_value();
    checker_ =
        std::make_unique<Checker>(bytes, result_->encoding, dictionary, aded, *result_, threads);
}

FileChecker::~FileChecker() = default;

FileCheck FileChecker::Result() {
    static_cast<Checker&>(*checker_).Finish();
    checker_.reset();
    return std::move(*result_);
}

void FileChecker::OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                            BadLineReason reason) {
    checker_->OnBadLine(lineNumber, begin, end, reason);
}

void FileChecker::OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                              std::uint64_t end) {
    checker_->OnOtherLine(lineNumber, kind, begin, end);
}

void FileChecker::OnRejected(std::uint32_t lineNumber) { checker_->OnRejected(lineNumber); }

void FileChecker::OnDefinition(std::uint32_t lineNumber, const Section& section,
                               std::uint32_t index, bool created, std::uint64_t begin,
                               std::uint64_t end) {
    checker_->OnDefinition(lineNumber, section, index, created, begin, end);
}

void FileChecker::OnValueLine(std::uint32_t lineNumber, const Section& section,
                              std::uint32_t index, std::uint64_t begin, std::uint64_t end) {
    checker_->OnValueLine(lineNumber, section, index, begin, end);
}

void FileChecker::OnEnd(std::uint32_t lines) { checker_->OnEnd(lines); }

FileCheck CheckAdisBytes(std::shared_ptr<const InputBytes> bytes,
                         const ElementDictionary& dictionary, const AdedFacts& aded,
                         ConversionProgress* progress, std::optional<TextEncoding> codePage,
                         unsigned threads) {
    FileChecker checker(bytes->View(), codePage, dictionary, aded,
                        threads > 0 ? threads : WorkerCount());
    ReadAdis(bytes, &checker, progress, ValueLines::Drop, checker.Encoding());
    return checker.Result();
}

}  // namespace hofblick

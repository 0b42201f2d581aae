// The checker behind FileChecker: the checks made on the reading thread in file order, and the
// checks of value lines' fields, made in batches on helper threads and merged back in order.
// Internal to adis/: file_check.cpp holds the checks of lines, file_check_values.cpp those of
// values and their batches.
#pragma once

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

namespace hofblick::file_check_internals {

constexpr std::uint32_t kHeaderEntity = 990001;

// A finding on a line of an entity.
// The version of the data dictionary that a header's value line names: the field of element
// 900002 where the header has one, else a field whose text holds "_DD" and a digit, as
// manufacturers name their dictionaries ("XY_DD660"). Trimmed; empty when there is none.
inline std::string_view DictionaryVersionOf(const Section& header, FieldCutter& cutter) {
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

inline Finding OfEntity(std::uint32_t line, std::uint32_t column, std::uint32_t entity) {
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

}  // namespace hofblick::file_check_internals

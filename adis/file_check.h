// Checking an ADIS file: every line the reader skips, value lines that do not fit their
// definition, values that do not fit their element type, definitions that do not fit the ADED
// data dictionary, and what the file as a whole lacks.
//
// The check reads the file once and keeps only what it reports: at most kMaxListedFindings
// findings of each kind (the rest are counted), so its memory does not grow with the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/conversion_progress.h"
#include "adis/element_dictionary.h"
#include "adis/finding_text.h"  // VisibleText, which findings use
#include "adis/findings.h"
#include "platform/input_bytes.h"

namespace hofblick {

struct Finding {
    std::uint32_t line = 0;     // line number in the file, 0 for the file as a whole
    std::uint32_t column = 0;   // column of the text found, 0 when none
    std::uint32_t entity = 0;   // entity number of the line, when `hasEntity`
    std::uint32_t element = 0;  // element number of the field, when `hasElement`
    bool hasEntity = false;
    bool hasElement = false;
    std::string found;        // the text found (UTF-8, cut to a readable length)
    std::string explanation;  // what is wrong and what the reports show instead (German)
};

// A kind of finding in the values or definition items of one element.
struct ElementFinding {
    std::uint32_t element = 0;
    FindingKind kind = FindingKind::UnknownElement;
    friend bool operator==(const ElementFinding&, const ElementFinding&) = default;
};

struct ElementFindingHash {
    std::size_t operator()(const ElementFinding& f) const {
        return std::hash<std::uint64_t>()(std::uint64_t{f.element} << 8 |
                                          static_cast<std::uint64_t>(f.kind));
    }
};

// The lines of a run of bad lines that made the reader give up on the file.
struct Rejection {
    std::uint32_t firstLine = 0;
    std::vector<Finding> lines;
};

struct FileCheck {
    std::uint64_t size = 0;
    std::uint64_t lines = 0;  // lines of the file that were read
    std::uint64_t sections = 0;
    std::uint64_t valueLines = 0;
    std::uint64_t otherLines = 0;          // comment, end and other C, E and Z lines
    std::uint64_t skippedLines = 0;        // lines the reader did not use
    std::uint64_t deletionLines = 0;       // value lines of status D
    TextEncoding encoding = TextEncoding::Windows1252;  // as the file was read
    bool byteOrderMark = false;                         // it starts with a UTF-8 byte order mark
    bool codePageChosen = false;                        // chosen for the file, not detected
    std::unique_ptr<Rejection> rejection;  // set when the reader rejected the file
    std::array<std::vector<Finding>, kFindingKinds> findings;  // in file order, at most
                                                               // kMaxListedFindings each
    std::array<std::uint64_t, kFindingKinds> counts{};         // all findings of each kind
    // All findings of each kind in each element, so that a fault that runs through one element
    // shows as one line however often it occurs (at most one entry per element and kind).
    std::unordered_map<ElementFinding, std::uint64_t, ElementFindingHash> elementCounts;

    std::uint64_t FindingCount() const;
};

inline constexpr std::size_t kMaxListedFindings = 1000;

// The check as a listener of a read that the caller makes: ReadAdis of the same `bytes` in the
// same code page (Encoding()). Each line is checked as the reader takes it; Result() gives the
// check once the read has ended. `bytes`, `dictionary` and `aded` must outlive the checker.
// With `threads` above 1 the values of value lines are checked on that many threads in all
// (helpers started at the first batch of lines); the check is the same on any number.
class FileChecker final : public ReaderListener {
  public:
    FileChecker(std::string_view bytes, std::optional<TextEncoding> codePage,
                const ElementDictionary& dictionary, const AdedFacts& aded,
                unsigned threads = 1);
    ~FileChecker() override;
    FileChecker(const FileChecker&) = delete;
    FileChecker& operator=(const FileChecker&) = delete;

    // The code page in which the file is read: the one chosen, or the detected one.
    TextEncoding Encoding() const { return result_->encoding; }
    // The check; call it once, after the read.
    FileCheck Result();

    void OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                   BadLineReason reason) override;
    void OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                     std::uint64_t end) override;
    void OnRejected(std::uint32_t lineNumber) override;
    void OnDefinition(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                      bool created, std::uint64_t begin, std::uint64_t end) override;
    void OnValueLine(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                     std::uint64_t begin, std::uint64_t end) override;
    void OnEnd(std::uint32_t lines) override;

  private:
    std::unique_ptr<FileCheck> result_;
    std::unique_ptr<ReaderListener> checker_;
};

// Checks the bytes of an ADIS file, read in `codePage` or the detected one. With a `progress`
// observer it reports the bytes read and ends with ConversionCancelled when asked to stop.
// `threads` is the most threads the check uses, the calling thread included; 0 means
// WorkerCount().
FileCheck CheckAdisBytes(std::shared_ptr<const InputBytes> bytes,
                         const ElementDictionary& dictionary, const AdedFacts& aded,
                         ConversionProgress* progress = nullptr,
                         std::optional<TextEncoding> codePage = std::nullopt,
                         unsigned threads = 0);

}  // namespace hofblick

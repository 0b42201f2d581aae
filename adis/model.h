// The model of one ADIS file: sections (one per distinct definition line) with their field
// definitions, and where each value line stands in the file's bytes.
//
// The model keeps no field texts. A value line is found through its run: consecutive value lines
// of one section and status, each one line end after the other, stored as the offset of the
// first line and a count. Field texts are cut from the line when a report needs them, so a
// value line costs a few bytes of its run however many fields it has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "platform/input_bytes.h"

namespace hofblick {

// Status letter of a line (second column): H N S F D.
enum class Status : std::uint8_t { Header, Normal, Sync, Faulty, Deletion };

// The word that reports and the viewer show for a status ("Header", "Normal", "Sync", "Faulty",
// "Deletion").
std::string_view StatusName(Status status);

// The column (from 1) where a line's data begin: after its kind, status and entity number.
inline constexpr std::uint32_t kDataColumn = 9;
// The characters of one item of a definition line: two, the element number (six), the field
// length (two) and the decimal places (one).
inline constexpr std::uint32_t kDefinitionItemWidth = 11;

// One field of a definition line.
struct FieldDefinition {
    std::uint32_t element = 0;  // element number (item columns 3 to 8)
    std::int32_t length = 0;    // field length in characters (item columns 9 and 10, see below)
    std::int32_t decimals = 0;  // decimal places of a numeric value, 0 to 9 (item column 11)

    friend bool operator==(const FieldDefinition&, const FieldDefinition&) = default;
};

// The field length of a definition item's two length characters. Two digits, or a digit after a
// blank, are decimal. Two characters that are digits or letters of either case, and not both
// digits, are a length over 99 in base 36 ("2S" = 100, "AA" = 370, "ZZ" = 1295), as writers of
// longer fields give it. Nothing for any other text (a blank after a digit, another character):
// such a field is read as 0 characters long.
std::optional<std::int32_t> ParseFieldLength(std::string_view text);

// Whether the length characters are a base-36 length in the sense of ParseFieldLength.
bool IsBase36FieldLength(std::string_view text);

// The length characters that a writer puts into a definition item for `length`: two decimal
// digits up to 99, two base-36 characters (digits and capital letters) up to 1295. Nothing beyond,
// and nothing for the lengths whose base-36 form is two digits (108 = "30" reads as 30).
std::optional<std::string> FieldLengthText(std::int32_t length);

// The kinds of line of ISO 11787 besides D, V, C, E and Z. The reader skips them as bad lines
// (they count towards ten in a row); the check, JSON and the viewer name them.
struct OtherIsoLineKind {
    char letter;
    std::string_view name;      // German, as the check report names a line of the kind
    std::string_view jsonName;  // the kind's word in the JSON form
};
inline constexpr OtherIsoLineKind kOtherIsoLineKinds[] = {
    {'R', "Anfragezeile", "anfrage"}, {'S', "Suchzeile", "suche"},
    {'F', "Dateizeile", "datei"},     {'I', "Einfügezeile", "einfuegen"},
    {'O', "Ausgabezeile", "ausgabe"}, {'T', "Abschlusszeile", "abschluss"},
    {'Q', "Abfragezeile", "abfrage"},
};

// The other ISO 11787 kind of the letter, or nothing.
const OtherIsoLineKind* OtherIsoLineKindOf(char letter);

// Consecutive value lines of one section with one status and one code page: the first starts at
// `offset`, and each further one starts right after the single line end (CR LF, LF or CR) of the
// one before. A file that mixes code pages has its lines of the other one in runs of their own.
struct LineRun {
    std::uint64_t offset = 0;     // byte offset of the first line's kind letter
    std::uint32_t firstLine = 0;  // line number of the first line in the file, from 1
    std::uint32_t count = 0;      // number of value lines
    std::uint32_t section = 0;    // index of the section
    Status status = Status::Header;
    // The code page of these lines (EncodingOfLine): the file's, but for lines of the other one.
    TextEncoding encoding = TextEncoding::Windows1252;
};

// One section: a distinct definition line and the value lines assigned to it. Its fields and
// runs are views into storage that the AdisFile holds (and its copies share): a file may have
// millions of sections, and a vector each would cost more than the line that defines it.
struct Section {
    std::uint32_t entity = 0;                 // entity number of the definition line
    Status status = Status::Header;           // status letter of the definition line
    std::uint32_t definitionLine = 0;         // line number of the definition line
    std::string_view definition;              // the definition line from column 9 on, in the file
    std::span<const FieldDefinition> fields;  // the whole 11-character items of `definition`
    std::span<const std::uint32_t> runs;      // indices into AdisFile::runs, in file order
    std::uint64_t valueLines = 0;             // number of value lines
};

// Where the fields and the run lists of a file's sections are kept. Field definitions go into
// blocks that never move, so that a section's view of them stays valid while more are added;
// the run lists are made once all lines are read, section after section in one array.
class SectionStorage {
  public:
    // Keeps a copy of `fields` and returns the view of it.
    std::span<const FieldDefinition> AddFields(std::span<const FieldDefinition> fields);
    // Gives each section the indices of its runs in `runs`, in file order.
    void ListRuns(std::deque<Section>& sections, const std::vector<LineRun>& runs);

  private:
    static constexpr std::size_t kBlockFields = 8192;
    std::vector<std::unique_ptr<FieldDefinition[]>> blocks_;
    std::size_t blockUsed_ = 0;
    std::size_t blockSize_ = 0;
    std::vector<std::uint32_t> runLists_;
};

// One value line, as a report visits it.
struct ValueLine {
    std::string_view data;     // the line from column 9 to its end, in `encoding`
    std::uint32_t number = 0;  // line number in the file, from 1
    Status status = Status::Header;
    // The line's code page: the file's, but UTF-8 or Windows-1252 for a line of the other one.
    TextEncoding encoding = TextEncoding::Windows1252;
};

// The whole file; sections in the order in which their definitions first occur. The bytes stay
// mapped (or read) for as long as the model lives.
class AdisFile {
  public:
    AdisFile() = default;
    explicit AdisFile(std::shared_ptr<const InputBytes> bytes);

    // A deque: growing it never holds two copies of millions of sections at once.
    std::deque<Section> sections;
    std::vector<LineRun> runs;  // all runs in file order
    TextEncoding encoding = TextEncoding::Windows1252;

    // What the sections' fields and run lists point into (the reader fills it).
    SectionStorage& FieldsAndRuns() { return *storage_; }

    // The file's bytes that the runs point into.
    std::string_view Bytes() const { return bytes_ ? bytes_->View() : std::string_view(); }
    // The object that holds the bytes (for a damage check after reading them).
    const InputBytes* Storage() const { return bytes_.get(); }
    std::shared_ptr<const InputBytes> SharedStorage() const { return bytes_; }

    bool empty() const { return sections.empty(); }
    // The number of value lines of all sections.
    std::uint64_t ValueLineCount() const;
    std::size_t size() const { return sections.size(); }

    // Calls visit(ValueLine) for each value line of runs [runBegin, runEnd) of `section`, in
    // order. The data view is valid while the model lives.
    template <typename Visit>
    void ForEachLine(const Section& section, std::size_t runBegin, std::size_t runEnd,
                     Visit&& visit) const;

    // Calls visit(ValueLine) for each value line of a section.
    template <typename Visit>
    void ForEachLine(const Section& section, Visit&& visit) const {
        ForEachLine(section, 0, section.runs.size(), visit);
    }

    // Calls visit(LineRun, ValueLine) for each value line of runs [runBegin, runEnd) of `runs`:
    // the value lines of all sections in file order.
    template <typename Visit>
    void ForEachLineInFileOrder(std::size_t runBegin, std::size_t runEnd, Visit&& visit) const {
        for (std::size_t r = runBegin; r < runEnd; ++r) {
            ForEachLineOfRun(runs[r], [&](const ValueLine& line) { visit(runs[r], line); });
        }
    }

  private:
    // Calls visit(ValueLine) for each value line of one run.
    template <typename Visit>
    void ForEachLineOfRun(const LineRun& run, Visit&& visit) const;

    std::shared_ptr<const InputBytes> bytes_;
    std::shared_ptr<SectionStorage> storage_ = std::make_shared<SectionStorage>();
};

// The end of the line that starts at `begin`: the first byte below 32 (a line end, a Ctrl-Z or
// another control character), or `end`.
const char* FindLineEnd(const char* begin, const char* end);

// Where column 9 of a line starts (its end when the line has 8 characters or fewer).
const char* DataStart(const char* line, const char* lineEnd, TextEncoding encoding);

// Where the line after a line ending at `lineEnd` starts, when exactly one line end (CR LF, LF
// or CR) follows it.
inline const char* AfterLineEnd(const char* lineEnd, const char* end) {
    if (lineEnd < end && *lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n')
        return lineEnd + 2;
    return lineEnd + 1;
}

template <typename Visit>
void AdisFile::ForEachLineOfRun(const LineRun& run, Visit&& visit) const {
    const std::string_view bytes = Bytes();
    const char* const end = bytes.data() + bytes.size();
    const char* line = bytes.data() + run.offset;
    for (std::uint32_t k = 0; k < run.count; ++k) {
        const char* lineEnd = FindLineEnd(line, end);
        const char* data = DataStart(line, lineEnd, run.encoding);
        visit(ValueLine{std::string_view(data, static_cast<std::size_t>(lineEnd - data)),
                        run.firstLine + k, run.status, run.encoding});
        line = AfterLineEnd(lineEnd, end);
    }
}

template <typename Visit>
void AdisFile::ForEachLine(const Section& section, std::size_t runBegin, std::size_t runEnd,
                           Visit&& visit) const {
    for (std::size_t r = runBegin; r < runEnd; ++r) ForEachLineOfRun(runs[section.runs[r]], visit);
}

}  // namespace hofblick

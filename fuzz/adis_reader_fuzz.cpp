// Arbitrary bytes through the ADIS reader. The model must agree with a plain reading of the same
// bytes, its runs must point at the lines they stand for, and every field must format with the
// width that is measured without formatting it. The bytes lie at the very end of mapped memory,
// so a read beyond them faults at once. Bytes that begin as an ADIS file does (the rule that finds
// ADIS files among others) must begin with a line whose kind and status the reader knows. Read in
// a chosen code page, the same bytes keep these invariants, and every single-byte code page cuts
// the same lines and fields as Windows-1252. Read in pieces on several threads, they make the same
// model as read in one pass.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "adis/adis_reader.h"
#include "adis/adis_recognition.h"
#include "adis/element_dictionary.h"
#include "adis/field_cutter.h"
#include "adis/value_format.h"
#include "base/text_encoding.h"
#include "fuzz/guarded_buffer.h"
#include "fuzz/reference_reader.h"

namespace hofblick {

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Walks the runs in order while adding up their counts per section, then holds the sums against
// what each section claims.
void CheckRuns(const AdisFile& file) {
    const std::string_view bytes = file.Bytes();
    std::uint64_t lastOffset = 0;
    std::uint32_t lastLine = 0;
    std::vector<std::uint64_t> lines(file.sections.size(), 0);
    for (std::size_t r = 0; r < file.runs.size(); ++r) {
        const LineRun& run = file.runs[r];
        // Both tests must come first: a zero count would wrap the subtraction that gives lastLine,
        // and a wrong section would index past the end of lines.
        Check(run.count > 0 && run.section < file.sections.size());
        // The first run is exempt because it may start at offset 0, which is not greater than the
        // initial lastOffset.
        Check(r == 0 || (run.offset > lastOffset && run.firstLine >= lastLine));
        Check(run.offset < bytes.size() && bytes[run.offset] == 'V');
        lastOffset = run.offset;
        lastLine = run.firstLine + run.count - 1;
        lines[run.section] += run.count;
    }
    for (std::size_t i = 0; i < file.sections.size(); ++i) {
        Check(file.sections[i].valueLines == lines[i]);
        for (std::uint32_t r : file.sections[i].runs) Check(file.runs[r].section == i);
    }
}

void CheckFormatting(const AdisFile& file) {
    static const ElementType kTypes[] = {ElementType::Text, ElementType::Date, ElementType::Number,
                                         ElementType::Time, ElementType::Code, ElementType::Header,
                                         ElementType::Bull, ElementType::Farm, ElementType::EarTag};
    std::string shown;
    for (const Section& section : file.sections) {
        FieldCutter cutter(section);
        file.ForEachLine(section, [&](const ValueLine& line) {
            Check(line.data.find_first_of("\r\n\x1A") == std::string_view::npos);
            cutter.Start(line);
            Check(cutter.size() == section.fields.size());
            for (std::size_t j = 0; j < cutter.size(); ++j) {
                const std::string text(cutter.Text(j));
                const ElementType type = kTypes[section.fields[j].element % std::size(kTypes)];
                for (TextEncoding output : {TextEncoding::Windows1252, TextEncoding::Utf8}) {
                    shown.clear();
                    AppendDisplayValue(shown, output, type, section.fields[j], text, line.encoding);
                    const std::size_t characters =
                        output == TextEncoding::Utf8 ? CodePointCount(shown) : shown.size();
                    Check(DisplayWidth(type, section.fields[j], text, line.encoding) == characters);
                    Check(characters <= MaxDisplayWidth(type, section.fields[j]));
                    Check(DisplaysNothing(type, text) == shown.empty());
                }
            }
        });
    }
}

// Whether two readings made the same model: sections in the same order with the same lines, and
// the same runs.
bool SameModel(const AdisFile& a, const AdisFile& b) {
    if (a.encoding != b.encoding || a.sections.size() != b.sections.size() ||
        a.runs.size() != b.runs.size())
        return false;
    for (std::size_t i = 0; i < a.sections.size(); ++i) {
        const Section& x = a.sections[i];
        const Section& y = b.sections[i];
        if (x.entity != y.entity || x.status != y.status || x.definitionLine != y.definitionLine ||
            x.definition != y.definition || x.valueLines != y.valueLines ||
            !std::ranges::equal(x.fields, y.fields) || !std::ranges::equal(x.runs, y.runs))
            return false;
    }
    for (std::size_t r = 0; r < a.runs.size(); ++r) {
        const LineRun& x = a.runs[r];
        const LineRun& y = b.runs[r];
        if (x.offset != y.offset || x.firstLine != y.firstLine || x.count != y.count ||
            x.section != y.section || x.status != y.status)
            return false;
    }
    return true;
}

// Keeps why the first line was bad, when it was.
class FirstLine final : public ReaderListener {
  public:
    void OnBadLine(std::uint32_t, std::uint64_t, std::uint64_t, BadLineReason reason) override {
        Take(reason);
    }
    void OnOtherLine(std::uint32_t, char, std::uint64_t, std::uint64_t) override { Take({}); }
    void OnRejected(std::uint32_t) override {}
    void OnDefinition(std::uint32_t, const Section&, std::uint32_t, bool, std::uint64_t,
                      std::uint64_t) override {
        Take({});
    }
    void OnValueLine(std::uint32_t, const Section&, std::uint32_t, std::uint64_t,
                     std::uint64_t) override {
        Take({});
    }

    bool seen = false;
    std::optional<BadLineReason> bad;

  private:
    void Take(std::optional<BadLineReason> reason) {
        if (seen) return;
        seen = true;
        bad = reason;
    }
};

void CheckRecognition(std::string_view bytes) {
    if (!BeginsAsAdis(bytes.substr(0, kAdisRecognitionBytes))) return;
    FirstLine first;
    ReadAdis(InputBytes::Borrowed(bytes), &first, nullptr, ValueLines::Drop);
    Check(first.seen);
    Check(first.bad != BadLineReason::UnknownKind && first.bad != BadLineReason::UnknownStatus);
}

}  // namespace

}  // namespace hofblick

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static GuardedBuffer buffer(1 << 20);
    if (size > (1u << 20)) return 0;
    const std::string_view bytes =
        buffer.Place(std::string_view(reinterpret_cast<const char*>(data), size));
    const AdisFile file = ReadAdis(InputBytes::Borrowed(bytes));
    Check(reference::Describe(file) == reference::Read(bytes));
    CheckRuns(file);
    CheckFormatting(file);
    CheckRecognition(bytes);
    // Read in pieces: in a short input a border before every line that may begin one.
    const std::size_t pieces = std::min<std::size_t>(size, 256);
    Check(SameModel(ReadAdisInPieces(InputBytes::Borrowed(bytes), pieces, 2), file));

    const AdisFile bytewise =
        ReadAdis(InputBytes::Borrowed(bytes), nullptr, nullptr, ValueLines::Keep,
                 TextEncoding::Windows1252);
    for (TextEncoding codePage : {TextEncoding::Iso885915, TextEncoding::Windows1250,
                                  TextEncoding::Utf8}) {
        const AdisFile chosen = ReadAdis(InputBytes::Borrowed(bytes), nullptr, nullptr,
                                         ValueLines::Keep, codePage);
        Check(chosen.encoding == codePage);
        CheckRuns(chosen);
        CheckFormatting(chosen);
        if (!IsSingleByte(codePage)) continue;
        Check(chosen.sections.size() == bytewise.sections.size());
        Check(chosen.runs.size() == bytewise.runs.size());
        for (std::size_t i = 0; i < chosen.sections.size(); ++i) {
            Check(std::ranges::equal(chosen.sections[i].fields, bytewise.sections[i].fields));
            Check(std::ranges::equal(chosen.sections[i].runs, bytewise.sections[i].runs));
        }
        for (std::size_t r = 0; r < chosen.runs.size(); ++r) {
            Check(chosen.runs[r].offset == bytewise.runs[r].offset &&
                  chosen.runs[r].count == bytewise.runs[r].count);
        }
    }
    return 0;
}

// Finding value lines in the file's bytes.
#include "adis/model.h"

#include "base/text.h"
#include "base/text_encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace hofblick {

std::string_view StatusName(Status status) {
    static constexpr std::array<std::string_view, 5> kNames = {"Header", "Normal", "Sync", "Faulty",
                                                               "Deletion"};
    return kNames[static_cast<std::size_t>(status)];
}

namespace {

// The value of a digit or letter of base 36, or nothing.
std::optional<std::int32_t> Base36Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return std::nullopt;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsBase36FieldLength(std::string_view text) {
    return text.size() == 2 && Base36Digit(text[0]) && Base36Digit(text[1]) &&
           !(IsDigit(text[0]) && IsDigit(text[1]));
}

std::optional<std::int32_t> ParseFieldLength(std::string_view text) {
    if (IsBase36FieldLength(text)) return *Base36Digit(text[0]) * 36 + *Base36Digit(text[1]);
    if (const std::optional<std::uint32_t> value = ParseColumnInteger(text))
        return static_cast<std::int32_t>(*value);
    return std::nullopt;
}

std::optional<std::string> FieldLengthText(std::int32_t length) {
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (length < 0 || length > 35 * 36 + 35) return std::nullopt;
    if (length <= 99)
        return std::string{static_cast<char>('0' + length / 10),
                           static_cast<char>('0' + length % 10)};
    std::string text{kDigits[length / 36], kDigits[length % 36]};
    // Two digits would read as decimal: 108 to 117, 144 to 153 and the like have no text.
    if (!IsBase36FieldLength(text)) return std::nullopt;
    return text;
}

const OtherIsoLineKind* OtherIsoLineKindOf(char letter) {
    for (const OtherIsoLineKind& kind : kOtherIsoLineKinds) {
        if (kind.letter == letter) return &kind;
    }
    return nullptr;
}

AdisFile::AdisFile(std::shared_ptr<const InputBytes> bytes) : bytes_(std::move(bytes)) {}

std::span<const FieldDefinition> SectionStorage::AddFields(
    std::span<const FieldDefinition> fields) {
    if (fields.empty()) return {};
    if (fields.size() > blockSize_ - blockUsed_) {
        // A definition of more fields than a block holds gets a block of its own.
        blockSize_ = std::max(fields.size(), kBlockFields);
        blocks_.push_back(std::make_unique<FieldDefinition[]>(blockSize_));
        blockUsed_ = 0;
    }
    FieldDefinition* const place = blocks_.back().get() + blockUsed_;
    std::copy(fields.begin(), fields.end(), place);
    blockUsed_ += fields.size();
    return {place, fields.size()};
}

void SectionStorage::ListRuns(std::deque<Section>& sections, const std::vector<LineRun>& runs) {
    // Counted first, so that the lists take one array of one index per run.
    std::vector<std::uint32_t> next(sections.size(), 0);
    for (const LineRun& run : runs) ++next[run.section];
    std::uint32_t start = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const std::uint32_t count = next[s];
        next[s] = start;
        start += count;
    }
    runLists_.assign(runs.size(), 0);
    for (std::size_t r = 0; r < runs.size(); ++r) {
        runLists_[next[runs[r].section]++] = static_cast<std::uint32_t>(r);
    }
    std::uint32_t begin = 0;
    for (std::size_t s = 0; s < sections.size(); ++s) {
        sections[s].runs =
            std::span<const std::uint32_t>(runLists_.data() + begin, next[s] - begin);
        begin = next[s];
    }
}

std::uint64_t AdisFile::ValueLineCount() const {
    std::uint64_t lines = 0;
    for (const Section& section : sections) lines += section.valueLines;
    return lines;
}

const char* FindLineEnd(const char* begin, const char* end) {
    // Eight bytes at a time: subtracting 32 from every byte sets bit 7 of a byte below 32 (whose
    // own bit 7 is clear). A borrow only runs towards later bytes, so the first flagged byte is
    // a true one.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    const char* p = begin;
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t below = (word - kOnes * 32) & ~word & kHigh;
            if (below != 0) return p + (std::countr_zero(below) >> 3);
            p += 8;
        }
    }
    while (p < end && static_cast<unsigned char>(*p) >= 32) ++p;
    return p;
}

const char* DataStart(const char* line, const char* lineEnd, TextEncoding encoding) {
    if (IsSingleByte(encoding)) return lineEnd - line > 8 ? line + 8 : lineEnd;
    const std::string_view text(line, static_cast<std::size_t>(lineEnd - line));
    std::size_t pos = 0;
    for (int skipped = 0; skipped < 8 && pos < text.size(); ++skipped) {
        pos += Utf8CharacterLength(text, pos);
    }
    return line + pos;
}

}  // namespace hofblick

// The ADIS reader: sections and the runs of value lines, read in one pass, and the functions
// that choose between one pass and reading in pieces (reading_in_pieces.cpp).
//
// The reader works on the file's bytes as they are mapped. It stores no field text: a value line
// becomes part of a run (see model.h), so reading costs one pass over the bytes and a few bytes
// per run of lines.
#include "adis/adis_reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "adis/reader_internals.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "platform/worker_count.h"

namespace hofblick {

namespace reader_internals {

constexpr std::size_t kProgressStep = 4u << 20;
// A file is read on several threads in pieces of at least this size; a smaller one is read on
// the calling thread alone.
constexpr std::size_t kLeastPieceBytes = 4u << 20;

void Reader::Checkpoint(const char* at) {
    progress_->Advance(ConversionProgress::Phase::Reading, Offset(at), Offset(fileEnd_));
    if (progress_->StopRequested()) throw ConversionCancelled();
    nextCheck_ = Offset(at) + kProgressStep;
}

void Reader::CountBadLines(std::uint32_t count) {
    badLines_ += count;
    if (badLines_ >= kMaxBadLinesInARow) {
        // Unreadable content: everything read so far is dropped.
        file_.sections.clear();
        file_.runs.clear();
        sectionsOfHash_.clear();
        latestSection_.clear();
        stopped_ = true;
        if (listener_ != nullptr) listener_->OnRejected(firstBadLine_);
    }
}

void Reader::BadLine(const char* begin, const char* end, BadLineReason reason) {
    if (reason != BadLineReason::EmptyAtEnd) lastLine_ = textLine_;
    if (listener_ != nullptr) listener_->OnBadLine(textLine_, Offset(begin), Offset(end), reason);
    if (badLines_ == 0) firstBadLine_ = textLine_;
    CountBadLines(1);
}

std::pair<std::uint32_t, bool> Reader::DefineSection(Status status, std::uint32_t entity,
                                                     std::uint32_t line, std::string_view data,
                                                     std::uint64_t hash) {
    badLines_ = 0;
    if (const std::optional<std::uint32_t> known = sectionsOfHash_.Find(hash, entity, data))
        return {*known, false};
    const auto index = static_cast<std::uint32_t>(file_.sections.size());
    Section section;
    section.entity = entity;
    section.status = status;
    section.definitionLine = line;
    section.definition = data;
    ParseDefinitionItems(data, file_.encoding, items_);
    section.fields = file_.FieldsAndRuns().AddFields(items_);
    file_.sections.push_back(section);
    sectionsOfHash_.Add(hash, index);
    latestSection_.Set(entity, index);
    if (cachedEntity_ == entity) cachedSection_ = index;
    return {index, true};
}

void Reader::Definition(Status status, std::uint32_t entity, const char* begin, const char* end,
                        std::string_view data) {
    const auto [index, created] =
        DefineSection(status, entity, textLine_, data, DefinitionHash(entity, data));
    if (listener_ != nullptr) {
        listener_->OnDefinition(textLine_, file_.sections[index], index, created, Offset(begin),
                                Offset(end));
    }
}

void Reader::Value(Status status, std::uint32_t entity, const char* begin, const char* end) {
    if (entity != cachedEntity_) {
        const std::optional<std::uint32_t> latest = latestSection_.Find(entity);
        if (!latest) {
            BadLine(begin, end, BadLineReason::NoDefinition);
            return;
        }
        cachedEntity_ = entity;
        cachedSection_ = *latest;
    }
    Section& section = file_.sections[cachedSection_];
    ++section.valueLines;
    badLines_ = 0;
    if (listener_ != nullptr) {
        listener_->OnValueLine(textLine_, section, cachedSection_, Offset(begin), Offset(end));
    }
    if (valueLines_ == ValueLines::Drop) return;
    StoreValues(cachedSection_, status, LineEncoding(begin, end), Offset(begin), textLine_, 1,
                NextLineOffset(end), [](std::uint32_t) { return kNoOffset; });
}

}  // namespace reader_internals

using reader_internals::kLeastPieceBytes;
using reader_internals::Reader;

// The whole 11-character items of a definition's data. Digits and blanks are single bytes in both
// encodings; an item with a wider character has no number where that character stands. Numbers
// may be padded with blanks on the left (" 8"), as some software writes its field lengths; a
// length over 99 is written in base 36 (ParseFieldLength).
void ParseDefinitionItems(std::string_view data, TextEncoding encoding,
                          std::vector<FieldDefinition>& items) {
    items.clear();
    if (IsSingleByte(encoding) || IsAscii(data)) {
        items.resize(data.size() / kDefinitionItemWidth);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string_view item =
                data.substr(i * kDefinitionItemWidth, kDefinitionItemWidth);
            items[i].element = ColumnIntegerOrZero(item.substr(2, 6));
            items[i].length = ParseFieldLength(item.substr(8, 2)).value_or(0);
            items[i].decimals = static_cast<std::int32_t>(ColumnIntegerOrZero(item.substr(10, 1)));
        }
        return;
    }
    // Characters of several bytes: the parts of each item are found character by character.
    std::size_t pos = 0;
    const auto take = [&](std::size_t characters) {
        const std::size_t begin = pos;
        for (std::size_t n = 0; n < characters && pos < data.size(); ++n) {
            pos += Utf8CharacterLength(data, pos);
        }
        return data.substr(begin, pos - begin);
    };
    for (;;) {
        take(2);
        const std::string_view element = take(6);
        const std::string_view length = take(2);
        const std::string_view decimals = take(1);
        if (decimals.empty()) break;  // not a whole item
        items.push_back(FieldDefinition{ColumnIntegerOrZero(element),
                                        ParseFieldLength(length).value_or(0),
                                        static_cast<std::int32_t>(ColumnIntegerOrZero(decimals))});
    }
}

std::vector<FieldDefinition> ParseDefinitionItems(std::string_view data, TextEncoding encoding) {
    std::vector<FieldDefinition> items;
    ParseDefinitionItems(data, encoding, items);
    return items;
}

TextEncoding EncodingOfFile(std::string_view bytes, std::optional<TextEncoding> codePage) {
    return codePage ? *codePage : DetectTextEncoding(bytes);
}

std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Utf8 && bytes.starts_with(kUtf8ByteOrderMark)
               ? kUtf8ByteOrderMark.size()
               : 0;
}

AdisFile ReadAdis(std::shared_ptr<const InputBytes> bytes, ReaderListener* listener,
                  ConversionProgress* progress, ValueLines valueLines,
                  std::optional<TextEncoding> codePage, unsigned threads) {
    AdisFile file(std::move(bytes));
    // A listener takes every line on this thread in file order, with its offsets: its runs keep
    // the single pass, which hands the lines over as it finds them.
    const std::size_t size = file.Bytes().size();
    const unsigned workers =
        listener == nullptr && valueLines == ValueLines::Keep && size >= 2 * kLeastPieceBytes
            ? (threads > 0 ? threads : WorkerCount())
            : 1;
    const std::size_t pieces = std::min<std::size_t>(workers, size / kLeastPieceBytes);
    if (pieces > 1) {
        Reader(file, listener, progress, valueLines).RunInPieces(pieces, workers, codePage);
    } else {
        file.encoding = EncodingOfFile(file.Bytes(), codePage);
        Reader(file, listener, progress, valueLines).Run();
    }
    if (progress != nullptr) {
        const auto size = static_cast<std::uint64_t>(file.Bytes().size());
        progress->Advance(ConversionProgress::Phase::Reading, size, size);
    }
    return file;
}

AdisFile ReadAdisInPieces(std::shared_ptr<const InputBytes> bytes, std::size_t pieces,
                          unsigned threads, std::optional<TextEncoding> codePage) {
    AdisFile file(std::move(bytes));
    if (pieces > 1 && threads > 0) {
        Reader(file, nullptr, nullptr, ValueLines::Keep).RunInPieces(pieces, threads, codePage);
    } else {
        file.encoding = EncodingOfFile(file.Bytes(), codePage);
        Reader(file, nullptr, nullptr, ValueLines::Keep).Run();
    }
    return file;
}

AdisFile ReadAdisBytes(std::string bytes) {
    return ReadAdis(InputBytes::FromString(std::move(bytes)));
}

std::shared_ptr<const InputBytes> OpenAdisFile(const std::string& fileName) {
    std::shared_ptr<const InputBytes> bytes = InputBytes::Open(fileName);
    if (!bytes) throw ConversionError(ErrorCode::AdisNotReadable);
    return bytes;
}

AdisFile ReadAdisFile(const std::string& fileName, ReaderListener* listener,
                      ConversionProgress* progress, std::optional<TextEncoding> codePage,
                      unsigned threads) {
    return ReadAdis(OpenAdisFile(fileName), listener, progress, ValueLines::Keep, codePage,
                    threads);
}

}  // namespace hofblick
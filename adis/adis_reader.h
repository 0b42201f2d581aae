// Reading an ADIS file into the model.
//
// Lines: column 1 kind (D definition, V value, C E Z other), column 2 status (H N S F D), columns
// 3-8 entity number, column 9 on the data. A definition's data are 11-character items: columns 3-8
// element number, 9-10 field length, 11 decimal places. Ten bad lines in a row (unstored value
// lines included) discard everything read: that is how compressed or foreign files are recognised.
//
// Line ends are CR LF, LF or CR; runs of them are skipped. A Ctrl-Z ends the file like its
// physical end. Any other byte below 32 makes the line read so far a bad line, and reading goes on
// right after it. A file is read in the code page chosen for it, or else as DetectTextEncoding
// finds: UTF-8 when it starts with a UTF-8 byte order mark or its bytes above 127 all form UTF-8
// sequences, Windows-1252 otherwise. A byte order mark before UTF-8 is no part of the first line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adis/conversion_progress.h"
#include "adis/model.h"
#include "platform/input_bytes.h"

namespace hofblick {

// Why the reader skipped a line.
enum class BadLineReason : std::uint8_t {
    UnknownKind,       // column 1 is not D, V, C, E or Z, nor another kind of ISO 11787
    UnknownStatus,     // column 2 is missing or not H, N, S, F or D
    NoDefinition,      // a value line whose entity has no definition before it
    ControlCharacter,  // a control character ended the line (the text before it is dropped)
    Overlong,          // longer than any ADIS line may be (16 MiB)
    EmptyAtEnd,        // the file ends right after a line break that began a new read
    OtherIsoKind,      // a request, search or other line of ISO 11787 that no report shows
};

// The whole 11-character items of a definition line's data (from column 9): element number,
// field length and decimals of each, as the reader reads them; an item that is no number reads
// as 0.
std::vector<FieldDefinition> ParseDefinitionItems(std::string_view data, TextEncoding encoding);
// The same into `items`, which keeps its capacity from one definition to the next.
void ParseDefinitionItems(std::string_view data, TextEncoding encoding,
                          std::vector<FieldDefinition>& items);

// Told about every line as the reader takes it. Offsets are byte offsets into the file; `end`
// is where the line's text ends.
class ReaderListener {
  public:
    virtual ~ReaderListener() = default;
    // A line that is not stored.
    virtual void OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                           BadLineReason reason) = 0;
    // A C, E or Z line with a valid status.
    virtual void OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                             std::uint64_t end) = 0;
    // Ten bad lines in a row: everything read so far is discarded and reading stops.
    virtual void OnRejected(std::uint32_t lineNumber) = 0;
    // A definition line; `created` when it made section `index` of the model, false when it
    // repeats that section's definition.
    virtual void OnDefinition(std::uint32_t /*lineNumber*/, const Section& /*section*/,
                              std::uint32_t /*index*/, bool /*created*/, std::uint64_t /*begin*/,
                              std::uint64_t /*end*/) {}
    // A value line, stored in section `index`.
    virtual void OnValueLine(std::uint32_t /*lineNumber*/, const Section& /*section*/,
                             std::uint32_t /*index*/, std::uint64_t /*begin*/,
                             std::uint64_t /*end*/) {}
    // The end of reading: the number of lines the file holds.
    virtual void OnEnd(std::uint32_t /*lines*/) {}
};

// What the reader keeps of value lines: their runs (for a report that visits them later), or
// nothing (for a listener that handles each line as it comes, in memory that does not grow with
// the file).
enum class ValueLines : std::uint8_t { Keep, Drop };

// So many bad lines in a row (unstored value lines included) make the reader reject the file.
inline constexpr std::size_t kMaxBadLinesInARow = 10;

// The longest line that the reader accepts; a longer one (a foreign file without line breaks) is
// a bad line.
inline constexpr std::size_t kMaxLineLength = 16u << 20;

// Reads the bytes into a model that keeps them. An empty model means that the file held no
// definition or that its content was rejected. With a `progress` observer, reading reports the
// bytes read and ends with ConversionCancelled when it is asked to stop (both on the calling
// thread). Without a listener, a file of two pieces of a few megabytes or more is read in pieces
// on up to `threads` threads (0: WorkerCount()), the calling thread included, into the model that
// one pass makes; with one, in one pass, which calls the listener line by line in file order.
// `codePage` is the code page chosen for the file; without one it is detected.
AdisFile ReadAdis(std::shared_ptr<const InputBytes> bytes, ReaderListener* listener = nullptr,
                  ConversionProgress* progress = nullptr, ValueLines valueLines = ValueLines::Keep,
                  std::optional<TextEncoding> codePage = std::nullopt, unsigned threads = 0);

// The encoding in which the reader reads `bytes`: the chosen code page, or the detected one.
TextEncoding EncodingOfFile(std::string_view bytes, std::optional<TextEncoding> codePage);

// The bytes at the start of a file read in `encoding` that are no part of its first line: the
// byte order mark of a UTF-8 file (3), or none (0).
std::size_t ByteOrderMarkLength(std::string_view bytes, TextEncoding encoding);

// Reads as ReadAdis without a listener, into the same model, in about `pieces` pieces (cut at
// line starts) on up to `threads` threads, the calling thread included; ReadAdis itself takes
// pieces of a few megabytes, one per worker (WorkerCount). Tests choose tiny pieces, to put a
// border between any two lines.
AdisFile ReadAdisInPieces(std::shared_ptr<const InputBytes> bytes, std::size_t pieces,
                          unsigned threads, std::optional<TextEncoding> codePage = std::nullopt);

// For tests: called on the calling thread by each read in pieces that starts worker threads,
// with their number, once they are started. Null (the default) calls nothing.
using PieceWorkersStarted = void (*)(unsigned workers);
void SetPieceWorkersStartedHook(PieceWorkersStarted hook);

// Bytes in memory (tests).
AdisFile ReadAdisBytes(std::string bytes);

// Opens an ADIS file. Throws ConversionError (AdisNotReadable) when it cannot be opened,
// FileNotReadable when it opens but cannot be read.
std::shared_ptr<const InputBytes> OpenAdisFile(const std::string& fileName);

// Opens and reads a file, as ReadAdis on up to `threads` threads; throws as OpenAdisFile.
AdisFile ReadAdisFile(const std::string& fileName, ReaderListener* listener = nullptr,
                      ConversionProgress* progress = nullptr,
                      std::optional<TextEncoding> codePage = std::nullopt, unsigned threads = 0);

}  // namespace hofblick

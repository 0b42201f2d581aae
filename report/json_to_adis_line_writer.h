// The writing of ADIS lines from the line objects of their JSON form, in the order of the
// document: each line from its "text" where it has one, else laid out by the latest definition of
// its entity. The bytes go to the sink in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "adis/conversion_progress.h"
#include "base/text_encoding.h"
#include "report/json_to_adis.h"
#include "report/json_to_adis_line.h"

namespace hofblick::json_to_adis {

class AdisLineWriter {
  public:
    // Writes to `sink`, failing through `failures`; reports progress, and stops when asked to,
    // through `progress` (if any).
    AdisLineWriter(const JsonFailures& failures, const ByteSink& sink,
                   ConversionProgress* progress);

    // What stands before the first line, once the document's encoding is known: the byte order
    // mark of UTF-8 where it has one, then "vorspann" or "vorspann_hex" where given. A file that
    // is not UTF-8 is written in the single-byte `codePage`. Throws ConversionError.
    void BeginLines(bool utf8, bool byteOrderMark, TextEncoding codePage, const JsonScalar& prelude,
                    const JsonScalar& preludeHex);

    // Writes the `index`-th line of "zeilen"; throws ConversionError (JsonNotWritable) where the
    // line cannot be written, and ConversionCancelled when a stop is asked for.
    void WriteLine(const JsonLine& line, std::size_t index);

    // Hands what is not yet written to the sink.
    void Flush();

  private:
    void WriteDefinition(bool hasText, std::size_t lineStart);
    void WriteValueLine(bool hasText, std::size_t lineStart);
    void LayOutValue(const FieldLayoutItem& item, const JsonValue& value, std::size_t j);
    template <typename Path>
    void AppendText(const JsonScalar& text, const JsonScalar& hex, const Path& path, bool lineText);
    template <typename Path>
    void AppendChars(std::string_view chars, std::size_t offset, const Path& path, bool lineText);

    const JsonFailures& failures_;
    const ByteSink& sink_;
    ConversionProgress* progress_;
    std::uint64_t nextProgress_ = 0;
    // Sets utf8_ and codePage_ to the line's "kodierung", or to the file's when it has none.
    void UseLineEncoding();

    bool fileUtf8_ = false;
    TextEncoding fileCodePage_ = TextEncoding::Windows1252;  // of the file, when not UTF-8
    // The code page of the text being written: the line's while its text and values are, the
    // file's otherwise.
    bool utf8_ = false;
    TextEncoding codePage_ = TextEncoding::Windows1252;
    const JsonLine* line_ = nullptr;  // the line being written, the `index_`-th
    std::size_t index_ = 0;
    // The fields of the latest definition of each entity.
    std::unordered_map<std::uint32_t, std::vector<FieldLayoutItem>> definitions_;
    std::unordered_set<std::string> seenDefinitions_;  // entity and text from column 9 on
    std::string out_;
};

}  // namespace hofblick::json_to_adis

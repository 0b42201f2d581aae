// Pieces that the report writers share: what a writer is given, paddings and number texts. The
// status words and the descriptions of elements and entities come from adis/ (model.h,
// element_dictionary.h), where the viewer takes them too.
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "adis/aded_facts.h"
#include "adis/conversion_progress.h"
#include "adis/element_dictionary.h"
#include "adis/model.h"
#include "adis/value_format.h"
#include "platform/output_file.h"

namespace hofblick {

// What every report writer reads: the model, the dictionary that describes and types its
// numbers, the input file name as the title shows it, and an optional progress observer. The
// ADED facts are given to the kinds that need them (ReportKindInfo::needsAded). A writer that
// reads the file itself reads it in `codePage`, or detects it when none is chosen, as the model
// was read.
struct ReportInput {
    const AdisFile& file;
    const ElementDictionary& dictionary;
    std::string inputFileName;
    FormatOptions options{};
    ConversionProgress* progress = nullptr;
    const AdedFacts* aded = nullptr;
    std::optional<TextEncoding> codePage{};
};

// Throws ConversionError (the ADIS read error) when the file's bytes changed while they were
// read; a report made from them must not replace anything.
void ThrowIfInputDamaged(const AdisFile& file);

// The output file of a report: written whole or not at all (OutputFile), and not put in place
// when the ADIS file's bytes changed while the report was made from them.
class ReportFile : public OutputFile {
  public:
    ReportFile(const ReportInput& input, std::string path, Temporary temporary = Temporary::Unnamed,
               Access access = Access::Sequential)
        : OutputFile(std::move(path), temporary, access) {
        SetCommitCheck([&input] { ThrowIfInputDamaged(input.file); });
    }
};

// Writes a report's bytes through a ReportFile.
void WriteReportFile(const ReportInput& input, const std::string& path, std::string_view bytes);

// Text filled with blanks on the right, or cut, to exactly `width` characters (code points); a
// width of 0 or less gives the empty text.
std::string PadRight(std::string_view text, std::int32_t width);

// The six-digit number text of an element or entity number, zero-filled on the left; a longer
// number keeps all its digits.
std::string NumberText(std::uint32_t number);

// Appends NumberText(number) without building a text of its own.
void AppendNumberText(std::string& out, std::uint32_t number);

}  // namespace hofblick

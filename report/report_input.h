// What a report writer is given, and the output file that keeps a report from replacing anything
// when the ADIS file changed while it was read. The status words and the descriptions of elements
// and entities come from adis/ (model.h, element_dictionary.h), where the viewer takes them too.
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
    // The most threads that formatting the report may use, the calling thread included; 0 means
    // WorkerCount(). A run of many conversions at once gives each its share of the cores.
    unsigned formatThreads = 0;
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

}  // namespace hofblick

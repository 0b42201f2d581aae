// The report writers and their choice by report kind.
//
// Every writer takes the read ADIS file with its dictionary and the input file name (shown in the
// title, as passed), and the output file name, and writes the whole report or nothing: a failure
// raises ConversionError (ConversionCancelled when the progress observer stops it) and leaves an
// existing output file unchanged.
#pragma once

#include <optional>
#include <string>

#include "adis/aded_facts.h"
#include "adis/conversion_progress.h"
#include "adis/element_dictionary.h"
#include "base/text_encoding.h"
#include "report/report_input.h"
#include "report/report_kinds.h"

namespace hofblick {

using ReportWriter = void (*)(const ReportInput& input, const std::string& outputFileName);

void WriteHtmlReport(const ReportInput& input, const std::string& outputFileName);
void WriteCompactHtmlReport(const ReportInput& input, const std::string& outputFileName);
void WriteExcelReport(const ReportInput& input, const std::string& outputFileName);
void WriteTextReport(const ReportInput& input, const std::string& outputFileName);
void WriteCsvReport(const ReportInput& input, const std::string& outputFileName);
// The JSON document reads the file itself (with the reader's listener), line by line.
void WriteJsonReport(const ReportInput& input, const std::string& outputFileName);

// The .xlsx writer lives apart from the core, because libxlsxwriter (and what it loads) should be
// loaded only by a run that writes a workbook: whoever links the writer's objects gets it
// installed at start; the program installs a writer that loads them as a module when it is first
// used. Until one is installed, that kind is refused (ErrorCode::KindUnavailable).
void InstallXlsxWriter(ReportWriter writer);

// The name of the file that the writer of `kind` creates for `outputFileName` (the Excel report
// saves under the extension ".XLS"; the others use the name as given).
std::string ReportFileName(ReportKind kind, const std::string& outputFileName);

// The writer of a kind that is made from an ADIS file (its model or its lines); nullptr for the
// kind made from a JSON document (WriteReport gives that to the converter in json_to_adis.h).
ReportWriter ReportWriterFor(ReportKind kind);

// What a conversion hands to the report of any kind besides the output name: the input file,
// the dictionary, the ADED facts for the kinds that need them, the code page chosen for an ADIS
// file (detected when none is), and an optional progress observer.
struct ReportSource {
    const std::string& inputFileName;
    const ElementDictionary& dictionary;
    const AdedFacts* aded = nullptr;
    std::optional<TextEncoding> codePage{};
    ConversionProgress* progress = nullptr;
    unsigned formatThreads = 0;  // as ReportInput::formatThreads
};

// The one way from an input file to a report: reads from `source.inputFileName` what the writer
// of `kind` consumes (ReportKindInfo::consumes) and writes the report whole or not at all. The
// model is read whole first and refused (NothingReadable) when nothing in the file is ADIS; a
// writer of lines reads the file's bytes itself; a JSON document goes to the JSON → ADIS
// converter. Throws ConversionError as the reader, the writer or the converter.
void WriteReport(ReportKind kind, const ReportSource& source, const std::string& outputFileName);

}  // namespace hofblick

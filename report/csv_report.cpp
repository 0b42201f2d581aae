// The CSV table: one row per field value, in file order, UTF-8 without byte order mark, commas
// between the columns, LF after every row, quotes as in RFC 4180.
//
//   zeile          line number of the value line in the ADIS file
//   entitaet       entity number, six digits
//   entitaet_name  description of the entity
//   status         status word of the value line
//   element        element number, six digits
//   element_name   description of the element
//   rohwert        the field as stored, without blanks around it
//   wert           the value for programs: date yyyy-mm-dd, time hh:mm:ss, number with a point,
//                  ear tag in its 15-digit form, any other text as stored; empty when the field
//                  holds no value (blanks or "?") or a date, time or number that is none
//   anzeige        the value as the text report shows it, without the blanks that align numbers
//   bedeutung      the meaning of a code in the ADED code list of its element, or empty
//
// A text that a spreadsheet program would take for a formula (one that begins with "=", "+",
// "-", "@", a tab or a carriage return and is not a number) gets a leading apostrophe, so that
// opening the table never runs what a file brought along.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adis/field_cutter.h"
#include "base/text.h"
#include "platform/output_file.h"
#include "report/chunk_pipeline.h"
#include "report/number_text.h"
#include "report/report_input.h"
#include "report/reports.h"
#include "report/typed_value.h"

namespace hofblick {

namespace {

constexpr std::string_view kHeaderRow =
    "zeile,entitaet,entitaet_name,status,element,element_name,rohwert,wert,anzeige,bedeutung\n";

// Rows of fields in all per chunk: a row may be a few hundred bytes, and up to twice as many
// chunks as there are threads wait for their turn at once, so that on many cores too they hold
// some tens of megabytes at most.
constexpr std::uint64_t kFieldsPerChunk = 4096;

bool NeedsQuotes(std::string_view text) {
    for (const char c : text) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r') return true;
    }
    return false;
}

// A number as a spreadsheet reads one: an optional sign, digits, and at most one decimal point
// or comma followed by digits.
bool IsPlainNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > first;
    };
    if (!digits()) return false;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

// True for a text that a spreadsheet program opening the table would take for a formula.
bool StartsLikeAFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return !IsPlainNumber(text);
        default:
            return false;
    }
}

// Quotes the text that `out` holds from `start` on, when it needs quotes; a text that would be
// taken for a formula first gets its leading apostrophe.
void QuoteFrom(std::string& out, std::size_t start) {
    if (StartsLikeAFormula(std::string_view(out).substr(start))) out.insert(start, 1, '\'');
    const std::string_view text(out.data() + start, out.size() - start);
    if (!NeedsQuotes(text)) return;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    out.replace(start, std::string::npos, quoted);
}

void AppendField(std::string& out, std::string_view text) {
    const std::size_t start = out.size();
    out.append(text);
    QuoteFrom(out, start);
}

// Removes the blanks around the text that `out` holds from `start` on.
void TrimFrom(std::string& out, std::size_t start) {
    while (!out.empty() && out.size() > start && out.back() == ' ') out.pop_back();
    std::size_t first = start;
    while (first < out.size() && out[first] == ' ') ++first;
    out.erase(start, first - start);
}

// What the rows of one section share, and a field cutter for the thread that formats them.
struct CsvSection {
    CsvSection(const ReportInput& input, const Section& section)
        : section(section), cutter(section) {
        AppendField(entity, NumberText(section.entity));
        entity.push_back(',');
        AppendField(entity,
                    TrimBlanksAndControls(ElementDescription(input.dictionary, section.entity)));
        entity.push_back(',');
        types.reserve(section.fields.size());
        codeLists.reserve(section.fields.size());
        for (const FieldDefinition& field : section.fields) {
            types.push_back(input.dictionary.TypeOf(field.element));
            codeLists.push_back(CodeListOf(input.aded, field.element));
        }
        if (section.fields.size() <= kMaxFieldHeads) {
            headEnds.reserve(section.fields.size());
            for (const FieldDefinition& field : section.fields) {
                AppendFieldHead(heads, input, field);
                headEnds.push_back(static_cast<std::uint32_t>(heads.size()));
            }
        }
    }

    // "element,element_name," of field j's rows.
    static void AppendFieldHead(std::string& out, const ReportInput& input,
                                const FieldDefinition& field) {
        AppendNumberText(out, field.element);
        out.push_back(',');
        AppendField(out, TrimBlanksAndControls(FieldDescription(input.dictionary, field.element)));
        out.push_back(',');
    }

    // The field heads are made once for a section of up to this many fields; a wider one, whose
    // heads could take megabytes in each thread, makes them row by row.
    static constexpr std::size_t kMaxFieldHeads = 4096;

    const Section& section;
    std::string entity;  // "entitaet,entitaet_name," of every row
    std::string heads;   // the field heads one after the other, when made once
    std::vector<std::uint32_t> headEnds;  // where each field's head ends in `heads`
    std::vector<ElementType> types;
    std::vector<std::uint32_t> codeLists;  // per field its ADED code list, or 0
    FieldCutter cutter;
};

class CsvTable {
  public:
    CsvTable(const ReportInput& input, unsigned threads)
        : input_(input), current_(threads), currentIndex_(threads, 0) {}

    void FormatChunk(const LineChunk& chunk, int thread, ChunkOutput& output);

  private:
    // `raw` is in `encoding`, the code page of its line.
    void AppendRow(std::string& out, const CsvSection& section, std::size_t j, std::string_view raw,
                   TextEncoding encoding, std::string_view lineStart);

    // The section of a run, as a thread formats it. Each thread keeps only the section it
    // formatted last: a file may have millions of sections, and the lines of one section mostly
    // follow each other, so that building it again costs no more than the rows it is built for.
    CsvSection& SectionFor(int thread, std::uint32_t index) {
        const auto t = static_cast<std::size_t>(thread);
        if (!current_[t] || currentIndex_[t] != index) {
            current_[t].reset();
            current_[t] = std::make_unique<CsvSection>(input_, input_.file.sections[index]);
            currentIndex_[t] = index;
        }
        return *current_[t];
    }

    const ReportInput& input_;
    std::vector<std::unique_ptr<CsvSection>> current_;  // per thread
    std::vector<std::uint32_t> currentIndex_;
};

void CsvTable::FormatChunk(const LineChunk& chunk, int thread, ChunkOutput& output) {
    std::string& out = output.Bytes();
    std::string lineStart;
    input_.file.ForEachLineInFileOrder(
        chunk.runBegin, chunk.runEnd, [&](const LineRun& run, const ValueLine& line) {
            CsvSection& section = SectionFor(thread, run.section);
            FieldCutter& cutter = section.cutter;
            cutter.Start(line);
            lineStart = std::to_string(line.number);
            lineStart.push_back(',');
            lineStart.append(section.entity);
            lineStart.append(StatusName(line.status));
            lineStart.push_back(',');
            for (std::size_t j = 0; j < cutter.size(); ++j) {
                AppendRow(out, section, j, cutter.Text(j), cutter.Encoding(), lineStart);
                output.Boundary();
            }
        });
}

void CsvTable::AppendRow(std::string& out, const CsvSection& section, std::size_t j,
                         std::string_view raw, TextEncoding encoding, std::string_view lineStart) {
    const FieldDefinition& field = section.section.fields[j];
    const ElementType type = section.types[j];
    const std::string_view trimmed = TrimBlanksAndControls(raw);
    out.append(lineStart);
    if (section.headEnds.empty()) {
        CsvSection::AppendFieldHead(out, input_, field);
    } else {
        const std::size_t begin = j == 0 ? 0 : section.headEnds[j - 1];
        out.append(section.heads, begin, section.headEnds[j] - begin);
    }

    std::size_t start = out.size();
    AppendConverted(out, TextEncoding::Utf8, trimmed, encoding);
    QuoteFrom(out, start);
    out.push_back(',');

    start = out.size();
    const ProgramValue program = ReadProgramValue(type, field, raw, encoding);
    const TypedValue& value = program.value;
    switch (value.kind) {
        case ValueKind::None:
            break;
        case ValueKind::Number:
            AppendDecimalText(out, value);
            break;
        case ValueKind::Date:
            AppendIsoDate(out, value);
            break;
        case ValueKind::Time:
            AppendIsoTime(out, value);
            break;
        case ValueKind::Text:
            if (program.earTagDigits) {
                out.append(*program.earTagDigits);
            } else {
                AppendConverted(out, TextEncoding::Utf8, trimmed, encoding);
                QuoteFrom(out, start);
            }
            break;
    }
    out.push_back(',');

    start = out.size();
    AppendDisplayValue(out, TextEncoding::Utf8, type, field, raw, encoding, input_.options);
    TrimFrom(out, start);
    QuoteFrom(out, start);
    out.push_back(',');

    if (section.codeLists[j] != 0) {
        if (const auto meaning =
                CodeMeaning(*input_.aded, section.codeLists[j], trimmed, encoding)) {
            AppendField(out, *meaning);
        }
    }
    out.push_back('\n');
}

}  // namespace

void WriteCsvReport(const ReportInput& input, const std::string& outputFileName) {
    ReportFile output(input, outputFileName);
    output.Write(kHeaderRow);
    const std::vector<LineChunk> chunks = SplitFileIntoChunks(input.file, kFieldsPerChunk);
    ChunkPipeline pipeline(input.progress, input.file.ValueLineCount(), input.formatThreads);
    CsvTable table(input, pipeline.Threads());
    pipeline.Run(
        chunks,
        [&](std::size_t chunk, int thread, ChunkOutput& out) {
            table.FormatChunk(chunks[chunk], thread, out);
        },
        [&output](std::string_view bytes) { output.Write(bytes); });
    output.Commit();
}

}  // namespace hofblick

// The library's documents: the public types of hofblick/hofblick.h filled from the core's model,
// dictionary, typed values and check, and its report writers behind Document::Write and Convert.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/dictionary_file.h"
#include "adis/element_dictionary.h"
#include "adis/element_types.h"
#include "adis/field_cutter.h"
#include "adis/file_check.h"
#include "adis/findings.h"
#include "adis/model.h"
#include "adis/value_format.h"
#include "app/batch/command_line.h"
#include "app/conversion/conversion.h"
#include "app/program/xlsx_module.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "hofblick/hofblick.h"
#include "platform/file_names.h"
#include "platform/input_bytes.h"
#include "platform/library_folder.h"
#include "report/report_input.h"
#include "report/report_kinds.h"
#include "report/reports.h"
#include "report/typed_value.h"

namespace hofblick {
// The inline namespace matches the one in the public header, so callers write hofblick::Document
// while the linker's names carry v1. The core's own names, such as ErrorCode, are found in the
// enclosing hofblick.
inline namespace v1 {

namespace {

// Translates code by code rather than by number, so the core's enum and the public one may be
// numbered differently. A new ErrorCode needs its own case here, or callers see it as Unexpected.
Error::Code PublicCode(ErrorCode code) {
    switch (code) {
        case ErrorCode::AdisFileMissing:
            return Error::Code::AdisFileMissing;
        case ErrorCode::AdisFileNotRegular:
            return Error::Code::AdisFileNotRegular;
        case ErrorCode::DictionaryMissing:
            return Error::Code::DictionaryMissing;
        case ErrorCode::OutputNameMissing:
            return Error::Code::OutputNameMissing;
        case ErrorCode::OutputIsFolder:
            return Error::Code::OutputIsFolder;
        case ErrorCode::OutputIsAdisFile:
            return Error::Code::OutputIsAdisFile;
        case ErrorCode::OutputIsDictionary:
            return Error::Code::OutputIsDictionary;
        case ErrorCode::OutputFolderMissing:
            return Error::Code::OutputFolderMissing;
        case ErrorCode::OutputNotAFolder:
            return Error::Code::OutputNotAFolder;
        case ErrorCode::ReportNameTaken:
            return Error::Code::ReportNameTaken;
        case ErrorCode::DictionaryNotReadable:
            return Error::Code::DictionaryNotReadable;
        case ErrorCode::AdedMissing:
            return Error::Code::AdedMissing;
        case ErrorCode::AdisNotReadable:
            return Error::Code::AdisNotReadable;
        case ErrorCode::NothingReadable:
            return Error::Code::NothingReadable;
        case ErrorCode::FileNotReadable:
            return Error::Code::FileNotReadable;
        case ErrorCode::FileDamaged:
            return Error::Code::FileDamaged;
        case ErrorCode::JsonNotWritable:
            return Error::Code::JsonNotWritable;
        case ErrorCode::KindUnavailable:
            return Error::Code::KindUnavailable;
        case ErrorCode::ReportTooLarge:
            return Error::Code::ReportTooLarge;
        case ErrorCode::OutputNotCreated:
            return Error::Code::OutputNotCreated;
        case ErrorCode::OutputNotWritten:
            return Error::Code::OutputNotWritten;
        case ErrorCode::LibraryNotLoaded:
            return Error::Code::LibraryNotLoaded;
        case ErrorCode::OutOfMemory:
            return Error::Code::OutOfMemory;
        case ErrorCode::Unexpected:
            return Error::Code::Unexpected;
        case ErrorCode::UnknownCodePage:
            return Error::Code::UnknownCodePage;
    }
    // Reached when no case matches the value. It stands outside the switch instead of in a
    // default, so that a compiler warning about unhandled enumerators can still point at a missing
    // case.
    return Error::Code::Unexpected;
}

// Runs `work` and turns whatever it throws into the one public exception. The core's messages
// keep "\r" between their lines, as the program's message boxes take them.
template <typename Work>
auto Guarded(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const Error&) {
        // An Error that is already public keeps its code and message; the handler below would send
        // it through CurrentFailure a second time.
        throw;
    } catch (...) {
        // CurrentFailure takes no argument and works on the exception being handled, so it has to
        // be called inside this handler.
        const ConversionError failure = CurrentFailure();
        throw Error(PublicCode(failure.code()), failure.what());
    }
}

// Makes a folder ready for file names to be appended to it: "daten" becomes "daten/", while
// "daten/" stays as it is. An empty name stays empty, since adding the delimiter would turn it
// into the root folder.
std::string WithDelimiter(std::string folder) {
    if (!folder.empty() && !IsPathDelimiter(folder.back())) folder.push_back('/');
    return folder;
}

// Either way the result ends in a delimiter: WithDelimiter adds it to a chosen folder, and
// InstalledDataFolder already brings it.
std::string DataFolderOf(const OpenOptions& options) {
    return options.dataFolder.empty() ? InstalledDataFolder() : WithDelimiter(options.dataFolder);
}

// The dictionary and the ADED facts of a document: both always, since values name their codes'
// meanings.
struct Data {
    ElementDictionary dictionary;
    AdedFacts aded;
};

// Loads the dictionary and the ADED facts from the folder, then lays the optional dictionary file
// over both, so that types, descriptions and code meanings all come from the same combined data.
Data ReadData(const OpenOptions& options) {
    const std::string folder = DataFolderOf(options);
    // Tested before reading, so that a missing dictionary is reported as DictionaryMissing and not
    // as whatever the reader would make of it.
    if (!FileExists(DictionaryPath(folder))) throw ConversionError(ErrorCode::DictionaryMissing);
    // A braced list is evaluated from left to right, so when both files have a problem, the one of
    // the dictionary is reported.
    Data data{ReadElementDictionary(folder), ReadAdedFacts(folder)};
    if (!options.dictionaryFile.empty()) {
        const DictionaryFile file = ReadDictionaryFile(options.dictionaryFile);
        data.dictionary = WithDictionaryFile(data.dictionary, file);
        data.aded = WithDictionaryFile(&data.aded, file);
    }
    return data;
}

// The code page chosen in the options, or nothing to detect it; throws UnknownCodePage with the
// program's message for a name it does not know.
std::optional<TextEncoding> CodePageOf(const OpenOptions& options) {
    // Only the empty name is settled here; "AUTOMATISCH", the known names and the unknown ones are
    // left to CodePageOfSwitch.
    if (options.codePage.empty()) return std::nullopt;
    return CodePageOfSwitch(options.codePage);
}

// Converts by number, so OutputKind and ReportKind must list their kinds in the same order.
// OutputKindNamed relies on the same order in the other direction.
constexpr ReportKind InternalKind(OutputKind kind) {
    return static_cast<ReportKind>(static_cast<int>(kind));
}
// The three checks pin the values 0, 4 and 8. A kind inserted in only one of the enums shifts Adis
// and stops the build; two neighbours swapped between these points would compile, so compare the
// lists when changing either.
static_assert(InternalKind(OutputKind::DetailedHtml) == ReportKind::DetailedHtml);
static_assert(InternalKind(OutputKind::CheckReport) == ReportKind::CheckReport);
static_assert(InternalKind(OutputKind::Adis) == ReportKind::Adis);

// Gives the mapped input that a visit in file order has passed back to the system, a few
// megabytes at a time, so that reading a large file does not keep all of it in memory beside
// what is made of it. Another visit reads the pages from the file again.
class PassedInput {
  public:
    // Keeps a pointer and a view into the file's storage, so the AdisFile must outlive this
    // object.
    explicit PassedInput(const AdisFile& file) : input_(file.Storage()), bytes_(file.Bytes()) {}

    // Call it once the line has been used, since line.data points into the very bytes that may be
    // given back. The start of the line within the input serves as the measure of progress.
    void At(const ValueLine& line) {
        const auto at = static_cast<std::size_t>(line.data.data() - bytes_.data());
        // With a step of 8,388,608 bytes, a line starting at 8,388,700 triggers the first release,
        // and the next waits for a start of at least 16,777,308. Adding on the right instead of
        // subtracting on the left keeps an offset below released_ from wrapping round to a huge
        // number.
        if (input_ != nullptr && at >= released_ + kStep) {
            input_->Release(released_, at);
            released_ = at;
        }
    }

  private:
    static constexpr std::size_t kStep = 8u << 20;
    const InputBytes* input_;
    std::string_view bytes_;
    std::size_t released_ = 0;
};

// Strips spaces from both ends of the part that begins at `start` and leaves what stands before it
// alone. For "AB  12 " with start 2, the end is cut to "AB  12", then two spaces are erased at 2,
// giving "AB12". A part of spaces only vanishes in the first loop.
void TrimFrom(std::string& text, std::size_t start) {
    while (text.size() > start && text.back() == ' ') text.pop_back();
    std::size_t first = start;
    while (first < text.size() && text[first] == ' ') ++first;
    text.erase(start, first - start);
}

}  // namespace

const char* LibraryVersion() noexcept {
    return HOFBLICK_VERSION;
}

Error::Error(Code code, const std::string& message) : std::runtime_error(message), code_(code) {}
// Defined here and not in the header, so that with the usual GCC and Clang ABI the class's vtable
// and type information are emitted in the library, once for all programs that catch it.
Error::~Error() = default;

// The cast goes by number, so LineStatus must keep the order of the core's Status. FieldTypeName
// and SeverityWord depend on their enums in the same way.
std::string_view StatusWord(LineStatus status) {
    return StatusName(static_cast<Status>(status));
}

std::string_view FieldTypeName(FieldType type) {
    return RulesOf(static_cast<ElementType>(type)).name;
}

std::string_view SeverityWord(FindingSeverity severity) {
    return SeverityName(static_cast<Severity>(severity));
}

std::optional<OutputKind> OutputKindNamed(std::string_view name) {
    std::string upper(name);
    // Upper-cases ASCII letters by hand because toupper would follow the process's locale. Other
    // bytes stay as they are.
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    for (const ReportKindInfo& row : kReportKinds) {
        const std::string_view whole = row.outputSwitch;
        // For "/OUTPUT=TEXT" the equals sign is at 7, so the part from 8, "TEXT", is accepted as
        // well as the whole. For a switch without one, npos + 1 wraps to 0 and both comparisons
        // use the whole switch.
        if (upper == whole || upper == whole.substr(whole.find('=') + 1)) {
            return static_cast<OutputKind>(static_cast<int>(row.kind));
        }
    }
    return std::nullopt;
}

std::string InstalledDataFolder() {
    // Plain concatenation: LibraryFolder has to end in a delimiter, and the slash added here lets
    // callers append file names in turn.
    return LibraryFolder() + "hofblick/";
}

// The .xlsx writer is the module beside the data files, loaded by the first workbook; until then
// the library has not loaded libxlsxwriter. Installed once, before the first report is written.
void InstallXlsxWriterOnce() {
    // The initialisation of a static local runs once even when several threads arrive together; if
    // it throws, the next call tries again. The comma expression merely turns the call into a
    // value to store. The installed folder is used even when a document has a dataFolder of its
    // own.
    static const bool installed = (InstallXlsxModule(InstalledDataFolder()), true);
    (void)installed;
}

struct Document::Impl {
    Data data;
    AdisFile file;
    // Empty for a document read from memory; Write then skips the comparison of output and input.
    std::string inputName;                 // as the reports' titles show it
    std::optional<TextEncoding> codePage;  // as chosen; the file's encoding is the one read in
    std::vector<SectionInfo> sections;
    // Per section: the element types and ADED code lists of its fields.
    std::vector<std::vector<ElementType>> types;
    // The number 0 stands for a field without a code list.
    std::vector<std::vector<std::uint32_t>> codeLists;

    // Reads the bytes into a document; throws NothingReadable when nothing in them is ADIS.
    static std::unique_ptr<Impl> Read(std::shared_ptr<const InputBytes> bytes, std::string name,
                                      Data data, std::optional<TextEncoding> codePage);
    void Describe();
    void FillLine(const ValueLine& line, std::size_t section, FieldCutter& cutter, Line& out) const;
    // The result holds a pointer to data.aded, so it must not be used after this Impl is gone.
    ReportInput Input() const {
        return ReportInput{file,    data.dictionary, inputName, FormatOptions{},
                           nullptr, &data.aded,      codePage};
    }
};

// Derives what callers and FillLine need from `file` and `data`, which must both be set. It
// appends to sections, types and codeLists in step, so one section number indexes all three; it
// must run once only, or the indexes no longer match file.sections.
void Document::Impl::Describe() {
    sections.reserve(file.sections.size());
    for (const Section& section : file.sections) {
        SectionInfo info;
        info.entity = section.entity;
        info.status = static_cast<LineStatus>(section.status);
        info.definitionLine = section.definitionLine;
        info.description =
            std::string(TrimBlanksAndControls(ElementDescription(data.dictionary, section.entity)));
        info.valueLines = section.valueLines;
        // The references stay valid while the fields are added, because the outer vectors do not
        // grow again before the next section.
        std::vector<ElementType>& sectionTypes = types.emplace_back();
        std::vector<std::uint32_t>& sectionLists = codeLists.emplace_back();
        for (const FieldDefinition& field : section.fields) {
            const ElementType type = data.dictionary.TypeOf(field.element);
            // The initialisers follow the order of the members of FieldInfo. Length and decimals
            // have the same type, so swapping them would compile without complaint.
            info.fields.push_back(FieldInfo{
                field.element, field.length, field.decimals, static_cast<FieldType>(type),
                std::string(
                    TrimBlanksAndControls(FieldDescription(data.dictionary, field.element)))});
            sectionTypes.push_back(type);
            // Looked up once per field here, so that FillLine need not search the ADED facts again
            // for every line.
            sectionLists.push_back(CodeListOf(&data.aded, field.element));
        }
        sections.push_back(std::move(info));
    }
}

// Fills `out` from one value line, field by field: the stored text, the display text, the typed
// value and the code's meaning. The cutter must have been built for the same section. Since
// callers pass the same `out` again, every member of each Value has to be set or reset.
void Document::Impl::FillLine(const ValueLine& line, std::size_t section, FieldCutter& cutter,
                              Line& out) const {
    const Section& model = file.sections[section];
    const TextEncoding encoding = line.encoding;
    out.number = line.number;
    out.status = static_cast<LineStatus>(line.status);
    out.section = section;
    // Values that remain keep the capacity of their strings, which saves allocations from line to
    // line, but they also keep the previous line's contents until these are cleared below.
    out.values.resize(model.fields.size());
    cutter.Start(line);
    for (std::size_t j = 0; j < model.fields.size(); ++j) {
        const FieldDefinition& field = model.fields[j];
        const ElementType type = types[section][j];
        const std::string_view raw = cutter.Text(j);
        // Both forms are needed: stored text and code lookup take the trimmed field, while display
        // and typed value are made from the raw one with its blanks in place.
        const std::string_view trimmed = TrimBlanksAndControls(raw);
        Value& value = out.values[j];
        value.stored.clear();
        AppendConverted(value.stored, TextEncoding::Utf8, trimmed, encoding);
        value.text.clear();
        value.display.clear();
        AppendDisplayValue(value.display, TextEncoding::Utf8, type, field, raw, encoding);
        TrimFrom(value.display, 0);
        // Without these resets a field that held 12.50 in the previous line and is blank in this
        // one would be Empty but still carry the number 12.5.
        value.number = 0;
        value.decimals = 0;
        value.date = {};
        value.time = {};
        value.meaning.reset();
        const ProgramValue program = ReadProgramValue(type, field, raw, encoding);
        const TypedValue& typed = program.value;
        switch (typed.kind) {
            case ValueKind::None:
                // The text stays empty from the clear above, while `stored` and `display` still
                // show what the field contains, such as a "?".
                value.type = ValueType::Empty;
                break;
            case ValueKind::Number:
                value.type = ValueType::Number;
                AppendDecimalText(value.text, typed);
                value.number = NumberValue(typed);
                // Taken from the value as read, not from the field's definition, so that it agrees
                // with the text written above.
                value.decimals = typed.decimals;
                break;
            case ValueKind::Date:
                value.type = ValueType::Date;
                AppendIsoDate(value.text, typed);
                value.date = Date{typed.date.year, typed.date.month, typed.date.day};
                break;
            case ValueKind::Time:
                value.type = ValueType::Time;
                AppendIsoTime(value.text, typed);
                value.time = Time{typed.time.hour, typed.time.minute, typed.time.second};
                break;
            case ValueKind::Text:
                // The digits decide, not the element's type: an ear tag field whose contents are
                // no ear tag has none and ends up as Text.
                if (program.earTagDigits) {
                    value.type = ValueType::EarTag;
                    value.text = *program.earTagDigits;
                } else {
                    value.type = type == ElementType::Code ? ValueType::Code : ValueType::Text;
                    // Relies on `stored` having been converted to UTF-8 earlier in this pass.
                    value.text = value.stored;
                }
                break;
        }
        const std::uint32_t list = codeLists[section][j];
        // Outside the switch, so that a number or even an Empty value gets its meaning too when
        // the code list holds its stored text.
        if (list != 0) {
            if (const auto meaning = CodeMeaning(data.aded, list, trimmed, encoding)) {
                value.meaning.emplace(*meaning);
            }
        }
    }
}

Document::Document(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defaulted here because destroying the unique_ptr needs the
// complete Impl, which the header only declares. A moved-from Document has a null impl_, which the
// other methods use untested: assign to it or destroy it, nothing else.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

// Builds the whole Impl before any Document exists, so a failure leaves nothing half made.
// Describe comes last because it needs both the data and the sections read.
std::unique_ptr<Document::Impl> Document::Impl::Read(std::shared_ptr<const InputBytes> bytes,
                                                     std::string name, Data data,
                                                     std::optional<TextEncoding> codePage) {
    auto impl = std::make_unique<Impl>();
    impl->data = std::move(data);
    impl->inputName = std::move(name);
    impl->codePage = codePage;
    impl->file = ReadAdis(std::move(bytes), nullptr, nullptr, ValueLines::Keep, codePage);
    // Comes before the test for emptiness, so that damaged input is reported as such and not as a
    // file without ADIS.
    ThrowIfInputDamaged(impl->file);
    if (impl->file.empty()) throw ConversionError(ErrorCode::NothingReadable);
    impl->Describe();
    return impl;
}

Document Document::Open(const std::string& path, const OpenOptions& options) {
    return Guarded([&] {
        // An unknown code page is reported before any file is looked at.
        const std::optional<TextEncoding> codePage = CodePageOf(options);
        // Asked before FileExists, so that a stream gets its own error whatever FileExists would
        // say of it.
        if (IsStreamFile(path)) throw ConversionError(ErrorCode::AdisFileNotRegular);
        if (!FileExists(path)) throw ConversionError(ErrorCode::AdisFileMissing);
        Data data = ReadData(options);
        return Document(Impl::Read(OpenAdisFile(path), path, std::move(data), codePage));
    });
}

Document Document::FromBytes(std::string bytes, const OpenOptions& options) {
    return Guarded([&] {
        const std::optional<TextEncoding> codePage = CodePageOf(options);
        Data data = ReadData(options);
        // The empty name marks a document without a file behind it.
        return Document(
            Impl::Read(InputBytes::FromString(std::move(bytes)), "", std::move(data), codePage));
    });
}

// The vector lives in the Impl on the heap, so the reference survives moving the Document and ends
// when the Impl is destroyed.
const std::vector<SectionInfo>& Document::Sections() const {
    return impl_->sections;
}

std::uint64_t Document::ValueLineCount() const {
    return impl_->file.ValueLineCount();
}

bool Document::IsUtf8() const {
    // Asks the encoding the file was read in, not the option, which is empty when the code page
    // was detected.
    return impl_->file.encoding == TextEncoding::Utf8;
}

std::string Document::CodePage() const {
    return std::string(CodePageName(impl_->file.encoding));
}

void Document::ForEachLine(const std::function<void(const Line&)>& visit) const {
    const AdisFile& file = impl_->file;
    // One cutter per section, in the order of file.sections, because successive lines in file
    // order can belong to different sections and run.section picks the matching one.
    std::vector<FieldCutter> cutters;
    cutters.reserve(file.sections.size());
    for (const Section& section : file.sections) cutters.emplace_back(section);
    Line line;
    PassedInput passed(file);
    file.ForEachLineInFileOrder(0, file.runs.size(), [&](const LineRun& run, const ValueLine& v) {
        // Only the filling is guarded. The visitor is called outside, so its own exceptions reach
        // the caller unchanged and are not turned into an Error.
        Guarded([&] { impl_->FillLine(v, run.section, cutters[run.section], line); });
        visit(line);
        // Last, because FillLine reads the bytes of `v`; the visitor itself works on copies in
        // `line`.
        passed.At(v);
    });
}

void Document::ForEachLine(std::size_t section,
                           const std::function<void(const Line&)>& visit) const {
    const AdisFile& file = impl_->file;
    // Tested before the number is used as an index: with three sections, 0 to 2 are valid.
    if (section >= file.sections.size()) {
        throw std::out_of_range("hofblick::Document::ForEachLine: no such section");
    }
    FieldCutter cutter(file.sections[section]);
    Line line;
    PassedInput passed(file);
    file.ForEachLine(file.sections[section], [&](const ValueLine& v) {
        Guarded([&] { impl_->FillLine(v, section, cutter, line); });
        visit(line);
        passed.At(v);
    });
}

std::vector<CheckFinding> Document::Findings() const {
    return Guarded([&] {
        // Runs the check over the stored bytes on each call and keeps no result. It passes the
        // code page as chosen, so that an empty choice leads to detection as it did when the
        // document was read.
        const FileCheck check = CheckAdisBytes(impl_->file.SharedStorage(), impl_->data.dictionary,
                                               impl_->data.aded, nullptr, impl_->codePage);
        std::vector<CheckFinding> findings;
        // Collects the findings kind by kind in the order of the table, which becomes the order
        // among findings at the same place, since the sort below is stable.
        for (const FindingKindInfo& info : kFindingKindInfo) {
            for (const Finding& finding : check.findings[static_cast<std::size_t>(info.kind)]) {
                CheckFinding out;
                out.line = finding.line;
                out.column = finding.column;
                // The optional stays empty without the flag, so that a caller can tell a missing
                // entity from number 0.
                if (finding.hasEntity) out.entity = finding.entity;
                if (finding.hasElement) out.element = finding.element;
                out.kind = static_cast<int>(info.kind);
                out.kindTitle = std::string(info.title);
                out.severity = static_cast<FindingSeverity>(info.severity);
                out.found = finding.found;
                out.explanation = finding.explanation;
                findings.push_back(std::move(out));
            }
        }
        // The file as a whole (line 0) last, the lines in their order.
        std::stable_sort(findings.begin(), findings.end(),
                         [](const CheckFinding& a, const CheckFinding& b) {
                             const auto key = [](const CheckFinding& f) {
                                 return std::pair(f.line == 0 ? UINT32_MAX : f.line, f.column);
                             };
                             return key(a) < key(b);
                         });
        return findings;
    });
}

// Makes its checks before a writer is chosen, so a refused call leaves the output path untouched:
// first the kind, then an empty name, a folder, and last the input file itself.
void Document::Write(OutputKind kind, const std::string& outputPath) const {
    Guarded([&] {
        const ReportKind internal = InternalKind(kind);
        if (InputOf(internal) != InputKind::Adis) {
            throw ConversionError(ErrorCode::KindUnavailable,
                                  "Eine ADIS-Datei wird aus ihrer JSON-Form geschrieben, nicht "
                                  "aus einer ADIS-Datei.");
        }
        if (outputPath.empty()) throw ConversionError(ErrorCode::OutputNameMissing);
        if (OutputIsFolder(internal, outputPath)) throw ConversionError(ErrorCode::OutputIsFolder);
        // Keeps the report from replacing the ADIS file that this document was read from.
        if (!impl_->inputName.empty() && OutputIsFile(impl_->inputName, internal, outputPath)) {
            throw ConversionError(ErrorCode::OutputIsAdisFile);
        }
        InstallXlsxWriterOnce();
        ReportWriterFor(internal)(impl_->Input(), outputPath);
    });
}

// Works without a Document: the core's batch functions check, read and write, which is why
// OutputKind::Adis with its JSON input is possible here and not in Write.
void Convert(const std::string& inputPath, OutputKind kind, const std::string& outputPath,
             const OpenOptions& options) {
    Guarded([&] {
        const std::optional<TextEncoding> codePage = CodePageOf(options);
        const std::string folder = DataFolderOf(options);
        const ReportKind internal = InternalKind(kind);
        // Runs before the data is read, so that an unusable input or output name fails without
        // that work.
        CheckConversion(folder, inputPath, internal, outputPath);
        ConversionData data = ReadConversionData(folder, internal, options.dictionaryFile);
        // ReadConversionData is not given the code page, so it is added here, before the
        // conversion reads the input.
        data.codePage = codePage;
        InstallXlsxWriterOnce();
        ConvertAdisFileWith(data, inputPath, outputPath);
    });
}

}  // namespace v1
}  // namespace hofblick

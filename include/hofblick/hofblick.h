// Hofblick for programs: reading ADIS files (ISO 11787) into sections, value lines and typed
// values, checking them, and writing any of Hofblick's report kinds.
//
// A Document holds one read file; its sections, lines and values stay valid while it lives.
// Every failure is one exception, hofblick::Error, with a code and the German message that the
// program shows for it. Nothing here depends on the process's locale, and documents may be used
// on several threads at once, each by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hofblick/version.h"

#if defined(__GNUC__)
#define HOFBLICK_API __attribute__((visibility("default")))
#else
#define HOFBLICK_API
#endif

namespace hofblick {
inline namespace v1 {

// The version of the library that runs, as HOFBLICK_VERSION gives the one compiled against.
HOFBLICK_API const char* LibraryVersion() noexcept;

// The one exception of the library: a code and the German message (in UTF-8; a carriage return
// separates its lines, as the program's message boxes show them).
class HOFBLICK_API Error : public std::runtime_error {
  public:
    enum class Code : int {
        AdisFileMissing = 1,
        AdisFileNotRegular,
        DictionaryMissing,
        OutputNameMissing,
        OutputIsFolder,
        OutputIsAdisFile,
        OutputIsDictionary,
        OutputFolderMissing,
        OutputNotAFolder,
        ReportNameTaken,
        DictionaryNotReadable,
        AdedMissing,
        AdisNotReadable,
        NothingReadable,
        FileNotReadable,
        FileDamaged,
        JsonNotWritable,
        KindUnavailable,
        ReportTooLarge,
        OutputNotCreated,
        OutputNotWritten,
        LibraryNotLoaded,
        OutOfMemory,
        Unexpected,
        UnknownCodePage,  // a code page named that the reader does not know
    };

    Error(Code code, const std::string& message);
    ~Error() override;
    Code code() const noexcept { return code_; }

  private:
    Code code_;
};

// The status letter of a line (H N S F D).
enum class LineStatus : std::uint8_t { Header, Normal, Sync, Faulty, Deletion };

// The word that the reports show for a status: "Header", "Normal", "Sync", "Faulty", "Deletion".
HOFBLICK_API std::string_view StatusWord(LineStatus status);

// The type of an element in the dictionary (Elemente.dat).
enum class FieldType : std::uint8_t { Text, Date, Number, Time, Code, Header, Bull, Farm, EarTag };

// The German name of a type, as the viewer shows it ("Datum", "Zahl", …).
HOFBLICK_API std::string_view FieldTypeName(FieldType type);

struct FieldInfo {
    std::uint32_t element = 0;  // element number
    std::int32_t length = 0;    // field length in characters
    std::int32_t decimals = 0;  // decimal places of a number
    FieldType type = FieldType::Text;
    std::string description;  // from the dictionary, "Element unbekannt" when it lacks one
};

struct SectionInfo {
    std::uint32_t entity = 0;
    LineStatus status = LineStatus::Normal;  // of the definition line
    std::uint32_t definitionLine = 0;        // line number of the definition, from 1
    std::string description;  // of the entity, "Unbekanntes Element" when the dictionary lacks it
    std::vector<FieldInfo> fields;
    std::uint64_t valueLines = 0;
};

// What a field holds for programs.
enum class ValueType : std::uint8_t {
    Empty,   // blanks, "?" only, or a date, time or number that is none
    Number,  // `number`, `decimals`; `text` exact with a point ("-12.50")
    Date,    // `date`; `text` yyyy-mm-dd
    Time,    // `time`; `text` hh:mm:ss
    EarTag,  // `text` the 15-digit form, `display` the national form ("DE 01 234 56789")
    Code,    // `text` the code as stored; `meaning` from the ADED code list where it has one
    Text,    // `text` as stored (any other type, and ear tags that are none)
};

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

struct Time {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// One field of a value line. All texts are UTF-8.
struct Value {
    ValueType type = ValueType::Empty;
    std::string stored;   // the field as stored, without the blanks around it
    std::string text;     // the value as text for programs, empty for Empty
    std::string display;  // as the text report shows it, without aligning blanks
    double number = 0;    // Number: the nearest double
    std::int32_t decimals = 0;
    Date date;
    Time time;
    // The meaning of the stored code in the ADED code list of the field's element, for any type
    // whose element has a code list that holds it.
    std::optional<std::string> meaning;
};

struct Line {
    std::uint32_t number = 0;  // line number in the file, from 1
    LineStatus status = LineStatus::Normal;
    std::size_t section = 0;    // index into Document::Sections()
    std::vector<Value> values;  // one per field of the section
};

enum class FindingSeverity : std::uint8_t { Error, Warning, Note };

// The German word of a severity: "Fehler", "Warnung", "Hinweis".
HOFBLICK_API std::string_view SeverityWord(FindingSeverity severity);

// One finding of the check report.
struct CheckFinding {
    std::uint32_t line = 0;    // 0 for the file as a whole
    std::uint32_t column = 0;  // 0 when it names no column
    std::optional<std::uint32_t> entity;
    std::optional<std::uint32_t> element;
    int kind = 0;           // the number of the kind, as the check report's anchors count
    std::string kindTitle;  // the German heading of the kind ("Ungültiges Datum")
    FindingSeverity severity = FindingSeverity::Error;
    std::string found;        // the text found
    std::string explanation;  // what is wrong and what the reports do with it (German)
};

// The report kinds of the program's /OUTPUT= switches.
enum class OutputKind : std::uint8_t {
    DetailedHtml,  // HTML
    CompactHtml,   // HTML-KOMPAKT
    Excel,         // EXCEL (.xls)
    Text,          // TEXT
    CheckReport,   // PRUEFBERICHT
    Xlsx,          // XLSX
    Csv,           // CSV
    Json,          // JSON
    Adis,          // ADIS, written back from a JSON file
};

// The kind of a switch's name ("TEXT", "/OUTPUT=TEXT", in any letter case), or nothing.
HOFBLICK_API std::optional<OutputKind> OutputKindNamed(std::string_view name);

struct OpenOptions {
    // The folder of Elemente.dat and ADED.dat; empty for the installed ones.
    std::string dataFolder;
    // A data dictionary in ADIS form laid over them (as the program's /ADED=), or empty.
    std::string dictionaryFile;
    // The code page the file is read in, by the names of the program's /ZEICHENSATZ=
    // ("WINDOWS-1252", "ISO-8859-15", "WINDOWS-1250", "UTF-8", in any letter case); empty or
    // "AUTOMATISCH" to detect it (UTF-8 with a byte order mark, else Windows-1252). Another name
    // throws Error (UnknownCodePage).
    std::string codePage;
};

// The folder whose Elemente.dat and ADED.dat a document reads unless told otherwise: "hofblick/"
// beside the library file.
HOFBLICK_API std::string InstalledDataFolder();

class HOFBLICK_API Document {
  public:
    // Reads an ADIS file. Throws Error as the program's conversion does: AdisFileMissing,
    // DictionaryMissing or AdedMissing, AdisNotReadable, NothingReadable when nothing in it is
    // ADIS, UnknownCodePage for a code page it does not know.
    static Document Open(const std::string& path, const OpenOptions& options = {});
    // Reads ADIS bytes held in memory; throws as Open does.
    static Document FromBytes(std::string bytes, const OpenOptions& options = {});

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    // The sections in the order in which their definitions first occur.
    const std::vector<SectionInfo>& Sections() const;
    std::uint64_t ValueLineCount() const;
    // True when the file is read as UTF-8: chosen so, or detected by its byte order mark.
    bool IsUtf8() const;
    // The name of the code page the file is read in ("WINDOWS-1250"), chosen or detected.
    std::string CodePage() const;

    // Calls `visit` for each value line of all sections in file order. The line (and its values)
    // is reused for the next call; copy what is kept. An exception from `visit` passes through.
    void ForEachLine(const std::function<void(const Line&)>& visit) const;
    // The same for the value lines of one section.
    void ForEachLine(std::size_t section, const std::function<void(const Line&)>& visit) const;

    // What the check report lists, by line and column; at most 1000 findings of each kind.
    std::vector<CheckFinding> Findings() const;

    // Writes a report of the file, whole or not at all (an existing file stays as it was when
    // writing fails). OutputKind::Adis is written from a JSON file only: see Convert.
    void Write(OutputKind kind, const std::string& outputPath) const;

  private:
    struct Impl;
    explicit Document(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// One conversion as the program's batch run does it: reads `inputPath` (a JSON file for
// OutputKind::Adis, else an ADIS file) and writes the report `outputPath`. Throws Error with the
// program's message.
HOFBLICK_API void Convert(const std::string& inputPath, OutputKind kind,
                          const std::string& outputPath, const OpenOptions& options = {});

}  // namespace v1
}  // namespace hofblick

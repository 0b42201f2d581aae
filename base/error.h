// The one way a conversion fails: ConversionError, carrying a code and its German message. It is
// raised where the failure is found (a missing file, a damaged line of Elemente.dat, an output
// that cannot be created) and caught once, at the top of a batch run or a click, where the batch
// run prints its message as one line and the window shows it in a message box.
#pragma once

#include <cstdint>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hofblick {

// What ended a conversion. The messages of the codes with a fixed text are below; "\r" is one
// carriage return, which dialogs show as a line break and the batch run writes as it is.
enum class ErrorCode : std::uint8_t {
    // The checks before a conversion, in the order in which they run.
    AdisFileMissing,     // no file of the ADIS file name (an empty name included)
    AdisFileNotRegular,  // the ADIS file name leads to a pipe, a device or a socket
    DictionaryMissing,   // no Elemente.dat (in any letter case) in the program folder
    OutputNameMissing,   // no output name
    OutputIsFolder,      // the output name ends in "/" or names a folder
    OutputIsAdisFile,    // the report would be written over the ADIS file itself
    OutputIsDictionary,  // the report would be written over the Elemente.dat in use
    // The checks of a batch run over many files (a folder or a pattern), after those above.
    OutputFolderMissing,  // no folder named for the reports
    OutputNotAFolder,     // the name given for the reports is no folder (the message names it)
    ReportNameTaken,      // a file's report would take the name of another's, or replace an
                          // ADIS file of the same run (the message names both)
    // The settings of a run.
    UnknownCodePage,  // "/ZEICHENSATZ=" names no code page (the message names the value)
    // Reading.
    DictionaryNotReadable,  // Elemente.dat cannot be opened
    AdedMissing,            // ADED.dat, which some kinds need, cannot be opened
    AdisNotReadable,        // the ADIS file cannot be opened or read, or changed while it was read
    NothingReadable,        // nothing in the ADIS file is ADIS (a compressed file, say)
    FileNotReadable,        // a file opens but cannot be read, or a JSON document cannot be
                            // opened (the message names it and why)
    FileDamaged,            // a line of Elemente.dat or ADED.dat is not what it must be
    JsonNotWritable,        // a JSON document cannot be written as ADIS (the message says where)
    // Writing.
    KindUnavailable,   // this build of the program cannot write the kind
    ReportTooLarge,    // the kind cannot hold the file; another kind can
    OutputNotCreated,  // the output file cannot be created
    OutputNotWritten,  // the output file cannot be written
    // Anything else.
    LibraryNotLoaded,  // a library beside the program cannot be loaded
    OutOfMemory,
    Unexpected,  // an error that no step foresees
};

// The fixed messages: kMsg<Code> is the message of ErrorCode::<Code> (FixedMessage).
inline constexpr std::string_view kMsgAdisFileMissing =
    "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!";
// A pipe, a device or a socket gives its bytes once; a device such as /dev/zero never ends.
inline constexpr std::string_view kMsgAdisFileNotRegular =
    "Die ADIS-Datei ist eine Pipe, ein Gerät oder ein Socket und lässt sich nur einmal lesen.\r"
    "Bitte speichern Sie die Daten in einer Datei und geben Sie diese an.";
inline constexpr std::string_view kMsgDictionaryMissing =
    "Die Datei Elemente.dat ist nicht vorhanden!";
inline constexpr std::string_view kMsgOutputNameMissing =
    "Sie müssen eine Ausgabe-Datei angeben.\rDiese Datei sollte noch nicht vorhanden sein.";
// Writing a report over the ADIS file it is made from would destroy the input.
inline constexpr std::string_view kMsgOutputIsAdisFile =
    "Die Ausgabe-Datei ist die ADIS-Datei selbst.\rBitte geben Sie eine andere Ausgabe-Datei an.";
// A folder cannot take a report; "somefolder/" would give a hidden ".XLS" in it.
inline constexpr std::string_view kMsgOutputIsFolder =
    "Die Ausgabe-Datei ist ein Ordner.\rBitte geben Sie den Namen einer Datei an.";
// Writing a report over the element dictionary would make every later conversion fail.
inline constexpr std::string_view kMsgOutputIsDictionary =
    "Die Ausgabe-Datei ist das Elementverzeichnis Elemente.dat.\rBitte geben Sie eine andere "
    "Ausgabe-Datei an.";
// Many ADIS files (a folder or a pattern after "/INFILE=") get one report each, in a folder.
inline constexpr std::string_view kMsgOutputFolderMissing =
    "Sie müssen einen Ausgabe-Ordner angeben.\rBei mehreren ADIS-Dateien nennt /OUTFILE= den "
    "Ordner für die Berichte.";
inline constexpr std::string_view kMsgDictionaryNotReadable =
    "Beim Lesen der Datei Elemente.dat trat ein Fehler auf.";
// The report kinds that check values or explain codes need the ADED facts beside the program.
inline constexpr std::string_view kMsgAdedMissing = "Die Datei ADED.dat ist nicht vorhanden!";
inline constexpr std::string_view kMsgAdisNotReadable =
    "Beim Lesen der ADIS-Datei trat ein Fehler auf.";
inline constexpr std::string_view kMsgNothingReadable =
    "Die Datei konnte nicht gelesen werden.\rMöglicherweise ist die Datei komprimiert.\r"
    "Verwenden Sie ein Packprogramm, um die Datei\rzu entpacken um anschließend erneut einlesen\r"
    "zu können";
// The .xlsx writer is the one kind that a build may leave out.
inline constexpr std::string_view kMsgKindUnavailable =
    "Diese Ausgabe von Hofblick kann keine Excel-Arbeitsmappen (.xlsx) schreiben.";
inline constexpr std::string_view kMsgOutOfMemory =
    "Für diese Umwandlung reicht der Arbeitsspeicher nicht aus.";
// Followed by the text of the unforeseen exception.
inline constexpr std::string_view kMsgUnexpected = "Unerwarteter Fehler: ";

// The fixed message of a code; empty for the codes whose message names a file or a reason.
std::string_view FixedMessage(ErrorCode code);

class ConversionError : public std::runtime_error {
  public:
    // A failure with the fixed message of its code.
    explicit ConversionError(ErrorCode code);
    // A failure with a message of its own (naming the file, the line, the reason).
    ConversionError(ErrorCode code, const std::string& message);

    ErrorCode code() const { return code_; }

  private:
    ErrorCode code_;
};

// A failure kept for later. A function that a library calls back must not let an exception pass
// through the library's C code: it keeps the first failure here, and whoever called the library
// throws it once the library has returned. Safe to use from several threads.
class DeferredFailure {
  public:
    // Keeps the exception being handled, unless a failure is kept already. Call it in a catch
    // block only.
    void KeepCurrent() noexcept;
    bool Failed() const noexcept;
    // Throws the kept exception, if there is one.
    void ThrowIfFailed() const;

  private:
    mutable std::mutex mutex_;
    std::exception_ptr first_;
};

// The failure that the exception being handled stands for, as a ConversionError: a
// ConversionError as it is, a lack of memory as OutOfMemory, and any other exception as
// Unexpected with its text. Call it in a catch block only.
ConversionError CurrentFailure();

}  // namespace hofblick

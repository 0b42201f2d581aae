// The one failure type: codes with their fixed German messages, and any exception turned into it.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "base/error.h"

namespace hofblick {

namespace {

// Checks the failure type on its own and then the function that turns any thrown exception into
// it. A failure built from a code alone takes the fixed text of that code; one built from a code
// and a text carries that text. The template below throws a given exception and converts it inside
// the handler, which lets the last test compare the code and message for four kinds of thrown
// value.
TEST(ConversionError, CodesWithAFixedTextCarryIt) {
    const struct {
        ErrorCode code;
        std::string_view message;
    } kCases[] = {
        {ErrorCode::AdisFileMissing,
         "Die ADIS-Datei wurde nicht angegeben, bzw. ist nicht vorhanden!"},
        {ErrorCode::AdisFileNotRegular,
         "Die ADIS-Datei ist eine Pipe, ein Gerät oder ein Socket und lässt sich nur einmal "
         "lesen.\rBitte speichern Sie die Daten in einer Datei und geben Sie diese an."},
        {ErrorCode::DictionaryMissing, "Die Datei Elemente.dat ist nicht vorhanden!"},
        {ErrorCode::OutputNameMissing,
         "Sie müssen eine Ausgabe-Datei angeben.\rDiese Datei sollte noch nicht vorhanden sein."},
        {ErrorCode::DictionaryNotReadable,
         "Beim Lesen der Datei Elemente.dat trat ein Fehler auf."},
        {ErrorCode::AdisNotReadable, "Beim Lesen der ADIS-Datei trat ein Fehler auf."},
        {ErrorCode::NothingReadable,
         "Die Datei konnte nicht gelesen werden.\rMöglicherweise ist die Datei komprimiert.\r"
         "Verwenden Sie ein Packprogramm, um die Datei\rzu entpacken um anschließend erneut "
         "einlesen\rzu können"},
        {ErrorCode::AdedMissing, "Die Datei ADED.dat ist nicht vorhanden!"},
        {ErrorCode::OutputIsFolder,
         "Die Ausgabe-Datei ist ein Ordner.\rBitte geben Sie den Namen einer Datei an."},
        {ErrorCode::OutputIsAdisFile, kMsgOutputIsAdisFile},
        {ErrorCode::OutputIsDictionary, kMsgOutputIsDictionary},
        {ErrorCode::OutputFolderMissing,
         "Sie müssen einen Ausgabe-Ordner angeben.\rBei mehreren ADIS-Dateien nennt /OUTFILE= "
         "den Ordner für die Berichte."},
        {ErrorCode::KindUnavailable, kMsgKindUnavailable},
        {ErrorCode::OutOfMemory, kMsgOutOfMemory},
        // These name a file, a line or a reason of their own.
        {ErrorCode::OutputNotAFolder, ""},
        {ErrorCode::ReportNameTaken, ""},
        {ErrorCode::FileNotReadable, ""},
        {ErrorCode::FileDamaged, ""},
        {ErrorCode::JsonNotWritable, ""},
        {ErrorCode::ReportTooLarge, ""},
        {ErrorCode::OutputNotCreated, ""},
        {ErrorCode::OutputNotWritten, ""},
        {ErrorCode::LibraryNotLoaded, ""},
        {ErrorCode::Unexpected, ""},
    };
    // An empty expected text means that the code has no fixed message. A failure built from such a
    // code alone then has an empty text, so code that throws it has to pass its own.
    for (const auto& c : kCases) {
        EXPECT_EQ(FixedMessage(c.code), c.message);
        const ConversionError error(c.code);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.what(), c.message);
    }
    const ConversionError own(ErrorCode::FileDamaged, "Fehler in der Datei \"x\", Zeile 3");
    EXPECT_EQ(own.code(), ErrorCode::FileDamaged);
    EXPECT_STREQ(own.what(), "Fehler in der Datei \"x\", Zeile 3");
}

// The failure that a thrown exception stands for.
template <typename Exception>
ConversionError FailureOf(const Exception& exception) {
    // The template parameter keeps the static type, so the exception is thrown as what the caller
    // made and not as a base class.
    try {
        throw exception;
    } catch (...) {
        // CurrentFailure takes no argument: it depends on the exception being handled and
        // therefore has to be called inside the catch block. Catching everything lets it also meet
        // a value such as an int.
        return CurrentFailure();
    }
}

TEST(ConversionError, AnyExceptionBecomesAFailureWithAGermanMessage) {
    // A failure that already has the right type keeps its code and message.
    const ConversionError given = FailureOf(ConversionError(ErrorCode::AdedMissing));
    EXPECT_EQ(given.code(), ErrorCode::AdedMissing);
    EXPECT_EQ(given.what(), kMsgAdedMissing);

    const ConversionError memory = FailureOf(std::bad_alloc());
    EXPECT_EQ(memory.code(), ErrorCode::OutOfMemory);
    EXPECT_EQ(memory.what(), kMsgOutOfMemory);

    // Other standard exceptions share one code, and their own text follows the German words, so
    // the technical reason stays visible.
    const ConversionError other = FailureOf(std::length_error("basic_string::_M_create"));
    EXPECT_EQ(other.code(), ErrorCode::Unexpected);
    EXPECT_STREQ(other.what(), "Unerwarteter Fehler: basic_string::_M_create");

    // An int has no text to add, so the message ends after the German words.
    const ConversionError unknown = FailureOf(42);
    EXPECT_EQ(unknown.code(), ErrorCode::Unexpected);
    EXPECT_STREQ(unknown.what(), "Unerwarteter Fehler.");
}

}  // namespace

}  // namespace hofblick

// German reasons for the error numbers of Windows (GetLastError) that opening, reading, writing
// and replacing files meet: one table, looked up from its first row.
#include <windows.h>

#include <cerrno>

#include "platform/system_error_table.h"
#include "platform/system_errors.h"
#include "platform/windows_support.h"

namespace hofblick {

namespace {

// Translates two separate kinds of error numbers into German sentences. Numbers of the system are
// looked up directly in the first table, which GermanSystemReason reads through
// SystemErrorReasons. Numbers of the C library first go through the second table, which turns them
// into a number of the system, and then take the same path. Each system error named in the second
// table must therefore have a row in the first, or the message falls back to a bare number, and
// that number would be the system's and not the errno value the caller passed.
constexpr SystemErrorReason kReasons[] = {
    {ERROR_INVALID_FUNCTION, "Diese Funktion wird hier nicht unterstützt."},
    {ERROR_FILE_NOT_FOUND, "Die Datei ist nicht vorhanden."},
    {ERROR_PATH_NOT_FOUND, "Der Ordner ist nicht vorhanden."},
    {ERROR_TOO_MANY_OPEN_FILES, "Es sind zu viele Dateien geöffnet."},
    {ERROR_ACCESS_DENIED, "Zugriff verweigert."},
    {ERROR_INVALID_HANDLE, "Die Datei ist nicht geöffnet."},
    {ERROR_NOT_ENOUGH_MEMORY, "Nicht genügend Arbeitsspeicher."},
    {ERROR_OUTOFMEMORY, "Nicht genügend Arbeitsspeicher."},
    {ERROR_INVALID_DRIVE, "Das Laufwerk ist nicht vorhanden."},
    {ERROR_NOT_SAME_DEVICE, "Die Dateien liegen auf verschiedenen Datenträgern."},
    {ERROR_WRITE_PROTECT, "Der Datenträger ist schreibgeschützt."},
    {ERROR_NOT_READY, "Das Laufwerk ist nicht bereit."},
    {ERROR_CRC, "Die Daten auf dem Datenträger sind beschädigt."},
    {ERROR_WRITE_FAULT, "Ein-/Ausgabefehler beim Schreiben."},
    {ERROR_READ_FAULT, "Ein-/Ausgabefehler beim Lesen."},
    {ERROR_GEN_FAILURE, "Das Gerät funktioniert nicht."},
    // Usually a report still open in a spreadsheet or a text editor: say what helps.
    {ERROR_SHARING_VIOLATION,
     "Die Datei ist in einem anderen Programm geöffnet. Bitte schließen Sie sie dort und "
     "versuchen Sie es noch einmal."},
    {ERROR_LOCK_VIOLATION,
     "Die Datei ist in einem anderen Programm geöffnet und gesperrt. Bitte schließen Sie sie dort "
     "und versuchen Sie es noch einmal."},
    {ERROR_HANDLE_EOF, "Das Ende der Datei ist erreicht."},
    {ERROR_HANDLE_DISK_FULL, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar."},
    {ERROR_NOT_SUPPORTED, "Der Vorgang wird hier nicht unterstützt."},
    {ERROR_BAD_NETPATH, "Der Netzwerkpfad wurde nicht gefunden."},
    {ERROR_NETWORK_BUSY, "Das Netzwerk ist ausgelastet."},
    {ERROR_DEV_NOT_EXIST, "Das Gerät ist nicht vorhanden."},
    {ERROR_UNEXP_NET_ERR, "Unerwarteter Netzwerkfehler."},
    {ERROR_NETNAME_DELETED, "Der Netzwerkname ist nicht mehr verfügbar."},
    {ERROR_NETWORK_ACCESS_DENIED, "Zugriff auf das Netzwerk verweigert."},
    {ERROR_BAD_NET_NAME, "Der Netzwerkname wurde nicht gefunden."},
    {ERROR_FILE_EXISTS, "Die Datei ist bereits vorhanden."},
    {ERROR_CANNOT_MAKE, "Die Datei kann nicht angelegt werden."},
    {ERROR_INVALID_PARAMETER, "Ungültiges Argument."},
    {ERROR_BROKEN_PIPE, "Der Empfänger der Daten ist nicht mehr vorhanden (Pipe geschlossen)."},
    {ERROR_OPEN_FAILED, "Die Datei kann nicht geöffnet werden."},
    {ERROR_DISK_FULL, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar."},
    {ERROR_CALL_NOT_IMPLEMENTED, "Diese Funktion gibt es auf diesem System nicht."},
    {ERROR_INVALID_NAME,
     "Der Dateiname, der Ordnername oder die Datenträgerbezeichnung ist "
     "ungültig."},
    {ERROR_DIR_NOT_EMPTY, "Der Ordner ist nicht leer."},
    {ERROR_BAD_PATHNAME, "Der Pfad ist ungültig."},
    {ERROR_BUSY, "Das Gerät oder die Ressource ist belegt."},
    {ERROR_ALREADY_EXISTS, "Die Datei ist bereits vorhanden."},
    {ERROR_FILENAME_EXCED_RANGE, "Der Dateiname ist zu lang."},
    {ERROR_FILE_TOO_LARGE, "Die Datei ist zu groß."},
    {ERROR_NO_DATA, "Der Empfänger der Daten ist nicht mehr vorhanden (Pipe geschlossen)."},
    {ERROR_DIRECTORY, "Der Ordnername ist ungültig."},
    {ERROR_DELETE_PENDING, "Die Datei wird gerade gelöscht."},
    {kErrorDirectoryNotSupported, "Der Name bezeichnet einen Ordner."},
    {ERROR_OPERATION_ABORTED, "Der Vorgang wurde abgebrochen."},
    {ERROR_IO_DEVICE, "Ein-/Ausgabefehler."},
    {ERROR_NO_UNICODE_TRANSLATION, "Ungültige Zeichenfolge im Namen."},
    {ERROR_USER_MAPPED_FILE, "Die Datei ist von einem anderen Programm in den Speicher geladen."},
    {ERROR_NETWORK_UNREACHABLE, "Das Netzwerk ist nicht erreichbar."},
    {ERROR_CANT_ACCESS_FILE, "Auf die Datei kann nicht zugegriffen werden."},
    {ERROR_CANT_RESOLVE_FILENAME, "Der Name kann nicht aufgelöst werden (zu viele Verknüpfungen)."},
    {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, "Das Speicherkontingent ist erschöpft."},
    {ERROR_TIMEOUT, "Zeitüberschreitung."},
    {ERROR_SEM_TIMEOUT, "Zeitüberschreitung."},
};

// The C library's error numbers and the system's errors they stand for.
struct CLibraryError {
    // The key of the lookup: the errno value as the C library sets it.
    int errnoValue;
    // Has the type of GetLastError's numbers; it is cast to int for GermanSystemReason, which the
    // small values used here survive unchanged.
    unsigned long systemError;
};

// The two numberings overlap with different meanings, so an errno value must not be looked up in
// kReasons itself. EEXIST is 17, but 17 as a system error is ERROR_NOT_SAME_DEVICE, whose sentence
// speaks of different drives. Several errno values may lead to one system error, as EMFILE and
// ENFILE do.
constexpr CLibraryError kCLibraryErrors[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EEXIST, ERROR_FILE_EXISTS},
    {ENOSPC, ERROR_DISK_FULL},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EBADF, ERROR_INVALID_HANDLE},
    {EPIPE, ERROR_BROKEN_PIPE},
    {EROFS, ERROR_WRITE_PROTECT},
    {EIO, ERROR_IO_DEVICE},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {EISDIR, kErrorDirectoryNotSupported},
};

}  // namespace

// Takes two lookups: ENOSPC (28) is found in kCLibraryErrors and becomes ERROR_DISK_FULL (112),
// and GermanSystemReason then finds the sentence about missing space on the drive under 112.
std::string GermanCLibraryReason(int errnoValue) {
    for (const CLibraryError& error : kCLibraryErrors) {
        if (error.errnoValue == errnoValue) {
            return GermanSystemReason(static_cast<int>(error.systemError));
        }
    }
    // A value without a row is named by its own number and not passed on to GermanSystemReason.
    // ESPIPE (29), for instance, would there meet ERROR_WRITE_FAULT, also 29, and be reported as a
    // failed write.
    return "Systemfehler " + std::to_string(errnoValue);
}

// The array's length goes into the span by itself, so rows can be added freely. Where a number
// occurs twice, the earlier row hides the later one.
std::span<const SystemErrorReason> SystemErrorReasons() {
    return kReasons;
}

}  // namespace hofblick

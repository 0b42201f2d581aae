// German reasons for the error numbers (errno) of POSIX systems: one table, looked up from its
// first row (some systems give two names one number, such as EAGAIN and EWOULDBLOCK).
#include <cerrno>

#include "platform/system_error_table.h"
#include "platform/system_errors.h"

namespace hofblick {

namespace {

// Pairs errno numbers with complete German sentences and hands the rows to GermanSystemReason,
// which takes the first row whose number matches. The order of rows therefore matters just where
// two names share a number. On Linux that is so for EOPNOTSUPP and ENOTSUP, which is why both
// carry the same text. A number without a row is no error: the lookup answers with "Systemfehler"
// and the number.
constexpr SystemErrorReason kReasons[] = {
    {EPERM, "Zugriff verweigert."},
    {ENOENT, "Der Ordner oder die Datei ist nicht vorhanden."},
    {EINTR, "Der Vorgang wurde unterbrochen."},
    {EIO, "Ein-/Ausgabefehler."},
    {ENXIO, "Das Gerät oder die Adresse ist nicht vorhanden."},
    {EBADF, "Die Datei ist nicht geöffnet."},
    {EAGAIN, "Die Ressource ist vorübergehend nicht verfügbar."},
    {ENOMEM, "Nicht genügend Arbeitsspeicher."},
    {EACCES, "Zugriff verweigert."},
    {EBUSY, "Das Gerät oder die Ressource ist belegt."},
    {EEXIST, "Die Datei ist bereits vorhanden."},
    {EXDEV, "Die Dateien liegen auf verschiedenen Datenträgern."},
    {ENODEV, "Das Gerät ist nicht vorhanden."},
    {ENOTDIR, "Ein Teil des Pfades ist kein Ordner."},
    {EISDIR, "Der Name bezeichnet einen Ordner."},
    {EINVAL, "Ungültiges Argument."},
    {ENFILE, "Es sind zu viele Dateien geöffnet."},
    {EMFILE, "Es sind zu viele Dateien geöffnet."},
    {ETXTBSY, "Die Datei ist ein laufendes Programm."},
    {EFBIG, "Die Datei ist zu groß."},
    {ENOSPC, "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar."},
    {ESPIPE, "In dieser Datei kann nicht positioniert werden."},
    {EROFS, "Der Datenträger ist schreibgeschützt."},
    {EMLINK, "Die Datei hat zu viele Verknüpfungen."},
    {EPIPE, "Der Empfänger der Daten ist nicht mehr vorhanden (Pipe geschlossen)."},
    {ENAMETOOLONG, "Der Dateiname ist zu lang."},
    {ENOSYS, "Diese Funktion gibt es auf diesem System nicht."},
    {ENOTEMPTY, "Der Ordner ist nicht leer."},
    {ELOOP, "Zu viele Ebenen symbolischer Verknüpfungen."},
    {EOVERFLOW, "Der Wert ist für diese Datei zu groß."},
    {EILSEQ, "Ungültige Zeichenfolge im Namen."},
    {EOPNOTSUPP, "Der Vorgang wird hier nicht unterstützt."},
    {ENOTSUP, "Der Vorgang wird hier nicht unterstützt."},
    {ETIMEDOUT, "Zeitüberschreitung."},
    {ENOTCONN, "Keine Verbindung."},
    {ECONNREFUSED, "Die Verbindung wurde abgelehnt."},
    {ECONNRESET, "Die Verbindung wurde zurückgesetzt."},
    {EHOSTUNREACH, "Der Rechner ist nicht erreichbar."},
    {ESTALE, "Die Datei auf dem Netzlaufwerk ist nicht mehr gültig."},
    {EDQUOT, "Das Speicherkontingent ist erschöpft."},
    {ECANCELED, "Der Vorgang wurde abgebrochen."},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count to be changed. The rows
// are constants that live as long as the program, so the span and the texts it leads to stay valid
// after the return.
std::span<const SystemErrorReason> SystemErrorReasons() {
    return kReasons;
}

// The C library and the system calls share errno here, so the number needs no translation before
// the lookup. ENOENT, for example, finds its own row directly and gives "Der Ordner oder die Datei
// ist nicht vorhanden."
std::string GermanCLibraryReason(int errnoValue) {
    return GermanSystemReason(errnoValue);
}

}  // namespace hofblick

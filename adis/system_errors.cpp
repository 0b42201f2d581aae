// German reasons for the error numbers that file operations commonly meet.
#include "adis/system_errors.h"

#include <cerrno>
#include <cstring>

// Maps an error number to a fixed German sentence by a single switch. It takes the number as an
// argument and doesn't read errno, so a caller must pick errno up before another call overwrites
// it.
std::string GermanSystemReason(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return "Der Ordner oder die Datei ist nicht vorhanden.";
        case ENOTDIR:
            return "Ein Teil des Pfades ist kein Ordner.";
        case EACCES:
        case EPERM:
            return "Zugriff verweigert.";
        case EISDIR:
            return "Der Name bezeichnet einen Ordner.";
        case ENOSPC:
            return "Auf dem Datenträger ist nicht genügend Speicherplatz verfügbar.";
        case EROFS:
            return "Der Datenträger ist schreibgeschützt.";
        case ENAMETOOLONG:
            return "Der Dateiname ist zu lang.";
        // The limit of open files per process and the system-wide one share a sentence.
        case EMFILE:
        case ENFILE:
            return "Es sind zu viele Dateien geöffnet.";
        case EIO:
            return "Ein-/Ausgabefehler.";
        // A user's quota can run out while the disk still has room, hence not the ENOSPC text.
        case EDQUOT:
            return "Das Speicherkontingent ist erschöpft.";
        default:
            return std::strerror(errorNumber);
    }
}

// German reasons for the error numbers of the operating system, from the system's table.
#include "platform/system_errors.h"

#include "platform/system_error_table.h"

namespace hofblick {

std::string GermanSystemReason(int errorNumber) {
    for (const SystemErrorReason& reason : SystemErrorReasons()) {
        if (reason.number == errorNumber) return std::string(reason.text);
    }
    return "Systemfehler " + std::to_string(errorNumber);
}

}  // namespace hofblick

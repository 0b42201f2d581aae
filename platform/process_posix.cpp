// The process on POSIX systems: arguments and standard streams are bytes, passed on unchanged.
#include <iostream>

#include "platform/process.h"

namespace hofblick {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::ostream& MessageOutput() {
    return std::cout;
}

std::ostream& WarningOutput() {
    return std::cerr;
}

}  // namespace hofblick

// Whether a graphical display can be reached on Linux, before a toolkit is asked to open one
// (which would abort the program when it cannot).
#pragma once

#include <string>

namespace hofblick {

// The environment variables that name a display, as the toolkit reads them; empty when unset.
struct DisplayVariables {
    std::string qtPlatform{};      // QT_QPA_PLATFORM
    std::string waylandDisplay{};  // WAYLAND_DISPLAY
    std::string runtimeFolder{};   // XDG_RUNTIME_DIR
    std::string display{};         // DISPLAY
};

// The variables of the running process.
DisplayVariables DisplayVariablesOfProcess();

// True when a display can be reached: `qtPlatform` names a platform; or `waylandDisplay` names a
// socket that exists (a relative name below `runtimeFolder`); or `display` names an X server that
// accepts a connection (a display on another host is taken on trust). A DISPLAY left over from a
// closed session does not count.
bool DisplayReachable(const DisplayVariables& variables);

// DisplayReachable(DisplayVariablesOfProcess()).
bool DisplayAvailable();

}  // namespace hofblick

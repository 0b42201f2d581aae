// Probing the Wayland socket and the X server that the environment names.
#include "platform/display.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace hofblick {

namespace {

// Finds out from environment values whether a display would answer, by looking at local sockets.
// DisplayVariablesOfProcess collects the values, an unset variable becoming an empty string, and
// DisplayReachable judges only the structure it is given. It goes from the plain text test to the
// file look-up and then to a real connection, and stops at the first success.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool Connects(const std::string& path, bool abstractName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;  // an abstract name starts with a zero byte
    // The name must leave at least one byte of sun_path free; that byte stays zero from the
    // initialisation and ends a file system path.
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // For an abstract name every byte within the length belongs to the name, so passing the size
    // of the whole structure would address a different socket.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return connected;
}

// DISPLAY is [host]:number[.screen]; a local server listens on /tmp/.X11-unix/X<number>, also
// under that abstract name.
bool XServerReachable(const std::string& display) {
    // The last colon is taken because a host may contain colons itself. ":0.0" gives an empty host
    // and, after the cut at the dot, number 0.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix" && host != "localhost") return true;
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return false;
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return Connects(socket, true) || Connects(socket, false);
}

bool WaylandSocketExists(const std::string& name, const std::string& runtimeFolder) {
    // front() needs a name that is not empty, which DisplayReachable checks before the call.
    const std::string path = name.front() == '/' ? name : runtimeFolder + "/" + name;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

DisplayVariables DisplayVariablesOfProcess() {
    return {.qtPlatform = Variable("QT_QPA_PLATFORM"),
            .waylandDisplay = Variable("WAYLAND_DISPLAY"),
            .runtimeFolder = Variable("XDG_RUNTIME_DIR"),
            .display = Variable("DISPLAY")};
}

bool DisplayReachable(const DisplayVariables& variables) {
    if (!variables.qtPlatform.empty()) return true;
    // A missing Wayland socket does not settle the answer; the X display is still tried.
    if (!variables.waylandDisplay.empty() &&
        WaylandSocketExists(variables.waylandDisplay, variables.runtimeFolder)) {
        return true;
    }
    return !variables.display.empty() && XServerReachable(variables.display);
}

bool DisplayAvailable() { return DisplayReachable(DisplayVariablesOfProcess()); }

}  // namespace hofblick

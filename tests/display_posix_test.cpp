// Whether the display that the variables name can be reached: a socket made in the test stands
// for a Wayland compositor and for a local X server.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/display.h"
#include "tests/test_support.h"

namespace hofblick {
namespace {

// A Unix socket listening on `path` (a leading "@" makes it an abstract name) while it lives.
class ListeningSocket {
  public:
    explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const bool abstractName = !path.empty() && path.front() == '@';
        std::memcpy(address.sun_path, path.data(), path.size());
        if (abstractName) address.sun_path[0] = '\0';
        const auto length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        listening_ = fd_ >= 0 &&
                     ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                     ::listen(fd_, 64) == 0;  // room for every probe, none accepted
    }
    ~ListeningSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool listening() const { return listening_; }

  private:
    int fd_;
    bool listening_ = false;
};

TEST(Display, ReachableWhenTheVariablesNameAListeningServer) {
    TempDir runtime;
    // X4712: a display number no real server is likely to hold; X4713 stays without a server.
    const ListeningSocket xServer("@/tmp/.X11-unix/X4712");
    const ListeningSocket wayland(runtime.File("wayland-test"));
    ASSERT_TRUE(xServer.listening() && wayland.listening());
    std::ofstream(runtime.File("wayland-datei")) << "kein Socket";
    struct Case {
        DisplayVariables variables;
        bool reachable;
    };
    const std::string folder = runtime.path().string();
    const Case cases[] = {
        {{}, false},
        {{.qtPlatform = "offscreen"}, true},
        {{.waylandDisplay = "wayland-test", .runtimeFolder = folder}, true},
        {{.waylandDisplay = runtime.File("wayland-test")}, true},
        {{.waylandDisplay = "wayland-fehlt", .runtimeFolder = folder}, false},
        {{.waylandDisplay = "wayland-datei", .runtimeFolder = folder}, false},
        {{.display = ":4712"}, true},
        {{.display = ":4712.0"}, true},
        {{.display = "unix:4712"}, true},
        {{.display = "localhost:4712"}, true},
        {{.display = ":4713"}, false},
        {{.display = "anderer-rechner:0"}, true},
        {{.display = "kaputt"}, false},
        {{.display = ":x"}, false},
        {{.display = ":"}, false},
        {{.waylandDisplay = "wayland-fehlt", .runtimeFolder = folder, .display = ":4712"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayReachable(c.variables), c.reachable)
            << "QT_QPA_PLATFORM=" << c.variables.qtPlatform
            << " WAYLAND_DISPLAY=" << c.variables.waylandDisplay
            << " DISPLAY=" << c.variables.display;
    }
}

}  // namespace
}  // namespace hofblick

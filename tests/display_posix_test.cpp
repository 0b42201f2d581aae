// Whether the display that the variables name can be reached: a socket made in the test stands
// for a Wayland compositor and for a local X server.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "tests/test_support.h"

namespace hofblick {
namespace {

// A Unix socket bound to `path` (a leading "@" makes it an abstract name) while it lives,
// listening when `listen` is set. A bound socket that does not listen holds the name without
// answering, as the socket a server left behind.
class BoundSocket {
  public:
    BoundSocket(const std::string& path, bool listen) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const bool abstractName = !path.empty() && path.front() == '@';
        std::memcpy(address.sun_path, path.data(), path.size());
        if (abstractName) address.sun_path[0] = '\0';
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
        bound_ = fd_ >= 0 &&
                 ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                 (!listen || ::listen(fd_, 64) == 0);  // room for every probe, none accepted
    }
    ~BoundSocket() {
        if (fd_ >= 0) ::close(fd_);
    }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
    bool bound() const { return bound_; }

  private:
    int fd_;
    bool bound_ = false;
};

// A local X display number of the test's own: the first from `from` on with no socket file and
// whose abstract name can be bound here (listening when `listen` is set), so that runs of the
// test beside each other hold different numbers. -1 when none of a thousand is free.
class TestDisplay {
  public:
    TestDisplay(int from, bool listen) {
        for (int n = from; n < from + 1000; ++n) {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
            if (std::filesystem::exists(name)) continue;
            auto socket = std::make_unique<BoundSocket>("@" + name, listen);
            if (!socket->bound()) continue;
            socket_ = std::move(socket);
            number_ = n;
            return;
        }
    }
    int number() const { return number_; }
    std::string Display(std::string_view pattern) const {
        std::string text(pattern);
        const std::size_t at = text.find('#');
        if (at != std::string::npos) text.replace(at, 1, std::to_string(number_));
        return text;
    }

  private:
    std::unique_ptr<BoundSocket> socket_;
    int number_ = -1;
};

TEST(Display, ReachableWhenTheVariablesNameAListeningServer) {
    TempDir runtime;
    // A display with a (test) server listening, and one whose socket is left over unanswered.
    const TestDisplay xServer(4712, true);
    const TestDisplay leftOver(xServer.number() + 1, false);
    const BoundSocket wayland(runtime.File("wayland-test"), true);
    ASSERT_TRUE(xServer.number() >= 0 && leftOver.number() >= 0 && wayland.bound());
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
        {{.display = xServer.Display(":#")}, true},
        {{.display = xServer.Display(":#.0")}, true},
        {{.display = xServer.Display("unix:#")}, true},
        {{.display = xServer.Display("localhost:#")}, true},
        {{.display = leftOver.Display(":#")}, false},
        {{.display = "anderer-rechner:0"}, true},
        {{.display = "kaputt"}, false},
        {{.display = ":x"}, false},
        {{.display = ":"}, false},
        {{.waylandDisplay = "wayland-fehlt",
          .runtimeFolder = folder,
          .display = xServer.Display(":#")},
         true},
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

// Starting the conversion window: the application object, German texts of Qt's own dialogs, and
// a plain notice instead of Qt's abort when there is no display.
#include "app/window_qt/window_startup.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/command_line.h"
#include "app/forms/help_page.h"
#include "app/window_qt/conversion_window.h"
#include "app/window_qt/desktop_document_opener.h"
#include "app/window_qt/qt_message_dialogs.h"
#include "app/window_qt/viewer_window.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

namespace hofblick {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

bool Connects(const std::string& path, bool abstractName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstractName ? 1 : 0;  // an abstract name starts with a zero byte
    if (path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return connected;
}

// DISPLAY is [host]:number[.screen]; a local server listens on /tmp/.X11-unix/X<number>, also
// under that abstract name.
bool XServerReachable(const std::string& display) {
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

bool WaylandSocketExists(const std::string& name) {
    const std::string path = name.front() == '/' ? name : Variable("XDG_RUNTIME_DIR") + "/" + name;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The windows of one run: the first (a conversion window, or the viewer for "/ANSICHT"), and
// those that "Ansehen" and "Bericht schreiben …" open beside it. Each window opened later is
// deleted when it closes; the program ends when the last window has closed.
class WindowSet {
  public:
    WindowSet(std::string programFolder, MessageDialogs& dialogs, DocumentOpener& opener,
              SettingsStore* settings)
        : programFolder_(std::move(programFolder)),
          dialogs_(dialogs),
          opener_(opener),
          settings_(settings) {}

    // A conversion window with `arguments` as its command line.
    ConversionWindow* NewConversionWindow(const std::vector<std::string>& arguments) {
        auto* window =
            new ConversionWindow(programFolder_, arguments, dialogs_, opener_, nullptr, settings_);
        // "Ansehen" reads with the window's own dictionary, as its runs do.
        window->setViewerOpener([this, window](const std::string& file) {
            NewViewer(file, window->form().DictionaryFile())->show();
        });
        Keep(window);
        return window;
    }

    // A viewer of `file`, read with the data dictionary in ADIS form `dictionary` where one is
    // given (else the one that the conversion window remembers).
    ViewerWindow* NewViewer(const std::string& file,
                            const std::optional<std::string>& dictionary = std::nullopt) {
        auto* window =
            new ViewerWindow(programFolder_, {}, dialogs_,
                             [this](const std::string& f) { NewConversionWindow({f})->show(); },
                             nullptr, &opener_, settings_);
        Keep(window);
        if (dictionary) window->form().SetDictionaryFile(*dictionary);
        if (!file.empty()) window->form().Open(file);
        return window;
    }

  private:
    // The window is deleted when it closes (a conversion window also when it finishes); the
    // last one gone ends the program, whether the toolkit counts a finished dialog as closed or
    // not.
    void Keep(QWidget* window) {
        window->setAttribute(Qt::WA_DeleteOnClose);
        ++*open_;
        QObject::connect(window, &QObject::destroyed, [open = open_] {
            if (--*open == 0) QCoreApplication::quit();
        });
    }

    // Shared with the windows, which may outlive the set when the program ends.
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
    std::string programFolder_;
    MessageDialogs& dialogs_;
    DocumentOpener& opener_;
    SettingsStore* settings_;
};

}  // namespace

std::string NoDisplayNotice() {
    return "Keine grafische Anzeige verfügbar. Für eine Umwandlung ohne Fenster: " +
           BatchSynopsis();
}

bool DisplayAvailable() {
    if (!Variable("QT_QPA_PLATFORM").empty()) return true;
    const std::string wayland = Variable("WAYLAND_DISPLAY");
    if (!wayland.empty() && WaylandSocketExists(wayland)) return true;
    const std::string display = Variable("DISPLAY");
    return !display.empty() && XServerReachable(display);
}

int RunConversionWindow(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::cout << NoDisplayNotice() << '\n';
        std::cout.flush();
        return 1;
    }
    // The command line belongs to the program: Qt is given the program name only, so that no
    // argument is taken as one of Qt's own options.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Qt gives the C library the user's locale; numbers that the program and its libraries write
    // keep the point whatever the user's locale is. Before any other thread starts.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Hofblick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Hofblick"));

    // Qt's file dialogs in German.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    QtMessageDialogs dialogs;
    DesktopDocumentOpener opener;
    const std::unique_ptr<SettingsStore> settings = UserSettingsStore();
    WindowSet windows(ProgramFolder(), dialogs, opener, settings.get());
    QWidget* first = nullptr;
    if (const std::optional<std::string> file = ViewerFileOf(arguments)) {
        first = windows.NewViewer(*file, DictionaryFileOf(arguments));
    } else {
        first = windows.NewConversionWindow(arguments);
    }
    dialogs.SetOwner(first);
    first->show();
    return app.exec();
}

extern "C" int HofblickRunConversionWindow(int argc, char** argv) {
    return RunConversionWindow(argc, argv);
}

}  // namespace hofblick

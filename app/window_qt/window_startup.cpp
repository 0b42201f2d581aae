// Starting the conversion window: the application object, German texts of Qt's own dialogs, and
// a plain notice instead of Qt's abort when there is no display (platform/display.h).
#include "app/window_qt/window_startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>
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
#include "platform/display.h"
#include "platform/program_folder.h"
#include "platform/settings_store.h"

namespace hofblick {

namespace {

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

// Starting the conversion window: the application object, German texts of Qt's own dialogs, and
// a plain notice instead of Qt's abort when there is no display.
#include "app/window/window_startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/program_folder.h"
#include "app/window/conversion_window.h"
#include "app/window/message_dialogs.h"
#include "app/window/report_opener.h"

namespace {

bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

bool DisplayAvailable() {
    return IsSet("QT_QPA_PLATFORM") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY");
}

int RunConversionWindow(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::cout << kNoDisplayNotice << '\n';
        std::cout.flush();
        return 1;
    }
    // The command line belongs to the program: Qt is given the program name only, so that no
    // argument is taken as one of Qt's own options.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Hofblick"));
    QApplication::setApplicationDisplayName(QStringLiteral("Hofblick"));

    // Qt's file dialogs in German.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTexts);
    }

    TQtMessageDialogs dialogs;
    TDesktopReportOpener opener;
    TForm1 form(ProgramFolder(), arguments, dialogs, opener);
    dialogs.SetOwner(&form);
    QObject::connect(&form, &QDialog::finished, &app, &QApplication::quit);
    form.show();
    return app.exec();
}

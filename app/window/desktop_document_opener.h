// Opening a written report, the help page or a folder with the program that the desktop
// associates with it. The window reaches it through DocumentOpener so that tests can record it.
#pragma once

#include <QObject>
#include <functional>
#include <string>

namespace hofblick {

class DocumentOpener {
  public:
    virtual ~DocumentOpener() = default;

    // Asks the desktop to open the file; the outcome is not reported.
    virtual void OpenDocument(const std::string& fileName) = 0;

    // Asks the desktop to open the file or folder and calls `nothingOpened` (on the GUI thread,
    // at once or later) when it turns out that no program could open it.
    virtual void OpenDocumentChecked(const std::string& path,
                                     std::function<void()> nothingOpened) = 0;
};

// Opens through the desktop: a report through QDesktopServices; a checked path through xdg-open,
// whose exit code says whether a program took it (without xdg-open, through QDesktopServices).
class DesktopDocumentOpener : public QObject, public DocumentOpener {
  public:
    DesktopDocumentOpener() = default;
    // An xdg-open still running (it waits for a program that it started in the foreground) goes
    // on after the window has closed.
    ~DesktopDocumentOpener() override;

    void OpenDocument(const std::string& fileName) override;
    void OpenDocumentChecked(const std::string& path, std::function<void()> nothingOpened) override;
};

}  // namespace hofblick

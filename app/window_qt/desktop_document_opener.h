// Opening files and folders on a Linux desktop, through xdg-open.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "app/forms/document_opener.h"

namespace hofblick {

// How long an opener may run before its file counts as opened: xdg-open on a desktop that it
// does not know starts the program in the foreground and ends only when that program ends.
inline constexpr int kOpenerPatienceMs = 5000;

// Opens through xdg-open, whose exit code says whether a program took the file (0) or none could;
// one still running after kOpenerPatienceMs has started a program. Without xdg-open, through
// QDesktopServices.
class DesktopDocumentOpener : public QObject, public DocumentOpener {
  public:
    DesktopDocumentOpener() = default;
    // An xdg-open still running goes on after the window has closed.
    ~DesktopDocumentOpener() override;

    void Open(const std::string& path, std::function<void(bool opened)> done) override;
};

}  // namespace hofblick

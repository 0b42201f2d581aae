// Opening a written report, the help page or a folder with the program that the system
// associates with it. The window's logic asks through DocumentOpener, which each window's
// toolkit implements (and tests record).
#pragma once

#include <functional>
#include <string>

namespace hofblick {

class DocumentOpener {
  public:
    virtual ~DocumentOpener() = default;

    // Asks the system to open the file or folder `path` with its associated program, and calls
    // `done` on the window's thread, at once or later, with true when a program took it and false
    // when none could (no program for its type, or the opener failed).
    virtual void Open(const std::string& path, std::function<void(bool opened)> done) = 0;
};

}  // namespace hofblick

// Opening reports, the help page and folders on Windows with the program that the shell
// associates with them (ShellExecuteW, the default verb).
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "app/forms/document_opener.h"

namespace hofblick {

class ShellDocumentOpener final : public DocumentOpener {
  public:
    // `owner` is the window that owns the shell's own messages (may be null until it exists).
    void SetOwner(HWND owner) { owner_ = owner; }

    // Opens at once and answers at once: true when the shell started a program for the path,
    // false when it could not (no program for its type, a missing file, a refused start).
    void Open(const std::string& path, std::function<void(bool opened)> done) override;

  private:
    HWND owner_ = nullptr;
};

}  // namespace hofblick

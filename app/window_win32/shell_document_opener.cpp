// ShellExecuteW with the default verb: the document's name with its folder as the working folder.
#include "app/window_win32/shell_document_opener.h"

#include <shellapi.h>

#include "app/window_win32/wide_text.h"
#include "platform/file_names.h"

namespace hofblick {

void ShellDocumentOpener::Open(const std::string& path, std::function<void(bool opened)> done) {
    // A relative name is taken from the current folder, where the report was written.
    const std::string absolute = AbsolutePath(path);
    const std::size_t nameStart = FileNameStart(absolute);
    const std::wstring folder = Wide(absolute.substr(0, nameStart));
    const std::wstring document = Wide(absolute);
    // The shell reports a failure through its result, a number of 32 or less; it shows no
    // message of its own with SEE_MASK_FLAG_NO_UI, so that the window's message says it once.
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    info.hwnd = owner_;
    info.lpFile = document.c_str();
    info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
    info.nShow = SW_SHOWNORMAL;
    const bool opened = ::ShellExecuteExW(&info) != FALSE;
    if (done) done(opened);
}

}  // namespace hofblick

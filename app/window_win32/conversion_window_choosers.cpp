// The Windows conversion window's choosers behind "…": the menu of recent files of the ADIS field,
// and the system's file dialogs of both fields with their filters and starting folders.
#include "app/window_win32/conversion_window.h"

#include <commctrl.h>
#include <commdlg.h>

#include <string>
#include <vector>

#include "app/forms/window_texts.h"
#include "app/window_win32/conversion_window_ids.h"
#include "app/window_win32/wide_text.h"
#include "app/window_win32/window_parts.h"
#include "platform/file_names.h"

namespace hofblick {

namespace {

// The menu ids of the ADIS field's "…": choosing a file, and the recent files from 1 on.
constexpr UINT kBrowseMenuId = 1;
constexpr UINT kFirstRecentMenuId = 10;

// A file dialog's filter: "description\0patterns\0…\0\0", the patterns joined by ";".
std::wstring DialogFilter(const std::vector<FileFilter>& filters) {
    std::wstring filter;
    for (const FileFilter& f : filters) {
        std::wstring patterns;
        for (const std::string& p : f.patterns) {
            if (!patterns.empty()) patterns += L';';
            patterns += Wide(p == "*" ? "*.*" : p);
        }
        filter += Wide(f.description) + L" (" + patterns + L")" + L'\0' + patterns + L'\0';
    }
    return filter + L'\0';
}

// The folder part of a path, for a dialog's start folder.
std::wstring FolderPart(const std::string& path) {
    return Wide(path.substr(0, FileNameStart(path)));
}

// `name` in `folder`, joined with one backslash.
std::wstring JoinedWide(const wchar_t* folder, const wchar_t* name) {
    std::wstring path(folder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L'\\';
    return path + name;
}

// The folder a dialog opens in: that of `current` when it names a file in a folder that exists,
// else `startFolder`.
std::wstring DialogFolder(const std::string& current, const std::string& startFolder) {
    std::wstring folder = FolderPart(AbsolutePath(current));
    if (current.empty() || !IsFolder(Utf8(folder))) folder = Wide(startFolder);
    return folder;
}

// The settings a file dialog of the window has in common: its owner, filter, name buffer
// (`file`, pre-filled, receiving the choice), start folder and title; `filter`, `file`, `folder`
// and `title` must outlive the dialog. The flags are those of every dialog; each adds its own.
OPENFILENAMEW FileDialog(HWND owner, const std::wstring& filter, std::wstring& file,
                         const std::wstring& folder, const std::wstring& title) {
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = static_cast<DWORD>(file.size());
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags =
        OFN_EXPLORER | OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_LONGNAMES;
    return dialog;
}

}  // namespace

void WindowsConversionWindow::OpenChooser(bool adisField) {
    if (!form_ || !form_->InputsEnabled()) return;
    const std::vector<std::string>& recent = form_->RecentFiles();
    if (!adisField || recent.empty()) {
        Browse(adisField);
        return;
    }
    // The recent files below the "…" button: choosing a file, then the files, numbered.
    HWND window = window_;
    HMENU menu = ::CreatePopupMenu();
    ::AppendMenuW(menu, MF_STRING, kBrowseMenuId, Wide(kBrowseMenuText).c_str());
    ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (std::size_t i = 0; i < recent.size(); ++i) {
        ::AppendMenuW(menu, MF_STRING, kFirstRecentMenuId + static_cast<UINT>(i),
                      Wide(RecentFileText(i, recent[i])).c_str());
    }
    RECT button{};
    ::GetWindowRect(Control(window, kAdisBrowseId), &button);
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_NONOTIFY,
                           button.right, button.bottom, window, nullptr));
    ::DestroyMenu(menu);
    if (chosen == kBrowseMenuId) {
        Browse(true);
    } else if (chosen >= kFirstRecentMenuId && form_) {
        form_->ChooseRecentFile(chosen - kFirstRecentMenuId);
    }
}

void WindowsConversionWindow::Browse(bool adisField) {
    HWND window = window_;
    const ConversionForm& form = *form_;
    const std::string current = adisField ? form.AdisFile() : form.OutputFile();
    // The dialog opens at the current file when its folder exists, else in the start folder.
    const std::wstring folder =
        DialogFolder(current, adisField ? form.AdisDialogFolder() : form.OutputDialogFolder());
    // Room for many files chosen at once; a field naming several files ("\"a.ads\" \"b.ads\"")
    // offers no name of its own.
    std::wstring file(adisField ? 1 << 20 : 32768, L'\0');
    const std::wstring name = current.empty() || current.front() == '"'
                                  ? std::wstring()
                                  : Wide(current.substr(FileNameStart(current)));
    std::copy(name.begin(), name.end(), file.begin());

    const ReportKindInfo& kind = ReportKindRow(form.Kind());
    std::vector<FileFilter> filters;
    if (!adisField) {
        // The chosen kind's own files first, so that the name gets its extension.
        filters.push_back(KindFileFilter(kind.kind));
    }
    for (FileFilter& f : adisField ? AdisFileFilters() : OutputFileFilters()) filters.push_back(f);
    const std::wstring filter = DialogFilter(filters);
    const std::wstring title = Wide(adisField ? kAdisDialogTitle : kOutputDialogTitle);
    const std::wstring extension = Wide(std::string_view(kind.extension).substr(1));

    OPENFILENAMEW dialog = FileDialog(window, filter, file, folder, title);
    bool chosen = false;
    if (adisField) {
        dialog.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT;
        chosen = ::GetOpenFileNameW(&dialog) != FALSE;
    } else {
        // "Ausgeben" asks before it replaces a file; the dialog does not ask as well.
        dialog.Flags |= OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
        dialog.lpstrDefExt = extension.c_str();
        chosen = ::GetSaveFileNameW(&dialog) != FALSE;
    }
    if (!chosen || !form_) return;
    const std::string chosenName = Utf8(file.c_str());
    if (adisField) {
        // One file: its full name. Several: the folder, then each name, each ended by a NUL, and
        // a second NUL after the last.
        std::vector<std::string> names;
        for (std::size_t at = std::wcslen(file.c_str()) + 1; at < file.size() && file[at] != L'\0';
             at += std::wcslen(file.c_str() + at) + 1) {
            names.push_back(Utf8(JoinedWide(file.c_str(), file.c_str() + at)));
        }
        if (names.empty()) {
            form_->SetAdisFiles({chosenName});
        } else {
            form_->SetAdisFiles(names);
        }
    } else {
        form_->SetOutputFile(chosenName);
    }
}

void WindowsConversionWindow::BrowseDictionary() {
    if (!form_ || !form_->InputsEnabled()) return;
    const std::string current = form_->DictionaryFile();
    const std::wstring folder = DialogFolder(current, form_->AdisDialogFolder());
    std::wstring file(32768, L'\0');
    const std::wstring name = current.empty() ? std::wstring()
                                              : Wide(current.substr(FileNameStart(current)));
    std::copy(name.begin(), name.end(), file.begin());
    const std::wstring filter = DialogFilter(AdisFileFilters());
    const std::wstring title = Wide(kDictionaryDialogTitle);
    OPENFILENAMEW dialog = FileDialog(window_, filter, file, folder, title);
    dialog.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (::GetOpenFileNameW(&dialog) == FALSE || !form_) return;
    form_->SetDictionaryFile(Utf8(file.c_str()));
}

}  // namespace hofblick

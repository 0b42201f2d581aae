// Scratch files on Windows: a file of a fresh name, opened by this process alone and to be deleted
// when it is closed, so that the system removes it however the program ends; and C streams of the
// C library over such files.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <random>
#include <vector>

#include "platform/scratch_file.h"
#include "platform/windows_support.h"

namespace hofblick {

struct ScratchFile::Handle {
    UniqueHandle file;
};

namespace {

// The folders to try, in order: the system's temporary folder (TMP, TEMP, the user's folder, as
// GetTempPathW finds it), then the Temp folder of the Windows folder. Each ends in "\".
std::vector<std::wstring> TemporaryFolders() {
    std::vector<std::wstring> folders;
    wchar_t buffer[MAX_PATH + 1];
    DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length > 0 && length <= MAX_PATH) folders.emplace_back(buffer, length);
    length = ::GetWindowsDirectoryW(buffer, MAX_PATH + 1);
    if (length > 0 && length <= MAX_PATH) {
        std::wstring windowsTemp(buffer, length);
        if (windowsTemp.back() != L'\\') windowsTemp.push_back(L'\\');
        windowsTemp += L"Temp\\";
        if (folders.empty() || folders.front() != windowsTemp) folders.push_back(windowsTemp);
    }
    return folders;
}

// A new file in `folder` that is deleted when its handle closes; INVALID_HANDLE_VALUE (the error
// in GetLastError) when the folder takes none.
HANDLE CreateDeletedOnClose(const std::wstring& folder) {
    static constexpr wchar_t kLetters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    static std::mt19937 random(device());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = folder + L"hofblick-";
        for (int i = 0; i < 6; ++i) name.push_back(kLetters[random() % (sizeof kLetters / 2 - 1)]);
        name += L".tmp";
        const HANDLE file =
            ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    return INVALID_HANDLE_VALUE;
}

std::string FolderName(const std::wstring& folder) {
    std::wstring name = folder;
    if (name.size() > 3 && name.back() == L'\\') name.pop_back();
    return Utf8OfWide(name);
}

}  // namespace

ScratchFile::ScratchFile(const std::string& reportPath)
    : reportPath_(reportPath), handle_(std::make_unique<Handle>()) {
    DWORD error = ERROR_PATH_NOT_FOUND;
    for (const std::wstring& folder : TemporaryFolders()) {
        folder_ = FolderName(folder);
        handle_->file.Reset(CreateDeletedOnClose(folder));
        if (handle_->file.valid()) return;
        error = ::GetLastError();
    }
    Fail(static_cast<int>(error));
}

ScratchFile::~ScratchFile() = default;

// The file is opened to be deleted when it is closed: a second opener cannot share it.
std::optional<std::string> ScratchFile::ReopenPath() const {
    return std::nullopt;
}

void ScratchFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (const unsigned long error = WriteAllAt(handle_->file.get(), offset, bytes); error != 0) {
        Fail(static_cast<int>(error));
    }
}

std::size_t ScratchFile::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    const ReadAtResult read = ReadAllAt(handle_->file.get(), offset, into, size);
    if (read.error != 0) Fail(static_cast<int>(read.error));
    return read.count;
}

std::uint64_t ScratchFile::Size() const {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(handle_->file.get(), &size) == 0) Fail(static_cast<int>(::GetLastError()));
    return static_cast<std::uint64_t>(size.QuadPart);
}

// The C library's streams do not tell the program when they are closed: a group keeps none.
void ScratchStreamGroup::CloseOpen() {}

std::size_t ScratchStreamGroup::OpenCount() const {
    return 0;
}

std::FILE* OpenScratchStream(const std::string& reportPath,
                             const std::shared_ptr<DeferredFailure>& failure,
                             const std::shared_ptr<ScratchStreamGroup>& /*group*/) {
    try {
        ScratchFile file(reportPath);
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file.handle_->file.get()),
                                         _O_RDWR | _O_BINARY);
        if (fd >= 0) {
            file.handle_->file.Release();  // the stream closes it
            std::FILE* stream = ::_fdopen(fd, "w+b");
            if (stream != nullptr) return stream;
            ::_close(fd);
        }
    } catch (...) {
        failure->KeepCurrent();
    }
    // A stream that keeps nothing: the failure is kept, or the caller's check of the result finds
    // what is missing.
    return std::fopen("NUL", "w+b");
}

bool ScratchStreamsKeepFailures() {
    return false;
}

}  // namespace hofblick

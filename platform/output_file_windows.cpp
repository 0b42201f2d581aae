// Output files on Windows:
//
// - A regular or new target is written to a temporary file ".<name>.XXXXXX" in its folder. Until
//   the commit the file is marked for deletion, so that the system removes it when the program
//   ends in any way (Ctrl+C, a closed console, the task manager) before its handle is closed. The
//   commit takes the mark away and moves the file over the target in one step (MoveFileExW with
//   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); a failure leaves the old target.
//   Temporary::Named asks for a file that a library opens again by its name: it is not marked
//   (a file marked for deletion cannot be opened again) and is removed on every ordinary path.
// - A replaced target's attributes (hidden, system, archive, not indexed) pass to the new file.
//   A read-only target is not replaced: Windows refuses that ("Zugriff verweigert."). Nor is a
//   target that another program holds open (a report still open in a spreadsheet): the message
//   says that it is open there and should be closed.
// - A name whose last part names an alternate data stream ("bericht.txt:strom") is refused as an
//   invalid name.
// - A device (NUL, CON, COM1, a named pipe) is opened as it is and written into.
// - Every name goes to the system as UTF-16.
#include <windows.h>

#include <random>

#include "platform/file_names.h"
#include "platform/output_target.h"
#include "platform/windows_support.h"

namespace hofblick {

namespace {

[[noreturn]] void ThrowLastError(const std::string& path, ErrorCode code) {
    ThrowOutputError(path, code, static_cast<int>(::GetLastError()));
}

void WriteAll(HANDLE file, std::string_view bytes, const std::string& path) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        constexpr std::size_t kMostAtOnce = 1u << 30;
        DWORD written = 0;
        const auto piece = static_cast<DWORD>(left < kMostAtOnce ? left : kMostAtOnce);
        if (!::WriteFile(file, p, piece, &written, nullptr))
            ThrowLastError(path, ErrorCode::OutputNotWritten);
        p += written;
        left -= written;
    }
}

// The longest name of a file in a folder: 255 UTF-16 code units on Windows' own file systems, 255
// UTF-8 bytes on a share that a POSIX system serves.
constexpr std::size_t kNameMax = 255;

// The length of UTF-16 text in UTF-8 bytes.
std::size_t Utf8Length(std::wstring_view text) {
    std::size_t length = 0;
    for (const wchar_t c : text)
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3;
    return length;
}

// A fresh name beside `name`: ".<name>.XXXXXX", with `name` shortened so that the result fits in
// kNameMax code units and bytes (a legal target name never gives an illegal temporary name).
std::wstring TemporaryName(const std::wstring& name) {
    static constexpr wchar_t kLetters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::size_t kSuffix = 7;  // "." and six letters
    std::wstring result = L"." + name;
    while (result.size() > kNameMax - kSuffix || Utf8Length(result) > kNameMax - kSuffix) {
        result.pop_back();
        // Not half of a character: a cut after a leading surrogate drops it.
        if (result.back() >= 0xD800 && result.back() <= 0xDBFF) result.pop_back();
    }
    // One generator per thread: reports may be written on several threads at once.
    thread_local std::mt19937 random(std::random_device{}());
    result.push_back(L'.');
    for (int i = 0; i < 6; ++i) result.push_back(kLetters[random() % (sizeof kLetters / 2 - 1)]);
    return result;
}

// `error` of an operation on the target at `path`, or ERROR_SHARING_VIOLATION when the reason
// is that another program holds the target open: Windows refuses to replace such a file with
// ERROR_ACCESS_DENIED, which would send the user looking at the file's rights.
DWORD WhyNotReplaced(const std::wstring& path, DWORD error) {
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return error;
    const HANDLE probe = ::CreateFileW(
        path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        ::CloseHandle(probe);
        return error;
    }
    const DWORD why = ::GetLastError();
    return why == ERROR_SHARING_VIOLATION || why == ERROR_LOCK_VIOLATION ? why : error;
}

// True when the file's own name (not its folder) names an alternate data stream ("bericht.txt:
// strom"): a report there would hide in a stream of another file.
bool NamesDataStream(std::string_view name) {
    return name.find(':') != std::string_view::npos;
}

// Marks an open file for deletion when its last handle closes, or takes the mark away.
bool MarkForDeletion(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                        sizeof disposition) != 0;
}

// ---- A target written into directly.

class StreamTarget final : public OutputTarget {
  public:
    StreamTarget(const std::string& path, HANDLE file) : path_(path), file_(file) {}

    void Write(std::string_view bytes) override { WriteAll(file_.get(), bytes, path_); }

    void Commit() override {
        if (!file_.Reset()) ThrowLastError(path_, ErrorCode::OutputNotWritten);
    }

  private:
    std::string path_;
    UniqueHandle file_;
};

// ---- A target replaced by a temporary file.

class ReplacingTarget final : public OutputTarget {
  public:
    // `folder` ends in a path delimiter or is empty (the current folder); `attributes` are the
    // replaced file's, or 0 for a new file.
    ReplacingTarget(const std::string& path, std::wstring folder, const std::wstring& name,
                    DWORD attributes, OutputFile::Temporary temporary);
    ~ReplacingTarget() override;

    void Write(std::string_view bytes) override { WriteAll(file_.get(), bytes, path_); }
    bool Positioned() const override { return true; }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override;
    std::size_t ReadAt(std::uint64_t offset, char* into, std::size_t size) override;
    std::uint64_t Size() override;
    void Commit() override;
    std::string TemporaryPath() const override;
    std::string ReopenPath() const override {
        return reopenable_ ? TemporaryPath() : std::string();
    }

  private:
    std::string path_;
    std::wstring target_;     // the target's path
    std::wstring temporary_;  // the temporary file's path while it exists
    UniqueHandle file_;       // the temporary file, open
    bool markedForDeletion_ = false;
    bool reopenable_;  // a library writes the temporary file by its name
};

ReplacingTarget::ReplacingTarget(const std::string& path, std::wstring folder,
                                 const std::wstring& name, DWORD attributes,
                                 OutputFile::Temporary temporary)
    : path_(path),
      target_(folder + name),
      reopenable_(temporary == OutputFile::Temporary::Reopenable) {
    const bool reopened = temporary != OutputFile::Temporary::Unnamed;
    // The attributes that describe the content's place pass to the new file; read-only would
    // make the file impossible to move, and the rest belong to the system.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD created = (attributes & kKept) != 0 ? (attributes & kKept) : FILE_ATTRIBUTE_NORMAL;
    for (int attempt = 0;; ++attempt) {
        const std::wstring candidate = folder + TemporaryName(name);
        // Moving the file needs others to be allowed to delete it while it is open. A library
        // that writes it by its name opens it for writing as well, and without allowing others
        // to delete it (the C library's fopen): then this handle must not hold that right.
        const DWORD access =
            reopened ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ | GENERIC_WRITE | DELETE;
        const DWORD sharing =
            reopened ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_DELETE;
        file_.Reset(::CreateFileW(candidate.c_str(), access, sharing, nullptr, CREATE_NEW, created,
                                  nullptr));
        if (file_.valid()) {
            temporary_ = candidate;
            break;
        }
        const DWORD error = ::GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) {
            ThrowOutputError(path_, ErrorCode::OutputNotCreated, static_cast<int>(error));
        }
    }
    // Where the file system cannot mark it, the destructor still removes the file on every
    // ordinary path.
    if (!reopened) markedForDeletion_ = MarkForDeletion(file_.get(), true);
}

void ReplacingTarget::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (const unsigned long error = WriteAllAt(file_.get(), offset, bytes); error != 0) {
        ThrowOutputError(path_, ErrorCode::OutputNotWritten, static_cast<int>(error));
    }
}

std::size_t ReplacingTarget::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
    const ReadAtResult read = ReadAllAt(file_.get(), offset, into, size);
    if (read.error != 0) {
        ThrowOutputError(path_, ErrorCode::OutputNotWritten, static_cast<int>(read.error));
    }
    return read.count;
}

std::uint64_t ReplacingTarget::Size() {
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file_.get(), &size) == 0) {
        ThrowOutputError(path_, ErrorCode::OutputNotWritten, static_cast<int>(::GetLastError()));
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::string ReplacingTarget::TemporaryPath() const {
    if (temporary_.empty()) return {};
    BOOL lacking = FALSE;
    const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, temporary_.c_str(), -1,
                                             nullptr, 0, nullptr, &lacking);
    std::wstring path = temporary_;
    if (lacking || length == 0) {
        // The short name (where the volume keeps one) is plain ASCII.
        std::wstring shortName(temporary_.size() + 1, L'\0');
        const DWORD shortLength = ::GetShortPathNameW(temporary_.c_str(), shortName.data(),
                                                      static_cast<DWORD>(shortName.size()));
        if (shortLength > 0 && shortLength < shortName.size()) {
            shortName.resize(shortLength);
            path = shortName;
        }
    }
    const int size = ::WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, path.c_str(), static_cast<int>(path.size()), narrow.data(),
                          size, nullptr, nullptr);
    return narrow;
}

ReplacingTarget::~ReplacingTarget() {
    if (temporary_.empty()) return;
    if (file_.valid() && !markedForDeletion_) MarkForDeletion(file_.get(), true);
    file_.Reset();
    ::DeleteFileW(temporary_.c_str());
}

void ReplacingTarget::Commit() {
    if (!::FlushFileBuffers(file_.get())) ThrowLastError(path_, ErrorCode::OutputNotWritten);
    if (markedForDeletion_) {
        if (!MarkForDeletion(file_.get(), false))
            ThrowLastError(path_, ErrorCode::OutputNotCreated);
        markedForDeletion_ = false;
    }
    if (!file_.Reset()) ThrowLastError(path_, ErrorCode::OutputNotWritten);
    if (!::MoveFileExW(temporary_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // The destructor removes the temporary file.
        ThrowOutputError(path_, ErrorCode::OutputNotCreated,
                         static_cast<int>(WhyNotReplaced(target_, ::GetLastError())));
    }
    temporary_.clear();
}

}  // namespace

std::unique_ptr<OutputTarget> OutputTarget::Open(const std::string& path,
                                                 OutputFile::Temporary temporary) {
    constexpr int kFolder = static_cast<int>(kErrorDirectoryNotSupported);
    if (path.empty() || IsPathDelimiter(path.back()))
        ThrowOutputError(path, ErrorCode::OutputNotCreated, kFolder);
    const std::size_t nameStart = FileNameStart(path);
    const std::string name = path.substr(nameStart);
    if (name == "." || name == "..") ThrowOutputError(path, ErrorCode::OutputNotCreated, kFolder);
    if (NamesDataStream(name))
        ThrowOutputError(path, ErrorCode::OutputNotCreated, ERROR_INVALID_NAME);
    const std::wstring widePath = FileApiPath(path);
    const std::wstring wideName = WideOf(name);
    // The temporary file's folder: that of the path as the file calls take it.
    const std::wstring folder =
        widePath.size() > wideName.size() &&
                widePath.compare(widePath.size() - wideName.size(), wideName.size(), wideName) == 0
            ? widePath.substr(0, widePath.size() - wideName.size())
            : WideOf(path.substr(0, nameStart));

    // What the name leads to now: the link itself, not what it points to, is replaced.
    const UniqueHandle existing(::CreateFileW(
        widePath.c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    DWORD attributes = 0;
    if (!existing.valid()) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND)
            ThrowOutputError(path, ErrorCode::OutputNotCreated, static_cast<int>(error));
    } else if (::GetFileType(existing.get()) != FILE_TYPE_DISK) {
        // A device or a pipe: written into as it is.
        UniqueHandle stream(::CreateFileW(widePath.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!stream.valid()) ThrowLastError(path, ErrorCode::OutputNotCreated);
        return std::make_unique<StreamTarget>(path, stream.Release());
    } else {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!::GetFileInformationByHandle(existing.get(), &info))
            ThrowLastError(path, ErrorCode::OutputNotCreated);
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ThrowOutputError(path, ErrorCode::OutputNotCreated, kFolder);
        }
        // Windows does not replace a read-only file, nor one that another program holds open;
        // saying so before anything is written.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            ThrowOutputError(path, ErrorCode::OutputNotCreated, ERROR_ACCESS_DENIED);
        }
        if (const DWORD held = WhyNotReplaced(widePath, ERROR_ACCESS_DENIED);
            held != ERROR_ACCESS_DENIED) {
            ThrowOutputError(path, ErrorCode::OutputNotCreated, static_cast<int>(held));
        }
        attributes = info.dwFileAttributes;
    }
    return std::make_unique<ReplacingTarget>(path, folder, wideName, attributes, temporary);
}

}  // namespace hofblick

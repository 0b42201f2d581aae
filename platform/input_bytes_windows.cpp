// Input files on Windows: a file mapping, or ReadFile whole. A mapped file cannot be shortened
// while its view exists (Windows refuses with ERROR_USER_MAPPED_FILE), so no guard is needed.
#include <windows.h>

#include "base/error.h"
#include "base/text.h"
#include "platform/input_bytes.h"
#include "platform/system_errors.h"
#include "platform/windows_support.h"

namespace hofblick {

namespace {

[[noreturn]] void ThrowUnreadable(std::string_view noun, const std::string& path, DWORD error) {
    throw ConversionError(ErrorCode::FileNotReadable,
                          std::string(noun) + " \"" + NameInMessage(path) +
                              "\" kann nicht gelesen werden. " +
                              GermanSystemReason(static_cast<int>(error)));
}

[[noreturn]] void ThrowReadError(const std::string& path, DWORD error) {
    ThrowUnreadable("Die Datei", path, error);
}

// Reads to the end; the writer of a pipe closing it is the end too.
void ReadAll(HANDLE file, const std::string& path, std::string& bytes) {
    constexpr std::size_t kBlock = 1 << 20;
    for (;;) {
        const std::size_t used = bytes.size();
        bytes.resize(used + kBlock);
        DWORD n = 0;
        if (!::ReadFile(file, bytes.data() + used, static_cast<DWORD>(kBlock), &n, nullptr)) {
            const DWORD error = ::GetLastError();
            bytes.resize(used);
            if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;
            ThrowReadError(path, error);
        }
        bytes.resize(used + n);
        if (n == 0) break;
    }
    bytes.shrink_to_fit();
}

// A read-only view of the whole file, or nullptr when the file cannot be mapped.
const char* MapWhole(HANDLE file, std::size_t size) {
    const UniqueHandle mapping(::CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping.valid()) return nullptr;
    // The view keeps the mapping alive after its handle is closed.
    return static_cast<const char*>(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, size));
}

}  // namespace

std::shared_ptr<const InputBytes> InputBytes::OpenAs(const std::string& path,
                                                     std::optional<std::string_view> noun) {
    // Others may go on reading and writing the file, and even delete it, while it is read.
    const std::wstring name = FileApiPath(path);
    const UniqueHandle file(::CreateFileW(
        name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) {
        // A file that another program holds open without sharing it: an error that says so, and
        // the user knows to close it there.
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
            ThrowReadError(path, error);
        }
        // A folder exists but holds no bytes to read: an error that names it, as on POSIX.
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ThrowReadError(path, kErrorDirectoryNotSupported);
        }
        if (!noun) return nullptr;
        ThrowUnreadable(*noun, path, error);
    }
    std::shared_ptr<InputBytes> input(new InputBytes());
    LARGE_INTEGER size{};
    if (::GetFileType(file.get()) == FILE_TYPE_DISK) {
        if (!::GetFileSizeEx(file.get(), &size)) ThrowReadError(path, ::GetLastError());
        if (size.QuadPart > 0) {
            const auto length = static_cast<std::size_t>(size.QuadPart);
            if (const char* view = MapWhole(file.get(), length)) {
                input->data_ = view;
                input->size_ = length;
                input->mapped_ = true;
                return input;
            }
        }
    }
    ReadAll(file.get(), path, input->owned_);
    input->data_ = input->owned_.data();
    input->size_ = input->owned_.size();
    return input;
}

InputBytes::~InputBytes() {
    if (mapped_) ::UnmapViewOfFile(data_);
}

void InputBytes::Release(std::size_t begin, std::size_t end) const {
    if (!mapped_) return;
    SYSTEM_INFO system{};
    ::GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    if (end > size_) end = size_;
    const std::size_t first = (begin + page - 1) / page * page;
    const std::size_t last = end == size_ ? end : end / page * page;
    // Unlocking pages that are not locked takes them out of the working set; a view of a file
    // reads them from the file again.
    if (first < last) ::VirtualUnlock(const_cast<char*>(data_) + first, last - first);
}

bool InputBytes::Damaged() const {
    return false;
}

}  // namespace hofblick

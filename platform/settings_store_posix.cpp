// Settings on POSIX systems: one UTF-8 text file, hofblick.conf, of "name=value" lines, replaced
// whole on every save. In a value a backslash, a line feed and a carriage return are written as
// "\\", "\n" and "\r", so that every value takes one line.
//
// Only a regular file of at most kMaxFileBytes is read: a folder, a pipe, a device (a link to
// /dev/zero, say) or a file grown beyond any settings the program writes gives no values, so that
// the window starts with its defaults rather than waiting or filling the memory.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/file_names.h"
#include "platform/output_file.h"
#include "platform/settings_store.h"

namespace hofblick {

namespace {

constexpr char kFileName[] = "hofblick.conf";
// Far more than the few short lines of settings the program writes.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
// Load drops this line because it has no "=". The line feed at its end is needed: without it the
// first setting would join the heading and be lost.
constexpr char kHeading[] = "# Hofblick: Einstellungen des Fensters (vom Programm geschrieben)\n";

std::string Escaped(std::string_view value) {
    std::string text;
    for (char c : value) {
        switch (c) {
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            default:
                text += c;
        }
    }
    return text;
}

// A backslash takes the next character with it; one at the very end has no partner and is kept as
// it stands.
std::string Unescaped(std::string_view text) {
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char next = text[++i];
            value += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else {
            value += text[i];
        }
    }
    return value;
}

// The bytes of the settings file; nothing when it is missing, not a regular file, larger than
// kMaxFileBytes, or cannot be read. Opened without waiting, since a pipe would wait for a writer.
std::optional<std::string> SettingsFileBytes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) <= kMaxFileBytes) {
        // The size may change while the file is read: no more than the bound is taken.
        std::string text(kMaxFileBytes + 1, '\0');
        std::size_t filled = 0;
        for (;;) {
            const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            filled += static_cast<std::size_t>(n);
            if (n == 0 || filled == text.size()) {
                if (filled <= kMaxFileBytes) {
                    text.resize(filled);
                    bytes = std::move(text);
                }
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

// Takes away a pipe, a device or a socket (or a link to one) where the settings file belongs, so
// that saving writes a file instead of waiting for a reader or writing into a device. A folder
// stays: the save then fails.
void RemoveUnlessRegular(const std::string& path) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0 || S_ISREG(entry.st_mode) || S_ISDIR(entry.st_mode)) {
        return;
    }
    struct stat target {};
    if (S_ISLNK(entry.st_mode) && ::stat(path.c_str(), &target) == 0 &&
        (S_ISREG(target.st_mode) || S_ISDIR(target.st_mode))) {
        return;
    }
    ::unlink(path.c_str());
}

// Names are written without escaping, so this check is what keeps "=" and line feeds out of them.
bool IsName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return false;
    }
    return true;
}

class FileSettingsStore : public SettingsStore {
  public:
    explicit FileSettingsStore(std::string folder) : folder_(std::move(folder)) {}

    SettingValues Load() const override {
        SettingValues values;
        if (folder_.empty()) return values;
        // None saved yet, or not readable: no values, and the window keeps its defaults.
        const std::optional<std::string> bytes = SettingsFileBytes(File());
        if (!bytes) return values;
        const std::string& text = *bytes;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string_view line(text.data() + start, end - start);
            start = end + 1;
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos || !IsName(line.substr(0, equals))) continue;
            values[std::string(line.substr(0, equals))] = Unescaped(line.substr(equals + 1));
        }
        return values;
    }

    bool Save(const SettingValues& values) override {
        if (folder_.empty()) return false;
        std::string text = kHeading;
        for (const auto& [name, value] : values) {
            if (!IsName(name)) continue;
            text += name + "=" + Escaped(value) + "\n";
        }
        std::error_code ec;
        std::filesystem::create_directories(PathOf(folder_), ec);
        RemoveUnlessRegular(File());
        try {
            WriteFileAtomically(File(), text);
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

  private:
    std::string File() const {
        // back() needs a folder that is not empty, which Load and Save check before they call
        // this.
        return folder_.back() == '/' ? folder_ + kFileName : folder_ + "/" + kFileName;
    }

    std::string folder_;
};

// An absolute path from an environment variable; empty when it is unset or relative.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    // An empty variable fails this test too, as its first character is the terminating null.
    if (value == nullptr || value[0] != '/') return {};
    return value;
}

}  // namespace

std::string UserSettingsPlace() {
    std::string config = AbsoluteVariable("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::string home = AbsoluteVariable("HOME");
        if (home.empty()) return {};
        config = home + (home.back() == '/' ? "" : "/") + ".config";
    }
    // With HOME=/home/u and no XDG_CONFIG_HOME this gives /home/u/.config/Hofblick.
    return config + (config.back() == '/' ? "" : "/") + "Hofblick";
}

std::unique_ptr<SettingsStore> SettingsStoreAt(const std::string& place) {
    return std::make_unique<FileSettingsStore>(place);
}

std::unique_ptr<SettingsStore> UserSettingsStore() {
    return SettingsStoreAt(UserSettingsPlace());
}

}  // namespace hofblick

// Settings on POSIX systems: one UTF-8 text file, hofblick.conf, of "name=value" lines, replaced
// whole on every save. In a value a backslash, a line feed and a carriage return are written as
// "\\", "\n" and "\r", so that every value takes one line.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "platform/file_names.h"
#include "platform/output_file.h"
#include "platform/settings_store.h"

namespace hofblick {

namespace {

// Keeps named text values as lines of one text file in a folder; each load reads that file whole
// and each save builds it anew. Save passes each value through Escaped, and Load cuts the text at
// line feeds and passes the value through Unescaped, so these two must remain exact inverses.
// IsName guards both directions. The store holds nothing but the folder, so no value is cached
// between calls. When the environment gives no usable folder, an empty place reaches the store,
// whose Load then gives no values and whose Save gives false.
constexpr char kFileName[] = "hofblick.conf";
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
        std::ifstream file(PathOf(File()), std::ios::binary);
        if (!file) return values;
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // A last line without a line feed still counts; start then passes the size and the
            // loop ends.
            if (end == std::string::npos) end = text.size();
            const std::string_view line(text.data() + start, end - start);
            start = end + 1;
            // The first "=" divides the line, so "a=b=c" gives the name "a" and the value "b=c".
            const std::size_t equals = line.find('=');
            if (equals == std::string_view::npos || !IsName(line.substr(0, equals))) continue;
            // When a name stands on several lines, the last one wins.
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
        // The result in ec is not looked at; the write below decides what Save returns.
        std::filesystem::create_directories(PathOf(folder_), ec);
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

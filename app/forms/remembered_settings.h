// What the window remembers between runs: the last folder, the report kind, the two check boxes
// and the ADIS files converted last. They are kept as named text values in a SettingsStore
// (platform/settings_store.h); a value that is missing or not understood is left out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "platform/settings_store.h"
#include "report/report_kinds.h"

namespace hofblick {

// How many ADIS files the list of recent files holds.
inline constexpr std::size_t kRecentFileCount = 8;

struct RememberedSettings {
    std::string lastFolder;  // the folder of the ADIS file converted last; empty: none
    std::optional<ReportKind> reportKind;
    std::optional<bool> openReport;        // "Anzeigeprogramm anschließend starten"
    std::optional<bool> closeWindow;       // "Hofblick anschließend schließen"
    // The code page chosen for reading; the inner nothing is "automatisch".
    std::optional<std::optional<TextEncoding>> codePage;
    // The data dictionary in ADIS form chosen for reading; empty: none chosen.
    std::optional<std::string> dictionaryFile;
    std::vector<std::string> recentFiles;  // the latest first, at most kRecentFileCount
};

// The settings in `values`: "LastFolder", "ReportKind" (a kind's switch name, such as
// "HTML-KOMPAKT"), "OpenReport" and "CloseWindow" ("1" or "0"), "CodePage" (a "/ZEICHENSATZ="
// value, such as "WINDOWS-1250" or "AUTOMATISCH"), "DictionaryFile" (a path, or empty for
// none), "RecentFile1" to "RecentFile8".
RememberedSettings SettingsFromValues(const SettingValues& values);

// The values that SettingsFromValues reads back as `settings`.
SettingValues ValuesOfSettings(const RememberedSettings& settings);

// `recent` with `file` in front: taken out where it stood before, and the list cut to
// kRecentFileCount.
std::vector<std::string> WithRecentFile(std::vector<std::string> recent, const std::string& file);

}  // namespace hofblick

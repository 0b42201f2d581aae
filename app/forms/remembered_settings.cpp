// The window's remembered settings as named values.
#include "app/forms/remembered_settings.h"

#include <algorithm>

#include "app/batch/command_line.h"
#include "base/error.h"

namespace hofblick {

namespace {

// SettingsFromValues and ValuesOfSettings share these keys, so changing one makes values stored
// under the old name unreadable. kRecentFile is a prefix that a number from 1 to kRecentFileCount
// completes.
constexpr char kLastFolder[] = "LastFolder";
constexpr char kReportKind[] = "ReportKind";
constexpr char kOpenReport[] = "OpenReport";
constexpr char kCloseWindow[] = "CloseWindow";
constexpr char kRecentFile[] = "RecentFile";
constexpr char kCodePage[] = "CodePage";
constexpr char kDictionaryFile[] = "DictionaryFile";

// Exactly "1" and "0" count. A missing key or other text gives nothing, which keeps "not
// remembered" apart from "off".
std::optional<bool> FlagOf(const SettingValues& values, const char* name) {
    const auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    if (it->second == "1") return true;
    if (it->second == "0") return false;
    return std::nullopt;
}

// A kind is kept by the name of its switch, which stays when the window's choices move.
std::string_view KindName(ReportKind kind) {
    return ReportKindRow(kind).outputSwitch.substr(kOutputSwitchPrefix.size());
}

// Compares with the same KindName text that ValuesOfSettings writes, so both directions agree. A
// name that no row has gives nothing.
std::optional<ReportKind> KindOf(const SettingValues& values) {
    const auto it = values.find(kReportKind);
    if (it == values.end()) return std::nullopt;
    for (const ReportKindInfo& row : kReportKinds) {
        if (KindName(row.kind) == it->second) return row.kind;
    }
    return std::nullopt;
}

// The outer nothing means that no usable value is kept; the inner nothing is the automatic choice,
// which is remembered like any other.
std::optional<std::optional<TextEncoding>> CodePageOf(const SettingValues& values) {
    const auto it = values.find(kCodePage);
    if (it == values.end()) return std::nullopt;
    try {
        return CodePageOfSwitch(it->second);
    } catch (const ConversionError&) {
        return std::nullopt;  // not understood: left out
    }
}

}  // namespace

RememberedSettings SettingsFromValues(const SettingValues& values) {
    RememberedSettings settings;
    if (const auto it = values.find(kLastFolder); it != values.end()) {
        settings.lastFolder = it->second;
    }
    settings.reportKind = KindOf(values);
    settings.openReport = FlagOf(values, kOpenReport);
    settings.closeWindow = FlagOf(values, kCloseWindow);
    settings.codePage = CodePageOf(values);
    if (const auto it = values.find(kDictionaryFile); it != values.end()) {
        settings.dictionaryFile = it->second;
    }
    for (std::size_t i = 1; i <= kRecentFileCount; ++i) {
        // A gap does not end the list: with only RecentFile1 and RecentFile3 filled, the result
        // has two entries, and ValuesOfSettings numbers them 1 and 2.
        const auto it = values.find(kRecentFile + std::to_string(i));
        if (it == values.end() || it->second.empty()) continue;
        // A file named twice keeps its earlier, more recent place.
        if (std::find(settings.recentFiles.begin(), settings.recentFiles.end(), it->second) ==
            settings.recentFiles.end()) {
            settings.recentFiles.push_back(it->second);
        }
    }
    return settings;
}

SettingValues ValuesOfSettings(const RememberedSettings& settings) {
    SettingValues values;
    if (!settings.lastFolder.empty()) values[kLastFolder] = settings.lastFolder;
    if (settings.reportKind) values[kReportKind] = std::string(KindName(*settings.reportKind));
    if (settings.openReport) values[kOpenReport] = *settings.openReport ? "1" : "0";
    if (settings.closeWindow) values[kCloseWindow] = *settings.closeWindow ? "1" : "0";
    // The outer optional decides whether a value is written, the inner one which: a code page's
    // name or the word for detection.
    if (settings.codePage) {
        values[kCodePage] = *settings.codePage ? std::string(CodePageName(**settings.codePage))
                                               : std::string(kDetectedCodePage);
    }
    // None chosen is no value: Save drops what is not among the values.
    if (settings.dictionaryFile && !settings.dictionaryFile->empty()) {
        values[kDictionaryFile] = *settings.dictionaryFile;
    }
    // The index counts from 0 but the names from 1, so recentFiles[0] becomes "RecentFile1".
    for (std::size_t i = 0; i < settings.recentFiles.size() && i < kRecentFileCount; ++i) {
        values[kRecentFile + std::to_string(i + 1)] = settings.recentFiles[i];
    }
    return values;
}

// Removing before inserting keeps the file from standing twice: {a, b, c} with c becomes {c, a,
// b}. A ninth file pushes out the last entry. The comparison is exact, so two spellings of one
// path are two entries.
std::vector<std::string> WithRecentFile(std::vector<std::string> recent, const std::string& file) {
    std::erase(recent, file);
    recent.insert(recent.begin(), file);
    if (recent.size() > kRecentFileCount) recent.resize(kRecentFileCount);
    return recent;
}

}  // namespace hofblick

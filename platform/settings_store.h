// Settings that the window keeps between runs, as named text values of one user. One
// implementation per system: settings_store_posix.cpp (a text file below the user's
// configuration folder), settings_store_windows.cpp (a key of the user's registry).
//
// Keeping settings is a convenience: a store that cannot be read gives no values, and one that
// cannot be written says so by its result only, so that the program goes on as without it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace hofblick {

// Names (ASCII letters and digits) and their values (UTF-8 text, any characters).
using SettingValues = std::map<std::string, std::string, std::less<>>;

class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    // The values saved last time; empty when none were saved or they cannot be read.
    virtual SettingValues Load() const = 0;

    // Replaces the saved values with `values` (names not among them are dropped); false when
    // they cannot be saved.
    virtual bool Save(const SettingValues& values) = 0;
};

// The store of this user's settings of Hofblick: on POSIX systems the file hofblick.conf in
// $XDG_CONFIG_HOME/Hofblick (when that variable holds an absolute path), else in
// ~/.config/Hofblick; on Windows the key HKEY_CURRENT_USER\Software\Hofblick.
std::unique_ptr<SettingsStore> UserSettingsStore();

// The store at `place`: on POSIX systems a folder (the file hofblick.conf in it, the folder made
// when it is missing); on Windows the path of a key below HKEY_CURRENT_USER. An empty place
// keeps nothing.
std::unique_ptr<SettingsStore> SettingsStoreAt(const std::string& place);

// Where UserSettingsStore keeps its values (a folder, or a key below HKEY_CURRENT_USER); empty
// when this user has no such place (no home folder).
std::string UserSettingsPlace();

}  // namespace hofblick

// Settings on Windows: the string values (REG_SZ) of one key of the user's registry, by default
// HKEY_CURRENT_USER\Software\Hofblick.
#include <windows.h>

#include <string_view>
#include <vector>

#include "platform/settings_store.h"
#include "platform/windows_support.h"

namespace hofblick {

namespace {

// Keeps named text values as string values of one registry key below HKEY_CURRENT_USER. Each Load
// or Save opens the key anew through RegistryKey, which closes it when the call ends, so the store
// itself holds just the path. Names and values are UTF-8 outside and UTF-16 in the registry,
// converted at each crossing. Save writes the new values first and then uses the same enumeration
// as Load to find the names to remove.
constexpr char kUserPlace[] = "Software\\Hofblick";

// A key opened or created below HKEY_CURRENT_USER, closed at the end of its scope.
class RegistryKey {
  public:
    RegistryKey(const std::string& place, bool create) {
        const std::wstring path = WideOf(place);
        const LONG result =
            create ? ::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr,
                                       REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                                       &key_, nullptr)
                   : ::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key_);
        // A null key_ marks the failure: callers test get(), and the destructor then closes
        // nothing.
        if (result != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() {
        if (key_ != nullptr) ::RegCloseKey(key_);
    }
    // A copy would close the same key a second time.
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY get() const { return key_; }

    // The names and string values of the key.
    SettingValues Values() const {
        SettingValues values;
        DWORD longestName = 0;
        DWORD longestData = 0;
        if (::RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
            return values;
        }
        // The longest name is counted without its terminating null, but RegEnumValueW needs room
        // for it.
        std::wstring name(longestName + 1, L'\0');
        std::vector<BYTE> data(longestData + sizeof(wchar_t));
        for (DWORD index = 0;; ++index) {
            // Both lengths go in as the room available and come back as the size used, so they
            // must be set again for each value.
            DWORD nameLength = static_cast<DWORD>(name.size());
            DWORD dataBytes = static_cast<DWORD>(data.size());
            DWORD type = 0;
            const LONG result = ::RegEnumValueW(key_, index, name.data(), &nameLength, nullptr,
                                                &type, data.data(), &dataBytes);
            // The end of the list arrives here as an error code as well; after any other failure
            // the values read so far are returned.
            if (result != ERROR_SUCCESS) break;
            // Values of other types are not listed, so Save does not delete them either.
            if (type != REG_SZ) continue;
            // The length comes from the byte count, since stored text need not end in a null. "ab"
            // stored with its null has 6 bytes, so 3 characters, and the loop below trims it to 2.
            std::wstring_view text(reinterpret_cast<const wchar_t*>(data.data()),
                                   dataBytes / sizeof(wchar_t));
            while (!text.empty() && text.back() == L'\0') text.remove_suffix(1);
            values[Utf8OfWide(std::wstring_view(name.data(), nameLength))] = Utf8OfWide(text);
        }
        return values;
    }

  private:
    HKEY key_ = nullptr;
};

class RegistrySettingsStore : public SettingsStore {
  public:
    explicit RegistrySettingsStore(std::string place) : place_(std::move(place)) {}

    SettingValues Load() const override {
        if (place_.empty()) return {};
        const RegistryKey key(place_, false);
        // Before the first save the key does not exist, which gives no values rather than an
        // error.
        if (key.get() == nullptr) return {};
        return key.Values();
    }

    bool Save(const SettingValues& values) override {
        if (place_.empty()) return false;
        const RegistryKey key(place_, true);
        if (key.get() == nullptr) return false;
        bool saved = true;
        for (const auto& [name, value] : values) {
            const std::wstring wideName = WideOf(name);
            const std::wstring wideValue = WideOf(value);
            // The size is in bytes and includes the terminating null: "ab" takes (2 + 1) * 2 = 6.
            const auto bytes = static_cast<DWORD>((wideValue.size() + 1) * sizeof(wchar_t));
            // The call stands before "&& saved", so the remaining values are still written after
            // one has failed.
            saved = ::RegSetValueExW(key.get(), wideName.c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(wideValue.c_str()),
                                     bytes) == ERROR_SUCCESS &&
                    saved;
        }
        // Values() returns a finished map, so deleting here does not shift the indexes of a
        // running enumeration. A failed deletion does not change the result.
        for (const auto& [name, value] : key.Values()) {
            if (values.find(name) == values.end()) {
                ::RegDeleteValueW(key.get(), WideOf(name).c_str());
            }
        }
        return saved;
    }

  private:
    std::string place_;
};

}  // namespace

std::string UserSettingsPlace() {
    return kUserPlace;
}

std::unique_ptr<SettingsStore> SettingsStoreAt(const std::string& place) {
    return std::make_unique<RegistrySettingsStore>(place);
}

std::unique_ptr<SettingsStore> UserSettingsStore() {
    return SettingsStoreAt(UserSettingsPlace());
}

}  // namespace hofblick

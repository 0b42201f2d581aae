// Tests of the settings on Windows: the user's key is HKEY_CURRENT_USER\Software\Hofblick, and
// the values are strings of that key that other programs (regedit, reg query) read.
#include <windows.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/settings_store.h"

namespace hofblick {
namespace {

TEST(SettingsStoreWindows, UserKey) {
    EXPECT_EQ(UserSettingsPlace(), "Software\\Hofblick");
}

TEST(SettingsStoreWindows, ValuesAreStringsOfTheKey) {
    const std::string place = "Software\\Hofblick-Test-" + std::to_string(std::random_device{}());
    const std::wstring key(place.begin(), place.end());
    ASSERT_TRUE(SettingsStoreAt(place)->Save({{"RecentFile1", "C:\\Daten\\K\xC3\xBChe.ads"}}));
    wchar_t value[64] = {};
    DWORD bytes = sizeof value;
    DWORD type = 0;
    const LONG result = ::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"RecentFile1", RRF_RT_ANY,
                                       &type, value, &bytes);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::wstring(value), L"C:\\Daten\\K\u00FChe.ads");
}

}  // namespace
}  // namespace hofblick

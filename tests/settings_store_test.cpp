// Tests of the store of the window's settings, on either system: values come back as they were
// saved, a save replaces the values as a whole, and a place without anything gives no values.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "platform/settings_store.h"
#include "tests/test_support.h"

namespace hofblick {
namespace {

// A place of the test's own: a folder (POSIX) or a key below HKEY_CURRENT_USER (Windows).
std::string TestPlace(const TempDir& dir) {
#ifdef _WIN32
    (void)dir;
    return "Software\\Hofblick-Test-" + std::to_string(std::random_device{}());
#else
    return dir.File("Einstellungen");
#endif
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // Nothing of the test stays behind: the values go, and on POSIX the folder with them.
        if (store_) store_->Save({});
    }
    TempDir dir_;
    std::string place_ = TestPlace(dir_);
    std::unique_ptr<SettingsStore> store_ = SettingsStoreAt(place_);
};

TEST_F(SettingsStoreTest, NothingSavedGivesNoValues) {
    EXPECT_TRUE(store_->Load().empty());
    EXPECT_TRUE(SettingsStoreAt("")->Load().empty());
    EXPECT_FALSE(SettingsStoreAt("")->Save({{"A", "1"}}));
}

TEST_F(SettingsStoreTest, ValuesComeBackAsSaved) {
    const SettingValues values = {
        {"LastFolder", "/home/bäuerin/Daten mit Leerzeichen"},
        {"ReportKind", "HTML-KOMPAKT"},
        {"RecentFile1", "C:\\Daten\\Kühe 2024.ads"},
        {"Lines", "eins\nzwei\rdrei\\n"},
        {"Equals", "a=b=c"},
        {"Empty", ""},
    };
    ASSERT_TRUE(store_->Save(values));
    EXPECT_EQ(store_->Load(), values);
    EXPECT_EQ(SettingsStoreAt(place_)->Load(), values) << "another store at the same place";
}

TEST_F(SettingsStoreTest, SaveReplacesTheValuesAsAWhole) {
    ASSERT_TRUE(store_->Save({{"RecentFile1", "/a.ads"}, {"RecentFile2", "/b.ads"}}));
    ASSERT_TRUE(store_->Save({{"RecentFile1", "/c.ads"}}));
    EXPECT_EQ(store_->Load(), (SettingValues{{"RecentFile1", "/c.ads"}}));
}

TEST(SettingsStore, UserPlace) {
    EXPECT_NE(UserSettingsPlace(), "");
    EXPECT_NE(UserSettingsStore(), nullptr);
}

}  // namespace
}  // namespace hofblick

// Tests of the settings file on POSIX systems: where it lies (XDG_CONFIG_HOME, else
// ~/.config), what it holds, and a folder that cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/settings_store.h"
#include "tests/test_support.h"

namespace hofblick {
namespace {

// Sets an environment variable (or unsets it for nothing) and puts it back at the end.
class ScopedVariable {
  public:
    // getenv points into the environment, which setenv may overwrite, so the old value is copied
    // into `old_` before anything is changed. An `old_` without a value means the variable was
    // unset, which is not the same as set to an empty string.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that was unset before is removed again, not set to an empty string.
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // A pointer, not a copy: the name must outlive the object, as the string literals in these
    // tests do.
    const char* name_;
    std::optional<std::string> old_;
};

// An XDG_CONFIG_HOME that is unset, empty or relative gives way to HOME, a slash at the end is not
// doubled, and without either variable the place is the empty string.
TEST(SettingsStorePosix, PlaceFollowsXdgConfigHome) {
    const struct {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* place;
    } cases[] = {
        {"/x/config", "/home/b", "/x/config/Hofblick"},
        {"/x/config/", "/home/b", "/x/config/Hofblick"},
        {std::nullopt, "/home/b", "/home/b/.config/Hofblick"},
        {"", "/home/b/", "/home/b/.config/Hofblick"},
        {"relativ/config", "/home/b", "/home/b/.config/Hofblick"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        // Both objects end with the pass, so the variables of one case are put back before the
        // next begins.
        const ScopedVariable xdg("XDG_CONFIG_HOME", c.xdg);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(UserSettingsPlace(), c.place);
    }
}

TEST(SettingsStorePosix, UserStoreWritesBelowXdgConfigHome) {
    TempDir dir;
    const ScopedVariable xdg("XDG_CONFIG_HOME", dir.File("config"));
    ASSERT_TRUE(UserSettingsStore()->Save({{"ReportKind", "TEXT"}, {"Lines", "a\nb\\"}}));
    // Lines stands before ReportKind although it is given second. Its line break is written as \n
    // and its backslash is doubled, so the value stays on one line.
    EXPECT_EQ(ReadBytes(dir.File("config/Hofblick/hofblick.conf")),
              "# Hofblick: Einstellungen des Fensters (vom Programm geschrieben)\n"
              "Lines=a\\nb\\\\\n"
              "ReportKind=TEXT\n");
    EXPECT_EQ(UserSettingsStore()->Load(),
              (SettingValues{{"ReportKind", "TEXT"}, {"Lines", "a\nb\\"}}));
}

TEST(SettingsStorePosix, LinesNotUnderstoodAreLeftOut) {
    TempDir dir;
    WriteBytes(dir.File("hofblick.conf"),
               "# Kommentar\nReportKind=CSV\nkein Gleichheitszeichen\n=leer\nmit Leer=x\n"
               "OpenReport=0");
    // Left out are the comment, the line without an equals sign, the one with an empty name and
    // the one with a space in its name. The last line counts although no line break ends it.
    EXPECT_EQ(SettingsStoreAt(dir.Folder())->Load(),
              (SettingValues{{"ReportKind", "CSV"}, {"OpenReport", "0"}}));
}

TEST(SettingsStorePosix, OnlyARegularFileOfBoundedSizeIsRead) {
    // Each of these gives no values at once (a pipe without a writer would wait for ever, a link
    // to /dev/zero never end), and a save afterwards replaces it with a file that is read.
    const std::string line = "ReportKind=CSV\n";
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        bool read;
    } cases[] = {
        {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }, false},
        {"a named pipe", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         false},
        {"a link to /dev/zero",
         [](const std::string& f) { ASSERT_EQ(::symlink("/dev/zero", f.c_str()), 0); }, false},
        {"a file larger than 1 MiB",
         [&](const std::string& f) { WriteBytes(f, line + std::string(1 << 20, '#')); }, false},
        {"a file of 1 MiB",
         [&](const std::string& f) {
             WriteBytes(f, line + std::string((1 << 20) - line.size(), '#'));
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir.File("hofblick.conf"));
        const auto store = SettingsStoreAt(dir.Folder());
        EXPECT_EQ(store->Load().size(), c.read ? 1u : 0u);
        if (std::filesystem::is_directory(dir.File("hofblick.conf"))) continue;
        ASSERT_TRUE(store->Save({{"OpenReport", "1"}}));
        EXPECT_EQ(store->Load(), (SettingValues{{"OpenReport", "1"}}));
    }
}

TEST(SettingsStorePosix, PlaceThatCannotBeWritten) {
    // A file where the folder should be: not even root can make the folder there.
    TempDir dir;
    WriteBytes(dir.File("Hofblick"), "keine Einstellungen");
    const auto store = SettingsStoreAt(dir.File("Hofblick"));
    EXPECT_FALSE(store->Save({{"ReportKind", "TEXT"}}));
    EXPECT_TRUE(store->Load().empty());
    EXPECT_EQ(ReadBytes(dir.File("Hofblick")), "keine Einstellungen");
    // The failed save must not leave a temporary file beside the old one either.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"Hofblick"});
}

}  // namespace
}  // namespace hofblick

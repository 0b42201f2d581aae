// The files that a folder or a pattern selects, the matching of patterns and the joining of a
// folder as typed with a file's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/batch/file_selection.h"
#include "platform/file_names.h"
#include "tests/test_support.h"

namespace hofblick {

namespace fs = std::filesystem;

namespace {

TEST(FileSelection, PatternsMatchAsTheShellDoesButInAnyLetterCase) {
    const struct {
        std::string_view pattern;
        std::string_view name;
        bool matches;
    } kCases[] = {
        {"*.ads", "herde.ads", true},
        {"*.ads", "HERDE.ADS", true},
        {"*.ADS", "herde.ads", true},
        {"*.ads", "herde.ads.txt", false},
        {"*.ads", "herde.adsx", false},
        {"*", "herde.ads", true},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"??.vit", "ab.vit", true},
        {"??.vit", "abc.vit", false},
        {"h*e*.ads", "herde.ads", true},
        {"h*e*.ads", "hofe.ads", true},
        {"h*e*.ads", "hof.ads", false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {"*a*b", "xaaab", true},
        {"bestand*", "bestand", true},
        {"*.*", "ohne_endung", false},
        // A hidden name only for a pattern that begins with a point.
        {"*", ".versteckt.ads", false},
        {"?versteckt.ads", ".versteckt.ads", false},
        {".*", ".versteckt.ads", true},
        {".versteckt.ads", ".versteckt.ads", true},
        // Umlauts (UTF-8) are compared byte for byte; "?" takes one byte.
        {"kühe*", "kühe 2024.ads", true},
        {"KÜHE*", "kühe 2024.ads", false},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(MatchesPattern(c.pattern, c.name), c.matches)
            << "\"" << c.pattern << "\" on \"" << c.name << "\"";
    }
}

TEST(FileSelection, AFolderAsTypedIsJoinedWithAName) {
    // A folder without a delimiter of its own gets the system's: "/", or "\" on Windows.
    const std::string own = IsPathDelimiter('\\') ? "\\" : "/";
    const struct {
        std::string folder;
        std::string joined;
    } kCases[] = {
        {"", "a.ads"},
        {"daten/", "daten/a.ads"},
        {"/", "/a.ads"},
        {"../daten/2024", "../daten/2024/a.ads"},
        {"daten", "daten" + own + "a.ads"},
        {".", "." + own + "a.ads"},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(JoinedPath(c.folder, "a.ads"), c.joined) << c.folder;
    }
    if (IsPathDelimiter('\\')) {
        // Windows: the delimiter the folder is written with, else the system's own; a drive.
        EXPECT_EQ(JoinedPath("C:\\Daten", "a.ads"), "C:\\Daten\\a.ads");
        EXPECT_EQ(JoinedPath("C:\\Daten\\", "a.ads"), "C:\\Daten\\a.ads");
        EXPECT_EQ(JoinedPath("C:/Daten", "a.ads"), "C:/Daten/a.ads");
        EXPECT_EQ(JoinedPath("C:", "a.ads"), "C:a.ads");
    }
}

// The names that a selection holds, or "single" when `typed` names one file; then, after "-",
// how many files it skipped when it skipped any.
std::vector<std::string> Selected(const std::string& typed, const std::string& folder) {
    const std::optional<FileSelection> selection = SelectFiles(typed);
    if (!selection) return {"single"};
    std::vector<std::string> names;
    for (const SelectedFile& file : selection->files) {
        EXPECT_EQ(file.path, JoinedPath(selection->folder, file.name));
        EXPECT_EQ(file.path.rfind(folder, 0), 0u) << file.path << " begins with " << folder;
        names.push_back(file.name);
    }
    if (selection->skipped > 0) names.push_back("-" + std::to_string(selection->skipped));
    return names;
}

TEST(FileSelection, AFolderSelectsItsAdisFilesAndAPatternItsMatches) {
    TempDir dir;
    const std::string in = dir.File("ein");
    fs::create_directory(PathOf(in));
    // Named as ADIS files: taken whatever they hold.
    for (const char* name : {"b.vit", "a.ads", "C.ADS", "Kühe.ads", ".versteckt.ads"}) {
        WriteBytes(in + "/" + name, "VN");
    }
    // Other names: taken for an ADIS first line only.
    WriteBytes(in + "/notiz.txt", "DN000100008000010800\r\n");
    WriteBytes(in + "/ads", "VN");
    WriteBytes(in + "/x.ads.bak", "Sicherung\r\n");
    fs::create_directory(PathOf(in + "/unter.ads"));
    WriteBytes(in + "/unter.ads/d.ads", "VN");
    const struct {
        std::string typed;  // after the folder "ein"
        std::vector<std::string> names;
    } kCases[] = {
        {"", {"C.ADS", "Kühe.ads", "a.ads", "b.vit", "notiz.txt", "-2"}},
        {"/", {"C.ADS", "Kühe.ads", "a.ads", "b.vit", "notiz.txt", "-2"}},
        {"/*.ads", {"C.ADS", "Kühe.ads", "a.ads"}},
        {"/?.*", {"C.ADS", "a.ads", "b.vit", "-1"}},
        {"/*", {"C.ADS", "Kühe.ads", "a.ads", "b.vit", "notiz.txt", "-2"}},
        {"/*.txt", {"notiz.txt"}},
        {"/x*", {"-1"}},
        {"/.*", {".versteckt.ads"}},
        {"/*.xyz", {}},
        {"/unter.ads", {"d.ads"}},
        {"/a.ads", {"single"}},
        {"/x.ads.bak", {"single"}},  // a file named alone is converted whatever it holds
        {"/fehlt.ads", {"single"}},  // no such file: the single run's message
        {"/fehlt/*.ads", {}},        // no such folder
        {"/*/d.ads", {"single"}},    // a pattern only in the last part
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Selected(in + c.typed, in), c.names) << c.typed;
    }
    EXPECT_EQ(Selected("", ""), std::vector<std::string>{"single"}) << "no name at all";
    if (!IsPathDelimiter('\\')) {
        // An existing file is one file, whatever characters its name holds.
        WriteBytes(in + "/stern*.ads", "VN");
        EXPECT_EQ(Selected(in + "/stern*.ads", in), std::vector<std::string>{"single"});
    }
    const std::optional<FileSelection> sized = SelectFiles(in + "/?.vit");
    ASSERT_TRUE(sized && sized->files.size() == 1);
    EXPECT_EQ(sized->folder, in + "/");
    EXPECT_EQ(sized->files[0].bytes, 2u);
}

}  // namespace

}  // namespace hofblick

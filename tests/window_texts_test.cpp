// Tests of the window's shared texts: the texts that the window must show word for word, the
// access keys, the file dialogs' filters and the entries of recent files.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/forms/window_texts.h"

namespace hofblick {
namespace {

// The expected texts are literals or come from the kReportKinds table, so the loops over that
// table also cover a kind added to it later. Labels carry their access key as an "&" before the
// letter and a literal ampersand as "&&". ShownText turns such a label back into what the user
// reads, and AccessKeyOf gives its letter. The tests share no state and can run in any order.
TEST(WindowTexts, ShownWordForWord) {
    EXPECT_EQ(ShownText(kAdisFileLabel), "ADIS Datei");
    EXPECT_EQ(ShownText(kReportKindCaption), "Ausgabe");
    EXPECT_EQ(ShownText(kOutputFileLabel), "Ausgabe-Datei");
    EXPECT_EQ(ShownText(kOpenReportText), "Anzeigeprogramm anschließend starten");
    EXPECT_EQ(ShownText(kCloseWindowText), "Hofblick anschließend schließen");
    EXPECT_EQ(ShownText(kOutputButtonText), "Ausgeben");
    EXPECT_EQ(ShownText(kCloseButtonText), "Schließen");
    EXPECT_EQ(ShownText(kCancelButtonText), "Abbrechen");
    EXPECT_EQ(AccessKeyOf(kOutputButtonText), 'A') << "Alt+A presses Ausgeben";
    for (const ReportKindInfo& row : kReportKinds) {
        EXPECT_EQ(ShownText(ReportKindText(row.kind)), row.windowLabel);
    }
}

// One set collects the letters of the fixed texts and then those of the report kinds, so a kind
// that takes the letter of a button fails too. insert() reports a repeated letter by a false
// second.
TEST(WindowTexts, EveryAccessKeyOnce) {
    std::set<char> letters;
    for (std::string_view text :
         {kAdisFileLabel, kReportKindCaption, kOutputFileLabel, kOpenReportText, kCloseWindowText,
          kOutputButtonText, kCloseButtonText, kCancelButtonText}) {
        EXPECT_TRUE(letters.insert(AccessKeyOf(text)).second) << text;
    }
    for (const ReportKindInfo& row : kReportKinds) {
        const std::string text = ReportKindText(row.kind);
        // Checked apart from the set, because a 0 would go in like a letter and the first one
        // would count as new.
        EXPECT_NE(AccessKeyOf(text), 0) << text;
        EXPECT_TRUE(letters.insert(AccessKeyOf(text)).second) << text;
    }
}

// The mark goes before the first match of the letter in either case: 'X' marks the x of "Excel",
// not the one in ".xlsx". A letter that the label lacks leaves it unmarked, as 'Z' does with
// "ohne".
TEST(WindowTexts, WithAccessKey) {
    const struct {
        const char* label;
        char letter;
        const char* expected;
    } cases[] = {
        {"HTML (ausführlich)", 'H', "&HTML (ausführlich)"},
        {"HTML kompakt", 'K', "HTML &kompakt"},
        {"Excel-Arbeitsmappe (.xlsx)", 'X', "E&xcel-Arbeitsmappe (.xlsx)"},
        {"Milch & Kühe", 'K', "Milch && &Kühe"},
        {"ohne", 'Z', "ohne"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithAccessKey(c.label, c.letter), c.expected);
        // The way back must drop the mark and halve the doubled ampersand: "Milch && &Kühe" reads
        // "Milch & Kühe" again.
        EXPECT_EQ(ShownText(WithAccessKey(c.label, c.letter)), c.label);
    }
}

// The index counts from 0 and the entry from 1, so index 7 gives "&8" and index 2 the key '3'. An
// ampersand in the path is doubled, or it would mark a second key.
TEST(WindowTexts, RecentFileEntries) {
    EXPECT_EQ(RecentFileText(0, "/daten/kuehe.ads"), "&1 /daten/kuehe.ads");
    EXPECT_EQ(RecentFileText(7, "/daten/Milch & Mast.ads"), "&8 /daten/Milch && Mast.ads");
    EXPECT_EQ(ShownText(RecentFileText(7, "/a & b.ads")), "8 /a & b.ads");
    EXPECT_EQ(AccessKeyOf(RecentFileText(2, "/x")), '3');
}

TEST(WindowTexts, Filters) {
    const std::vector<FileFilter> adis = AdisFileFilters();
    // Ends the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(adis.size(), 3u);
    EXPECT_EQ(adis[0].description, "ADIS Dateien");
    EXPECT_EQ(adis[0].patterns,
              (std::vector<std::string>{"*.ads", "*.vit", "*.iso", "*.dat", "*.txt"}));
    EXPECT_EQ(adis[1].patterns, (std::vector<std::string>{"*.json"}));
    EXPECT_EQ(adis[2].description, "Alle Dateien");
    const std::vector<FileFilter> output = OutputFileFilters();
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0].description, "Ausgabe-Dateien");
    EXPECT_EQ(output[0].patterns, (std::vector<std::string>{"*.html", "*.xls", "*.txt", "*.xlsx",
                                                            "*.csv", "*.json", "*.ads"}));
}

// The save dialog shows each choice with its patterns: a label that names its extension
// already loses that part, so that no choice reads "(.xlsx) (*.xlsx)".
TEST(WindowTexts, KindFilterNamesItsPatternOnce) {
    const struct {
        ReportKind kind;
        std::string description;
        std::string pattern;
    } cases[] = {
        {ReportKind::Xlsx, "Excel-Arbeitsmappe", "*.xlsx"},
        {ReportKind::Text, std::string(ReportKindRow(ReportKind::Text).windowLabel), "*.txt"},
    };
    for (const auto& c : cases) {
        const FileFilter filter = KindFileFilter(c.kind);
        EXPECT_EQ(filter.description, c.description);
        EXPECT_EQ(filter.patterns, (std::vector<std::string>{c.pattern}));
    }
    for (const ReportKindInfo& row : kReportKinds) {
        const std::string description = KindFileFilter(row.kind).description;
        EXPECT_EQ(description.find("(" + std::string(row.extension) + ")"), std::string::npos)
            << description;
    }
}

}  // namespace
// A message that lists files names the first ten and counts the rest.
TEST(WindowTexts, ListedLinesStopAfterTenAndCountTheRest) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 12; ++i) lines.push_back("d" + std::to_string(i));
    const struct {
        std::size_t given;
        // May exceed the lines given: the rest is counted from it, 1234 - 10 = 1224, written with
        // a dot between the thousands.
        std::size_t total;
        std::string expected;
    } cases[] = {
        {0, 0, "Kopf"},
        {2, 2, "Kopf\rd1\rd2"},
        {10, 10, "Kopf\rd1\rd2\rd3\rd4\rd5\rd6\rd7\rd8\rd9\rd10"},
        {12, 12, "Kopf\rd1\rd2\rd3\rd4\rd5\rd6\rd7\rd8\rd9\rd10\r… und 2 weitere."},
        {10, 1234, "Kopf\rd1\rd2\rd3\rd4\rd5\rd6\rd7\rd8\rd9\rd10\r… und 1.224 weitere."},
    };
    for (const auto& c : cases) {
        std::string text = "Kopf";
        // `given` must not exceed the twelve lines built above, or the range would run past their
        // end.
        AppendListedLines(text, {lines.begin(), lines.begin() + static_cast<long>(c.given)},
                          c.total);
        EXPECT_EQ(text, c.expected) << c.total;
    }
}

}  // namespace hofblick

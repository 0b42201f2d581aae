// The texts of the conversion window that its views share: the labels and buttons with their
// access keys (an "&" before the letter that Alt+letter reaches, as Qt and Windows both mark it),
// the file dialogs' titles and filters, the hints, the links, and the texts of the status line,
// the progress bar and the list of recent files.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"
#include "report/report_kinds.h"

namespace hofblick {

inline constexpr std::string_view kWindowTitle = "Hofblick";
inline constexpr std::string_view kAdisFileLabel = "AD&IS Datei";
inline constexpr std::string_view kReportKindCaption = "Aus&gabe";
inline constexpr std::string_view kOutputFileLabel = "Ausgabe-&Datei";
// The same label while the field names the folder of the reports of many files (same key).
inline constexpr std::string_view kOutputFolderLabel = "Ausgabe-Or&dner";
inline constexpr std::string_view kOpenReportText = "An&zeigeprogramm anschließend starten";
inline constexpr std::string_view kCloseWindowText = "Hof&blick anschließend schließen";
// Under the choices while a CSV file is to be opened afterwards.
inline constexpr std::string_view kCsvForProgramsNote =
    "Die CSV-Datei ist für Programme gedacht. Für Excel oder LibreOffice wählen Sie "
    "„Excel-Arbeitsmappe (.xlsx)“.";
inline constexpr std::string_view kOutputButtonText = "&Ausgeben";
inline constexpr std::string_view kCloseButtonText = "&Schließen";
inline constexpr std::string_view kCancelButtonText = "Abb&rechen";
inline constexpr std::string_view kViewButtonText = "A&nsehen";
inline constexpr std::string_view kViewButtonHint = "Zeigt die ADIS-Datei in der Ansicht";
inline constexpr std::string_view kCodePageLabel = "Zeichensatz zum &Lesen";
// The field of a data dictionary in ADIS form laid over Elemente.dat (empty: none), as "/ADED=".
inline constexpr std::string_view kDictionaryFileLabel =
    "Eigenes &Verzeichnis der Elemente (wahlweise)";
// Before the stored form of an ear tag in its cell's tooltip.
inline constexpr std::string_view kStoredFormCaption = "Gespeichert als ";

// The choices of the code page in which the ADIS file is read, in the order of the list: first
// "automatisch" (detected for each file), then the code pages.
struct CodePageChoice {
    std::string_view text;
    std::optional<TextEncoding> codePage;
};
inline constexpr std::array<CodePageChoice, 5> kCodePageChoices = {{
    {"automatisch", std::nullopt},
    {"Windows-1252", TextEncoding::Windows1252},
    {"ISO-8859-15", TextEncoding::Iso885915},
    {"Windows-1250", TextEncoding::Windows1250},
    {"UTF-8", TextEncoding::Utf8},
}};

// The index in kCodePageChoices of a code page (0 for none: "automatisch").
constexpr std::size_t CodePageChoiceIndex(std::optional<TextEncoding> codePage) {
    for (std::size_t i = 0; i < kCodePageChoices.size(); ++i) {
        if (kCodePageChoices[i].codePage == codePage) return i;
    }
    return 0;
}

// The access key of each report kind's choice: a letter of its label.
struct ReportKindAccessKey {
    ReportKind kind;
    char letter;
};
inline constexpr std::array<ReportKindAccessKey, kReportKinds.size()> kReportKindAccessKeys = {{
    {ReportKind::DetailedHtml, 'H'},
    {ReportKind::CompactHtml, 'K'},
    {ReportKind::Xls, 'M'},
    {ReportKind::Text, 'T'},
    {ReportKind::CheckReport, 'P'},
    {ReportKind::Xlsx, 'X'},
    {ReportKind::Csv, 'C'},
    {ReportKind::Json, 'J'},
    {ReportKind::Adis, 'E'},
}};

// The file-name fields: the browse button's hint, the dialogs' titles and their filters.
inline constexpr std::string_view kBrowseHint = "Wählen Sie die Datei aus";
inline constexpr std::string_view kAdisDialogTitle = "ADIS Datei auswählen";
inline constexpr std::string_view kOutputDialogTitle = "Ausgabe Datei auswählen";
inline constexpr std::string_view kDictionaryDialogTitle = "Verzeichnis der Elemente auswählen";

// One choice of a file dialog's filter: what it shows and its patterns ("*.ads").
struct FileFilter {
    std::string description;
    std::vector<std::string> patterns;
};
// "ADIS Dateien" (*.ads, *.vit, *.iso, *.dat, *.txt), the JSON form (*.json), then "Alle
// Dateien" (*).
std::vector<FileFilter> AdisFileFilters();
// "Ausgabe-Dateien" (the extensions of every report kind, each once), then "Alle Dateien" (*).
std::vector<FileFilter> OutputFileFilters();
// The save dialog's choice of the files of one report kind: its label in the window without the
// extension it names ("Excel-Arbeitsmappe", not "Excel-Arbeitsmappe (.xlsx)"), as the dialog
// adds the pattern itself, and the pattern of its extension.
FileFilter KindFileFilter(ReportKind kind);

// The link to the help page (F1 opens it too) and the status line's link to the report's folder.
inline constexpr std::string_view kHelpLinkText = "Hofblick – Hilfe und Hinweise";
inline constexpr std::string_view kHelpLinkHint = "Öffnet die Hilfe zu Hofblick im Browser (F1)";
inline constexpr std::string_view kFolderLinkText = "Ordner öffnen";
inline constexpr std::string_view kFolderLinkHint = "Öffnet den Ordner des Berichts";

// The list of recent ADIS files on the ADIS field's browse button.
inline constexpr std::string_view kBrowseMenuText = "Datei &auswählen …";
// The menu entry of the recent file at `index` (from 0): "&1 /pfad/kuehe.ads", with an "&" of
// the path doubled so that it shows as itself.
std::string RecentFileText(std::size_t index, std::string_view path);

// A window's title: "what – window" (`what` names the file shown, say), or the window's name
// alone when `what` is empty.
std::string WindowTitle(std::string_view what, std::string_view window);

// `label` with an "&" before the first occurrence of `letter` (in either case), and every "&" of
// the label itself doubled; without that letter, the label with its "&" doubled.
std::string WithAccessKey(std::string_view label, char letter);

// The choice of a report kind in the window, with its access key ("&HTML (ausführlich)").
std::string ReportKindText(ReportKind kind);

// A text as it shows: the "&" that marks an access key taken out, "&&" as one "&".
std::string ShownText(std::string_view text);

// A message that lists files (failed, refused) names this many, then says how many more there are.
inline constexpr std::size_t kLinesListed = 10;

// Appends "\r" and each of the first kLinesListed of `lines`, then "\r… und N weitere." when
// `total` lines were meant; `lines` may hold only the first ones.
void AppendListedLines(std::string& text, const std::vector<std::string>& lines,
                       std::size_t total);

// The letter that Alt reaches in a text with an access key, upper case; 0 when it has none.
constexpr char AccessKeyOf(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = text[i + 1];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    }
    return 0;
}

// Every label, check box and button of the window has an access key, and each report kind a
// letter of its label, in the order of the kinds: no two share a letter.
constexpr bool WindowAccessKeysAreUnique() {
    std::array<char, 11 + kReportKindAccessKeys.size()> letters{};
    std::size_t count = 0;
    for (std::string_view text :
         {kAdisFileLabel, kReportKindCaption, kOutputFileLabel, kOpenReportText, kCloseWindowText,
          kOutputButtonText, kCloseButtonText, kCancelButtonText, kViewButtonText, kCodePageLabel,
          kDictionaryFileLabel}) {
        letters[count++] = AccessKeyOf(text);
    }
    for (std::size_t i = 0; i < kReportKindAccessKeys.size(); ++i) {
        const char letter = kReportKindAccessKeys[i].letter;
        if (kReportKindAccessKeys[i].kind != kReportKinds[i].kind) return false;
        bool inLabel = false;
        for (char c : kReportKinds[i].windowLabel) {
            inLabel = inLabel || c == letter || c == letter + 32;
        }
        if (!inLabel) return false;
        letters[count++] = letter;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (letters[i] < 'A' || letters[i] > 'Z') return false;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (letters[i] == letters[j]) return false;
        }
    }
    return true;
}
static_assert(WindowAccessKeysAreUnique(),
              "every label and button has an access key of its own, in the order of the kinds");

// The viewer's controls (app/forms/viewer_form.h): the search row, the panes and their headings.
inline constexpr std::string_view kSearchLabel = "&Suchen:";
inline constexpr std::string_view kSearchHint =
    "Text in den Werten, wie angezeigt oder gespeichert";
inline constexpr std::string_view kFindNextText = "&Weiter";
inline constexpr std::string_view kFindNextHint = "Nächster Treffer (F3)";
inline constexpr std::string_view kFindPreviousText = "&Zurück";
inline constexpr std::string_view kFindPreviousHint = "Voriger Treffer (Umschalt+F3)";
inline constexpr std::string_view kFilterText = "Nur &passende Zeilen";
inline constexpr std::string_view kWriteReportText = "&Bericht schreiben …";
inline constexpr std::string_view kWriteReportHint =
    "Öffnet das Fenster zur Ausgabe eines Berichts";
inline constexpr std::string_view kSectionsCaption = "&Abschnitte";
inline constexpr std::string_view kFindingsCaption = "Be&funde";
inline constexpr std::array<std::string_view, 4> kSectionHeadings = {"Entität", "Beschreibung",
                                                                     "Status", "Zeilen"};
inline constexpr std::array<std::string_view, 6> kFindingHeadings = {
    "Zeile", "Spalte", "Art", "Befund", "Element", "Gefunden"};

// Every control of the viewer with a text has an access key of its own.
constexpr bool ViewerAccessKeysAreUnique() {
    const std::array<std::string_view, 7> texts = {
        kSearchLabel,     kFindNextText,    kFindPreviousText, kFilterText,
        kWriteReportText, kSectionsCaption, kFindingsCaption};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const char letter = AccessKeyOf(texts[i]);
        if (letter < 'A' || letter > 'Z') return false;
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (AccessKeyOf(texts[j]) == letter) return false;
        }
    }
    return true;
}
static_assert(ViewerAccessKeysAreUnique(),
              "every control of the viewer has an access key of its own");

}  // namespace hofblick

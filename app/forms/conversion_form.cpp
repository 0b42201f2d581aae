// The conversion window's logic: presets, the fields, the kinds offered, the derived output name,
// dropped files and closing. The run itself is in conversion_form_run.cpp.
#include "app/forms/conversion_form.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/batch/command_line.h"
#include "app/batch/output_name.h"
#include "app/conversion/conversion.h"
#include "app/forms/help_page.h"
#include "app/forms/window_texts.h"
#include "base/text.h"
#include "platform/file_names.h"
#include "report/report_input.h"
#include "report/reports.h"

namespace hofblick {

namespace {

// Asked when another ADIS file is chosen while the output field holds a name of the user's own.
constexpr char kKeepOwnOutputQuestion[] =
    "Sie haben als %s \"%s\" angegeben.\rSoll das für die neue Auswahl so bleiben?\r\r"
    "Mit \"Nein\" wird der Name aus der neuen Auswahl abgeleitet.";
constexpr char kCancelQuestion[] =
    "Die Umwandlung läuft noch.\rSoll sie abgebrochen und Hofblick geschlossen werden?";
constexpr char kDroppedNotAdis[] = "Die abgelegte Datei ist keine ADIS-Datei:";
constexpr char kDroppedManyNotAdis[] = "Die abgelegten Dateien sind keine ADIS-Dateien:";
constexpr char kTitle[] = "Hofblick";

// "\"a.ads\" \"b.ads\"": the names of files chosen together, each in quotes, with its folder.
std::string ChosenFilesText(const std::vector<std::string>& fileNames) {
    std::string text;
    for (const std::string& name : fileNames) {
        if (!text.empty()) text += ' ';
        text += '"' + name + '"';
    }
    return text;
}

// True when the last part of `path` holds "*" or "?".
bool IsPattern(const std::string& path) {
    return path.find_first_of("*?", FileNameStart(path)) != std::string::npos;
}

// The dropped files that the window refuses: existing files that are neither ADIS files by name
// or content nor JSON documents by name. A folder is a run over its files; a missing name gets
// its message when the conversion starts, as a typed one does.
std::vector<std::string> NotAdisFiles(const std::vector<std::string>& fileNames) {
    std::vector<std::string> refused;
    for (const std::string& name : fileNames) {
        if (FileExists(name) && InputKindOfName(name) != InputKind::Json &&
            !TakenAsAdisFile(name)) {
            refused.push_back(name);
        }
    }
    return refused;
}

std::string NotAdisMessage(const std::vector<std::string>& refused) {
    std::string text = refused.size() == 1 ? kDroppedNotAdis : kDroppedManyNotAdis;
    text += '\r';
    AppendListedLines(text, refused, refused.size());
    return text;
}

}  // namespace

ConversionForm::ConversionForm(std::string programFolder, FormView& view, MessageDialogs& dialogs,
                               DocumentOpener& opener, ConversionFunction conversion,
                               SettingsStore* settings)
    : programFolder_(std::move(programFolder)),
      view_(view),
      dialogs_(dialogs),
      opener_(opener),
      conversion_(conversion ? std::move(conversion) : ConversionFunction(&ConvertAdisFile)),
      settings_(settings),
      alive_(std::make_shared<ConversionForm*>(this)) {}

ConversionForm::~ConversionForm() {
    alive_.reset();
    if (worker_.joinable()) {
        observer_.RequestStop();
        worker_.join();
    }
}

void ConversionForm::Start(const std::vector<std::string>& arguments) {
    ApplyRememberedSettings();
    ApplyCommandLine(arguments);
    Changed();
}

void ConversionForm::ApplyRememberedSettings() {
    if (settings_ == nullptr) return;
    remembered_ = SettingsFromValues(settings_->Load());
    std::erase_if(remembered_.recentFiles, [](const std::string& f) { return !FileExists(f); });
    kind_ = remembered_.reportKind.value_or(kind_);
    openReport_ = remembered_.openReport.value_or(openReport_);
    closeWindow_ = remembered_.closeWindow.value_or(closeWindow_);
    codePage_ = remembered_.codePage.value_or(codePage_);
    dictionaryFile_ = remembered_.dictionaryFile.value_or(dictionaryFile_);
    adisDialogFolder_ = remembered_.lastFolder;
}

void ConversionForm::ApplyCommandLine(const std::vector<std::string>& arguments) {
    // A single argument is a file to open, whatever it looks like.
    if (arguments.size() == 1) {
        adisFile_ = arguments[0];
        AdisFileChanged();
        return;
    }
    if (arguments.size() < 2) return;
    for (const CommandLineSwitch& s : ScanSwitches(arguments)) {
        switch (s.kind) {
            case SwitchKind::OnlyPath:
                // The caller fixes the report kind, opens nothing and lets the window close after
                // the output, whatever was remembered.
                onlyPath_ = true;
                openReport_ = false;
                closeWindow_ = true;
                break;
            case SwitchKind::Output:
                kind_ = s.reportKind;
                KindChanged();
                break;
            case SwitchKind::InitPath:
                adisDialogFolder_ = s.value;
                break;
            case SwitchKind::OutPath:
                outputDialogFolder_ = s.value;
                break;
            case SwitchKind::InFile:
                adisFile_ = s.value;
                AdisFileChanged();
                break;
            case SwitchKind::OutFile:
                outputFile_ = s.value;
                break;
            case SwitchKind::UnknownOutput:  // ignored: the kind stays as it is
                break;
            case SwitchKind::CodePage:
                // A name that is no code page leaves the choice as it is.
                try {
                    codePage_ = CodePageOfSwitch(s.value);
                } catch (const ConversionError&) {
                }
                break;
            case SwitchKind::Dictionary:
                dictionaryFile_ = s.value;
                break;
            case SwitchKind::Batch:
            case SwitchKind::View:  // a switch of the batch run
                break;
        }
    }
}

std::string ConversionForm::Title() const {
    if (chosenFiles_.size() > 1) {
        return WindowTitle(GroupedNumber(chosenFiles_.size()) + " ADIS-Dateien", kTitle);
    }
    return WindowTitle(std::string_view(adisFile_).substr(FileNameStart(adisFile_)), kTitle);
}

RunProgress ConversionForm::Progress() const {
    return observer_.Progress();
}

FirstFocus ConversionForm::InitialFocus() const {
    return adisFile_.empty() ? FirstFocus::AdisFile : FirstFocus::OutputButton;
}

void ConversionForm::SetAdisFile(const std::string& fileName) {
    if (InputsEnabled()) {
        // The files chosen together stay while the field shows them unchanged.
        if (fileName != adisFile_) chosenFiles_.clear();
        adisFile_ = fileName;
        AdisFileChanged();
    }
    Changed();
}

void ConversionForm::SetAdisFiles(const std::vector<std::string>& fileNames) {
    if (fileNames.empty()) return;
    if (InputsEnabled()) {
        const bool keepOwnOutput = AskToKeepOwnOutput();
        if (fileNames.size() < 2) {
            if (fileNames[0] != adisFile_) chosenFiles_.clear();
            adisFile_ = fileNames[0];
        } else {
            chosenFiles_ = fileNames;
            adisFile_ = ChosenFilesText(fileNames);
        }
        OfferKindsForInput();
        if (!keepOwnOutput) DeriveOutputName();
    }
    Changed();
}

bool ConversionForm::HoldsOwnOutputName() const {
    return !outputFile_.empty() && outputFile_ != derivedOutputName_;
}

bool ConversionForm::AskToKeepOwnOutput() {
    // Typing in the ADIS field keeps the user's own name without a question; a file chosen
    // (dialog, recent files, drop) asks, since the next "Ausgeben" would otherwise write the
    // new file's report over what the name held.
    if (!HoldsOwnOutputName()) return false;
    return dialogs_.AskYesNo(kKeepOwnOutputQuestion,
                             {std::string(OutputNamesFolder() ? "Ausgabe-Ordner" : "Ausgabe-Datei"),
                              NameInMessage(outputFile_)},
                             1) == DialogAnswer::Yes;
}

bool ConversionForm::OutputNamesFolder() const {
    return NamesManyFiles();
}

bool ConversionForm::NamesManyFiles() const {
    return chosenFiles_.size() > 1 || IsPattern(adisFile_) ||
           (!adisFile_.empty() && IsFolder(adisFile_));
}

std::optional<FileSelection> ConversionForm::ManyFiles() const {
    if (chosenFiles_.size() > 1) {
        FileSelection chosen;
        for (const std::string& path : chosenFiles_) {
            chosen.files.push_back(
                {path, path.substr(FileNameStart(path)), FileSize(path).value_or(0)});
        }
        return chosen;
    }
    if (!NamesManyFiles()) return std::nullopt;
    return SelectFiles(adisFile_, InputOf(kind_));
}

std::string_view ConversionForm::KindNote() const {
    const bool opened = openReport_ && !onlyPath_;
    return kind_ == ReportKind::Csv && opened ? kCsvForProgramsNote : std::string_view();
}

bool ConversionForm::KindOffered(ReportKind kind) const {
    InputKind input = InputKindOfName(adisFile_);
    if (chosenFiles_.size() > 1) {
        // A mixed choice is read as ADIS files; a JSON file among them then fails on its own.
        input = std::all_of(chosenFiles_.begin(), chosenFiles_.end(),
                            [](const std::string& file) {
                                return InputKindOfName(file) == InputKind::Json;
                            })
                    ? InputKind::Json
                    : InputKind::Adis;
    }
    return InputOf(kind) == input;
}

void ConversionForm::OfferKindsForInput() {
    if (KindOffered(kind_) || onlyPath_) return;
    if (KindOffered(kWindowDefaultKind)) {
        kind_ = kWindowDefaultKind;
    } else {
        for (const ReportKindInfo& row : kReportKinds) {
            if (KindOffered(row.kind)) {
                kind_ = row.kind;
                break;
            }
        }
    }
    KindChanged();
}

void ConversionForm::AdisFileChanged() {
    OfferKindsForInput();
    // Once the user has entered an output name of their own, it stays.
    if (HoldsOwnOutputName()) return;
    DeriveOutputName();
}

void ConversionForm::DeriveOutputName() {
    if (chosenFiles_.size() > 1) {
        // The reports of files chosen together go beside the first of them.
        outputFile_ = FolderOfPath(chosenFiles_[0]);
    } else if (IsPattern(adisFile_)) {
        outputFile_ = FolderOfPath(adisFile_);
        if (outputFile_.empty()) outputFile_ = ".";
    } else if (NamesManyFiles()) {
        outputFile_ = adisFile_;  // a folder: the reports go into it
    } else {
        outputFile_ = DerivedOutputName(adisFile_, kind_);
    }
    derivedOutputName_ = outputFile_;
}

void ConversionForm::SetOutputFile(const std::string& fileName) {
    if (InputsEnabled()) outputFile_ = fileName;
    Changed();
}

void ConversionForm::SetKind(ReportKind kind) {
    if (InputsEnabled() && KindEnabled() && KindOffered(kind) && kind != kind_) {
        kind_ = kind;
        KindChanged();
    }
    Changed();
}

void ConversionForm::KindChanged() {
    // The output field names a folder while the ADIS field names many files.
    if (outputFile_.empty() || NamesManyFiles()) return;
    if (outputFile_ == derivedOutputName_) {
        // The form's own name is derived anew, with the new kind's suffix and extension.
        DeriveOutputName();
        return;
    }
    // A name the user gave keeps its base name.
    outputFile_ = WithReportExtension(outputFile_, kind_);
}

void ConversionForm::SetCodePage(std::optional<TextEncoding> codePage) {
    if (InputsEnabled()) codePage_ = codePage;
    Changed();
}

void ConversionForm::SetDictionaryFile(const std::string& fileName) {
    if (InputsEnabled()) dictionaryFile_ = fileName;
    Changed();
}

void ConversionForm::SetOpenReportAfterwards(bool open) {
    if (InputsEnabled() && OpenReportEnabled()) openReport_ = open;
    Changed();
}

void ConversionForm::SetCloseWindowAfterwards(bool close) {
    if (InputsEnabled()) closeWindow_ = close;
    Changed();
}

void ConversionForm::ChooseRecentFile(std::size_t index) {
    if (index >= remembered_.recentFiles.size()) return;
    SetAdisFiles({std::string(remembered_.recentFiles[index])});
}

void ConversionForm::DropFile(const std::string& fileName) {
    DropFiles({fileName});
}

void ConversionForm::DropFiles(const std::vector<std::string>& fileNames) {
    if (!AcceptsDrop()) return;
    const std::vector<std::string> refused = NotAdisFiles(fileNames);
    if (refused.empty()) {
        SetAdisFiles(fileNames);
        return;
    }
    // The ADIS files of the drop are taken; the others are named.
    std::vector<std::string> taken;
    for (const std::string& name : fileNames) {
        if (std::find(refused.begin(), refused.end(), name) == refused.end()) {
            taken.push_back(name);
        }
    }
    if (!taken.empty()) SetAdisFiles(taken);
    dialogs_.ShowError(NotAdisMessage(refused));
}

void ConversionForm::CloseButtonClicked() {
    if (InputsEnabled() && CloseButtonEnabled()) view_.CloseWindow();
}

bool ConversionForm::MayClose() {
    if (stage_ != Stage::Converting) return true;
    // The window closes once the conversion has stopped.
    if (closeAfterRun_) return false;
    if (dialogs_.AskYesNo(kCancelQuestion, {}, 0) != DialogAnswer::Yes) return false;
    if (stage_ != Stage::Converting) return true;  // the run ended while the question was open
    closeAfterRun_ = true;
    Cancel();
    return false;
}

void ConversionForm::OpenHelp() {
    // The user always sees something: the page, or where it lies.
    const std::string page = programFolder_ + kHelpPageFile;
    if (!FileExists(page)) {
        ShowInformation(FormatText(kHelpPageMissing, {NameInMessage(page)}));
        return;
    }
    opener_.Open(page, [alive = std::weak_ptr<ConversionForm*>(alive_), page](bool opened) {
        const auto form = alive.lock();
        if (form && !opened)
            (*form)->ShowInformation(FormatText(kHelpPageNotOpened, {NameInMessage(page)}));
    });
}

void ConversionForm::ShowInformation(const std::string& message) {
    dialogs_.ShowMessageDialog(message, MessageKind::Information, {DialogButton::OK}, 0);
}

}  // namespace hofblick

// The viewer's logic: opening and checking a file on a worker, the table of the current section,
// the findings, copying and the status line. The search and the filter are in
// viewer_form_search.cpp.
#include "app/forms/viewer_form.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <utility>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/dictionary_file.h"
#include "adis/element_dictionary.h"
#include "adis/file_check.h"
#include "app/forms/adis_file_problem.h"
#include "app/forms/form_worker.h"
#include "app/forms/help_page.h"
#include "app/forms/remembered_settings.h"
#include "app/forms/window_texts.h"
#include "base/error.h"
#include "base/text.h"
#include "platform/file_names.h"
#include "report/number_text.h"
#include "report/typed_value.h"

namespace hofblick {

namespace {

constexpr char kTitle[] = "Ansicht – Hofblick";
constexpr char kSeparator[] = " · ";
constexpr char kStatusHeading[] = "Status";
// The limit is written out in the text, so it has to change together with kMaxCopiedCells, which
// CopyText tests.
constexpr char kTooManyCells[] =
    "Die Auswahl ist zu groß zum Kopieren: höchstens 1.000.000 Zellen auf einmal.";
constexpr char kCopied[] = "%s Zellen kopiert";
constexpr char kNoCell[] = "Zeile %s steht in keinem Abschnitt: der Leser hat sie übergangen.";
constexpr char kWholeFile[] = "Dieser Befund betrifft die Datei als Ganzes.";
constexpr char kNothingReadable[] = "Die Datei enthält nichts, was Hofblick als ADIS lesen kann.";
constexpr char kDamaged[] =
    "Die Datei ist kürzer geworden, während sie offen war: die fehlenden Zeilen erscheinen leer.";

// Takes the lines of a file as the reader reads them: counts them, and hands each to the check,
// when there is one, so that the file is read once for the table and its check.
class LoadListener : public ReaderListener {
  public:
    // `check` may be null, and then the lines are only counted. The pointer is not owned: the
    // checker has to outlive the reading.
    explicit LoadListener(ReaderListener* check) : check_(check) {}
    // Stays 0 until OnEnd brings the count, so it is taken only after ReadAdis has returned.
    std::uint64_t lines = 0;
    void OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                   BadLineReason reason) override {
        if (check_) check_->OnBadLine(lineNumber, begin, end, reason);
    }
    void OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                     std::uint64_t end) override {
        if (check_) check_->OnOtherLine(lineNumber, kind, begin, end);
    }
    void OnRejected(std::uint32_t lineNumber) override {
        if (check_) check_->OnRejected(lineNumber);
    }
    void OnDefinition(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                      bool created, std::uint64_t begin, std::uint64_t end) override {
        if (check_) check_->OnDefinition(lineNumber, section, index, created, begin, end);
    }
    void OnValueLine(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                     std::uint64_t begin, std::uint64_t end) override {
        if (check_) check_->OnValueLine(lineNumber, section, index, begin, end);
    }
    void OnEnd(std::uint32_t count) override {
        lines = count;
        if (check_) check_->OnEnd(count);
    }

  private:
    ReaderListener* check_;
};

// "4.215 Bytes", "41,2 KB", "100,0 MB".
std::string SizeText(std::uint64_t bytes) {
    if (bytes < 10'000) return GroupedNumber(bytes) + " Bytes";
    const bool mega = bytes >= 10'000'000;
    const std::uint64_t unit = mega ? 1'000'000 : 1'000;
    // Rounds to the nearest tenth in whole numbers: 41,250 bytes give (412,500 + 500) / 1,000 =
    // 413, shown as "41,3 KB".
    const std::uint64_t tenths = (bytes * 10 + unit / 2) / unit;
    return GroupedNumber(tenths / 10) + "," + std::to_string(tenths % 10) + (mega ? " MB" : " KB");
}

std::string CountText(std::uint64_t count, const char* one, const char* many) {
    return GroupedNumber(count) + " " + (count == 1 ? one : many);
}

// A cell's text on one line of tab-separated text.
void AppendTsvCell(std::string& out, std::string_view text) {
    // Each tab or line break becomes one space; left in, it would split the cell and shift the
    // columns after it.
    for (const char c : text) out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
}

// The names of the split's values among the settings; every viewer setting begins with "Viewer",
// which the conversion window keeps when it saves its own.
constexpr char kSectionsShareKey[] = "ViewerSectionsShare";
constexpr char kTableShareKey[] = "ViewerTableShare";

// The whole text has to be a number from 1 to 999. "1000", "0", "250x" and an empty text all give
// nothing, so a damaged setting counts as not remembered.
std::optional<int> PerMilleOf(const SettingValues& values, std::string_view key) {
    const auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    int value = 0;
    const char* end = it->second.data() + it->second.size();
    const auto [at, error] = std::from_chars(it->second.data(), end, value);
    if (error != std::errc() || at != end || value < 1 || value > 999) return std::nullopt;
    return value;
}

std::string PerMilleText(int value) {
    char text[8];
    // The clamp keeps the number within what PerMilleOf accepts and to at most three digits, which
    // fit into the buffer; that is why the error can be ignored.
    const auto [end, error] = std::to_chars(text, text + sizeof text, std::clamp(value, 1, 999));
    (void)error;
    return std::string(text, end);
}

}  // namespace

// What the loading worker hands to the UI thread.
struct ViewerForm::LoadOutcome {
    std::optional<ConversionError> failure;
    // Set without a failure, so that OnLoaded ends the loading without an error message.
    bool cancelled = false;
    std::shared_ptr<const ViewerModel> model;
    std::uint64_t lines = 0;
    std::uint64_t size = 0;
};

// What the check hands to the UI thread.
struct ViewerForm::CheckOutcome {
    std::shared_ptr<const FileCheck> check;
    std::shared_ptr<const AdedFacts> aded;
    std::string unavailable;  // why there is no check (ADED.dat missing, …)
};

// Call this only when no worker uses the observer. Clearing the stop flag under a running worker
// could make it miss the request and read on.
void ViewerForm::Observer::Reset() {
    stop_ = false;
    perMille_ = 0;
}

// `done` is capped at `total`, so the result stays within 0 to 1000, and a total of 0 gives 0
// instead of a division by zero. 300 of 1,200 gives 250.
void ViewerForm::Observer::Advance(Phase, std::uint64_t done, std::uint64_t total) {
    perMille_ =
        total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total);
}

// `opener` and `settings` may be null: then there is no help page to open and nothing is
// remembered. alive_ holds a pointer to this form; workers and callbacks keep only a weak
// reference to it, by which they can tell whether the form still exists.
ViewerForm::ViewerForm(std::string programFolder, ViewerView& view, MessageDialogs& dialogs,
                       DocumentOpener* opener, SettingsStore* settings)
    : programFolder_(std::move(programFolder)),
      view_(view),
      dialogs_(dialogs),
      opener_(opener),
      settings_(settings),
      alive_(std::make_shared<ViewerForm*>(this)) {
    if (settings_ != nullptr) {
        dictionaryFile_ = SettingsFromValues(settings_->Load()).dictionaryFile.value_or("");
    }
}

// alive_ goes first, so that calls still on their way find no form. Both workers are asked to stop
// before either is joined, so they wind down side by side. The joins have to come before the
// members go, because the loader works on loadObserver_ by reference.
ViewerForm::~ViewerForm() {
    alive_.reset();
    loadObserver_.RequestStop();
    searchObserver_.RequestStop();
    if (loader_.joinable()) loader_.join();
    if (searcher_.joinable()) searcher_.join();
}

// Starts reading a file and returns at once; the results arrive through OnLoaded and OnChecked. A
// file that AdisFileProblem objects to leaves the current document untouched, because the test
// comes before anything is cleared.
void ViewerForm::Open(const std::string& fileName) {
    if (std::optional<std::string> problem = AdisFileProblem(fileName)) {
        dialogs_.ShowError(*problem);
        return;
    }
    StopSearchWorker();
    // Stop, join, reset, in this order: the old loader has to be gone before its stop flag is
    // cleared for the new one.
    loadObserver_.RequestStop();
    if (loader_.joinable()) loader_.join();
    loadObserver_.Reset();
    fileName_ = fileName;
    // What belongs to the old document goes before the view is told, so the view finds an empty
    // table instead of old rows under a new name.
    model_.reset();
    reader_.reset();
    section_.reset();
    filteredRows_.reset();
    hasCurrentCell_ = false;
    check_.reset();
    findings_.clear();
    targets_.clear();
    findingsOfLine_.clear();
    checkState_ = CheckState::None;
    message_.clear();
    loading_ = true;
    view_.DocumentChanged();
    Changed();

    // The worker reads the file once, checking each line as the reader takes it, and posts the
    // file, then the findings. It touches only the observer and the view, which outlive it.
    auto work = [&view = view_, &observer = loadObserver_, folder = programFolder_, fileName,
                 codePage = codePage_, ownDictionary = dictionaryFile_,
                 alive = std::weak_ptr<ViewerForm*>(alive_)] {
        auto loaded = std::make_shared<LoadOutcome>();
        auto checked = std::make_shared<CheckOutcome>();
        try {
            std::optional<hofblick::DictionaryFile> own;
            // An exception from either dictionary goes to the outer catch and the load fails,
            // whereas one from the ADED.dat facts below costs only the check.
            if (!ownDictionary.empty()) own = ReadDictionaryFile(ownDictionary);
            auto dictionary = std::make_shared<const ElementDictionary>(
                own ? WithDictionaryFile(ReadElementDictionary(folder), *own)
                    : ReadElementDictionary(folder));
            std::shared_ptr<const InputBytes> bytes = OpenAdisFile(fileName);
            loaded->size = bytes->View().size();
            // Without ADED.dat the file shows, unchecked.
            std::shared_ptr<const AdedFacts> aded;
            try {
                const AdedFacts facts = ReadAdedFacts(folder);
                // The chosen dictionary is merged into the facts as well as into the element
                // dictionary, so the check and the table both take account of it.
                aded = std::make_shared<const AdedFacts>(own ? WithDictionaryFile(&facts, *own)
                                                             : facts);
            } catch (...) {
                checked->unavailable = CurrentFailure().what();
            }
            std::optional<FileChecker> checker;
            if (aded) checker.emplace(bytes->View(), codePage, *dictionary, *aded);
            // Without facts there is no checker, and the listener gets null and only counts lines.
            LoadListener listener(checker ? &*checker : nullptr);
            AdisFile file = ReadAdis(bytes, &listener, &observer, ValueLines::Keep, codePage);
            loaded->lines = listener.lines;
            loaded->model = std::make_shared<const ViewerModel>(std::move(file), dictionary);
            if (checker) {
                checked->check = std::make_shared<const FileCheck>(checker->Result());
                // The facts travel with the check because CellText later looks up the meanings of
                // codes in them.
                checked->aded = std::move(aded);
            }
        } catch (const ConversionCancelled&) {
            loaded->cancelled = true;
        } catch (...) {
            loaded->failure = CurrentFailure();
        }
        const bool read = loaded->model != nullptr;
        PostToLivingForm(view, alive, [loaded](ViewerForm& form) { form.OnLoaded(loaded); });
        // Without a model there is nothing to check, and after a stop request nobody waits for the
        // findings. OnChecked then does not run, and the thread is joined by the next Open or by
        // the destructor.
        if (!read || observer.StopRequested()) return;
        PostToLivingForm(view, alive, [checked](ViewerForm& form) { form.OnChecked(checked); });
    };
    // If the thread cannot start, the failure goes through OnLoaded like one from the worker:
    // loading_ ends and the user sees the reason.
    if (std::optional<ConversionError> refused = StartWorker(loader_, std::move(work))) {
        auto failed = std::make_shared<LoadOutcome>();
        failed->failure = std::move(*refused);
        OnLoaded(failed);
    }
}

// Takes over the model, which is what tells success from failure here. Without one the file name
// stays, so the status line shows just the name. Changed comes before the error message, so the
// window no longer reports progress while the message is up.
void ViewerForm::OnLoaded(const std::shared_ptr<LoadOutcome>& outcome) {
    loading_ = false;
    if (!outcome->model) {
        Changed();
        if (outcome->failure) dialogs_.ShowError(outcome->failure->what());
        return;
    }
    model_ = outcome->model;
    reader_ = std::make_unique<RowReader>(*model_);
    fileSize_ = outcome->size;
    lines_ = outcome->lines;
    checkState_ = CheckState::Running;
    // The first section is selected at once. A file without sections leaves section_ empty, and
    // the table then has no rows and no columns.
    if (model_->SectionCount() > 0) section_ = 0;
    if (model_->SectionCount() == 0) message_ = kNothingReadable;
    view_.DocumentChanged();
    view_.RowsChanged();
    Changed();
}

void ViewerForm::OnChecked(const std::shared_ptr<CheckOutcome>& outcome) {
    // Posting this call was the worker's last step, so the join hardly waits.
    if (loader_.joinable()) loader_.join();
    if (!outcome->check) {
        checkState_ = CheckState::Unavailable;
        checkUnavailable_ = outcome->unavailable;
    } else {
        checkState_ = CheckState::Done;
        check_ = outcome->check;
        aded_ = outcome->aded;
        findings_ = FindingsInFileOrder(*check_);
        // targets_ runs parallel to findings_: entry i of one belongs to entry i of the other.
        // findingsOfLine_ leads from a line number to such an index, and a line can have several.
        targets_.reserve(findings_.size());
        for (std::size_t i = 0; i < findings_.size(); ++i) {
            // Inside the class the plain name Finding means the method, so the type needs its
            // namespace.
            const hofblick::Finding& finding = *findings_[i].finding;
            targets_.push_back(model_ ? model_->Locate(finding.line, finding.column)
                                      : std::nullopt);
            if (finding.line != 0) findingsOfLine_.emplace(finding.line, i);
        }
    }
    view_.FindingsChanged();
    // The rows are the same, but their cells can now show the meanings of codes, and their tips
    // the findings.
    view_.RowsChanged();
    Changed();
}

std::string ViewerForm::Title() const {
    return WindowTitle(std::string_view(fileName_).substr(FileNameStart(fileName_)), kTitle);
}

std::string ViewerForm::StatusLine() const {
    std::string line = StatusText();
    if (message_.empty()) return line;
    return line.empty() ? message_ : line + " — " + message_;
}

// The code page takes effect while reading, so an open file is read anew from the start. Without a
// file the choice waits for the next Open.
void ViewerForm::SetCodePage(std::optional<TextEncoding> codePage) {
    codePage_ = codePage;
    if (fileName_.empty()) {
        Changed();
        return;
    }
    // Passes a copy, because Open assigns to fileName_ while its parameter is still in use.
    Open(std::string(fileName_));
}

// Works like SetCodePage: an open file is read and checked anew. The path is only kept in this
// form and is not written to the settings here.
void ViewerForm::SetDictionaryFile(const std::string& fileName) {
    dictionaryFile_ = fileName;
    if (fileName_.empty()) {
        Changed();
        return;
    }
    Open(std::string(fileName_));
}

// Grows with the state of the document: empty without a file, the bare name while there is no
// model, then size, counts and code page, and at the end how the check stands.
std::string ViewerForm::StatusText() const {
    if (fileName_.empty()) return {};
    std::string text = fileName_.substr(FileNameStart(fileName_));
    if (!model_) return text;
    text += kSeparator + SizeText(fileSize_);
    text += kSeparator + CountText(lines_, "Zeile", "Zeilen");
    text += kSeparator + CountText(model_->SectionCount(), "Abschnitt", "Abschnitte");
    text += kSeparator + std::string(CodePageLabel(model_->File().encoding));
    switch (checkState_) {
        case CheckState::None:
            break;
        case CheckState::Running:
            text += kSeparator + std::string("Prüfung läuft …");
            break;
        case CheckState::Done: {
            // check_ can be used without a test, because OnChecked sets Done only together with it
            // and Open clears both.
            const std::uint64_t count = check_->FindingCount();
            text += kSeparator + (count == 0 ? std::string("keine Befunde")
                                             : CountText(count, "Befund", "Befunde"));
            break;
        }
        case CheckState::Unavailable:
            text += kSeparator + std::string("ohne Prüfung (") + checkUnavailable_ + ")";
            break;
    }
    if (model_->Damaged()) text += kSeparator + std::string(kDamaged);
    return text;
}

// Loading goes before searching, in the same order as in ProgressText, so the number and the words
// belong to the same work.
int ViewerForm::ProgressPerMille() const {
    if (loading_) return loadObserver_.PerMille();
    if (searching_) return searchObserver_.PerMille();
    return 0;
}

std::string ViewerForm::ProgressText() const {
    // The division cuts off: 999 per mille shows as "99 %", and "100 %" appears only when
    // everything is done.
    const std::string percent = std::to_string(ProgressPerMille() / 10) + " %";
    if (loading_) return "ADIS-Datei lesen … " + percent;
    if (searching_) return "Suche … " + percent;
    return {};
}

std::vector<std::string> ViewerForm::SectionTexts(std::uint32_t section) const {
    const SectionSummary summary = model_->SummaryOf(section);
    return {NumberText(summary.entity), std::string(summary.description),
            std::string(StatusName(summary.status)), GroupedNumber(summary.rows)};
}

// Selecting the current section again does nothing, so its filter and current cell stay. For
// another section the filtered rows are dropped, since they number the rows of the old one; if the
// filter is on, it is started anew.
void ViewerForm::SelectSection(std::uint32_t section) {
    if (!model_ || section >= model_->SectionCount() || section_ == section) return;
    section_ = section;
    hasCurrentCell_ = false;
    filteredRows_.reset();
    view_.RowsChanged();
    if (filterOn_) StartFilter();
    Changed();
}

// With filtered rows in place, only those count; otherwise every row of the section does.
std::uint64_t ViewerForm::TableRowCount() const {
    if (!model_ || !section_) return 0;
    return filteredRows_ ? filteredRows_->size() : model_->RowCount(*section_);
}

std::uint32_t ViewerForm::TableColumnCount() const {
    if (!model_ || !section_) return 0;
    // One more than the fields, for the status column. Field n stands in table column n + 1, which
    // is why the methods below subtract 1 from a column.
    return model_->ColumnCount(*section_) + 1;
}

// The type is the outer loop, so an ear tag anywhere goes before a farm: with a farm in field 0
// and an ear tag in field 4 the result is column 5. With neither it is the first field, and
// without fields the status column.
std::uint32_t ViewerForm::KeyColumn() const {
    if (!model_ || !section_) return kStatusColumn;
    const std::uint32_t fields = model_->ColumnCount(*section_);
    if (fields == 0) return kStatusColumn;
    for (const ElementType type : {ElementType::EarTag, ElementType::Farm}) {
        for (std::uint32_t field = 0; field < fields; ++field) {
            if (model_->ColumnOf(*section_, field).type == type) return field + 1;
        }
    }
    return 1;
}

// Translates a row of the table into a row of the section: with filtered rows {4, 9, 17}, table
// row 1 is section row 9. The row is not checked here, so it has to be below TableRowCount().
std::uint64_t ViewerForm::SectionRowOf(std::uint64_t tableRow) const {
    return filteredRows_ ? (*filteredRows_)[tableRow] : tableRow;
}

// Needs a model and a selected section, as do the other methods that read a column or a row
// without testing for them.
std::string ViewerForm::HeaderText(std::uint32_t column) const {
    if (column == kStatusColumn) return kStatusHeading;
    const ColumnSummary summary = model_->ColumnOf(*section_, column - 1);
    return NumberText(summary.element) + "\n" + std::string(summary.description);
}

std::string ViewerForm::HeaderTip(std::uint32_t column) const {
    if (column == kStatusColumn) return {};
    const ColumnSummary summary = model_->ColumnOf(*section_, column - 1);
    const ElementTypeRules& rules = RulesOf(summary.type);
    std::string tip = std::string(rules.name) + " (" + rules.letter + "), Länge " +
                      std::to_string(summary.length);
    if (summary.decimals > 0) {
        tip += ", " + std::to_string(summary.decimals) + " Nachkommastelle" +
               (summary.decimals == 1 ? "" : "n");
    }
    return tip;
}

bool ViewerForm::RightAligned(std::uint32_t column) const {
    return column != kStatusColumn && model_->ColumnOf(*section_, column - 1).alignRight;
}

// Gives the line number in the file, by which FindingAt finds the findings of a row.
std::uint32_t ViewerForm::LineOfRow(std::uint64_t tableRow) {
    return reader_->Line(*section_, SectionRowOf(tableRow)).number;
}

RowLook ViewerForm::LookOfRow(std::uint64_t tableRow) {
    switch (reader_->Line(*section_, SectionRowOf(tableRow)).status) {
        case Status::Faulty:
            return RowLook::Faulty;
        case Status::Deletion:
            return RowLook::Deletion;
        default:
            return RowLook::Plain;
    }
}

// The value alone, without the meaning of a code. CopyText takes its cells from here, so copied
// text holds the codes themselves; CellText adds the meaning for display.
std::string ViewerForm::ValueText(std::uint64_t tableRow, std::uint32_t column) {
    const std::uint64_t row = SectionRowOf(tableRow);
    if (column == kStatusColumn)
        return std::string(StatusName(reader_->Line(*section_, row).status));
    return reader_->Cell({*section_, row, column - 1});
}

std::string ViewerForm::CellText(std::uint64_t tableRow, std::uint32_t column) {
    std::string text = ValueText(tableRow, column);
    // aded_ comes with the check, so until the first check has arrived a code stands without its
    // meaning.
    if (column != kStatusColumn && aded_ && !text.empty()) {
        const std::uint32_t list =
            CodeListOf(aded_.get(), model_->ColumnOf(*section_, column - 1).element);
        // A list number of 0 means that the element has no code list. A code that its list does
        // not know is shown as it is.
        if (list != 0) {
            // The shown text of a code is its stored text in UTF-8, as ADED.dat holds codes.
            const std::optional<std::string_view> meaning =
                aded_->Meaning(list, TrimBlanksAndControls(text));
            if (meaning && !meaning->empty()) {
                text += " – ";
                text += *meaning;
            }
        }
    }
    return text;
}

// Gives the stored text of an ear tag only where it differs from the shown one. Blanks at the ends
// are trimmed first, so padding alone does not count as a difference.
std::optional<std::string> ViewerForm::StoredFormAt(std::uint64_t tableRow, std::uint32_t column) {
    if (!model_ || !section_ || column == kStatusColumn) return std::nullopt;
    if (model_->ColumnOf(*section_, column - 1).type != ElementType::EarTag) return std::nullopt;
    const std::uint64_t row = SectionRowOf(tableRow);
    const std::string shown = reader_->Cell({*section_, row, column - 1});
    std::string stored(TrimBlanksAndControls(reader_->Fields(*section_, row).Text(column - 1)));
    if (stored.empty() || stored == shown) return std::nullopt;
    return stored;
}

// Findings come first and the stored form on a line below; a cell with neither has no tip.
std::optional<std::string> ViewerForm::CellTip(std::uint64_t tableRow, std::uint32_t column) {
    std::optional<std::string> tip = FindingAt(tableRow, column);
    if (const std::optional<std::string> stored = StoredFormAt(tableRow, column)) {
        tip = tip ? *tip + "\n" : std::string();
        *tip += std::string(kStoredFormCaption) + *stored;
    }
    return tip;
}

int StartSectionsWidth(int columnsWidth, int panesWidth,
                       const std::optional<PaneSplit>& remembered) {
    if (remembered) {
        // Multiplied as long long, since a wide pane times the share could exceed an int. 1,200
        // wide at 250 per mille gives 300.
        return static_cast<int>(static_cast<long long>(panesWidth) * remembered->sectionsPerMille /
                                1000);
    }
    // Without a remembered split the sections get the width that their columns need, but no more
    // than their greatest share of the panes.
    return std::min(columnsWidth, static_cast<int>(panesWidth * kViewerLook.mostSectionsShare));
}

// Takes the missing room from column 4 first and then from column 3, neither below `least`. Widths
// {50, 50, 50, 200, 300} with room 400 and least 120 are 250 too wide: column 4 gives 180 and
// column 3 the other 70, which makes {50, 50, 50, 130, 120}. If both reach `least`, the sum stays
// above the room.
std::vector<int> FitFindingWidths(std::vector<int> widths, int room, int least) {
    int sum = 0;
    for (const int width : widths) sum += width;
    for (const std::size_t c : {std::size_t{4}, std::size_t{3}}) {
        // A room of 0 or less leaves the widths as they are. With fewer than five widths the loop
        // ends at column 4 and nothing shrinks.
        if (room <= 0 || sum <= room || c >= widths.size()) break;
        const int give = std::min(sum - room, widths[c] - least);
        if (give <= 0) continue;
        widths[c] -= give;
        sum -= give;
    }
    return widths;
}

// Goes from the row to its line in the file and from there to the findings, keeping those that
// mark this column. Several on one cell are joined, one to a line.
std::optional<std::string> ViewerForm::FindingAt(std::uint64_t tableRow, std::uint32_t column) {
    // Spares reading the row when no finding has a line.
    if (findingsOfLine_.empty()) return std::nullopt;
    const std::uint32_t line = LineOfRow(tableRow);
    const auto [first, last] = findingsOfLine_.equal_range(line);
    std::string text;
    for (auto it = first; it != last; ++it) {
        const std::optional<FindingTarget>& target = targets_[it->second];
        // A finding without a field marks the status column.
        const std::uint32_t marked = target && target->field ? *target->field + 1 : kStatusColumn;
        if (marked != column) continue;
        const ListedFinding& listed = findings_[it->second];
        const FindingKindInfo& info = InfoOf(listed.kind);
        if (!text.empty()) text += "\n";
        text += std::string(SeverityName(info.severity)) + ": " + std::string(info.title) + " – " +
                listed.finding->explanation;
    }
    if (text.empty()) return std::nullopt;
    return text;
}

void ViewerForm::SetCurrentCell(std::uint64_t tableRow, std::uint32_t column) {
    currentRow_ = tableRow;
    currentColumn_ = column;
    // A cell outside the table is stored but does not count as current.
    hasCurrentCell_ = tableRow < TableRowCount() && column < TableColumnCount();
}

// Copies the smallest rectangle around all ranges. Cells in it that no range covers stay empty but
// keep their tabs, so the columns stay in line when pasted. Cells at row 0, column 1 and row 2,
// column 3 make a box of 3 × 3, and the message counts its 9 cells.
std::optional<std::string> ViewerForm::CopyText(const std::vector<TableRange>& ranges) {
    if (ranges.empty() || !model_ || !section_) return std::nullopt;
    TableRange box = ranges.front();
    for (const TableRange& r : ranges) {
        box.firstRow = std::min(box.firstRow, r.firstRow);
        box.lastRow = std::max(box.lastRow, r.lastRow);
        box.firstColumn = std::min(box.firstColumn, r.firstColumn);
        box.lastColumn = std::max(box.lastColumn, r.lastColumn);
    }
    // Both ends belong to the box, hence the + 1 on each side. The columns are widened to 64 bits
    // before multiplying. The limit holds for the box, so two single cells far apart can exceed
    // it.
    const std::uint64_t cells =
        (box.lastRow - box.firstRow + 1) * (std::uint64_t{box.lastColumn} - box.firstColumn + 1);
    if (cells > kMaxCopiedCells) {
        message_ = kTooManyCells;
        Changed();
        return std::nullopt;
    }
    std::string text;
    for (std::uint64_t row = box.firstRow; row <= box.lastRow; ++row) {
        for (std::uint32_t column = box.firstColumn; column <= box.lastColumn; ++column) {
            if (column > box.firstColumn) text.push_back('\t');
            const bool selected =
                std::any_of(ranges.begin(), ranges.end(), [&](const TableRange& r) {
                    return row >= r.firstRow && row <= r.lastRow && column >= r.firstColumn &&
                           column <= r.lastColumn;
                });
            if (selected) AppendTsvCell(text, ValueText(row, column));
        }
        text.push_back('\n');
    }
    message_ = FormatText(kCopied, {GroupedNumber(cells)});
    Changed();
    return text;
}

std::optional<PaneSplit> ViewerForm::RememberedSplit() const {
    if (settings_ == nullptr) return std::nullopt;
    const SettingValues values = settings_->Load();
    const std::optional<int> sections = PerMilleOf(values, kSectionsShareKey);
    const std::optional<int> table = PerMilleOf(values, kTableShareKey);
    // Both shares or none: half a split is treated as not remembered.
    if (!sections || !table) return std::nullopt;
    return PaneSplit{*sections, *table};
}

void ViewerForm::RememberSplit(PaneSplit split) {
    if (settings_ == nullptr) return;
    // Loads the current values and changes two of them. Saving these two alone would lose the
    // others, since Save drops what is not among the values.
    SettingValues values = settings_->Load();
    values[kSectionsShareKey] = PerMilleText(split.sectionsPerMille);
    values[kTableShareKey] = PerMilleText(split.tablePerMille);
    // Where the settings cannot be saved, the viewer goes on as without them.
    (void)settings_->Save(values);
}

// During a search the first press only cancels it; the window closes on a press with no search
// running.
void ViewerForm::Escape() {
    if (searching_) {
        CancelSearch();
    } else {
        view_.CloseWindow();
    }
}

void ViewerForm::OpenHelp() {
    if (opener_ == nullptr) return;
    // The user always sees something: the page, or where it lies.
    const std::string page = programFolder_ + kHelpPageFile;
    if (!FileExists(page)) {
        dialogs_.ShowMessageDialog(FormatText(kHelpPageMissing, {NameInMessage(page)}),
                                   MessageKind::Information, DialogButtons{DialogButton::OK}, 0);
        return;
    }
    // The answer can come when the form is already gone, so the callback holds a weak reference
    // and its own copy of the path.
    opener_->Open(page, [alive = std::weak_ptr<ViewerForm*>(alive_), page](bool opened) {
        const auto form = alive.lock();
        if (form && !opened) {
            (*form)->dialogs_.ShowMessageDialog(
                FormatText(kHelpPageNotOpened, {NameInMessage(page)}), MessageKind::Information,
                DialogButtons{DialogButton::OK}, 0);
        }
    });
}

// `row` counts the rows of the section, not of the table, so it has to be translated when a filter
// is on.
void ViewerForm::ShowSectionCell(std::uint32_t section, std::uint64_t row, std::uint32_t column) {
    if (section_ != section) {
        SelectSection(section);
        if (filterOn_) {
            // The filter of that section is on its way; the cell shows once it is there.
            pendingCell_ = CellPosition{section, row, column};
            return;
        }
    }
    std::uint64_t tableRow = row;
    if (filteredRows_) {
        // Relies on the filtered rows being in ascending order. With {4, 9, 17}, row 9 is found as
        // table row 1, while for row 10 the search stops at 17, which is a different row, so row
        // 10 is hidden.
        const auto it = std::lower_bound(filteredRows_->begin(), filteredRows_->end(), row);
        if (it == filteredRows_->end() || *it != row) {
            // A row the filter hides: all rows show again.
            filterOn_ = false;
            filteredRows_.reset();
            view_.RowsChanged();
        } else {
            tableRow = static_cast<std::uint64_t>(it - filteredRows_->begin());
        }
    }
    SetCurrentCell(tableRow, column);
    view_.ShowCell(tableRow, column);
}

// The index has to be below the number of findings; unlike GoToFinding, this method does not test
// it. hasTarget tells whether GoToFinding has a place to go to or only a message to show.
FindingEntry ViewerForm::Finding(std::size_t index) const {
    const ListedFinding& listed = findings_[index];
    const hofblick::Finding& finding = *listed.finding;
    const FindingKindInfo& info = InfoOf(listed.kind);
    FindingEntry entry;
    entry.severity = SeverityName(info.severity);
    entry.title = info.title;
    entry.line = finding.line;
    entry.column = finding.column;
    if (finding.hasElement) {
        entry.element = NumberText(finding.element) + " " +
                        std::string(TrimBlanksAndControls(
                            FieldDescription(model_->Dictionary(), finding.element)));
    }
    entry.found = finding.found;
    entry.explanation = finding.explanation;
    entry.hasTarget = targets_[index].has_value();
    return entry;
}

// Three cases: a finding without a target only explains itself in the status line, one with a row
// leads to its cell, and one with a section but no row belongs to a definition line.
void ViewerForm::GoToFinding(std::size_t index) {
    if (index >= findings_.size()) return;
    const std::optional<FindingTarget>& target = targets_[index];
    const std::uint32_t line = findings_[index].finding->line;
    if (!target) {
        message_ = line == 0 ? std::string(kWholeFile) : FormatText(kNoCell, {GroupedNumber(line)});
        Changed();
        return;
    }
    // Removes the message of an earlier finding, which would otherwise stay in the status line
    // beside the new cell.
    message_.clear();
    const std::uint32_t column = target->field ? *target->field + 1 : kStatusColumn;
    if (target->row) {
        ShowSectionCell(target->section, *target->row, column);
    } else {
        // A definition line: its section, at the column of the item.
        SelectSection(target->section);
        // A definition has no row of its own, so the first row stands in for it. In a section
        // without rows only the section changes.
        if (TableRowCount() > 0) {
            SetCurrentCell(0, column);
            view_.ShowCell(0, column);
        }
    }
    Changed();
}

void ViewerForm::WriteReport() {
    // Hands the path of the open file to the conversion window; without a file nothing opens.
    if (!fileName_.empty()) view_.OpenConversionWindow(fileName_);
}

}  // namespace hofblick

// The checks of value lines' fields: each section's checks built once, the fields of a batch of
// lines checked on a helper thread, and the batches merged back into the findings in file order.
#include "adis/file_check_internals.h"

namespace hofblick::file_check_internals {

// Checks the fields of value lines against the rules of their element types and the ADED code
// lists. OnValueLine compares a line's length with its definition, then either checks its fields
// at once or, with several threads, gathers it into a batch. Submit queues batches, CheckBatch
// notes faults by line and field index without touching the result, and Merge turns them into
// counts and German texts on the reading thread. Batches are merged strictly from the front of the
// queue, which keeps file order. The queue and its flags are shared under the mutex, and Finish
// must run after the last line.
const SectionChecks& Checker::ChecksOf(const Section& section, std::uint32_t index) {
    // Only the last section's checks are kept: a file may have millions of sections, and the
    // lines of one section mostly follow each other, so building them again costs no more than
    // the line they are built for.
    if (checks_ && checksSection_ == index) return *checks_;
    // Checks that no batch of lines holds any more are built anew in place, in the memory they
    // have: the reading thread alone holds or drops them.
    if (!checks_ || checks_.use_count() > 1) checks_ = std::make_shared<SectionChecks>();
    SectionChecks& checks = *checks_;
    checks.entity = section.entity;
    checks.fields = section.fields;
    checks.layout.reset();
    checks.layout = std::make_shared<const FieldLayout>(section);
    checks.types.clear();
    checks.codeLists.clear();
    checks.numeric.clear();
    checks.columns.clear();
    // Columns are running sums of the field lengths. Fields of 4, 8 and 3 characters start at
    // kDataColumn, kDataColumn + 4 and kDataColumn + 12, and the sum less kDataColumn gives 15
    // characters for the whole line.
    std::uint64_t column = kDataColumn;
    for (std::size_t j = 0; j < section.fields.size(); ++j) {
        const FieldDefinition& field = section.fields[j];
        checks.types.push_back(dictionary_.TypeOf(field.element));
        const AdedElement* facts = aded_.Element(field.element);
        checks.codeLists.push_back(
            facts != nullptr && aded_.HasCodeList(facts->codeList) ? facts->codeList : 0);
        checks.numeric.push_back(facts != nullptr && facts->numeric.value_or(false));
        checks.columns.push_back(static_cast<std::uint32_t>(column));
        column += checks.layout->Length(j);
    }
    checks.characters = column - kDataColumn;
    checksSection_ = index;
    return *checks_;
}

// Gives at most one kind for each value, though several tests may apply. The rules of the element
// type come first, and the code list is asked only when they find nothing. It must stay free of
// writes to members, as several helpers run it at once.
std::optional<FindingKind> Checker::FaultOf(const SectionChecks& checks, std::size_t j,
                                            std::string_view raw, TextEncoding encoding) const {
    const std::string_view v = TrimBlanksAndControls(raw);
    const ElementType type = checks.types[j];
    if (HoldsNoValue(v)) return std::nullopt;
    const StoredValue value{v, encoding};
    std::optional<FindingKind> kind = RulesOf(type).fault(value, checks.numeric[j]);
    // ADIS fills a number with zeros on the left; some writers fill it with blanks.
    const bool blanksForZeros = !kind && type == ElementType::Number && !raw.empty() &&
                                raw.front() == ' ' && raw.size() > 1;
    // Code list 0 stands for no list to check against. ASCII text has the same bytes in UTF-8, so
    // it is looked up as it is, and only other text pays for a conversion.
    if (!kind && checks.codeLists[j] != 0 &&
        !(IsAscii(v) ? aded_.Meaning(checks.codeLists[j], v)
                     : aded_.Meaning(checks.codeLists[j], Utf8(v, encoding)))) {
        kind = FindingKind::UnknownCode;
    }
    // This replaces an UnknownCode found just above, but not a fault of the type's rules, because
    // blanksForZeros was settled while the kind was still empty. A Number field holding "  12"
    // passes as 12 and is reported here for its leading blanks.
    if (blanksForZeros) kind = FindingKind::BlanksForZeros;
    return kind;
}

// Takes the line's number, column and encoding as parameters instead of reading lineColumn_ and
// encoding_: when Merge calls it, the reading thread has moved on and those members describe a
// later line.
Finding Checker::ValueFinding(std::uint32_t lineNumber, std::uint32_t lineColumn,
                              TextEncoding encoding, const SectionChecks& checks, std::size_t j,
                              std::string_view raw, FindingKind kind) const {
    const std::string_view v = TrimBlanksAndControls(raw);
    const ElementType type = checks.types[j];
    const StoredValue value{v, encoding};
    // UnknownCode and BlanksForZeros are decided in FaultOf itself, so their texts are made here.
    // The other kinds come from the rules of the type, which also word the problem.
    const std::string problem =
        kind == FindingKind::UnknownCode
            ? "Der Code " + Quoted(Utf8(v, encoding)) + " steht nicht in der Codeliste " +
                  std::to_string(checks.codeLists[j]) + " des ADED."
        : kind == FindingKind::BlanksForZeros ? std::string(
                                                    "Die Zahl ist links mit Leerzeichen "
                                                    "statt mit Nullen aufgefüllt; sie wird "
                                                    "gelesen, als stünden dort Nullen.")
                                              : RulesOf(type).problem(value);
    Finding finding = OfEntity(lineNumber, checks.columns[j], checks.entity);
    // Both columns count from 1, hence the minus one: a field at column 20 of a line that starts
    // at column 5 of its physical line is reported at column 24.
    finding.column += lineColumn - 1;
    finding.hasElement = true;
    finding.element = checks.fields[j].element;
    // The untrimmed text is passed on, since for BlanksForZeros the blanks are themselves the
    // fault.
    finding.found = Shown(raw, encoding);
    std::string shown;
    AppendDisplayValue(shown, TextEncoding::Utf8, type, checks.fields[j], raw, encoding);
    finding.explanation =
        problem + " Die Berichte zeigen " + Quoted(TrimBlanksAndControls(shown)) + ".";
    return finding;
}

// The path for a single thread; CheckBatch and Merge together do the same for batches. Both counts
// are raised before the limit is tested, so 1500 faults of one kind give a count of 1500 and 1000
// listed findings.
void Checker::CheckValue(std::uint32_t lineNumber, const Section&, const SectionChecks& checks,
                         std::size_t j, std::string_view raw) {
    // First whether the value is at fault, cheaply; the texts of a finding are made only when it
    // is listed.
    const std::optional<FindingKind> kind = FaultOf(checks, j, raw, encoding_);
    if (!kind) return;
    CountForElement(*kind, checks.fields[j].element);
    Count(*kind);
    if (!Listing(*kind)) return;
    result_.findings[static_cast<std::size_t>(*kind)].push_back(
        ValueFinding(lineNumber, lineColumn_, encoding_, checks, j, raw, *kind));
}

// Runs without the mutex, on a helper or on the reading thread, and writes only to its own batch.
// A new cutter is made when the checks change from one line to the next. Comparing addresses is
// enough for that, because the batch holds its sections' checks and no address can be reused
// meanwhile.
void Checker::CheckBatch(Batch& batch) const {
    std::unique_ptr<FieldCutter> cutter;
    const SectionChecks* cutterChecks = nullptr;
    for (std::size_t i = 0; i < batch.lines.size(); ++i) {
        const PendingLine& line = batch.lines[i];
        if (line.checks != cutterChecks) {
            cutter = std::make_unique<FieldCutter>(line.checks->layout);
            cutterChecks = line.checks;
        }
        cutter->Start(Line(line.valuesBegin, line.valuesEnd), line.encoding);
        for (std::size_t j = 0; j < line.checked; ++j) {
            const std::optional<FindingKind> kind =
                FaultOf(*line.checks, j, cutter->Text(j), line.encoding);
            if (!kind) continue;
            const auto k = static_cast<std::size_t>(*kind);
            ++batch.counts[k];
            ++batch.elementCounts[ElementFinding{line.checks->fields[j].element, *kind}];
            if (batch.faults[k].size() < kMaxListedFindings) {
                batch.faults[k].push_back(
                    {static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)});
            }
        }
    }
}

// Runs on the reading thread, the only one that writes to the result. An error caught during the
// batch's check is thrown again here, before any of its counts are added.
void Checker::Merge(Batch& batch) {
    if (batch.failure) std::rethrow_exception(batch.failure);
    for (std::size_t k = 0; k < kFindingKinds; ++k) {
        result_.counts[k] += batch.counts[k];
        std::vector<Finding>& listed = result_.findings[k];
        std::unique_ptr<FieldCutter> cutter;
        std::uint32_t cut = UINT32_MAX;
        for (const FieldFault& fault : batch.faults[k]) {
            // The limit applies across batches: with 990 findings of a kind already listed, a
            // batch with 30 more adds the first 10, while its full 30 went into the count above.
            if (listed.size() >= kMaxListedFindings) break;
            const PendingLine& line = batch.lines[fault.line];
            // Faults of one kind stand in line order, so those of the same line are neighbours and
            // share one cutting of its text. The batch kept only byte offsets, so the line is cut
            // again from the file's bytes.
            if (cut != fault.line) {
                cutter = std::make_unique<FieldCutter>(line.checks->layout);
                cutter->Start(Line(line.valuesBegin, line.valuesEnd), line.encoding);
                cut = fault.line;
            }
            listed.push_back(ValueFinding(line.lineNumber, line.lineColumn, line.encoding,
                                          *line.checks, fault.field, cutter->Text(fault.field),
                                          static_cast<FindingKind>(k)));
        }
    }
    for (const auto& [key, count] : batch.elementCounts) result_.elementCounts[key] += count;
}

// The caller holds the lock and gets it back held, though it is released during the check. The
// loop must not go on after that, because a batch submitted meanwhile invalidates the deque's
// iterators; callers call again instead.
bool Checker::RunOne(std::unique_lock<std::mutex>& lock) {
    for (const std::unique_ptr<Batch>& batch : batches_) {
        if (batch->claimed) continue;
        batch->claimed = true;
        Batch& claimed = *batch;  // stays in place: only the reading thread removes batches
        lock.unlock();
        try {
            CheckBatch(claimed);
        } catch (...) {
            claimed.failure = std::current_exception();
        }
        lock.lock();
        claimed.done = true;
        done_.notify_all();
        return true;
    }
    return false;
}

void Checker::HelperLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // The wait needs no condition of its own: each wake-up returns to the loop, which looks at
        // `stopping_` and the queue again under the same lock.
        if (!RunOne(lock)) work_.wait(lock);
    }
}

// False means an empty queue or, without `wait`, a front batch that is not done. With `wait` it
// therefore ends a loop only when everything is merged. Merge itself runs after the lock is
// released, so helpers can claim batches meanwhile.
bool Checker::MergeFront(bool wait) {
    std::unique_ptr<Batch> front;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (batches_.empty()) return false;
        while (!batches_.front()->done) {
            if (!wait) return false;
            // Rather than wait, the reading thread checks a batch itself.
            if (!RunOne(lock)) done_.wait(lock);
        }
        front = std::move(batches_.front());
        batches_.pop_front();
    }
    Merge(*front);
    return true;
}

void Checker::Submit() {
    if (gathering_.lines.empty()) return;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        batches_.push_back(std::make_unique<Batch>(std::move(gathering_)));
    }
    gathering_ = Batch{};
    work_.notify_one();
    // Helpers start only once a batch exists, so a short file may need them only at Finish. With
    // `threads_` at 4 three are started, the reading thread being the fourth. They look at the
    // queue before they first wait, so the notification sent before their start is not missed.
    if (helpers_.empty()) {
        for (unsigned t = 1; t < threads_; ++t) helpers_.emplace_back([this] { HelperLoop(); });
    }
    while (MergeFront(false)) {
    }
    // At most two batches per thread are out, so that memory does not grow with the file.
    while (true) {
        std::size_t out = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            out = batches_.size();
        }
        // With 4 threads up to 8 batches may stay out, at most 16384 lines; a ninth makes the
        // reading thread merge the front one, checking batches itself while it waits.
        if (out <= 2 * std::size_t{threads_}) break;
        MergeFront(true);
    }
}

void Checker::Finish() {
    Submit();
    while (MergeFront(true)) {
    }
    StopHelpers();
}

// The helpers are joined outside the lock, as they need the mutex to wake and leave. A helper in
// the middle of a batch completes it first. Clearing the list lets the destructor call this again
// after Finish.
void Checker::StopHelpers() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_all();
    for (std::thread& helper : helpers_) helper.join();
    helpers_.clear();
}

void Checker::OnValueLine(std::uint32_t lineNumber, const Section& section, std::uint32_t index,
                          std::uint64_t begin, std::uint64_t end) {
    streak_.clear();
    ++result_.valueLines;
    CheckCodePage(lineNumber, begin, end);
    const std::string_view line = Line(begin, end);
    lineColumn_ = ColumnOf(begin);
    if (line[1] == 'D') ++result_.deletionLines;
    CheckEntityNumber(lineNumber, line);
    const SectionChecks& checks = ChecksOf(section, index);
    if (cutterSection_ != index) {
        cutter_ = std::make_unique<FieldCutter>(checks.layout);
        cutterSection_ = index;
    }
    const char* data = DataStart(line.data(), line.data() + line.size(), encoding_);
    const std::string_view values(data, static_cast<std::size_t>(line.data() + line.size() - data));
    const std::uint64_t characters = CharacterCount(values, encoding_);
    // A line that ends early: its fields from the one it ends in are found short as a whole, not
    // one by one.
    std::size_t checked = cutter_->size();
    if (characters < checks.characters) {
        std::size_t first = 0;
        // Counts the fields that fit wholly into the line. With fields of 4, 8 and 3 characters
        // and a line of 10, the first ends in time and the second does not, so `first` is 1: one
        // field is checked and the finding names the second.
        while (first < checks.columns.size() &&
               checks.columns[first] + checks.layout->Length(first) <= kDataColumn + characters) {
            ++first;
        }
        Finding finding = OfEntity(lineNumber, static_cast<std::uint32_t>(kDataColumn + characters),
                                   section.entity);
        if (first < section.fields.size()) {
            finding.hasElement = true;
            finding.element = section.fields[first].element;
        }
        checked = first;
        if (characters == 0) {
            finding.hasElement = false;
            finding.explanation = "Die Zeile hat keine Werte, die Definition verlangt " +
                                  std::to_string(checks.characters) +
                                  " Zeichen. Die Berichte zeigen ihre Felder leer.";
            Add(FindingKind::NoValues, std::move(finding));
        } else {
            finding.explanation = "Die Werte sind " + std::to_string(characters) +
                                  " Zeichen lang, die Definition verlangt " +
                                  std::to_string(checks.characters) +
                                  ". Die Felder ab diesem sind leer oder unvollständig.";
            Add(FindingKind::LineShorterThanDefinition, std::move(finding));
        }
    } else if (characters > checks.characters) {
        std::size_t skip = 0;
        // Lengths are in characters but the text is cut in bytes. For a definition of 3 characters
        // and the UTF-8 values "Käse1", `skip` becomes 4 as "ä" takes two bytes, leaving "e1" as
        // the text found.
        for (std::uint64_t n = 0; n < checks.characters; ++n) {
            skip += encoding_ == TextEncoding::Utf8 ? Utf8CharacterLength(values, skip) : 1;
        }
        Finding finding =
            OfEntity(lineNumber, static_cast<std::uint32_t>(kDataColumn + checks.characters),
                     section.entity);
        finding.found = Shown(values.substr(skip));
        const std::uint64_t after = characters - checks.characters;
        if (const std::string glued = GluedLineHeads(values.substr(skip)); !glued.empty()) {
            finding.explanation = glued +
                                  " ohne Zeilenende an dieser Zeile. Dem Programm, das die Datei "
                                  "geschrieben hat, fehlt ein Zeilenende; die angehängten Zeilen "
                                  "erscheinen in keinem Bericht.";
            Add(FindingKind::GluedLines, std::move(finding));
        } else {
            finding.explanation =
                std::to_string(after) +
                (after == 1 ? " Zeichen steht nach dem letzten Feld der Definition. "
                              "Es erscheint in keinem Bericht."
                            : " Zeichen stehen nach dem letzten Feld der Definition. "
                              "Sie erscheinen in keinem Bericht.");
            Add(FindingKind::CharactersAfterFields, std::move(finding));
        }
    }
    if (threads_ > 1) {
        if (checked > 0) {
            // Holding the shared pointer keeps the raw `checks` pointer of the gathered lines
            // valid. It also raises the use count, which makes ChecksOf build the next section's
            // checks in a new object instead of overwriting these.
            if (gathering_.sections.empty() || gathering_.sections.back() != checks_) {
                gathering_.sections.push_back(checks_);
            }
            gathering_.lines.push_back(PendingLine{
                .lineNumber = lineNumber,
                .lineColumn = lineColumn_,
                .encoding = encoding_,
                .checked = static_cast<std::uint32_t>(checked),
                .valuesBegin = static_cast<std::uint64_t>(values.data() - bytes_.data()),
                .valuesEnd = end,
                .checks = checks_.get(),
            });
            if (gathering_.lines.size() >= kBatchLines || gathering_.sections.size() >= kBatchSections) {
                Submit();
            }
        }
    } else {
        cutter_->Start(values, encoding_);
        for (std::size_t j = 0; j < checked; ++j) {
            CheckValue(lineNumber, section, checks, j, cutter_->Text(j));
        }
    }
    if (otherHeader_ && !otherHeaderRead_ && section.status == Status::Header &&
        section.entity == otherHeader_->entity) {
        otherHeaderRead_ = true;
        // The cutter is started again because, with several threads, it has not been set to this
        // line at all: the helpers use cutters of their own.
        cutter_->Start(values, encoding_);
        otherHeader_->found = Shown(DictionaryVersionOf(section, *cutter_));
    }
}

}  // namespace hofblick::file_check_internals

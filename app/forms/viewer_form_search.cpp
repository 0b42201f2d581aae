// The viewer's search and filter: a worker that looks for the search text from the current cell
// on, or collects the rows of the section that hold it, and hands its result to the UI thread.
#include "app/forms/viewer_form.h"

#include <algorithm>
#include <utility>

#include "app/forms/form_worker.h"
#include "base/error.h"
#include "base/text.h"

namespace hofblick {

namespace {

// Carries out each search or filter as a lambda on searcher_, which works on copies of the text
// and the start and shares the model's ownership. Its result goes back as a task for the UI
// thread, where the form's state is changed. Searches and filters share one thread, one observer
// and one generation counter, so starting either ends the other. A start must keep its order: stop
// the old worker, reset the observer, note the generation, then launch.
constexpr char kNotFound[] = "Nicht gefunden: »%s«";
constexpr char kFound[] = "Gefunden in Zeile %s";
constexpr char kFilterCount[] = "%s von %s Zeilen enthalten »%s«";
constexpr char kSearchCancelled[] = "Die Suche wurde abgebrochen.";

}  // namespace

void ViewerForm::SetSearchText(const std::string& text) {
    if (text == searchText_) return;
    searchText_ = text;
    message_.clear();
    if (filterOn_) {
        // The old rows belong to the old text, so the table shows the whole section until the new
        // result arrives. With an empty text StartFilter starts nothing.
        if (filteredRows_) {
            filteredRows_.reset();
            view_.RowsChanged();
        }
        StartFilter();
    }
    Changed();
}

void ViewerForm::FindNext() {
    StartSearch(SearchDirection::Forward);
}

void ViewerForm::FindPrevious() {
    StartSearch(SearchDirection::Backward);
}

// Gives the search its starting cell in section rows and fields, not in table rows and columns:
// table column 3 is field 2. Nothing is returned without a current cell.
std::optional<CellPosition> ViewerForm::SearchStart(SearchDirection direction) const {
    if (!hasCurrentCell_ || !section_) return std::nullopt;
    const std::uint64_t row = SectionRowOf(currentRow_);
    if (currentColumn_ != kStatusColumn) return CellPosition{*section_, row, currentColumn_ - 1};
    // The status column stands before the first field: forward the search begins with the
    // row's first field, as after the last cell of the row before.
    if (direction == SearchDirection::Backward) return CellPosition{*section_, row, 0};
    // UINT32_MAX stands behind any real field. From the status cell of row 7 the start is the end
    // of row 6, so field 0 of row 7 is still ahead.
    if (row > 0) return CellPosition{*section_, row - 1, UINT32_MAX};
    // The test comes before the decrement, so from section 2 the loop visits 1, then 0, without
    // wrapping. Empty sections are skipped because RowCount(s) - 1 would underflow.
    for (std::uint32_t s = *section_; s-- > 0;) {
        if (model_->RowCount(s) > 0) return CellPosition{s, model_->RowCount(s) - 1, UINT32_MAX};
    }
    return std::nullopt;
}

// Joining cannot recall a result that is already queued for the UI thread. Raising the generation
// makes that task return without effect. The call blocks until the worker has ended, and does no
// harm when none runs.
void ViewerForm::StopSearchWorker() {
    ++searchGeneration_;
    searchObserver_.RequestStop();
    if (searcher_.joinable()) searcher_.join();
    searching_ = false;
}

void ViewerForm::CancelSearch() {
    if (!searching_) return;
    StopSearchWorker();
    // The stopped worker's own task is dropped by its generation, so the message has to be set
    // here.
    message_ = kSearchCancelled;
    Changed();
}

void ViewerForm::StartSearch(SearchDirection direction) {
    if (!model_ || searchText_.empty()) return;
    StopSearchWorker();
    // Only after the join: an earlier reset could erase the stop request before the old worker had
    // seen it.
    searchObserver_.Reset();
    searching_ = true;
    message_.clear();
    // Read after StopSearchWorker has raised the counter; a value taken before would make this
    // search's own result look outdated.
    const std::uint64_t generation = searchGeneration_;
    auto work = [&view = view_, &observer = searchObserver_, model = model_, text = searchText_,
                 from = SearchStart(direction), direction, generation,
                 alive = std::weak_ptr<ViewerForm*>(alive_)] {
        std::optional<SearchHit> hit;
        bool cancelled = false;
        try {
            ValueMatcher matcher(text);
            hit = FindValue(*model, matcher, from, direction, &observer);
        } catch (const ConversionCancelled&) {
            cancelled = true;
        } catch (...) {
            cancelled = true;
        }
        PostToLivingForm(view, alive, [hit, cancelled, generation, text](ViewerForm& f) {
            if (f.searchGeneration_ != generation) return;
            // The thread has done its work once it has posted. Joining it leaves searcher_ free
            // for the next start, as assigning to a joinable std::thread ends the program.
            if (f.searcher_.joinable()) f.searcher_.join();
            f.searching_ = false;
            if (cancelled) {
                f.message_ = kSearchCancelled;
            } else if (!hit) {
                f.message_ = FormatText(kNotFound, {text});
            } else {
                f.message_ = FormatText(kFound, {GroupedNumber(hit->line)});
                f.ShowSectionCell(hit->cell.section, hit->cell.row, hit->cell.field + 1);
            }
            f.Changed();
        });
    };
    // A true result means that no worker runs, so no task would ever clear searching_.
    if (StartWorker(searcher_, std::move(work))) searching_ = false;
    Changed();
}

void ViewerForm::SetFilter(bool on) {
    if (on == filterOn_) return;
    filterOn_ = on;
    if (!on) {
        StopSearchWorker();
        if (filteredRows_) {
            // The current row stays the current one among all rows.
            const std::optional<std::uint64_t> row =
                hasCurrentCell_ ? std::optional(SectionRowOf(currentRow_)) : std::nullopt;
            // SectionRowOf has to be asked before this reset, while the filter still maps rows:
            // with rows 4, 9 and 17 shown, table row 1 is section row 9. Without a filter both
            // numbers are the same, so ShowCell takes the section row directly.
            filteredRows_.reset();
            view_.RowsChanged();
            if (row) view_.ShowCell(*row, currentColumn_);
        }
        message_.clear();
    } else {
        StartFilter();
    }
    Changed();
}

void ViewerForm::StartFilter() {
    if (!model_ || !section_ || searchText_.empty()) return;
    StopSearchWorker();
    searchObserver_.Reset();
    searching_ = true;
    const std::uint64_t generation = searchGeneration_;
    auto work = [&view = view_, &observer = searchObserver_, model = model_, text = searchText_,
                 section = *section_, generation, alive = std::weak_ptr<ViewerForm*>(alive_)] {
        auto rows = std::make_shared<std::vector<std::uint32_t>>();
        bool cancelled = false;
        try {
            ValueMatcher matcher(text);
            *rows = MatchingRows(*model, section, matcher, &observer);
        } catch (...) {
            cancelled = true;
        }
        PostToLivingForm(view, alive, [rows, cancelled, generation, section, text](ViewerForm& f) {
            if (f.searchGeneration_ != generation) return;
            if (f.searcher_.joinable()) f.searcher_.join();
            f.searching_ = false;
            // The rows are numbered within the captured section and mean nothing in another one.
            // On this path filteredRows_ stays as it was.
            if (cancelled || f.section_ != section || !f.filterOn_) {
                if (cancelled) f.message_ = kSearchCancelled;
                f.Changed();
                return;
            }
            f.filteredRows_ = std::move(*rows);
            // The remembered table row counted the rows shown before and would now name a
            // different one.
            f.hasCurrentCell_ = false;
            f.message_ =
                FormatText(kFilterCount, {GroupedNumber(f.filteredRows_->size()),
                                          GroupedNumber(f.model_->RowCount(section)), text});
            f.view_.RowsChanged();
            if (f.pendingCell_ && f.pendingCell_->section == section) {
                const CellPosition cell = *f.pendingCell_;
                // Copied and emptied before the call, so that a pending cell set during
                // ShowSectionCell is not wiped afterwards.
                f.pendingCell_.reset();
                f.ShowSectionCell(cell.section, cell.row, cell.field);
            }
            f.Changed();
        });
    };
    if (StartWorker(searcher_, std::move(work))) searching_ = false;
}

}  // namespace hofblick

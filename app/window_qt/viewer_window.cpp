// The viewer window on Qt: its controls, the table model that asks the form for its cells, the
// form's state drawn on them, and the user's actions handed to the form.
#include "app/window_qt/viewer_window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QColor>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <utility>

#include "app/forms/window_texts.h"

namespace hofblick {

namespace {

// The table's columns are sized to the cells of the first rows (kViewerLook) of so many first
// columns.
constexpr int kMeasuredColumns = 200;

QColor ColourOf(ViewerLook::Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

// Row colours, whatever the palette.
const QColor kFaultyRow = ColourOf(kViewerLook.faultyRow);
const QColor kDeletionRow = ColourOf(kViewerLook.deletionRow);
const QColor kFindingCell = ColourOf(kViewerLook.findingCell);
// Goes with the three colours above: the marks do not follow the palette, so the text on them must
// not either, or a dark palette would put light text on a light mark.
const QColor kTextOnMark = ColourOf(kViewerLook.textOnMark);

// The length is passed along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList Headings(const auto& texts) {
    QStringList list;
    for (std::string_view text : texts) list << FromUtf8(text);
    return list;
}

// A pane of `parent` with a list of rows under its caption, whose access key reaches the list:
// the pane, and the list (a QTreeWidget, or a QTreeView that a model fills) in `list`.
template <typename List>
QWidget* ListPane(QWidget* parent, std::string_view caption, List*& list) {
    // The caller puts the pane into a layout or splitter; the label and the list belong to the
    // pane and go with it.
    auto* pane = new QWidget(parent);
    auto* label = new QLabel(FromUtf8(caption), pane);
    list = new List(pane);
    list->setRootIsDecorated(false);
    // The view measures one row and takes its height for the rest, which matters for a list with
    // millions of rows.
    list->setUniformRowHeights(true);
    label->setBuddy(list);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(list);
    return pane;
}

}  // namespace

// A model that asks the form for what it shows, row by row; it holds nothing of its own, so
// a change of the form's rows is a reset.
class FormTableModel : public QAbstractTableModel {
  public:
    // The model keeps a reference, so the form has to outlive it; the window's destructor deletes
    // the panes, and the models with them, before the form.
    FormTableModel(ViewerForm& form, QObject* parent) : QAbstractTableModel(parent), form_(form) {}

    // The form shows other rows (another file, another section): the model starts anew.
    void Reset() {
        // The form already has its new rows when this is called. The views drop their selection
        // and current cell on a reset without raising currentChanged, so the form is not told of a
        // cell that is gone.
        beginResetModel();
        endResetModel();
    }

  protected:
    ViewerForm& form_;
};

// The list of sections, row by row from the form; Qt asks only for the rows it shows, so that a
// file of millions of sections costs no item per section.
class SectionListModel : public FormTableModel {
  public:
    using FormTableModel::FormTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        // Rows exist only at the top level; for a valid parent the answer must be 0, or the tree
        // view would look for children below each section.
        if (parent.isValid()) return 0;
        // The count is cut off at INT_MAX before the cast, as a larger unsigned value would turn
        // negative: 3,000,000,000 sections are reported as 2,147,483,647.
        return static_cast<int>(std::min<std::uint32_t>(form_.SectionCount(), INT_MAX));
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(kSectionHeadings.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        switch (role) {
            case Qt::DisplayRole: {
                // The form gives the texts of a whole row and one of them is used; a column for
                // which the row has no text stays empty.
                const std::vector<std::string> texts =
                    form_.SectionTexts(static_cast<std::uint32_t>(index.row()));
                const auto column = static_cast<std::size_t>(index.column());
                return column < texts.size() ? FromUtf8(texts[column]) : QString();
            }
            case Qt::TextAlignmentRole:
                // The number of rows stands right-aligned.
                return index.column() == 3 ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            static_cast<std::size_t>(section) >= kSectionHeadings.size()) {
            return {};
        }
        return FromUtf8(kSectionHeadings[static_cast<std::size_t>(section)]);
    }
};

// The table of the current section, row by row from the form; Qt asks only for the rows it
// shows.
class ViewerTableModel : public FormTableModel {
  public:
    using FormTableModel::FormTableModel;

    // The findings arrived: the marks of the cells shown change.
    void Repaint() {
        // An empty table has no valid corner cells to name. Unlike Reset(), this signal keeps the
        // selection, the current cell and the scroll position.
        if (rowCount() > 0 && columnCount() > 0) {
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        }
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid()) return 0;
        // Qt counts rows in an int; no ADIS file has that many value lines in a section.
        return static_cast<int>(std::min<std::uint64_t>(form_.TableRowCount(), INT_MAX));
    }

    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid()) return 0;
        return static_cast<int>(std::min<std::uint32_t>(form_.TableColumnCount(), INT_MAX));
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const auto row = static_cast<std::uint64_t>(index.row());
        const auto column = static_cast<std::uint32_t>(index.column());
        switch (role) {
            case Qt::DisplayRole:
                return FromUtf8(form_.CellText(row, column));
            case Qt::TextAlignmentRole:
                return form_.RightAligned(column) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                  : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
            case Qt::ToolTipRole: {
                // The finding at the cell, and an ear tag's stored form below it.
                const std::optional<std::string> tip = form_.CellTip(row, column);
                return tip ? QVariant(FromUtf8(*tip)) : QVariant();
            }
            case Qt::BackgroundRole: {
                // A finding comes before the look of the row: in a deletion row the cell with the
                // finding has the finding's colour and the other cells have that of the deletion.
                if (form_.FindingAt(row, column)) return QBrush(kFindingCell);
                switch (form_.LookOfRow(row)) {
                    case RowLook::Faulty:
                        return QBrush(kFaultyRow);
                    case RowLook::Deletion:
                        return QBrush(kDeletionRow);
                    case RowLook::Plain:
                        break;
                }
                return {};
            }
            case Qt::ForegroundRole:
                // True in the same cases in which the background role gives a brush, so the fixed
                // text colour and a mark appear together.
                if (form_.LookOfRow(row) != RowLook::Plain || form_.FindingAt(row, column)) {
                    return QBrush(kTextOnMark);
                }
                return {};
            default:
                return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (section < 0) return {};
        if (orientation == Qt::Vertical) {
            if (role == Qt::DisplayRole) {
                // The row header shows the line number that the form gives for the row, not the
                // row's place in the table.
                return QString::number(form_.LineOfRow(static_cast<std::uint64_t>(section)));
            }
            return {};
        }
        const auto column = static_cast<std::uint32_t>(section);
        if (role == Qt::DisplayRole) return FromUtf8(form_.HeaderText(column));
        if (role == Qt::ToolTipRole) {
            const std::string tip = form_.HeaderTip(column);
            return tip.empty() ? QVariant() : QVariant(FromUtf8(tip));
        }
        return {};
    }
};

ViewerWindow::ViewerWindow(std::string programFolder, const std::string& fileName,
                           MessageDialogs& dialogs,
                           std::function<void(const std::string&)> openConversionWindow,
                           QWidget* parent, DocumentOpener* opener, SettingsStore* settings)
    : QMainWindow(parent), openConversionWindow_(std::move(openConversionWindow)) {
    // The form comes before the controls because both table models are bound to it in
    // createControls().
    form_ = std::make_unique<ViewerForm>(std::move(programFolder), static_cast<ViewerView&>(*this),
                                         dialogs, opener, settings);
    createControls();
    connectControls();
    // Shows the state without a file. Opening comes last, since what the form reports back lands
    // in controls that must exist and be connected by then.
    StateChanged();
    if (!fileName.empty()) form_->Open(fileName);
}

ViewerWindow::~ViewerWindow() {
    // A tick asks the form for its progress text, so none may come once the form is being taken
    // down.
    progressTimer_.stop();
    // The panes ask the form for their texts while they close, so they go first; then the form,
    // which ends its workers before the window stops taking their tasks.
    delete takeCentralWidget();
    form_.reset();
}

// Needs form_ and runs once, before connectControls(). Within it each view gets its model before
// its selection model is used, and the frozen view is made before the signals that place it are
// connected.
void ViewerWindow::createControls() {
    auto* central = new QWidget(this);
    auto* searchLabel = new QLabel(FromUtf8(kSearchLabel), central);
    searchEdit_ = new QLineEdit(central);
    searchEdit_->setClearButtonEnabled(true);
    searchEdit_->setPlaceholderText(FromUtf8(kSearchHint));
    searchLabel->setBuddy(searchEdit_);
    findNextButton_ = new QPushButton(FromUtf8(kFindNextText), central);
    findNextButton_->setToolTip(FromUtf8(kFindNextHint));
    findPreviousButton_ = new QPushButton(FromUtf8(kFindPreviousText), central);
    findPreviousButton_->setToolTip(FromUtf8(kFindPreviousHint));
    filterCheck_ = new QCheckBox(FromUtf8(kFilterText), central);
    writeReportButton_ = new QPushButton(FromUtf8(kWriteReportText), central);
    writeReportButton_->setToolTip(FromUtf8(kWriteReportHint));
    for (QPushButton* button : {findNextButton_, findPreviousButton_, writeReportButton_}) {
        button->setAutoDefault(false);
    }

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(searchEdit_, 1);
    searchRow->addWidget(findNextButton_);
    searchRow->addWidget(findPreviousButton_);
    searchRow->addWidget(filterCheck_);
    searchRow->addSpacing(16);
    searchRow->addWidget(writeReportButton_);

    // Left the sections; right the table above the findings.
    QWidget* sectionsPane = ListPane(central, kSectionsCaption, sections_);
    // The view is the model's parent, so deleting the central widget deletes the model too, while
    // the form still exists.
    sectionModel_ = new SectionListModel(*form_, sections_);
    sections_->setModel(sectionModel_);
    sections_->setSelectionMode(QAbstractItemView::SingleSelection);
    sections_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    table_ = new QTableView(central);
    tableModel_ = new ViewerTableModel(*form_, table_);
    table_->setModel(tableModel_);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setWordWrap(false);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row as high as the first: Qt never measures the rows it does not show.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height follows the font: a font 16 pixels high gives rows of 22.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->horizontalHeader()->setDefaultSectionSize(120);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // A second view of the same model, laid over the left edge of the table. It shows only column
    // 0 and the key column, which therefore stay in sight while the table below scrolls sideways.
    // freezeKeyColumns() chooses its columns and placeFrozenColumns() its size and place.
    frozen_ = new QTableView(table_);
    frozen_->setObjectName(QStringLiteral("frozenColumns"));
    frozen_->setModel(tableModel_);
    // Has to follow setModel(), which gives the view a selection model of its own. With the shared
    // one, a click in either view moves the same current cell and selection, and connections to
    // the table's selection model hear both.
    frozen_->setSelectionModel(table_->selectionModel());
    frozen_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    frozen_->setWordWrap(false);
    frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard stays with the table, where eventFilter() waits for Ctrl+C.
    frozen_->setFocusPolicy(Qt::NoFocus);
    frozen_->setFrameShape(QFrame::NoFrame);
    // The bars are hidden but still hold the scroll position, through which the two views are
    // coupled below.
    frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scroll values are handed over as they are, so both views must count in the same unit, rows
    // or pixels.
    frozen_->setVerticalScrollMode(table_->verticalScrollMode());
    frozen_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The same height as in the table; otherwise the rows of the two views would drift apart with
    // every row scrolled.
    frozen_->verticalHeader()->setDefaultSectionSize(
        table_->verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    frozen_->horizontalHeader()->setSectionsMovable(false);
    frozen_->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
    // Rows scroll together; a column resized in either view is resized in the other.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, frozen_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The two connections do not run in a circle: a scroll bar that is given the value it already
    // has raises no signal.
    connect(frozen_->verticalScrollBar(), &QScrollBar::valueChanged, table_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                // Columns hidden in the frozen view are left alone. The comparison of sizes ends
                // the exchange: when a column goes from 120 to 150 in the table, the frozen one
                // follows, and its own signal then finds the table at 150 already.
                if (!frozen_->isColumnHidden(column) &&
                    frozen_->horizontalHeader()->sectionSize(column) != size) {
                    frozen_->setColumnWidth(column, size);
                }
                // The overlay is as wide as its columns together, so it is fitted again after a
                // resize.
                placeFrozenColumns();
            });
    connect(frozen_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int size) {
                if (table_->horizontalHeader()->sectionSize(column) != size) {
                    table_->setColumnWidth(column, size);
                }
            });
    // The row header grows with its numbers, and the overlay must cover the new width. The column
    // header below matters in the same way for the height.
    connect(table_->verticalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { placeFrozenColumns(); });
    connect(table_->horizontalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { placeFrozenColumns(); });

    QWidget* findingsPane = ListPane(central, kFindingsCaption, findings_);
    findings_->setHeaderLabels(Headings(kFindingHeadings));

    auto* right = rightPanes_ = new QSplitter(Qt::Vertical, central);
    right->addWidget(table_);
    right->addWidget(findingsPane);
    // Height gained by the window goes to the table and the findings at about three to one.
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 1);
    panes_ = new QSplitter(Qt::Horizontal, central);
    panes_->addWidget(sectionsPane);
    panes_->addWidget(right);
    for (QSplitter* splitter : {panes_, rightPanes_}) {
        // Raised when a handle is dragged, not by setSizes(). The sizes that DocumentChanged()
        // sets therefore do not count as the user's choice, and closeEvent() saves only what was
        // really moved.
        connect(splitter, &QSplitter::splitterMoved, this, [this] { splitMoved_ = true; });
    }
    panes_->setStretchFactor(0, 1);
    panes_->setStretchFactor(1, 3);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(searchRow);
    layout->addWidget(panes_, 1);
    setCentralWidget(central);

    statusText_ = new QLabel(this);
    // Shown character by character; a text with angle brackets in it could otherwise be taken for
    // HTML.
    statusText_->setTextFormat(Qt::PlainText);
    progressText_ = new QLabel(this);
    progressText_->setTextFormat(Qt::PlainText);
    // The code page in which the file is read, beside the status line that names it.
    codePageChoice_ = new QComboBox(this);
    for (const CodePageChoice& choice : kCodePageChoices) {
        // An entry's place in the box is its index in kCodePageChoices. connectControls() and
        // StateChanged() translate by that index, so entries must not be sorted or left out here.
        codePageChoice_->addItem(FromUtf8(choice.text));
    }
    codePageChoice_->setToolTip(FromUtf8(ShownText(kCodePageLabel)));
    statusBar()->addWidget(statusText_, 1);
    statusBar()->addPermanentWidget(progressText_);
    statusBar()->addPermanentWidget(codePageChoice_);

    // With these names the widgets can be found through findChild() and addressed in style sheets.
    const std::pair<QWidget*, const char*> names[] = {
        {sections_, "sections"},
        {table_, "table"},
        {panes_, "panes"},
        {rightPanes_, "rightPanes"},
        {findings_, "findings"},
        {searchEdit_, "searchEdit"},
        {findNextButton_, "findNextButton"},
        {findPreviousButton_, "findPreviousButton"},
        {filterCheck_, "filterCheck"},
        {writeReportButton_, "writeReportButton"},
        {statusText_, "statusText"},
        {codePageChoice_, "codePageChoice"},
        {progressText_, "progressText"},
    };
    for (const auto& [widget, name] : names) widget->setObjectName(QString::fromLatin1(name));

    QScreen* screen = QGuiApplication::primaryScreen();
    // Each direction is limited by itself: on a screen that is wide enough but too low, only the
    // height is reduced. Without a screen the start size is used as it stands.
    const QSize room = screen != nullptr ? screen->availableSize()
                                         : QSize(kViewerLook.startWidth, kViewerLook.startHeight);
    resize(std::min(kViewerLook.startWidth, room.width()),
           std::min(kViewerLook.startHeight, room.height()));
}

// Runs after createControls(), as the selection models connected here come with setModel(). A
// later setModel() on a view would bring a new selection model without these connections.
void ViewerWindow::connectControls() {
    // Only the interval is set here; StateChanged() starts and stops the timer. A tick renews the
    // progress text alone and leaves the other controls as they are.
    progressTimer_.setInterval(kViewerLook.progressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this,
            [this] { progressText_->setText(FromUtf8(form_->ProgressText())); });

    // textEdited comes from the user's editing and not from setText(), so this needs no check of
    // showingState_.
    connect(searchEdit_, &QLineEdit::textEdited, this,
            [this](const QString& text) { form_->SetSearchText(text.toStdString()); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { form_->FindNext(); });
    connect(findNextButton_, &QPushButton::clicked, this, [this] { form_->FindNext(); });
    connect(findPreviousButton_, &QPushButton::clicked, this, [this] { form_->FindPrevious(); });
    connect(filterCheck_, &QCheckBox::toggled, this, [this](bool on) {
        // toggled is raised by setChecked() too. While StateChanged() copies the form's state to
        // the box, the change must not go back to the form as if the user had made it.
        if (!showingState_) form_->SetFilter(on);
    });
    connect(writeReportButton_, &QPushButton::clicked, this, [this] { form_->WriteReport(); });
    connect(codePageChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The box reports changes made by StateChanged() as well, and -1 when nothing is selected;
        // neither is a choice of the user.
        if (!showingState_ && index >= 0 &&
            static_cast<std::size_t>(index) < kCodePageChoices.size()) {
            form_->SetCodePage(kCodePageChoices[static_cast<std::size_t>(index)].codePage);
        }
    });
    connect(sections_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // Selecting the form's current section in StateChanged() also ends up here and
                // must not select it a second time.
                if (showingState_ || !current.isValid()) return;
                form_->SelectSection(static_cast<std::uint32_t>(current.row()));
            });
    connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // There is no check of showingState_ here: moves made by ShowCell() are reported
                // too, so the form's current cell follows the table whoever moved it.
                if (current.isValid()) {
                    form_->SetCurrentCell(static_cast<std::uint64_t>(current.row()),
                                          static_cast<std::uint32_t>(current.column()));
                }
            });
    connect(findings_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        // FindingsChanged() adds the items in the form's order and the tree is not sorted, so an
        // item's position is the index of its finding. Sorting the tree would break this.
        form_->GoToFinding(static_cast<std::size_t>(findings_->indexOfTopLevelItem(item)));
        table_->setFocus();
    });

    // The shortcuts belong to the window and work wherever the focus is in it, also in the search
    // field.
    const auto shortcut = [this](const QKeySequence& keys, auto action) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence::Find, [this] {
        searchEdit_->setFocus(Qt::ShortcutFocusReason);
        searchEdit_->selectAll();
    });
    shortcut(QKeySequence(Qt::Key_F3), [this] { form_->FindNext(); });
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { form_->FindPrevious(); });
    shortcut(QKeySequence(Qt::Key_Escape), [this] { form_->Escape(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    shortcut(QKeySequence(Qt::Key_F1), [this] { form_->OpenHelp(); });
    // Ctrl+Q ends the program: every window closes as its close button would, so that a
    // running conversion still asks first.
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [] { QApplication::closeAllWindows(); });
    // Ctrl+C in the table copies the selection, not only the current cell as the table would.
    table_->installEventFilter(this);
}

// A resize is only watched and still reaches the table. The copy key is used up here, because the
// table would otherwise go on to copy its current cell over the selection.
bool ViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::Resize) placeFrozenColumns();
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        copySelection();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void ViewerWindow::copySelection() {
    std::vector<TableRange> ranges;
    // Both ends of a range are included: rows 2 to 4 of the first two columns become {2, 4, 0, 1}.
    for (const QItemSelectionRange& range : table_->selectionModel()->selection()) {
        ranges.push_back(
            {static_cast<std::uint64_t>(range.top()), static_cast<std::uint64_t>(range.bottom()),
             static_cast<std::uint32_t>(range.left()), static_cast<std::uint32_t>(range.right())});
    }
    // With nothing selected, the current cell is copied as a range of one row and one column;
    // without a current cell nothing happens.
    if (ranges.empty()) {
        const QModelIndex current = table_->currentIndex();
        if (!current.isValid()) return;
        ranges.push_back({static_cast<std::uint64_t>(current.row()),
                          static_cast<std::uint64_t>(current.row()),
                          static_cast<std::uint32_t>(current.column()),
                          static_cast<std::uint32_t>(current.column())});
    }
    // When the form gives no text, the clipboard keeps what it had.
    if (const std::optional<std::string> text = form_->CopyText(ranges)) {
        QGuiApplication::clipboard()->setText(FromUtf8(*text));
    }
}

// Copies the form's state to the controls. showingState_ is set meanwhile, so that the handlers of
// the filter box, the code page box and the section list do not take these changes for the user's.
void ViewerWindow::StateChanged() {
    showingState_ = true;
    setWindowTitle(FromUtf8(form_->Title()));
    statusText_->setText(FromUtf8(form_->StatusLine()));
    const bool busy = form_->Loading() || form_->Searching();
    progressText_->setText(FromUtf8(form_->ProgressText()));
    // A running timer is not started again: that would restart its interval, and state changes in
    // quick succession could hold back the tick for good.
    if (busy && !progressTimer_.isActive()) progressTimer_.start();
    if (!busy) progressTimer_.stop();
    const bool hasFile = form_->Model() != nullptr;
    for (QWidget* w :
         {static_cast<QWidget*>(findNextButton_), static_cast<QWidget*>(findPreviousButton_),
          static_cast<QWidget*>(filterCheck_)}) {
        w->setEnabled(hasFile);
    }
    // The report needs only a file name, while searching and filtering above need a loaded model.
    // The button can therefore be enabled when those are not.
    writeReportButton_->setEnabled(!form_->FileName().empty());
    filterCheck_->setChecked(form_->FilterOn());
    codePageChoice_->setCurrentIndex(static_cast<int>(CodePageChoiceIndex(form_->CodePage())));
    if (const auto section = form_->CurrentSection()) {
        const QModelIndex item = sectionModel_->index(static_cast<int>(*section), 0);
        // Rows are compared, not indexes: the current item may be in another column of the same
        // section and then stays where it is.
        if (item.isValid() && sections_->currentIndex().row() != item.row()) {
            sections_->setCurrentIndex(item);
        }
    }
    showingState_ = false;
    // Raised once, on the change from searching to not searching, and after showingState_ is
    // cleared, so that what a listener does to the controls counts as input. The form is then
    // asked again, as a listener may have started a new search.
    if (wasSearching_ && !form_->Searching()) emit searchFinished();
    wasSearching_ = form_->Searching();
}

// Called when the form has another document. The old findings go at once; the new ones come with
// FindingsChanged(). Both splitters are set here, which replaces sizes the user has dragged since
// the last document.
void ViewerWindow::DocumentChanged() {
    showingState_ = true;
    sectionModel_->Reset();
    findings_->clear();
    const int columns = sectionModel_->columnCount();
    for (int c = 0; c < columns; ++c) sections_->resizeColumnToContents(c);
    // The list of sections as wide as its columns, as far as the window allows.
    int wanted = 2 * sections_->frameWidth() + sections_->verticalScrollBar()->sizeHint().width();
    // Example: a frame of 1 on both sides, a scroll bar of 15 and columns of 390 together make
    // 407.
    for (int c = 0; c < columns; ++c) wanted += sections_->columnWidth(c);
    // Before its first layout the splitter may have no width yet; the window's own width then
    // stands in.
    const int total = panes_->width() > 0 ? panes_->width() : width();
    const std::optional<PaneSplit> split = form_->RememberedSplit();
    const int left = StartSectionsWidth(wanted, total, split);
    if (split) {
        // As the user left it last time.
        const int height = rightPanes_->height() > 0 ? rightPanes_->height() : this->height();
        // The share is kept in thousandths: at a height of 800, a value of 750 gives the table 600
        // and leaves 200 for the findings.
        const int table = height * split->tablePerMille / 1000;
        rightPanes_->setSizes({table, std::max(0, height - table)});
    }
    panes_->setSizes({left, std::max(0, total - left)});
    showingState_ = false;
    tableModel_->Reset();
    // Comes last, when the sections, the splitters and the table are up to date; without a model
    // there is nothing to announce.
    if (form_->Model() != nullptr) emit documentShown();
}

// Called when the table shows other rows. The reset comes first, since the column and row counts
// used below are those of the new rows.
void ViewerWindow::RowsChanged() {
    tableModel_->Reset();
    // Columns as wide as their heading and the cells of the first rows, at most a fifth of the
    // window; the rest by hand. Only the first columns and rows are measured, so that a section
    // of any size costs the same.
    const int most = ViewerLook::MostColumnWidth(width(), kViewerLook.columnWidthFloor);
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics metrics = table_->fontMetrics();
    const int padding = 2 * table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    // Columns after the first 200 are not measured and keep the width that the header gives them.
    const int columns = std::min(tableModel_->columnCount(), kMeasuredColumns);
    const int rows = std::min(tableModel_->rowCount(), kViewerLook.measuredRows);
    for (int c = 0; c < columns; ++c) {
        int wanted = header->sectionSizeHint(c) + 8;
        // Measuring ends as soon as the limit is reached. With a limit of 200, a heading that
        // needs 90 and a first cell that needs 230, one cell is read and the column becomes 200
        // wide.
        for (int r = 0; r < rows && wanted < most; ++r) {
            const QString text = FromUtf8(
                form_->CellText(static_cast<std::uint64_t>(r), static_cast<std::uint32_t>(c)));
            wanted = std::max(wanted, metrics.horizontalAdvance(text) + padding);
        }
        header->resizeSection(c, std::min(most, wanted));
    }
    // After the widths are set, because the frozen view copies them.
    freezeKeyColumns();
}

// Puts the key column beside column 0 in both views and leaves only these two in the frozen one.
// With six columns and key 4, the order on screen is 0, 4, 1, 2, 3, 5. Only the places on screen
// change; the model and the form keep counting columns in the file's order.
void ViewerWindow::freezeKeyColumns() {
    const int columns = tableModel_->columnCount();
    const int key = static_cast<int>(form_->KeyColumn());
    for (QTableView* view : {table_, frozen_}) {
        QHeaderView* header = view->horizontalHeader();
        // Each section starts in the file's order; the key column then moves beside the status.
        for (int c = 0; c < columns; ++c) {
            // moveSection() takes places on screen, not column numbers. Going from left to right,
            // the places before c are already right and are not disturbed, so the order left by
            // the previous section is fully undone.
            if (header->visualIndex(c) != c) header->moveSection(header->visualIndex(c), c);
        }
        // Keys 0 and 1 are in place already, and a key at or beyond the column count means that no
        // column is moved.
        if (key > 1 && key < columns) header->moveSection(header->visualIndex(key), 1);
    }
    for (int c = 0; c < columns; ++c) {
        // With a key outside the columns, column 0 alone stays visible here.
        frozen_->setColumnHidden(c, c != 0 && c != key);
        if (c == 0 || c == key) frozen_->setColumnWidth(c, table_->columnWidth(c));
    }
    placeFrozenColumns();
}

// Lays the frozen view exactly over the left part of the table. It may be called at any time and
// as often as needed, as it works everything out from the table's present sizes.
void ViewerWindow::placeFrozenColumns() {
    if (frozen_ == nullptr) return;
    const int columns = tableModel_->columnCount();
    // Without columns the overlay would be an empty box over the table.
    if (columns == 0) {
        frozen_->hide();
        return;
    }
    const int key = static_cast<int>(form_->KeyColumn());
    // A row header of 50, a column 0 of 80 and a key column of 140 give 270. When the key is
    // column 0 itself, it is counted once.
    int width = table_->verticalHeader()->width() + table_->columnWidth(0);
    if (key > 0 && key < columns) width += table_->columnWidth(key);
    const int frame = table_->frameWidth();
    const QRect area = table_->viewport()->geometry();
    // Never wider than the table's own area: a narrow window still scrolls its table.
    width = std::min(width, area.right() - frame);
    // Both headers take the table's measures, so that cells and row numbers lie over their
    // counterparts to the pixel.
    frozen_->verticalHeader()->setFixedWidth(table_->verticalHeader()->width());
    frozen_->horizontalHeader()->setFixedHeight(table_->horizontalHeader()->height());
    // QRect::bottom() is the last row of pixels inside, hence the 1. With a frame of 1 and a
    // viewport 400 high that starts at 25, bottom() is 424 and the overlay is 424 high, from 1 to
    // 424, column header included.
    frozen_->setGeometry(frame, frame, width, area.bottom() + 1 - frame);
    // The new height may have changed the range of the scroll bar and with it the position, so the
    // position is taken over again.
    frozen_->verticalScrollBar()->setValue(table_->verticalScrollBar()->value());
    frozen_->show();
    // The table's viewport is a sibling of the overlay and would hide it if it lay on top.
    frozen_->raise();
}

// Builds the list of findings anew, in the form's order, which the handler of itemActivated relies
// on.
void ViewerWindow::FindingsChanged() {
    findings_->clear();
    QList<QTreeWidgetItem*> items;
    for (std::size_t i = 0; i < form_->FindingCount(); ++i) {
        const FindingEntry entry = form_->Finding(i);
        // A line or column of 0 means that the finding has none, and its cell stays empty.
        auto* item = new QTreeWidgetItem(QStringList{
            entry.line == 0 ? QString() : QString::number(entry.line),
            entry.column == 0 ? QString() : QString::number(entry.column), FromUtf8(entry.severity),
            FromUtf8(entry.title), FromUtf8(entry.element), FromUtf8(entry.found)});
        // These three columns hold the longer texts. The element's tip repeats its text in full,
        // for when the column is too narrow; the other two give the explanation.
        item->setToolTip(3, FromUtf8(entry.explanation));
        item->setToolTip(4, FromUtf8(entry.element));
        item->setToolTip(5, FromUtf8(entry.explanation));
        items << item;
    }
    // Added in one go, so that the view is updated once and not for each finding.
    findings_->addTopLevelItems(items);
    for (int c = 0; c < findings_->columnCount(); ++c) findings_->resizeColumnToContents(c);
    // The widths just set by the contents are what the fitting starts from, so it has to follow
    // them.
    fitFindingColumns();
    // The rows are the same and only their marks differ; a reset would lose the user's selection
    // and place in the table.
    tableModel_->Repaint();
    emit findingsShown();
}

// Works on the widths the columns have now. Called again without sizing them to their contents
// first, it would start from widths it has already fitted.
void ViewerWindow::fitFindingColumns() {
    std::vector<int> widths;
    for (int c = 0; c < findings_->columnCount(); ++c) widths.push_back(findings_->columnWidth(c));
    // The lower limit handed to the fitting is the width of this word, so it grows with the font.
    const int least = findings_->fontMetrics().horizontalAdvance(QStringLiteral("Ungültig"));
    widths = FitFindingWidths(std::move(widths), findings_->viewport()->width(), least);
    for (int c = 0; c < findings_->columnCount(); ++c) {
        if (findings_->columnWidth(c) != widths[static_cast<std::size_t>(c)]) {
            findings_->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
        }
    }
}

void ViewerWindow::ShowCell(std::uint64_t tableRow, std::uint32_t tableColumn) {
    const QModelIndex index =
        tableModel_->index(static_cast<int>(tableRow), static_cast<int>(tableColumn));
    // A row or column outside the table gives an invalid index, and the table then stays as it is.
    if (!index.isValid()) return;
    table_->setCurrentIndex(index);
    // Setting the current cell selects by the view's own rules, which look at the keys held down:
    // with Shift+F3 the selection would be extended. This leaves just the one cell selected.
    table_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    table_->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

// Saves the splits as shares and not as pixels, so that they fit a window of another size. If no
// handle was moved, what the form remembers is not touched.
void ViewerWindow::closeEvent(QCloseEvent* event) {
    if (splitMoved_) {
        const auto perMille = [](const QList<int>& sizes) {
            // Panes of 300 and 900 give 250, the share of the first in thousandths. Anything but
            // two panes, or two without any size, gives 0.
            const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
            return total > 0 ? static_cast<int>(static_cast<long long>(sizes[0]) * 1000 / total)
                             : 0;
        };
        form_->RememberSplit({perMille(panes_->sizes()), perMille(rightPanes_->sizes())});
        // A further close event saves again only if a handle has been moved in between.
        splitMoved_ = false;
    }
    QMainWindow::closeEvent(event);
}

void ViewerWindow::CloseWindow() {
    close();
}

// The task is always queued, even when the caller is already in the window's thread: it runs
// later, from the event loop, and never inside this call. The window is its context, so a task
// still waiting when the window is destroyed is dropped.
void ViewerWindow::PostToUiThread(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

void ViewerWindow::OpenConversionWindow(const std::string& adisFile) {
    // The function may be empty; the request then does nothing.
    if (openConversionWindow_) openConversionWindow_(adisFile);
}

}  // namespace hofblick

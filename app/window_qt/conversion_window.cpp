// The conversion window on Qt: its controls and their arrangement, the form's state drawn on
// them, and the user's actions handed to the form.
#include "app/window_qt/conversion_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/forms/help_page.h"
#include "app/forms/window_texts.h"
#include "app/window_qt/file_name_edit.h"
#include "app/window_qt/focus_frame_style.h"
#include "app/window_qt/link_label.h"
#include "app/window_qt/radio_group.h"

namespace hofblick {

namespace {

// Distances in pixels at 96 dpi: 7 between a label and its field and between the check boxes,
// 11 between groups of controls, an inner border of 8. The content is at least 257 wide, room for
// the longest check-box text; the buttons are 101 × 29, wide enough for "Ausgeben" and
// "Schließen" with space around them.
constexpr int kNear = 7;
constexpr int kApart = 11;
constexpr int kBorder = 8;
constexpr int kContentWidth = 257;
constexpr int kButtonWidth = 101;
constexpr int kButtonHeight = 29;
// Least height of the report-kind group. It is set as a minimum, so a larger font can still make
// the group taller.
constexpr int kRadioGroupHeight = 117;
// How often the progress bar follows the conversion.
constexpr int kProgressTickMs = 50;

// For the texts shown in the window, which are UTF-8. The length is passed along because a
// string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// For file names, whose bytes follow the file system's encoding and not necessarily UTF-8.
// fileNameOf() is the way back; a name has to pass through this pair in both directions, or a name
// with umlauts could come back as different bytes.
QString FromFileSystem(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// The local files among dropped URLs, in the file system's encoding with native delimiters.
std::vector<std::string> LocalFiles(const QMimeData* mime) {
    std::vector<std::string> files;
    // No data or no URLs gives an empty list, which the drag and drop handlers take as "nothing
    // for us".
    if (mime == nullptr || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        // A mixed drop keeps its local files and loses the rest: of a web address and two local
        // files, the two files remain, in their order. A file URL without a path is left out too.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) {
            files.push_back(
                QFile::encodeName(QDir::toNativeSeparators(url.toLocalFile())).toStdString());
        }
    }
    return files;
}

// The report kinds' choices with their access keys, in the order of the table.
QStringList ReportKindTexts() {
    // Item i of the group stands for kReportKinds[i]. connectControls() and StateChanged() turn
    // indices into kinds on that assumption, so the list must be neither sorted nor filtered.
    QStringList texts;
    for (const ReportKindInfo& row : kReportKinds) texts << FromUtf8(ReportKindText(row.kind));
    return texts;
}

// A file dialog's filter in Qt's form: "ADIS Dateien (*.ads *.vit *.iso *.dat *.txt);;…;;Alle
// Dateien (*)".
QString QtFilter(const std::vector<FileFilter>& filters) {
    QStringList parts;
    for (const FileFilter& filter : filters) {
        QStringList patterns;
        for (const std::string& p : filter.patterns) patterns << FromUtf8(p);
        // Both arguments go into one arg() call, which replaces in a single pass; with two calls
        // in a row, a "%2" inside the description would be replaced as well.
        parts << QStringLiteral("%1 (%2)").arg(FromUtf8(filter.description), patterns.join(' '));
    }
    return parts.join(QStringLiteral(";;"));
}

// A widget whose height is that of its contents, whatever the window's height.
template <typename Widget>
Widget* FixedHeight(Widget* widget) {
    // Only the vertical policy changes; the horizontal one stays, so that the widget can still
    // widen with the window. The widget is returned so that the call fits inside addWidget().
    widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    return widget;
}

}  // namespace

// The order of the steps matters. The form draws itself on the controls through StateChanged(), so
// they must exist first; StateChanged() reads form_, so the command line is applied by Start()
// only after form_ has been assigned. CustomizeWindowHint drops the default title bar, which
// leaves the listed buttons: minimize and close, but no maximize.
ConversionWindow::ConversionWindow(std::string programFolder,
                                   const std::vector<std::string>& arguments,
                                   MessageDialogs& dialogs, DocumentOpener& opener,
                                   ConversionFunction conversion, SettingsStore* settings,
                                   QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    createControls();
    form_ =
        std::make_unique<ConversionForm>(std::move(programFolder), static_cast<FormView&>(*this),
                                         dialogs, opener, std::move(conversion), settings);
    connectControls();
    form_->Start(arguments);
}

ConversionWindow::~ConversionWindow() {
    // The form ends its worker before the window stops taking its tasks.
    form_.reset();
}

// Builds the widgets, their layouts and the tab order, once. No signal is connected yet, so
// presetting a control here reaches nobody; form_ is still null at this point.
void ConversionWindow::createControls() {
    setAcceptDrops(true);

    // Parent of all inputs, so that a run can disable them with one call. The progress row with
    // its cancel button, the status row and the help link are children of the window instead and
    // stay usable meanwhile.
    inputs_ = new QWidget(this);
    adisFileLabel_ = new QLabel(FromUtf8(kAdisFileLabel), inputs_);
    adisFileEdit_ = new FileNameEdit(FileNameEdit::DialogKind::OpenMany, FromUtf8(kAdisDialogTitle),
                                     QtFilter(AdisFileFilters()), inputs_);
    reportKindChoice_ = new RadioGroup(FromUtf8(kReportKindCaption), ReportKindTexts(), inputs_);
    outputFileLabel_ = new QLabel(FromUtf8(kOutputFileLabel), inputs_);
    outputFileEdit_ = new FileNameEdit(FileNameEdit::DialogKind::Save, FromUtf8(kOutputDialogTitle),
                                       QtFilter(OutputFileFilters()), inputs_);
    codePageLabel_ = new QLabel(FromUtf8(kCodePageLabel), inputs_);
    codePageChoice_ = new QComboBox(inputs_);
    // The items keep the order of kCodePageChoices, whose index is used in both directions. Adding
    // the first item already makes it current and raises currentIndexChanged, one reason to
    // connect the signals only afterwards.
    for (const CodePageChoice& choice : kCodePageChoices) {
        codePageChoice_->addItem(FromUtf8(choice.text));
    }
    dictionaryFileLabel_ = new QLabel(FromUtf8(kDictionaryFileLabel), inputs_);
    dictionaryFileEdit_ =
        new FileNameEdit(FileNameEdit::DialogKind::Open, FromUtf8(kDictionaryDialogTitle),
                         QtFilter(AdisFileFilters()), inputs_);
    openReportCheck_ = new QCheckBox(FromUtf8(kOpenReportText), inputs_);
    kindNote_ = new QLabel(inputs_);
    // A long note wraps and makes the window higher instead of wider.
    kindNote_->setWordWrap(true);
    kindNote_->setTextFormat(Qt::PlainText);
    kindNote_->hide();
    closeWindowCheck_ = new QCheckBox(FromUtf8(kCloseWindowText), inputs_);
    outputButton_ = new QPushButton(FromUtf8(kOutputButtonText), inputs_);
    outputButton_->setDefault(true);
    closeButton_ = new QPushButton(FromUtf8(kCloseButtonText), inputs_);
    // A push button in a dialog is auto-default unless told otherwise and would take over the
    // default role while it has the focus. Switching this off for the other buttons leaves
    // "Ausgeben" as the default.
    closeButton_->setAutoDefault(false);
    viewButton_ = new QPushButton(FromUtf8(kViewButtonText), inputs_);
    viewButton_->setAutoDefault(false);
    viewButton_->setToolTip(FromUtf8(kViewButtonHint));

    progressRow_ = new QWidget(this);
    progressBar_ = new QProgressBar(progressRow_);
    // The scale is per mille. StateChanged() replaces it by the busy display at the start of a
    // run, and onProgressTick() sets it again.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(true);
    cancelButton_ = new QPushButton(FromUtf8(kCancelButtonText), progressRow_);
    cancelButton_->setAutoDefault(false);
    cancelButton_->setMinimumHeight(kButtonHeight);

    statusRow_ = new QWidget(this);
    statusText_ = new QLabel(statusRow_);
    // Plain text, so that a "<" in a message or a file name is shown as it is and not read as
    // markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusPath_ = new QLabel(statusRow_);
    statusPath_->setTextFormat(Qt::PlainText);
    // The path is shortened to the room there is; the window does not grow for it.
    statusPath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusLink_ = new LinkLabel(FromUtf8(kFolderLinkText), QStringLiteral("folder"), statusRow_);
    statusLink_->setToolTip(FromUtf8(kFolderLinkHint));

    helpLink_ = new LinkLabel(FromUtf8(kHelpLinkText), QString::fromLatin1(kHelpPageFile), this);
    helpLink_->setToolTip(FromUtf8(kHelpLinkHint));

    // The buttons show their focus, the default button too.
    buttonStyle_ = new FocusFrameStyle;
    // setStyle() does not take ownership. The window owns this one style, which four buttons share
    // and which must live as long as they do.
    buttonStyle_->setParent(this);
    for (QPushButton* button : {outputButton_, viewButton_, closeButton_, cancelButton_}) {
        button->setStyle(buttonStyle_);
    }

    // Each object name is the member's name without the underscore at its end. Whoever looks a
    // control up by name depends on this, so a renamed member needs its entry kept in step with
    // its users.
    const std::pair<QWidget*, const char*> names[] = {
        {inputs_, "inputs"},
        {adisFileLabel_, "adisFileLabel"},
        {adisFileEdit_, "adisFileEdit"},
        {reportKindChoice_, "reportKindChoice"},
        {outputFileLabel_, "outputFileLabel"},
        {outputFileEdit_, "outputFileEdit"},
        {codePageLabel_, "codePageLabel"},
        {codePageChoice_, "codePageChoice"},
        {dictionaryFileLabel_, "dictionaryFileLabel"},
        {dictionaryFileEdit_, "dictionaryFileEdit"},
        {openReportCheck_, "openReportCheck"},
        {kindNote_, "kindNote"},
        {closeWindowCheck_, "closeWindowCheck"},
        {outputButton_, "outputButton"},
        {viewButton_, "viewButton"},
        {closeButton_, "closeButton"},
        {progressRow_, "progressRow"},
        {progressBar_, "progressBar"},
        {cancelButton_, "cancelButton"},
        {statusRow_, "statusRow"},
        {statusText_, "statusText"},
        {statusPath_, "statusPath"},
        {statusLink_, "statusLink"},
        {helpLink_, "helpLink"},
    };
    for (const auto& [widget, name] : names) widget->setObjectName(QString::fromLatin1(name));

    // A dropped file goes to the window as a whole, also over the fields.
    adisFileEdit_->edit()->setAcceptDrops(false);
    outputFileEdit_->edit()->setAcceptDrops(false);

    outputButton_->setMinimumSize(kButtonWidth, kButtonHeight);
    closeButton_->setMinimumSize(kButtonWidth, kButtonHeight);
    // Only the height is set here; the width follows the button's text.
    viewButton_->setMinimumHeight(kButtonHeight);
    reportKindChoice_->setMinimumHeight(kRadioGroupHeight);
    // This field sets the least width of the content: with the border on both sides the window is
    // at least 257 + 2 × 8 = 273 pixels wide, or more if another control needs it.
    adisFileEdit_->setMinimumWidth(kContentWidth);

    // The inputs, top to bottom.
    auto* column = new QVBoxLayout(inputs_);
    column->setContentsMargins(0, 0, 0, 0);
    // No automatic spacing: the gaps are those added by hand below, because they differ from place
    // to place.
    column->setSpacing(0);
    column->addWidget(FixedHeight(adisFileLabel_));
    column->addSpacing(kNear);
    column->addWidget(adisFileEdit_);
    column->addSpacing(kApart);
    column->addWidget(FixedHeight(reportKindChoice_));
    column->addSpacing(kApart);
    column->addWidget(FixedHeight(outputFileLabel_));
    column->addSpacing(kNear);
    column->addWidget(outputFileEdit_);
    column->addSpacing(kNear);
    auto* codePage = new QHBoxLayout;
    codePage->setSpacing(kNear);
    codePage->addWidget(codePageLabel_);
    codePage->addWidget(codePageChoice_);
    // The stretch takes the spare width, so the choice stays next to its label when the window
    // grows.
    codePage->addStretch(1);
    column->addLayout(codePage);
    column->addSpacing(kNear);
    column->addWidget(FixedHeight(dictionaryFileLabel_));
    column->addSpacing(kNear);
    column->addWidget(dictionaryFileEdit_);
    column->addSpacing(kNear);
    column->addWidget(openReportCheck_);
    // No gap is added before the note, since an explicit gap would stay when the note is hidden.
    // Without the note the two check boxes are thus kNear apart, like the other neighbours.
    column->addWidget(kindNote_);
    column->addSpacing(kNear);
    column->addWidget(closeWindowCheck_);
    column->addSpacing(kApart);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(outputButton_);
    buttons->addSpacing(kNear);
    buttons->addWidget(viewButton_);
    buttons->addSpacing(kNear);
    // Moves "Schließen" to the right edge. The fixed gap before it keeps the buttons apart when
    // the window is at its narrowest and the stretch has shrunk to nothing.
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    column->addLayout(buttons);

    // During a run: the progress bar with "Abbrechen" beside it.
    auto* progress = new QHBoxLayout(progressRow_);
    // The distance to the inputs is a margin of the row itself, so it disappears together with the
    // hidden row. The status row does the same.
    progress->setContentsMargins(0, kApart, 0, 0);
    progress->setSpacing(kNear);
    progress->addWidget(progressBar_, 1);
    progress->addWidget(cancelButton_);
    progressRow_->hide();

    // After a run: what happened, a link to the report's folder, and below the report's path.
    auto* status = new QGridLayout(statusRow_);
    status->setContentsMargins(0, kApart, 0, 0);
    status->setHorizontalSpacing(kNear);
    status->setVerticalSpacing(0);
    status->addWidget(FixedHeight(statusText_), 0, 0);
    status->addWidget(FixedHeight(statusLink_), 0, 1, Qt::AlignRight);
    // The path takes the second line across both columns, below the text and the link.
    status->addWidget(statusPath_, 1, 0, 1, 2);
    // The text column takes the spare width, which keeps the link at the right edge.
    status->setColumnStretch(0, 1);
    statusRow_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    // Each of these widgets has a fixed height, which makes the least and greatest height of the
    // whole layout equal. A widget added without FixedHeight() could let the window be pulled
    // taller.
    layout->addWidget(FixedHeight(inputs_));
    layout->addWidget(FixedHeight(progressRow_));
    layout->addWidget(FixedHeight(statusRow_));
    layout->addSpacing(kApart);
    layout->addWidget(FixedHeight(helpLink_));
    // The window is as high as its controls need and may grow in width, where the file fields
    // take the room; a row that appears or goes changes its height.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    // The labels' access keys lead to their fields.
    adisFileLabel_->setBuddy(adisFileEdit_->edit());
    outputFileLabel_->setBuddy(outputFileEdit_->edit());
    codePageLabel_->setBuddy(codePageChoice_);
    dictionaryFileLabel_->setBuddy(dictionaryFileEdit_->edit());

    // Tab order: ADIS file, report kind (one stop at its selected item), output file, the check
    // boxes, the three buttons, "Abbrechen" and the status line's link while they show, and the
    // help link.
    QWidget* previous = adisFileEdit_->edit();
    // Each call links the previous control to the next and then moves on, so the order of the
    // calls is the tab order. A new control has to be put in at its place in the chain, not at the
    // end.
    auto chain = [&](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    // Every radio button is linked, though the group acts as one stop, because the selected item
    // can be any of them.
    for (int i = 0; i < reportKindChoice_->count(); ++i) chain(reportKindChoice_->item(i));
    for (QWidget* next :
         {static_cast<QWidget*>(outputFileEdit_->edit()), static_cast<QWidget*>(codePageChoice_),
          static_cast<QWidget*>(dictionaryFileEdit_->edit()),
          static_cast<QWidget*>(openReportCheck_), static_cast<QWidget*>(closeWindowCheck_),
          static_cast<QWidget*>(outputButton_), static_cast<QWidget*>(viewButton_),
          static_cast<QWidget*>(closeButton_), static_cast<QWidget*>(cancelButton_),
          static_cast<QWidget*>(statusLink_), static_cast<QWidget*>(helpLink_)}) {
        chain(next);
    }
}

// Controls that StateChanged() sets are connected through fromUser, which drops their signals
// while the state is being drawn. Clicks, links and files chosen in the dialog or the recent list
// are connected directly, since drawing the state does not trigger them.
void ConversionWindow::connectControls() {
    progressTimer_.setInterval(kProgressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, &ConversionWindow::onProgressTick);
    // What the user does goes to the form; what the window itself shows does not come back.
    auto fromUser = [this](auto action) {
        // The wrapper accepts whatever arguments a signal brings and ignores them, so it fits
        // changed() without any as well as toggled(bool). The actions read the current value from
        // the control instead.
        return [this, action](auto&&...) {
            // Example: StateChanged() ticks openReportCheck_, which raises toggled(). Without this
            // test the form would get its own value back as if the user had entered it.
            if (!showingState_) action();
        };
    };
    connect(adisFileEdit_, &FileNameEdit::changed, this,
            fromUser([this] { form_->SetAdisFile(fileNameOf(*adisFileEdit_)); }));
    connect(outputFileEdit_, &FileNameEdit::changed, this,
            fromUser([this] { form_->SetOutputFile(fileNameOf(*outputFileEdit_)); }));
    connect(adisFileEdit_, &FileNameEdit::filesChosen, this, [this](const QStringList& files) {
        // Several files go to the form in one call, in the order of the signal's list, rather than
        // one by one through SetAdisFile().
        std::vector<std::string> names;
        for (const QString& file : files) names.push_back(QFile::encodeName(file).toStdString());
        form_->SetAdisFiles(names);
    });
    // The index counts in the form's RecentFiles(), in whose order StateChanged() filled the list.
    // It must not be negative, as it is converted to an unsigned type.
    connect(adisFileEdit_, &FileNameEdit::recentFileChosen, this,
            [this](int index) { form_->ChooseRecentFile(static_cast<std::size_t>(index)); });
    connect(reportKindChoice_, &RadioGroup::checkedIndexChanged, this, fromUser([this] {
                const auto kind =
                    ReportKindAt(static_cast<std::size_t>(reportKindChoice_->checkedIndex()));
                // An index that belongs to no kind leaves the form's kind as it is.
                if (kind) form_->SetKind(*kind);
            }));
    connect(codePageChoice_, &QComboBox::currentIndexChanged, this, fromUser([this] {
                const int index = codePageChoice_->currentIndex();
                // A combo box without a selection reports -1. The sign is tested before the
                // conversion, and the upper bound before the table is read.
                if (index >= 0 && static_cast<std::size_t>(index) < kCodePageChoices.size()) {
                    form_->SetCodePage(kCodePageChoices[static_cast<std::size_t>(index)].codePage);
                }
            }));
    connect(dictionaryFileEdit_, &FileNameEdit::changed, this,
            fromUser([this] { form_->SetDictionaryFile(fileNameOf(*dictionaryFileEdit_)); }));
    connect(openReportCheck_, &QCheckBox::toggled, this,
            fromUser([this] { form_->SetOpenReportAfterwards(openReportCheck_->isChecked()); }));
    connect(closeWindowCheck_, &QCheckBox::toggled, this,
            fromUser([this] { form_->SetCloseWindowAfterwards(closeWindowCheck_->isChecked()); }));
    connect(outputButton_, &QPushButton::clicked, this, [this] { form_->Output(); });
    connect(viewButton_, &QPushButton::clicked, this, [this] { form_->View(); });
    connect(closeButton_, &QPushButton::clicked, this, [this] { form_->CloseButtonClicked(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { form_->Cancel(); });
    connect(helpLink_, &QLabel::linkActivated, this, [this] { form_->OpenHelp(); });
    connect(statusLink_, &QLabel::linkActivated, this, [this] { form_->OpenReportFolder(); });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // F1 works wherever the focus is in the window, also during a run, because the shortcut
    // belongs to the window and not to the disabled inputs.
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] { form_->OpenHelp(); });
}

// The counterpart of FromFileSystem(): the form gets the name in the bytes that the file system
// uses. An empty field gives an empty name.
std::string ConversionWindow::fileNameOf(const FileNameEdit& field) {
    return QFile::encodeName(field.fileName()).toStdString();
}

// Draws the complete state of the form, whatever part of it has changed, so calling it again
// without a change does no harm. It touches widgets and therefore has to run on the GUI thread; a
// worker gets here by way of PostToUiThread().
void ConversionWindow::StateChanged() {
    const ConversionForm& form = *form_;
    // While this is set, fromUser drops the signals that the setters below raise. It is a plain
    // flag, not a counter: a return before it is cleared would leave the window ignoring the
    // user's entries.
    showingState_ = true;
    setWindowTitle(FromUtf8(form.Title()));
    adisFileEdit_->showFileName(FromFileSystem(form.AdisFile()));
    adisFileEdit_->setInitialDir(FromFileSystem(form.AdisDialogFolder()));
    outputFileEdit_->showFileName(FromFileSystem(form.OutputFile()));
    outputFileLabel_->setText(
        FromUtf8(form.OutputNamesFolder() ? kOutputFolderLabel : kOutputFileLabel));
    outputFileEdit_->setInitialDir(FromFileSystem(form.OutputDialogFolder()));
    QStringList recent;
    for (std::size_t i = 0; i < form.RecentFiles().size(); ++i) {
        recent << FromUtf8(RecentFileText(i, form.RecentFiles()[i]));
    }
    adisFileEdit_->setRecentFiles(recent);
    reportKindChoice_->setCheckedIndex(static_cast<int>(ReportKindIndex(form.Kind())));
    reportKindChoice_->setEnabled(form.KindEnabled());
    // A kind that is not offered stays visible but cannot be chosen. Item i matches
    // kReportKinds[i] because ReportKindTexts() created the items from that table.
    for (int i = 0; i < reportKindChoice_->count(); ++i) {
        reportKindChoice_->item(i)->setEnabled(
            form.KindOffered(kReportKinds[static_cast<std::size_t>(i)].kind));
    }
    codePageChoice_->setCurrentIndex(static_cast<int>(CodePageChoiceIndex(form.CodePage())));
    dictionaryFileEdit_->showFileName(FromFileSystem(form.DictionaryFile()));
    openReportCheck_->setChecked(form.OpenReportAfterwards());
    openReportCheck_->setEnabled(form.OpenReportEnabled());
    kindNote_->setText(FromUtf8(form.KindNote()));
    kindNote_->setVisible(!form.KindNote().empty());
    closeWindowCheck_->setChecked(form.CloseWindowAfterwards());
    closeButton_->setEnabled(form.CloseButtonEnabled());
    // Qt keeps a control's own disabled state apart from that of its parent. A check box disabled
    // above therefore stays disabled when the inputs as a whole are enabled again after a run.
    inputs_->setEnabled(form.InputsEnabled());
    showingState_ = false;

    // During a run of a large file: the progress bar, busy until the conversion says how far it
    // has come.
    if (form.ShowsProgress() && progressRow_->isHidden()) {
        // Reached only when the row changes from hidden to shown. A later call in the same run
        // must not come here, or it would throw the bar back from its current value to the busy
        // display, which is what a range from 0 to 0 means to QProgressBar.
        progressBar_->setRange(0, 0);
        progressBar_->setFormat(QString());
        progressRow_->show();
        progressTimer_.start();
    } else if (!form.ShowsProgress() && !progressRow_->isHidden()) {
        progressTimer_.stop();
        progressRow_->hide();
    }
    cancelButton_->setEnabled(form.CancelEnabled());

    const std::optional<StatusLine>& status = form.Status();
    if (!status) {
        statusRow_->hide();
        return;
    }
    statusText_->setText(FromUtf8(status->text));
    // The full path is kept apart from the label, whose text may be shortened: after each change
    // of width it has to be shortened anew from the whole path. The tool tip shows it in full.
    statusPathText_ = FromFileSystem(status->path);
    statusPath_->setToolTip(statusPathText_);
    statusPath_->setVisible(!status->path.empty());
    statusLink_->setVisible(!status->folder.empty());
    statusRow_->show();
    // Showing and hiding widgets only schedules a new layout. It is carried out at once here,
    // because updateStatusPath() needs the label's final width and would otherwise measure an old
    // one.
    layout()->activate();
    updateStatusPath();
}

// May be called from any thread. The task is queued even when the caller is on the GUI thread, so
// it runs later from the event loop and never inside this call. Tasks still waiting when the
// window is destroyed are dropped by Qt with it.
void ConversionWindow::PostToUiThread(std::function<void()> task) {
    QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
}

// Takes the same way as the title bar's close button: closeEvent() asks MayClose() again, so the
// form must already allow closing when it calls this.
void ConversionWindow::CloseWindow() {
    close();
}

void ConversionWindow::RunFinished() {
    emit conversionFinished();
}

void ConversionWindow::OpenViewer(const std::string& adisFile) {
    // Without a viewer set, the request has no effect.
    if (openViewer_) openViewer_(adisFile);
}

// The window fetches the progress every kProgressTickMs, 20 times a second, instead of being told
// of each step; the conversion's speed thus does not decide how often the bar is redrawn.
void ConversionWindow::onProgressTick() {
    const RunProgress progress = form_->Progress();
    // Nothing is known yet, so the bar stays busy.
    if (progress.phase == RunProgress::Phase::Starting) return;
    // Ends the busy display; with the range still at 0 to 0 the value below would not show. A
    // perMille of 250 then fills a quarter of the bar.
    progressBar_->setRange(0, 1000);
    progressBar_->setFormat(FromUtf8(ProgressText(progress)));
    progressBar_->setValue(progress.perMille);
}

// Called after a new status and after each change of the window's width. Because the label's width
// does not depend on its text, setting the text here cannot set off another resize.
void ConversionWindow::updateStatusPath() {
    // A long path shows its end, the file name.
    const int room = statusPath_->contentsRect().width();
    // Example: "/home/hof/berichte/mai.html" may become "…ichte/mai.html". A label without any
    // width yet gets the whole path, since shortening to nothing would lose the name.
    statusPath_->setText(
        room > 0 ? statusPath_->fontMetrics().elidedText(statusPathText_, Qt::ElideLeft, room)
                 : statusPathText_);
}

void ConversionWindow::closeEvent(QCloseEvent* event) {
    if (form_->MayClose()) {
        // The base class rejects the dialog, which hides it and raises finished().
        QDialog::closeEvent(event);
    } else {
        // The window stays open. The form has been asked and can close it later through
        // CloseWindow().
        event->ignore();
    }
}

void ConversionWindow::keyPressEvent(QKeyEvent* event) {
    // Escape cancels a running conversion, as "Abbrechen" does, but never closes the window
    // (it has no cancel button); Enter presses "Ausgeben".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape must not reach QDialog, which would reject the dialog directly, without
        // closeEvent() and so without asking MayClose(). That is why this branch returns in both
        // cases.
        if (form_->CancelEnabled()) {
            form_->Cancel();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event also comes when a minimized window is restored. Only the first one places the
    // window and sets the focus; otherwise it would jump back to the centre each time.
    if (centred_) return;
    centred_ = true;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // The available area leaves out panels and task bars. Example: an area of 1920 × 1040 at (0,
    // 0) has its centre at (959, 519), a window of 273 × 500 at (136, 249), so the window moves to
    // (823, 270). The title bar is not counted.
    if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
    // The focus shows from the start, as after a key: on "Ausgeben" when a file is given.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (form_->InitialFocus() == FirstFocus::OutputButton) {
        outputButton_->setFocus(Qt::ActiveWindowFocusReason);
    } else {
        adisFileEdit_->edit()->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void ConversionWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    updateStatusPath();
}

void ConversionWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without acceptance here Qt sends no drop to the window, so a drag without local files is
    // turned away at its start.
    if (form_->AcceptsDrop() && !LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void ConversionWindow::dragMoveEvent(QDragMoveEvent* event) {
    // Asked again on every move, because the form's answer may change while the drag is under way,
    // for instance when a run starts or ends.
    if (form_->AcceptsDrop() && !LocalFiles(event->mimeData()).empty()) {
        event->acceptProposedAction();
    }
}

void ConversionWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> files = LocalFiles(event->mimeData());
    // The last check before the files are used; a refused drop changes nothing. Accepted files go
    // to the form together, in one call.
    if (!form_->AcceptsDrop() || files.empty()) return;
    event->acceptProposedAction();
    form_->DropFiles(files);
}

}  // namespace hofblick

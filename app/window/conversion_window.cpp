// The conversion window: its controls, the command-line presets, the derived output name, and the
// conversion behind "Ausgeben" on a worker thread with its progress, cancelling and aftermath.
#include "app/window/conversion_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <system_error>
#include <utility>

#include "app/command_line.h"
#include "app/conversion.h"
#include "app/help_page.h"
#include "app/output_name.h"
#include "app/window/document_opener.h"
#include "app/window/file_name_edit.h"
#include "app/window/message_dialogs.h"
#include "app/window/radio_group.h"
#include "platform/file_names.h"
#include "report/reports.h"

namespace hofblick {

namespace {

// Each %s in these texts stands for one value handed along at the call, in the braced list of
// AskYesNo() or of FormatText(). A changed text must keep the number of its %s in step with those
// lists.
constexpr char kOverwriteQuestion[] =
    "Die Datei %s ist bereits vorhanden.\r\rSoll diese Datei überschrieben werden?";
constexpr char kLargeReportQuestion[] = "Der Bericht ist %s MB groß. Trotzdem öffnen?";
constexpr char kCancelQuestion[] =
    "Die Umwandlung läuft noch.\rSoll sie abgebrochen und Hofblick geschlossen werden?";
constexpr char kReportWritten[] = "Bericht gespeichert in:";
constexpr char kCancelled[] = "Die Umwandlung wurde abgebrochen.";
constexpr char kFolderNotOpened[] = "Der Ordner %s konnte nicht geöffnet werden.";

constexpr char kLinkText[] = "Hofblick – Hilfe und Hinweise";
constexpr char kLinkHint[] = "Öffnet die Hilfe zu Hofblick im Browser";
constexpr char kHelpPageMissing[] = "Die Hilfeseite %s ist nicht vorhanden.";
constexpr char kHelpPageNotOpened[] =
    "Die Hilfeseite konnte nicht geöffnet werden.\rSie liegt hier:\r%s";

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
constexpr int kRadioGroupHeight = 117;
// How often the progress bar follows the conversion.
constexpr int kProgressTickMs = 50;

// Turns the bytes of a file name into text for the controls; fileNameOf() is the way back. Names
// of files go through this pair and not through FromUtf8(), which is for the program's own texts,
// because the file system's encoding need not be UTF-8.
QString FromFileSystem(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

QString FromUtf8(std::string_view text) {
    // The size is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Both parts are escaped, so a "&" or "<" in them cannot break the markup. The two values go into
// one arg() call: chained calls would replace a "%2" that came in with the first value.
QString LinkHtml(const QString& target, const QString& text) {
    return QStringLiteral(
               "<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%2</a>")
        .arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

// The first local file among dropped URLs, or empty.
QString FirstLocalFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        // Web addresses and other URLs that are not local are passed over; of several local files
        // the first one counts and the rest are ignored. The drag handlers and dropEvent() share
        // this choice, so what is accepted while dragging is also what a drop can use.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    }
    return {};
}

// The report kinds' labels, in the order of the table.
QStringList ReportKindLabels() {
    // The position of a label is the index that the radio group reports, and reportKind() and
    // setReportKind() translate it by the table. Sorting or filtering the labels here would select
    // the wrong kind.
    QStringList labels;
    for (const ReportKindInfo& row : kReportKinds) labels << FromUtf8(row.windowLabel);
    return labels;
}

// The file dialog filter of the output name: the extensions of all report kinds.
QString OutputFilter() {
    QStringList patterns;
    for (const ReportKindInfo& row : kReportKinds) {
        const QString pattern = QLatin1Char('*') + FromUtf8(row.extension);
        // Kinds that share an extension add it to the filter once.
        if (!patterns.contains(pattern)) patterns << pattern;
    }
    return QStringLiteral("Ausgabe-Dateien (%1);;Alle Dateien (*)").arg(patterns.join(' '));
}

// A widget whose height is that of its contents, whatever the window's height.
template <typename Widget>
Widget* FixedHeight(Widget* widget) {
    // Only the vertical policy changes; the horizontal one is kept, so that the file fields can
    // still take up extra width. The widget is returned so that the call can stand inside
    // addWidget().
    widget->setSizePolicy(widget->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    return widget;
}

}  // namespace

// Called before the worker starts. A stop request left from a cancelled run would otherwise still
// stand for the next one, and an old phase would show on the bar before the new run has reported
// anything.
void ConversionWindow::RunProgress::Reset() {
    stop_ = false;
    phaseAndPerMille_ = 0;
}

// Packs phase and per mille into one number, so that the window's thread cannot read the phase of
// one report with the progress of another. Reading 250 of 1000 bytes gives 1 * 10000 + 250 =
// 10250; writing that is done, or overshoots its total, gives 21000. A total of zero counts as no
// progress. The product with 1000 fits 64 bits for totals up to about 1.8 * 10^16.
void ConversionWindow::RunProgress::Advance(Phase phase, std::uint64_t done, std::uint64_t total) {
    const auto perMille =
        total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * 1000 / total);
    phaseAndPerMille_ = (phase == Phase::Reading ? 1 : 2) * 10000 + perMille;
}

std::pair<int, int> ConversionWindow::RunProgress::PhaseAndPerMille() const {
    // One read into a local, so that both halves come from the same report: 10250 becomes {1,
    // 250}. The per mille never exceeds 1000 and so cannot spill into the phase. The pair {0, 0}
    // means that nothing was reported since Reset().
    const int value = phaseAndPerMille_;
    return {value / 10000, value % 10000};
}

ConversionWindow::ConversionWindow(std::string programFolder,
                                   const std::vector<std::string>& arguments,
                                   MessageDialogs& dialogs, DocumentOpener& opener,
                                   ConversionFunction conversion, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      programFolder_(std::move(programFolder)),
      dialogs_(dialogs),
      opener_(opener),
      conversion_(conversion ? std::move(conversion) : ConversionFunction(&ConvertAdisFile)) {
    // The controls and their connections must exist before the presets are applied, since these
    // write straight into the fields. An empty conversion function was replaced by ConvertAdisFile
    // above; a caller may pass its own instead.
    createControls();
    applyCommandLine(arguments);
}

// The worker uses this window's progress_, and destroying a std::thread that is still joinable
// ends the program, so the destructor waits for it. The stop request comes first to keep the wait
// short; it lasts until the conversion function returns. A finishConversion() call still queued by
// then is dropped by Qt together with the window.
ConversionWindow::~ConversionWindow() {
    if (worker_.joinable()) {
        progress_.RequestStop();
        worker_.join();
    }
}

void ConversionWindow::createControls() {
    setWindowTitle(QStringLiteral("Hofblick"));
    setAcceptDrops(true);

    // The controls that must rest during a run share this parent, so that startConversion() and
    // finishConversion() switch them with one call. The progress row with "Abbrechen", the status
    // row and the help link are outside it and stay usable.
    inputs_ = new QWidget(this);
    adisFileLabel_ = new QLabel(QStringLiteral("ADIS Datei"), inputs_);
    adisFileEdit_ =
        new FileNameEdit(FileNameEdit::DialogKind::Open, QStringLiteral("ADIS Datei auswählen"),
                         QStringLiteral("ADIS Dateien (*.ads *.vit);;Alle Dateien (*)"), inputs_);
    reportKindChoice_ = new RadioGroup(QStringLiteral("Ausgabe"), ReportKindLabels(), inputs_);
    // The output field does not exist yet at this point. The radio group's signal is connected
    // only at the end of this method, so onReportKindChanged(), which reads that field, cannot run
    // here; the connections must stay below the creation of the controls.
    setReportKind(kWindowDefaultKind);
    outputFileLabel_ = new QLabel(QStringLiteral("Ausgabe-Datei"), inputs_);
    outputFileEdit_ =
        new FileNameEdit(FileNameEdit::DialogKind::Save, QStringLiteral("Ausgabe Datei auswählen"),
                         OutputFilter(), inputs_);
    openReportCheck_ =
        new QCheckBox(QStringLiteral("Anzeigeprogramm anschließend starten"), inputs_);
    openReportCheck_->setChecked(true);
    closeWindowCheck_ = new QCheckBox(QStringLiteral("Hofblick anschließend schließen"), inputs_);
    closeWindowCheck_->setChecked(true);
    outputButton_ = new QPushButton(QStringLiteral("Ausgeben"), inputs_);
    outputButton_->setDefault(true);
    closeButton_ = new QPushButton(QStringLiteral("Schließen"), inputs_);
    // In a QDialog a button with auto-default takes over Enter while it has the focus. It is
    // turned off here and for "Abbrechen", so that "Ausgeben" remains the default.
    closeButton_->setAutoDefault(false);

    progressRow_ = new QWidget(this);
    progressBar_ = new QProgressBar(progressRow_);
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(true);
    cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), progressRow_);
    cancelButton_->setAutoDefault(false);
    cancelButton_->setMinimumHeight(kButtonHeight);

    statusRow_ = new QWidget(this);
    statusText_ = new QLabel(statusRow_);
    // Plain text for both labels: a path may contain characters such as "<" or "&", which Qt would
    // otherwise try to read as markup.
    statusText_->setTextFormat(Qt::PlainText);
    statusPath_ = new QLabel(statusRow_);
    statusPath_->setTextFormat(Qt::PlainText);
    // The path is shortened to the room there is; the window does not grow for it.
    statusPath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    statusLink_ = new QLabel(statusRow_);
    statusLink_->setTextFormat(Qt::RichText);
    // The target "folder" is only a placeholder that makes the text a link.
    // onStatusLinkActivated() ignores it and opens statusFolder_, which showStatus() sets.
    statusLink_->setText(LinkHtml(QStringLiteral("folder"), QStringLiteral("Ordner öffnen")));
    statusLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    statusLink_->setToolTip(QStringLiteral("Öffnet den Ordner des Berichts"));
    statusLink_->setCursor(Qt::PointingHandCursor);

    helpLink_ = new QLabel(this);
    helpLink_->setText(LinkHtml(QString::fromLatin1(kHelpPageFile), QString::fromUtf8(kLinkText)));
    helpLink_->setTextFormat(Qt::RichText);
    helpLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // With external links off, QLabel emits linkActivated instead of opening the target itself.
    // onHelpLinkActivated() needs that, as it completes the bare file name with the program folder
    // and reports a missing page.
    helpLink_->setOpenExternalLinks(false);
    helpLink_->setToolTip(QString::fromUtf8(kLinkHint));
    helpLink_->setCursor(Qt::PointingHandCursor);

    const std::pair<QWidget*, const char*> names[] = {
        {inputs_, "inputs"},
        {adisFileLabel_, "adisFileLabel"},
        {adisFileEdit_, "adisFileEdit"},
        {reportKindChoice_, "reportKindChoice"},
        {outputFileLabel_, "outputFileLabel"},
        {outputFileEdit_, "outputFileEdit"},
        {openReportCheck_, "openReportCheck"},
        {closeWindowCheck_, "closeWindowCheck"},
        {outputButton_, "outputButton"},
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
    // Object names let findChild() and style sheets address the controls; renaming one breaks
    // whatever looks it up by that name.
    for (const auto& [widget, name] : names) widget->setObjectName(QString::fromLatin1(name));

    // A dropped file goes to the window as a whole, also over the fields.
    adisFileEdit_->edit()->setAcceptDrops(false);
    // Without this the line edits would take the drop themselves and insert the URL as text, and
    // dropEvent() of the window would not see it.
    outputFileEdit_->edit()->setAcceptDrops(false);

    outputButton_->setMinimumSize(kButtonWidth, kButtonHeight);
    closeButton_->setMinimumSize(kButtonWidth, kButtonHeight);
    reportKindChoice_->setMinimumHeight(kRadioGroupHeight);
    adisFileEdit_->setMinimumWidth(kContentWidth);

    // The inputs, top to bottom.
    auto* column = new QVBoxLayout(inputs_);
    column->setContentsMargins(0, 0, 0, 0);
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
    column->addWidget(openReportCheck_);
    column->addSpacing(kNear);
    column->addWidget(closeWindowCheck_);
    column->addSpacing(kApart);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(outputButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    column->addLayout(buttons);

    // During a run: the progress bar with "Abbrechen" beside it.
    auto* progress = new QHBoxLayout(progressRow_);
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
    status->addWidget(statusPath_, 1, 0, 1, 2);
    status->setColumnStretch(0, 1);
    statusRow_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(FixedHeight(inputs_));
    layout->addWidget(FixedHeight(progressRow_));
    layout->addWidget(FixedHeight(statusRow_));
    layout->addSpacing(kApart);
    layout->addWidget(FixedHeight(helpLink_));
    // The window is as high as its controls need and may grow in width, where the file fields
    // take the room; a row that appears or goes changes its height.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);

    adisFileLabel_->setBuddy(adisFileEdit_);
    outputFileLabel_->setBuddy(outputFileEdit_);

    // Tab order: ADIS file, report kind (one stop at its selected item), output file, the check
    // boxes, the two buttons, and "Abbrechen" while it shows.
    QWidget* previous = adisFileEdit_->edit();
    // setTabOrder() links just two widgets, so the chain is built pairwise, with each widget
    // becoming the predecessor of the next. The order of the calls is the order of the stops.
    auto chain = [&](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int i = 0; i < reportKindChoice_->count(); ++i) chain(reportKindChoice_->item(i));
    for (QWidget* next :
         {static_cast<QWidget*>(outputFileEdit_->edit()), static_cast<QWidget*>(openReportCheck_),
          static_cast<QWidget*>(closeWindowCheck_), static_cast<QWidget*>(outputButton_),
          static_cast<QWidget*>(closeButton_), static_cast<QWidget*>(cancelButton_)}) {
        chain(next);
    }

    // Only the interval is set here. startConversion() starts the timer, and only for files large
    // enough to show the progress row.
    progressTimer_.setInterval(kProgressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, &ConversionWindow::onProgressTick);
    connect(adisFileEdit_, &FileNameEdit::changed, this, &ConversionWindow::onAdisFileChanged);
    connect(reportKindChoice_, &RadioGroup::checkedIndexChanged, this,
            &ConversionWindow::onReportKindChanged);
    connect(outputButton_, &QPushButton::clicked, this, &ConversionWindow::onOutputClicked);
    connect(closeButton_, &QPushButton::clicked, this, &ConversionWindow::onCloseClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &ConversionWindow::onCancelClicked);
    connect(helpLink_, &QLabel::linkActivated, this, &ConversionWindow::onHelpLinkActivated);
    connect(statusLink_, &QLabel::linkActivated, this, &ConversionWindow::onStatusLinkActivated);
}

// Gives the name in the form that the file functions and the conversion take, as encoded bytes.
std::string ConversionWindow::fileNameOf(const FileNameEdit& field) {
    return QFile::encodeName(field.fileName()).toStdString();
}

// If the table has no kind for the checked index, the window's default kind is used, so callers
// always get a valid kind.
ReportKind ConversionWindow::reportKind() const {
    return ReportKindAt(static_cast<std::size_t>(reportKindChoice_->checkedIndex()))
        .value_or(kWindowDefaultKind);
}

void ConversionWindow::setReportKind(ReportKind kind) {
    reportKindChoice_->setCheckedIndex(static_cast<int>(ReportKindIndex(kind)));
}

void ConversionWindow::applyCommandLine(const std::vector<std::string>& arguments) {
    // A single argument is a file to open, whatever it looks like.
    if (arguments.size() == 1) {
        adisFileEdit_->setFileName(FromFileSystem(arguments[0]));
        return;
    }
    if (arguments.size() < 2) return;
    // The switches take effect in the order given, so a later switch of the same sort replaces an
    // earlier one. They only fill or lock controls; no conversion starts from here.
    for (const CommandLineSwitch& s : ScanSwitches(arguments)) {
        switch (s.kind) {
            case SwitchKind::OnlyPath:
                // The caller fixes the report kind, opens nothing and closes the window itself.
                reportKindChoice_->setEnabled(false);
                openReportCheck_->setEnabled(false);
                // Disabling alone would leave the box ticked, and finishConversion() looks at the
                // tick, not at whether the box is enabled. The box for closing the window is left
                // alone, so a successful run still closes the window by default.
                openReportCheck_->setChecked(false);
                closeButton_->setEnabled(false);
                break;
            case SwitchKind::Output:
                setReportKind(s.reportKind);
                break;
            case SwitchKind::InitPath:
                adisFileEdit_->setInitialDir(FromFileSystem(s.value));
                break;
            case SwitchKind::OutPath:
                outputFileEdit_->setInitialDir(FromFileSystem(s.value));
                break;
            case SwitchKind::InFile:
                adisFileEdit_->setFileName(FromFileSystem(s.value));
                break;
            case SwitchKind::OutFile:
                outputFileEdit_->setFileName(FromFileSystem(s.value));
                break;
            case SwitchKind::UnknownOutput:  // ignored: the kind stays as it is
            case SwitchKind::Batch:
                break;
        }
    }
}

void ConversionWindow::onAdisFileChanged() {
    // Once the user has entered an output name of their own, it stays.
    const QString output = outputFileEdit_->fileName();
    // An empty field counts as not chosen: a user who clears it gets a derived name again with the
    // next change of the ADIS file.
    if (!output.isEmpty() && output != derivedOutputName_) return;
    deriveOutputName();
}

void ConversionWindow::deriveOutputName() {
    outputFileEdit_->setFileName(
        FromFileSystem(DerivedOutputName(fileNameOf(*adisFileEdit_), reportKind())));
    // The name is read back from the field instead of keeping the text passed in, so that the
    // later comparisons with the field hold even if it stores the text in another form.
    derivedOutputName_ = outputFileEdit_->fileName();
}

void ConversionWindow::onReportKindChanged() {
    const QString output = outputFileEdit_->fileName();
    // Changing the kind does not invent an output name; an empty field stays empty.
    if (output.isEmpty()) return;
    if (output == derivedOutputName_) {
        // The window's own name is derived anew, with the new kind's suffix and extension.
        deriveOutputName();
        return;
    }
    // A name the user gave keeps its base name.
    outputFileEdit_->setFileName(
        FromFileSystem(WithReportExtension(fileNameOf(*outputFileEdit_), reportKind())));
}

void ConversionWindow::onOutputClicked() {
    if (converting_) return;
    const ReportKind kind = reportKind();
    // A folder keeps its name, so that the checks refuse it rather than a hidden file in it.
    if (!outputFileEdit_->fileName().isEmpty() &&
        !OutputIsFolder(kind, fileNameOf(*outputFileEdit_))) {
        outputFileEdit_->setFileName(
            FromFileSystem(WithReportExtension(fileNameOf(*outputFileEdit_), kind)));
    }
    // Both names are read only after the extension has been put right, so that the check, the
    // overwrite question and the conversion all work with the name that the user sees in the
    // field.
    const std::string adisFile = fileNameOf(*adisFileEdit_);
    const std::string outputFile = fileNameOf(*outputFileEdit_);

    try {
        // Runs on the window's thread before anything is locked or started, so a refusal just
        // returns and leaves the inputs ready for correction.
        CheckConversion(programFolder_, adisFile, kind, outputFile);
    } catch (const ConversionError& e) {
        // A missing name is a hint, not an error.
        if (e.code() == ErrorCode::OutputNameMissing) {
            showInformation(e.what());
        } else {
            dialogs_.ShowError(e.what());
        }
        return;
    }
    // Asked only once the check has passed, so that the user does not agree to overwriting and
    // then gets a refusal. Any answer other than Yes leaves the existing file alone.
    if (FileExists(outputFile) &&
        dialogs_.AskYesNo(kOverwriteQuestion, {outputFileEdit_->fileName().toStdString()}, 0) !=
            DialogAnswer::Yes) {
        return;
    }
    startConversion(adisFile, kind, outputFile);
}

void ConversionWindow::startConversion(const std::string& adisFile, ReportKind kind,
                                       const std::string& outputFile) {
    // The flags and the progress are set before the thread exists, because the worker may report
    // progress, or even finish, before this method returns.
    converting_ = true;
    closeAfterRun_ = false;
    progress_.Reset();
    statusRow_->hide();
    inputs_->setEnabled(false);
    // Shorter files run without the progress row and thus without "Abbrechen"; closing the window
    // still offers to cancel them. QFileInfo gives size 0 for a file that is not there, which also
    // means no row.
    if (QFileInfo(FromFileSystem(adisFile)).size() >= kProgressFromBytes) {
        // Busy until the conversion says how far it has come.
        progressBar_->setRange(0, 0);
        progressBar_->setFormat(QString());
        cancelButton_->setEnabled(true);
        progressRow_->show();
        progressTimer_.start();
    }

    // Errors that no step foresees end the run with their text; nothing is opened or closed.
    auto run = [this, conversion = conversion_, folder = programFolder_, adisFile, kind,
                outputFile] {
        RunOutcome outcome;
        try {
            // The lambda holds its own copies of the function, the names and the kind, so the only
            // part of the window that the conversion works with is progress_.
            conversion(folder, adisFile, kind, outputFile, &progress_);
        } catch (const ConversionCancelled&) {
            outcome.cancelled = true;
        } catch (...) {
            // Nothing may leave this function, since an exception that escapes a std::thread ends
            // the whole program. The failure travels to the window as part of the outcome.
            outcome.failure = CurrentFailure();
        }
        // Queued, so that finishConversion() runs on the window's thread: widgets may be touched
        // only there, and the worker could not join itself.
        QMetaObject::invokeMethod(
            this,
            [this, outcome, kind, outputFile] { finishConversion(outcome, kind, outputFile); },
            Qt::QueuedConnection);
    };
    try {
        // Assigning to a std::thread that is still joinable would end the program. This holds
        // because finishConversion() joins the previous worker before it clears converting_, and a
        // new run needs converting_ to be false.
        worker_ = std::thread(std::move(run));
    } catch (const std::system_error& e) {
        // No thread to be had: the run ends before it began.
        finishConversion({ConversionError(ErrorCode::Unexpected,
                                          std::string(kMsgUnexpectedError) + e.what()),
                          false},
                         kind, outputFile);
    }
}

void ConversionWindow::onProgressTick() {
    const auto [phase, perMille] = progress_.PhaseAndPerMille();
    // Until the first report the bar keeps the range 0 to 0 from startConversion(), which Qt draws
    // as a busy indicator.
    if (phase == 0) return;
    progressBar_->setRange(0, 1000);
    progressBar_->setFormat(phase == 1 ? QStringLiteral("ADIS-Datei lesen … %p %")
                                       : QStringLiteral("Bericht schreiben … %p %"));
    // Qt works out %p from value and range: a per mille of 250 in the range 0 to 1000 shows as 25
    // %.
    progressBar_->setValue(perMille);
}

void ConversionWindow::finishConversion(const RunOutcome& outcome, ReportKind kind,
                                        const std::string& outputFile) {
    // Posting the outcome is the last thing the worker does, so this wait is short. The join must
    // come before another run can be started.
    if (worker_.joinable()) worker_.join();
    progressTimer_.stop();
    progressRow_->hide();
    inputs_->setEnabled(true);
    // Cleared before the branches below: close() leads to closeEvent(), which would ignore the
    // request and ask about cancelling while this is still true.
    converting_ = false;

    // A close that the user confirmed during the run goes before everything else: no error or
    // status is shown and no report is opened, even if the conversion finished before it noticed
    // the stop request.
    if (closeAfterRun_) {
        close();
    } else if (outcome.cancelled) {
        showStatus(QString::fromUtf8(kCancelled), {}, {});
    } else if (outcome.failure) {
        dialogs_.ShowError(outcome.failure->what());
    } else {
        const bool opened = openReportCheck_->isChecked() && openReport(outputFile, kind);
        // The window also closes when the user declined to open a large report. The status row
        // appears only if the window stays and the report was not opened, to tell where it lies.
        if (closeWindowCheck_->isChecked()) {
            close();
        } else if (!opened) {
            const QFileInfo report(FromFileSystem(ReportFileName(kind, outputFile)));
            showStatus(QString::fromUtf8(kReportWritten), report.absoluteFilePath(),
                       report.absolutePath());
        }
    }
    // Reached after each of the outcomes above, including a cancelled or failed run and one whose
    // thread could not start.
    emit conversionFinished();
}

bool ConversionWindow::openReport(const std::string& outputFile, ReportKind kind) {
    const std::int64_t size = QFileInfo(FromFileSystem(ReportFileName(kind, outputFile))).size();
    if (size > kAskBeforeOpeningBytes) {
        // Rounds to whole megabytes of 1,000,000 bytes: 12,499,999 bytes give 12, and 12,500,000
        // give 13.
        const std::string megabytes = std::to_string((size + 500'000) / 1'000'000);
        if (dialogs_.AskYesNo(kLargeReportQuestion, {megabytes}, 0) != DialogAnswer::Yes) {
            return false;
        }
    }
    opener_.OpenDocument(outputFile);
    // True means that the report was handed to the opener, not that a viewer has appeared; false
    // means that the user declined.
    return true;
}

void ConversionWindow::onCancelClicked() {
    // Only a request: the run goes on until the conversion notices it and throws
    // ConversionCancelled. If it completes first, the run counts as a success. The button stays
    // disabled until startConversion() enables it for a later run.
    progress_.RequestStop();
    cancelButton_->setEnabled(false);
}

void ConversionWindow::closeEvent(QCloseEvent* event) {
    if (!converting_) {
        QDialog::closeEvent(event);
        return;
    }
    // The window closes once the conversion has stopped.
    event->ignore();
    // The user has already agreed and the window is waiting for the worker, so further attempts to
    // close are ignored without a second question.
    if (closeAfterRun_) return;
    if (dialogs_.AskYesNo(kCancelQuestion, {}, 0) != DialogAnswer::Yes) return;
    // The question's event loop can deliver finishConversion() while it is open, so converting_ is
    // looked at again. With no run left, nobody would act on closeAfterRun_.
    if (converting_) {
        closeAfterRun_ = true;
        onCancelClicked();
    } else {
        close();  // the run ended while the question was open
    }
}

void ConversionWindow::showStatus(const QString& text, const QString& path, const QString& folder) {
    statusText_->setText(text);
    // The full path is kept apart from the label, whose text may be shortened; updateStatusPath()
    // starts from it each time, so a wider window can show more again.
    statusPathText_ = path;
    statusPath_->setToolTip(path);
    statusPath_->setVisible(!path.isEmpty());
    statusFolder_ = folder;
    statusLink_->setVisible(!folder.isEmpty());
    statusRow_->show();
    // The row has just become visible, and its labels get their sizes only from the layout.
    // Activating it now lets updateStatusPath() measure the real width instead of an old or empty
    // one.
    layout()->activate();
    updateStatusPath();
}

void ConversionWindow::updateStatusPath() {
    // A long path shows its end, the file name.
    const int room = statusPath_->contentsRect().width();
    // Without any width yet the full text is set; showStatus() and resizeEvent() call this again
    // once there is room to measure.
    statusPath_->setText(
        room > 0 ? statusPath_->fontMetrics().elidedText(statusPathText_, Qt::ElideLeft, room)
                 : statusPathText_);
}

void ConversionWindow::onStatusLinkActivated() {
    const std::string folder = QFile::encodeName(statusFolder_).toStdString();
    // The callback may come after the window is gone; QPointer turns null then and the message is
    // dropped. The folder is copied into the callback, since a later run may change statusFolder_.
    QPointer<ConversionWindow> window(this);
    opener_.OpenDocumentChecked(folder, [window, folder] {
        if (window) window->showInformation(FormatText(kFolderNotOpened, {folder}));
    });
}

void ConversionWindow::onCloseClicked() {
    close();
}

void ConversionWindow::onHelpLinkActivated() {
    // The user always sees something: the page, or where it lies.
    const std::string page = programFolder_ + kHelpPageFile;
    if (!FileExists(page)) {
        showInformation(FormatText(kHelpPageMissing, {page}));
        return;
    }
    QPointer<ConversionWindow> window(this);
    opener_.OpenDocumentChecked(page, [window, page] {
        if (window) window->showInformation(FormatText(kHelpPageNotOpened, {page}));
    });
}

void ConversionWindow::showInformation(const std::string& message) {
    dialogs_.ShowMessageDialog(message, MessageKind::Information, {DialogButton::OK}, 0);
}

void ConversionWindow::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window (it has no cancel button); Enter presses "Ausgeben".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would answer Escape with reject(). Escape together with a modifier, and every
        // other key, goes on to QDialog.
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the first showing only; a window that is hidden and shown again stays where the
    // user moved it.
    if (centred_) return;
    centred_ = true;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Subtracting half the window's size gives its top left corner. On a free area of 1920 × 1040
    // at the origin, with the centre (959, 519), a window of 273 × 400 with the centre (136, 199)
    // moves to (823, 320).
    if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
}

void ConversionWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The room for the path changes with the width, so it is shortened anew.
    updateStatusPath();
}

void ConversionWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!converting_ && !FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ConversionWindow::dragMoveEvent(QDragMoveEvent* event) {
    // The same test as on entering, made again because a run may start or end while the file is
    // held over the window.
    if (!converting_ && !FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ConversionWindow::dropEvent(QDropEvent* event) {
    const QString file = FirstLocalFile(event->mimeData());
    if (converting_ || file.isEmpty()) return;
    event->acceptProposedAction();
    // Qt gives local paths with forward slashes; on Windows they become backslashes, elsewhere the
    // path stays as it is.
    adisFileEdit_->setFileName(QDir::toNativeSeparators(file));
}

}  // namespace hofblick

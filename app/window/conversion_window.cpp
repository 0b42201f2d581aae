// The conversion window: its controls, the command-line presets, the derived output name and the
// conversion behind "Ausgeben".
#include "app/window/conversion_window.h"

#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "adis/conversion_error.h"
#include "adis/file_names.h"
#include "app/command_line.h"
#include "app/conversion.h"
#include "app/help_page.h"
#include "app/window/document_opener.h"
#include "app/window/file_name_edit.h"
#include "app/window/message_dialogs.h"
#include "app/window/output_name.h"
#include "app/window/radio_group.h"

namespace {

constexpr char kOverwriteQuestion[] =
    "Die Datei %s ist bereits vorhanden.\r\rSoll diese Datei überschrieben werden?";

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

QString FromFileSystem(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first local file among dropped URLs, or empty.
QString FirstLocalFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    }
    return {};
}

// The report kinds' labels, in the order of the table.
QStringList ReportKindLabels() {
    QStringList labels;
    for (const ReportKindInfo& row : kReportKinds) labels << FromUtf8(row.windowLabel);
    return labels;
}

// The file dialog filter of the output name: the extensions of all report kinds.
QString OutputFilter() {
    QStringList patterns;
    for (const ReportKindInfo& row : kReportKinds) {
        const QString pattern = QLatin1Char('*') + FromUtf8(row.extension);
        if (!patterns.contains(pattern)) patterns << pattern;
    }
    return QStringLiteral("Ausgabe-Dateien (%1);;Alle Dateien (*)").arg(patterns.join(' '));
}

}  // namespace

ConversionWindow::ConversionWindow(std::string programFolder,
                                   const std::vector<std::string>& arguments,
                                   IMessageDialogs& dialogs, IDocumentOpener& opener,
                                   QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      programFolder_(std::move(programFolder)),
      dialogs_(dialogs),
      opener_(opener) {
    createControls();
    applyCommandLine(arguments);
}

void ConversionWindow::createControls() {
    setWindowTitle(QStringLiteral("Hofblick"));
    setAcceptDrops(true);

    adisFileLabel_ = new QLabel(QStringLiteral("ADIS Datei"), this);
    adisFileEdit_ =
        new FileNameEdit(FileNameEdit::DialogKind::Open, QStringLiteral("ADIS Datei auswählen"),
                         QStringLiteral("ADIS Dateien (*.ads *.vit);;Alle Dateien (*)"), this);
    reportKindChoice_ = new RadioGroup(QStringLiteral("Ausgabe"), ReportKindLabels(), this);
    setReportKind(kWindowDefaultKind);
    outputFileLabel_ = new QLabel(QStringLiteral("Ausgabe-Datei"), this);
    outputFileEdit_ =
        new FileNameEdit(FileNameEdit::DialogKind::Save, QStringLiteral("Ausgabe Datei auswählen"),
                         OutputFilter(), this);
    openReportCheck_ = new QCheckBox(QStringLiteral("Anzeigeprogramm anschließend starten"), this);
    openReportCheck_->setChecked(true);
    closeWindowCheck_ = new QCheckBox(QStringLiteral("Hofblick anschließend schließen"), this);
    closeWindowCheck_->setChecked(true);
    outputButton_ = new QPushButton(QStringLiteral("Ausgeben"), this);
    outputButton_->setDefault(true);
    closeButton_ = new QPushButton(QStringLiteral("Schließen"), this);
    closeButton_->setAutoDefault(false);
    helpLink_ = new QLabel(this);
    helpLink_->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; "
                                      "text-decoration:underline\">%2</a>")
                           .arg(QString::fromLatin1(kHelpPageFile), QString::fromUtf8(kLinkText)));
    helpLink_->setTextFormat(Qt::RichText);
    helpLink_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    helpLink_->setOpenExternalLinks(false);
    helpLink_->setToolTip(QString::fromUtf8(kLinkHint));
    helpLink_->setCursor(Qt::PointingHandCursor);

    adisFileLabel_->setObjectName(QStringLiteral("adisFileLabel"));
    adisFileEdit_->setObjectName(QStringLiteral("adisFileEdit"));
    reportKindChoice_->setObjectName(QStringLiteral("reportKindChoice"));
    outputFileLabel_->setObjectName(QStringLiteral("outputFileLabel"));
    outputFileEdit_->setObjectName(QStringLiteral("outputFileEdit"));
    openReportCheck_->setObjectName(QStringLiteral("openReportCheck"));
    closeWindowCheck_->setObjectName(QStringLiteral("closeWindowCheck"));
    outputButton_->setObjectName(QStringLiteral("outputButton"));
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    helpLink_->setObjectName(QStringLiteral("helpLink"));

    // A dropped file goes to the window as a whole, also over the fields.
    adisFileEdit_->edit()->setAcceptDrops(false);
    outputFileEdit_->edit()->setAcceptDrops(false);

    outputButton_->setMinimumSize(kButtonWidth, kButtonHeight);
    closeButton_->setMinimumSize(kButtonWidth, kButtonHeight);
    reportKindChoice_->setMinimumHeight(kRadioGroupHeight);
    adisFileEdit_->setMinimumWidth(kContentWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(adisFileLabel_);
    layout->addSpacing(kNear);
    layout->addWidget(adisFileEdit_);
    layout->addSpacing(kApart);
    layout->addWidget(reportKindChoice_);
    layout->addSpacing(kApart);
    layout->addWidget(outputFileLabel_);
    layout->addSpacing(kNear);
    layout->addWidget(outputFileEdit_);
    layout->addSpacing(kNear);
    layout->addWidget(openReportCheck_);
    layout->addSpacing(kNear);
    layout->addWidget(closeWindowCheck_);
    layout->addSpacing(kApart);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(outputButton_);
    buttons->addStretch(1);
    buttons->addWidget(closeButton_);
    layout->addLayout(buttons);
    layout->addSpacing(kApart);
    layout->addWidget(helpLink_);
    // The window takes the size its controls need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    adisFileLabel_->setBuddy(adisFileEdit_);
    outputFileLabel_->setBuddy(outputFileEdit_);

    // Tab order: ADIS file, report kind (one stop at its selected item), output file, the check
    // boxes, the two buttons.
    QWidget* previous = adisFileEdit_->edit();
    auto chain = [&](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    for (int i = 0; i < reportKindChoice_->count(); ++i) chain(reportKindChoice_->item(i));
    for (QWidget* next :
         {static_cast<QWidget*>(outputFileEdit_->edit()), static_cast<QWidget*>(openReportCheck_),
          static_cast<QWidget*>(closeWindowCheck_), static_cast<QWidget*>(outputButton_),
          static_cast<QWidget*>(closeButton_)}) {
        chain(next);
    }

    connect(adisFileEdit_, &FileNameEdit::changed, this, &ConversionWindow::onAdisFileChanged);
    connect(outputButton_, &QPushButton::clicked, this, &ConversionWindow::onOutputClicked);
    connect(closeButton_, &QPushButton::clicked, this, &ConversionWindow::onCloseClicked);
    connect(helpLink_, &QLabel::linkActivated, this, &ConversionWindow::onHelpLinkActivated);
}

std::string ConversionWindow::fileNameOf(const FileNameEdit& field) {
    return QFile::encodeName(field.fileName()).toStdString();
}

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
    for (const CommandLineSwitch& s : ScanSwitches(arguments)) {
        switch (s.kind) {
            case SwitchKind::OnlyPath:
                // The caller fixes the report kind, opens nothing and closes the window itself.
                reportKindChoice_->setEnabled(false);
                openReportCheck_->setEnabled(false);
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
    if (!output.isEmpty() && output != derivedOutputName_) return;
    outputFileEdit_->setFileName(
        FromFileSystem(DerivedOutputName(fileNameOf(*adisFileEdit_), reportKind())));
    derivedOutputName_ = outputFileEdit_->fileName();
}

void ConversionWindow::onOutputClicked() {
    // Errors that no step foresees end the click with their text; nothing is opened or closed.
    const std::string message = MessageOfConversion([this] {
        runConversion();
        return std::string();
    });
    if (!message.empty()) dialogs_.ShowError(message);
}

void ConversionWindow::runConversion() {
    const ReportKind kind = reportKind();
    if (!outputFileEdit_->fileName().isEmpty()) {
        outputFileEdit_->setFileName(
            FromFileSystem(WithReportExtension(fileNameOf(*outputFileEdit_), kind)));
    }
    const std::string adisFile = fileNameOf(*adisFileEdit_);
    const std::string outputFile = fileNameOf(*outputFileEdit_);

    const ConversionCheck check = CheckConversion(programFolder_, adisFile, kind, outputFile);
    if (check == ConversionCheck::OutputFileMissing) {
        showInformation(std::string(MessageOf(check)));
        return;
    }
    if (check != ConversionCheck::Passed) {
        dialogs_.ShowError(std::string(MessageOf(check)));
        return;
    }
    if (FileExists(outputFile) &&
        dialogs_.AskYesNo(kOverwriteQuestion, {outputFileEdit_->fileName().toStdString()}, 0) !=
            ModalResult::Yes) {
        return;
    }

    const std::string message = ConvertAdisFile(programFolder_, adisFile, kind, outputFile);
    if (!message.empty()) {
        dialogs_.ShowError(message);
        return;
    }

    if (openReportCheck_->isChecked()) opener_.OpenDocument(outputFile);
    if (closeWindowCheck_->isChecked()) close();
}

void ConversionWindow::onCloseClicked() {
    close();
}

void ConversionWindow::onHelpLinkActivated() {
    // The user always sees something: the page, or where it lies.
    const std::string page = programFolder_ + kHelpPageFile;
    if (!FileExists(page)) {
        showInformation(FormatMessage(kHelpPageMissing, {page}));
        return;
    }
    QPointer<ConversionWindow> window(this);
    opener_.OpenDocumentChecked(page, [window, page] {
        if (window) window->showInformation(FormatMessage(kHelpPageNotOpened, {page}));
    });
}

void ConversionWindow::showInformation(const std::string& message) {
    dialogs_.ShowMessageDialog(message, MessageKind::Information, {DialogButton::OK}, 0, 0);
}

void ConversionWindow::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window (it has no cancel button); Enter presses "Ausgeben".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ConversionWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (centred_) return;
    centred_ = true;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
}

void ConversionWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ConversionWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void ConversionWindow::dropEvent(QDropEvent* event) {
    const QString file = FirstLocalFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    adisFileEdit_->setFileName(QDir::toNativeSeparators(file));
}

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
#include "app/window/message_dialogs.h"
#include "app/window/output_name.h"
#include "app/window/report_opener.h"

namespace {

constexpr char kOverwriteQuestion[] =
    "Die Datei %s ist bereits vorhanden.\r\rSoll diese Datei überschrieben werden?";

constexpr char kLinkText[] = "Hofblick – Hilfe und Hinweise";
constexpr char kLinkHint[] = "Öffnet die Hinweise zu Hofblick (README.md)";
constexpr char kNotesFile[] = "README.md";

// The distances of the original arrangement (pixels at 96 dpi): 7 between a label and its field
// or between the check boxes, 11 between groups, an inner border of 8, a content width of 257.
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

// The first local file among dropped URLs, or empty.
QString FirstLocalFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    }
    return {};
}

}  // namespace

TForm1::TForm1(std::string programFolder, const std::vector<std::string>& arguments,
               IMessageDialogs& dialogs, IReportOpener& opener, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      programFolder_(std::move(programFolder)),
      dialogs_(dialogs),
      opener_(opener) {
    CreateControls();
    FormCreate(arguments);
}

void TForm1::CreateControls() {
    setWindowTitle(QStringLiteral("Hofblick"));
    setAcceptDrops(true);

    Label1 = new QLabel(QStringLiteral("ADIS Datei"), this);
    ADISDatei =
        new TFileNameEdit(TFileNameEdit::dkOpen, QStringLiteral("ADIS Datei auswählen"),
                          QStringLiteral("ADIS Dateien (*.ads *.vit);;Alle Dateien (*)"), this);
    ADISDatei->setObjectName(QStringLiteral("ADISDatei"));
    AusgabeArt =
        new TRadioGroup(QStringLiteral("Ausgabe"),
                        {QStringLiteral("HTML (ausführlich)"), QStringLiteral("HTML kompakt"),
                         QStringLiteral("Microsoft Excel"), QStringLiteral("Text")},
                        this);
    AusgabeArt->SetItemIndex(1);
    Label2 = new QLabel(QStringLiteral("Ausgabe-Datei"), this);
    AusgabeDatei = new TFileNameEdit(
        TFileNameEdit::dkSave, QStringLiteral("Ausgabe Datei auswählen"),
        QStringLiteral("Ausgabe-Dateien (*.html *.htm *.xls *.doc *.txt);;Alle Dateien (*)"), this);
    AusgabeDatei->setObjectName(QStringLiteral("AusgabeDatei"));
    Anzeigen = new QCheckBox(QStringLiteral("Anzeigeprogramm anschließend starten"), this);
    Anzeigen->setChecked(true);
    closeHofblick = new QCheckBox(QStringLiteral("Hofblick anschließend schließen"), this);
    closeHofblick->setChecked(true);
    Ausgeben = new QPushButton(QStringLiteral("Ausgeben"), this);
    Ausgeben->setDefault(true);
    Schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    Schliessen->setAutoDefault(false);
    LinkLabel1 = new QLabel(this);
    LinkLabel1->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; "
                                       "text-decoration:underline\">%2</a>")
                            .arg(QString::fromLatin1(kNotesFile), QString::fromUtf8(kLinkText)));
    LinkLabel1->setTextFormat(Qt::RichText);
    LinkLabel1->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    LinkLabel1->setOpenExternalLinks(false);
    LinkLabel1->setToolTip(QString::fromUtf8(kLinkHint));
    LinkLabel1->setCursor(Qt::PointingHandCursor);

    // A dropped file goes to the window as a whole, also over the fields.
    ADISDatei->Edit()->setAcceptDrops(false);
    AusgabeDatei->Edit()->setAcceptDrops(false);

    Ausgeben->setMinimumSize(kButtonWidth, kButtonHeight);
    Schliessen->setMinimumSize(kButtonWidth, kButtonHeight);
    AusgabeArt->setMinimumHeight(kRadioGroupHeight);
    ADISDatei->setMinimumWidth(kContentWidth);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(Label1);
    layout->addSpacing(kNear);
    layout->addWidget(ADISDatei);
    layout->addSpacing(kApart);
    layout->addWidget(AusgabeArt);
    layout->addSpacing(kApart);
    layout->addWidget(Label2);
    layout->addSpacing(kNear);
    layout->addWidget(AusgabeDatei);
    layout->addSpacing(kNear);
    layout->addWidget(Anzeigen);
    layout->addSpacing(kNear);
    layout->addWidget(closeHofblick);
    layout->addSpacing(kApart);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(Ausgeben);
    buttons->addStretch(1);
    buttons->addWidget(Schliessen);
    layout->addLayout(buttons);
    layout->addSpacing(kApart);
    layout->addWidget(LinkLabel1);
    // The window takes the size its controls need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Label1->setBuddy(ADISDatei);
    Label2->setBuddy(AusgabeDatei);

    // Tab order: ADIS file, report kind, output file, the check boxes, the two buttons.
    QWidget* order[] = {ADISDatei->Edit(),
                        AusgabeArt->Item(0),
                        AusgabeArt->Item(1),
                        AusgabeArt->Item(2),
                        AusgabeArt->Item(3),
                        AusgabeDatei->Edit(),
                        Anzeigen,
                        closeHofblick,
                        Ausgeben,
                        Schliessen};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);

    connect(ADISDatei, &TFileNameEdit::Change, this, &TForm1::ADISDateiChange);
    connect(Ausgeben, &QPushButton::clicked, this, &TForm1::AusgebenClick);
    connect(Schliessen, &QPushButton::clicked, this, &TForm1::SchliessenClick);
    connect(LinkLabel1, &QLabel::linkActivated, this,
            [this] { opener_.OpenDocument(programFolder_ + kNotesFile); });
}

void TForm1::FormCreate(const std::vector<std::string>& arguments) {
    ApplyCommandLine(arguments);
}

std::string TForm1::FileNameOf(const TFileNameEdit& field) {
    return QFile::encodeName(field.FileName()).toStdString();
}

bool TForm1::ApplyCommandLine(const std::vector<std::string>& arguments) {
    // A single argument is a file to open, whatever it looks like.
    if (arguments.size() == 1) {
        ADISDatei->SetFileName(FromFileSystem(arguments[0]));
        return true;
    }
    if (arguments.size() < 2) return true;
    for (const std::string& arg : arguments) {
        if (MatchesWhole(arg, "/ONLYPATH")) {
            // The caller fixes the report kind, opens nothing and closes the window itself.
            AusgabeArt->setEnabled(false);
            Anzeigen->setEnabled(false);
            Anzeigen->setChecked(false);
            Schliessen->setEnabled(false);
        } else if (MatchesWhole(arg, "/OUTPUT=HTML")) {
            AusgabeArt->SetItemIndex(0);
        } else if (MatchesWhole(arg, "/OUTPUT=HTML-KOMPAKT")) {
            AusgabeArt->SetItemIndex(1);
        } else if (MatchesWhole(arg, "/OUTPUT=EXCEL")) {
            AusgabeArt->SetItemIndex(2);
        } else if (MatchesWhole(arg, "/OUTPUT=TEXT")) {
            AusgabeArt->SetItemIndex(3);
        } else if (MatchesStart(arg, "/INITPATH=")) {
            ADISDatei->SetInitialDir(FromFileSystem(arg.substr(10)));
        } else if (MatchesStart(arg, "/OUTPATH=")) {
            AusgabeDatei->SetInitialDir(FromFileSystem(arg.substr(9)));
        } else if (MatchesStart(arg, "/INFILE=")) {
            ADISDatei->SetFileName(FromFileSystem(arg.substr(8)));
        } else if (MatchesStart(arg, "/OUTFILE=")) {
            AusgabeDatei->SetFileName(FromFileSystem(arg.substr(9)));
        }
    }
    return true;
}

void TForm1::ADISDateiChange() {
    // Once the user has entered an output name of their own, it stays.
    if (!AusgabeDatei->FileName().isEmpty() && AusgabeDatei->FileName() != oldAutoExport) return;
    const std::string derived =
        ReplaceExtension(FileNameOf(*ADISDatei), ReportExtension(AusgabeArt->ItemIndex()));
    AusgabeDatei->SetFileName(FromFileSystem(derived));
    oldAutoExport = AusgabeDatei->FileName();
}

void TForm1::AusgebenClick() {
    // Errors that no step foresees end the click with their text; nothing is opened or closed.
    try {
        RunConversion();
    } catch (const ConversionError& e) {
        dialogs_.ShowError(e.what());
    } catch (const std::bad_alloc&) {
        dialogs_.ShowError(std::string(kMsgOutOfMemory));
    } catch (const std::exception& e) {
        dialogs_.ShowError(std::string(kMsgUnexpectedError) + e.what());
    }
}

void TForm1::RunConversion() {
    const int outputIndex = AusgabeArt->ItemIndex();
    const ReportKind outputKind =
        ReportKindAt(static_cast<std::size_t>(outputIndex)).value_or(ReportKind::Text);
    if (!AusgabeDatei->FileName().isEmpty()) {
        AusgabeDatei->SetFileName(FromFileSystem(
            ReplaceExtension(FileNameOf(*AusgabeDatei), ReportExtension(outputIndex))));
    }
    const std::string adisFile = FileNameOf(*ADISDatei);
    const std::string outputFile = FileNameOf(*AusgabeDatei);

    if (!AdisFileExists(adisFile)) {
        dialogs_.ShowError(std::string(kMsgAdisFileMissing));
        return;
    }
    if (!DictionaryExists(programFolder_)) {
        dialogs_.ShowError(std::string(kMsgDictionaryMissing));
        return;
    }
    if (outputFile.empty()) {
        dialogs_.ShowMessageDialog(std::string(kMsgOutputFileMissing), mtInformation, {mbOK}, 0, 0);
        return;
    }
    if (OutputIsAdisFile(adisFile, outputKind, outputFile)) {
        dialogs_.ShowError(std::string(kMsgOutputIsInput));
        return;
    }
    if (FileExists(outputFile) &&
        dialogs_.AskYesNo(kOverwriteQuestion, {AusgabeDatei->FileName().toStdString()}, 0) !=
            mrYes) {
        return;
    }

    const std::string message = ConvertAdisFile(programFolder_, adisFile, outputKind, outputFile);
    if (!message.empty()) {
        dialogs_.ShowError(message);
        return;
    }

    if (Anzeigen->isChecked()) opener_.OpenDocument(outputFile);
    if (closeHofblick->isChecked()) close();
}

void TForm1::SchliessenClick() {
    close();
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the window (it has no cancel button); Enter presses "Ausgeben".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (centred_) return;
    centred_ = true;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (!FirstLocalFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString file = FirstLocalFile(event->mimeData());
    if (file.isEmpty()) return;
    event->acceptProposedAction();
    ADISDatei->SetFileName(QDir::toNativeSeparators(file));
}

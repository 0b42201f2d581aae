// The checks of an ADIS file, made while the reader takes its lines.
#include "adis/file_check.h"

#include "adis/file_check_internals.h"

namespace hofblick {

namespace file_check_internals {

// Turns the reader's callbacks into findings with a place, the text found and a German
// explanation. FileChecker owns the result and passes each callback on to Checker, which writes
// into that result; CheckAdisBytes ties both to one run of the reader. Per line, encoding_ is
// settled first, then lineColumn_ from it, and only then are findings added, because Add shifts
// their columns by lineColumn_. State kept across lines, such as the streak of bad lines, the
// entities defined so far and the header seen, decides later findings. What the file lacks as a
// whole is judged in OnEnd.
std::uint32_t Checker::ColumnOf(std::uint64_t begin) const {
    // Most lines start a physical line; one after a control character starts within it.
    std::uint64_t start = begin;
    while (start > textStart_ && bytes_[start - 1] != '\n' && bytes_[start - 1] != '\r') --start;
    // Counts characters, not bytes, so encoding_ must already be the one of this line. With no
    // text before it on the physical line the result is 1.
    return static_cast<std::uint32_t>(
        1 + CharacterCount(bytes_.substr(start, begin - start), encoding_));
}

// Takes a column counted from the start of the logical line and makes it one of the physical line:
// column 3 of a line that starts at column 13 becomes 15. Column 0 means that the finding has no
// column and stays 0. Callers must therefore pass unshifted columns.
void Checker::Add(FindingKind kind, Finding finding) {
    if (finding.column > 0) finding.column += lineColumn_ - 1;
    const auto k = static_cast<std::size_t>(kind);
    // Has to read the element before the finding is moved into the list below.
    if (finding.hasElement) CountForElement(kind, finding.element);
    if (Listing(kind)) result_.findings[k].push_back(std::move(finding));
    // Runs whether or not the finding was listed, so the counts can exceed the lengths of the
    // lists.
    Count(kind);
}

// Leaves the line's code page in encoding_ for the checks that follow, and adds a finding when it
// differs from the file's. The search for the first byte above 127 has no end test: it relies on
// EncodingOfLine naming another code page only for a line that holds such a byte.
void Checker::CheckCodePage(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end) {
    const std::string_view line = Line(begin, end);
    encoding_ = EncodingOfLine(line, fileEncoding_);
    if (encoding_ == fileEncoding_) return;
    // The first character above 127; all before it are ASCII, one column each.
    std::size_t high = 0;
    while (static_cast<unsigned char>(line[high]) < 0x80) ++high;
    const std::string_view fileName = CodePageLabel(fileEncoding_);
    // Needs encoding_ as just set, and must come before Add, which shifts the column by it.
    lineColumn_ = ColumnOf(begin);
    Finding finding;
    finding.line = lineNumber;
    finding.column = static_cast<std::uint32_t>(1 + high);
    if (IsSingleByte(fileEncoding_)) {
        // The explanation shows the character as it is meant and as the file's code page has it.
        const std::string_view character = line.substr(high, Utf8CharacterLength(line, high));
        // A UTF-8 character has at most four bytes, so this cut holds at least one character more
        // than kShownCharacters if the line has that many, without converting a very long line
        // whole.
        finding.found = VisibleText(line.substr(0, (kShownCharacters + 1) * 4));
        std::string asFile;
        // Reads each byte of the character on its own, as the file's code page would: the bytes C3
        // BC, "ü" in UTF-8, come out as "Ã¼" in Windows-1252.
        AppendDecodedSingleByte(asFile, character, fileEncoding_);
        finding.explanation =
            "Die Zeile ist in UTF-8 geschrieben, die übrige Datei in " + std::string(fileName) +
            ". Die Berichte lesen diese Zeile in UTF-8: »" + std::string(character) +
            "« erscheint dort so, nicht als »" + asFile + "«.";
    } else {
        finding.found = Shown(line);
        finding.explanation =
            "Die Zeile ist kein gültiges UTF-8 wie die übrige Datei, sie stammt wohl aus einem "
            "Programm, das Windows-1252 schreibt. Die Berichte lesen diese Zeile in "
            "Windows-1252.";
    }
    Add(FindingKind::OtherCodePage, std::move(finding));
}

// Builds one finding for the line, lets the reason choose its kind and explanation, then records
// it twice: in the streak of latest bad lines and, through Add, in the result. An empty line at
// the end goes into the streak only.
void Checker::OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                        BadLineReason reason) {
    if (reason != BadLineReason::EmptyAtEnd) CheckCodePage(lineNumber, begin, end);
    const std::string_view line = Line(begin, end);
    lineColumn_ = ColumnOf(begin);
    Finding finding;
    finding.line = lineNumber;
    finding.column = 1;
    finding.found = Shown(line);
    // Columns 3 to 8 hold the entity, so a line needs 8 bytes before the number can be read whole.
    if (line.size() >= 8 && (reason == BadLineReason::NoDefinition)) {
        finding.hasEntity = true;
        finding.entity = ColumnIntegerOrZero(line.substr(2, 6));
    }
    FindingKind kind = FindingKind::UnknownKind;
    switch (reason) {
        case BadLineReason::UnknownKind:
            kind = FindingKind::UnknownKind;
            finding.explanation =
                "Die Zeile beginnt nicht mit D, V, C, E oder Z. Sie wird übergangen und erscheint "
                "in keinem Bericht.";
            break;
        case BadLineReason::OtherIsoKind:
            kind = FindingKind::OtherIsoLine;
            if (line.size() >= 8) {
                finding.hasEntity = true;
                finding.entity = ColumnIntegerOrZero(line.substr(2, 6));
            }
            finding.explanation = OtherIsoLineExplanation(line);
            break;
        case BadLineReason::UnknownStatus:
            kind = FindingKind::UnknownStatus;
            // The status stands in column 2; a line of one character is reported at that column
            // too, where the status is absent.
            finding.column = 2;
            finding.explanation =
                line.size() < 2 ? "Die Zeile ist zu kurz: ihr fehlt der Status (H, N, S, F oder "
                                  "D). Sie wird übergangen."
                                : "Das zweite Zeichen ist nicht H, N, S, F oder D. Die Zeile wird "
                                  "übergangen und erscheint in keinem Bericht.";
            break;
        case BadLineReason::NoDefinition:
            kind = FindingKind::NoDefinition;
            finding.explanation = "Vor dieser Zeile steht keine Definition ihrer Entität " +
                                  std::string(line.substr(2, 6)) +
                                  ". Die Werte werden übergangen und erscheinen in keinem "
                                  "Bericht.";
            break;
        case BadLineReason::ControlCharacter: {
            kind = FindingKind::ControlCharacter;
            char code[8];
            // bytes_[end] is the control character itself, one past the line's text. The cast to
            // unsigned char keeps a byte above 127 from becoming negative. The four characters,
            // such as \x1A, and the closing zero fit into the buffer.
            std::snprintf(code, sizeof code, "\\x%02X",
                          static_cast<unsigned>(static_cast<unsigned char>(bytes_[end])));
            // The control character follows the line's text: after four characters it stands in
            // column 5.
            finding.column = static_cast<std::uint32_t>(CharacterCount(line, encoding_) + 1);
            // One byte longer than the line, so that the text shown includes the control
            // character.
            finding.found = Shown(bytes_.substr(begin, end + 1 - begin));
            finding.explanation = std::string("Das Steuerzeichen ") + code +
                                  " beendet die Zeile. Der Text davor wird übergangen, der Text "
                                  "danach als eigene Zeile gelesen.";
            break;
        }
        case BadLineReason::Overlong:
            kind = FindingKind::Overlong;
            finding.explanation =
                "Die Zeile ist länger als 16 MiB; keine ADIS-Zeile ist so lang. Sie wird "
                "übergangen.";
            break;
        case BadLineReason::EmptyAtEnd:
            // The read after the last line end: harmless unless the file is rejected.
            finding.found.clear();
            finding.column = 0;
            finding.explanation = "Leere Zeile am Ende der Datei.";
            streak_.push_back(std::move(finding));
            if (streak_.size() > kMaxBadLinesInARow) streak_.pop_front();
            // Leaves before the counting below: this line is neither a skipped line nor a listed
            // finding.
            return;
    }
    ++result_.skippedLines;
    Finding listed = finding;
    // Add shifts only the finding given to it, so the copy for the streak gets the same shift
    // here. The original must stay unshifted, or Add would shift it a second time.
    listed.column += lineColumn_ - 1;
    streak_.push_back(std::move(listed));
    // Drops the oldest entry, so the streak holds at most the last kMaxBadLinesInARow bad lines.
    if (streak_.size() > kMaxBadLinesInARow) streak_.pop_front();
    Add(kind, std::move(finding));
}

void Checker::CheckEntityNumber(std::uint32_t lineNumber, std::string_view line) {
    // substr throws for a line of fewer than two bytes, so kind and status must be there.
    const std::string_view number = line.substr(2, 6);
    // Six digits, or a number padded with blanks on the left to six columns.
    if (number.size() == 6 && ParseColumnInteger(number)) return;
    Finding finding;
    finding.line = lineNumber;
    finding.column = 3;
    finding.found = Shown(number);
    finding.explanation =
        "Die Spalten 3 bis 8 sind keine sechsstellige Zahl. Die Zeile wird als "
        "Entität " +
        std::to_string(ColumnIntegerOrZero(number)) + " gelesen.";
    Add(FindingKind::EntityNotNumber, std::move(finding));
}

// Only for a line whose first character is one of the other ISO kinds: the result of
// OtherIsoLineKindOf is dereferenced untested. OnBadLine calls it for BadLineReason::OtherIsoKind
// alone.
std::string Checker::OtherIsoLineExplanation(std::string_view line) const {
    const OtherIsoLineKind& kind = *OtherIsoLineKindOf(line[0]);
    std::string text = "Eine " + std::string(kind.name) + " (" + line[0] + ")";
    if (line.size() >= 8) text += " der Entität " + std::string(line.substr(2, 6));
    // kDataColumn counts from 1, so the data starts at index kDataColumn - 1; the size test keeps
    // out lines without data.
    if (line[0] == 'R' && line.size() > kDataColumn - 1) {
        // A request lists the elements it asks for as items of a definition line.
        const std::vector<FieldDefinition> items =
            ParseDefinitionItems(line.substr(kDataColumn - 1), encoding_);
        // A request without items keeps the plain sentence, without the part on what it asks for.
        if (!items.empty()) {
            text += "; sie fragt nach ";
            text += items.size() == 1 ? "dem Element " : "den Elementen ";
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (i > 0) text += ", ";
                text += PadLeft(6, "0", items[i].element) + " " +
                        std::string(
                            TrimBlanksAndControls(FieldDescription(dictionary_, items[i].element)));
            }
        }
    }
    return text +
           ". Hofblick beantwortet solche Zeilen nicht: sie wird übergangen, erscheint in keinem "
           "Bericht und zählt zu den schlechten Zeilen in Folge.";
}

// Walks the definition text again beside the parsed fields, because a field holds only the number
// that was read, while the finding has to show the characters that stood there. encoding_ must be
// the file's, in which the definition is read.
void Checker::CheckItems(std::uint32_t lineNumber, const Section& section) {
    // Items are whole 11-character pieces from column 9; digits are single bytes.
    const std::string_view data = section.definition;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        std::array<std::string_view, 3> parts;  // element, length, decimals
        std::array<std::size_t, 3> starts{};
        std::size_t characters = 0;
        // Takes the next `count` characters, fewer where the data ends. `characters` grows by the
        // full count even then, so the columns worked out from it stay those of the item's
        // pattern.
        const auto take = [&](std::size_t count) {
            const std::size_t begin = pos;
            for (std::size_t n = 0; n < count && pos < data.size(); ++n) {
                pos += encoding_ == TextEncoding::Utf8 ? Utf8CharacterLength(data, pos) : 1;
            }
            characters += count;
            return data.substr(begin, pos - begin);
        };
        // The first two characters of an item are passed over unchecked. The parts then start 2, 8
        // and 10 characters into the item.
        take(2);
        starts[0] = characters;
        parts[0] = take(6);
        starts[1] = characters;
        parts[1] = take(2);
        starts[2] = characters;
        parts[2] = take(1);
        static constexpr const char* kParts[] = {"Die Elementnummer", "Die Feldlänge",
                                                 "Die Zahl der Nachkommastellen"};
        static constexpr const char* kMeans[] = {
            "das Feld wird als Element 0 gelesen.",
            "das Feld wird als 0 Zeichen lang gelesen, alle folgenden Felder verschieben sich.",
            "das Feld wird ohne Nachkommastellen gelesen."};
        for (std::size_t p = 0; p < 3; ++p) {
            Finding finding = OfEntity(
                lineNumber,
                static_cast<std::uint32_t>(kDataColumn + i * kDefinitionItemWidth + starts[p]),
                section.entity);
            // When the element number itself is at fault, the finding belongs to no element;
            // otherwise Add would count it for an element that the line does not name.
            finding.hasElement = p > 0;
            finding.element = section.fields[i].element;
            finding.found = Shown(parts[p]);
            // Tested before the plain number, so that such a length is reported as base 36 and not
            // as unreadable. "2S", for example, is 2 * 36 + 28 = 100.
            if (p == 1 && IsBase36FieldLength(parts[p])) {
                finding.explanation =
                    "Die Feldlänge des " + std::to_string(i + 1) +
                    ". Feldes ist zur Basis 36 geschrieben, wie manche Programme Längen über 99 "
                    "angeben; das Feld wird als " +
                    std::to_string(section.fields[i].length) + " Zeichen lang gelesen.";
                Add(FindingKind::Base36Length, std::move(finding));
                continue;
            }
            if (ParseColumnInteger(parts[p])) continue;  // read as the reader reads it
            finding.explanation = std::string(kParts[p]) + " des " + std::to_string(i + 1) +
                                  ". Feldes ist keine Zahl; " + kMeans[p];
            Add(FindingKind::ItemNotNumber, std::move(finding));
        }
    }
}

// Checks the code page of each definition, but the entity and the items only when the line created
// a section. The comparison with the ADED works on the parsed fields, after CheckItems has looked
// at their text.
void Checker::OnDefinition(std::uint32_t lineNumber, const Section& section, std::uint32_t,
                           bool created, std::uint64_t begin, std::uint64_t end) {
    // A definition ends a run of bad lines.
    streak_.clear();
    CheckCodePage(lineNumber, begin, end);
    encoding_ = fileEncoding_;  // definitions are read in the file's code page, as the reader does
    if (!created) return;
    ++result_.sections;
    const std::string_view line = Line(begin, end);
    // Comes after encoding_ is back to the file's code page, in which ColumnOf counts, and before
    // the checks below, whose findings Add shifts by it.
    lineColumn_ = ColumnOf(begin);
    CheckEntityNumber(lineNumber, line);
    if (section.entity == kHeaderEntity) hasHeader_ = true;
    // Keeps the first header definition under another entity. It is judged only in OnEnd, because
    // a definition of kHeaderEntity may still follow.
    if (section.status == Status::Header && section.entity != kHeaderEntity && !otherHeader_) {
        otherHeader_ = OfEntity(lineNumber, 3, section.entity);
    }
    if (dictionary_.Lookup(section.entity) == nullptr && !aded_.KnowsEntity(section.entity)) {
        Finding finding = OfEntity(lineNumber, 3, section.entity);
        finding.explanation =
            "Weder Elemente.dat noch das ADED kennen diese Entität. Die Berichte nennen sie "
            "»Unbekanntes Element«.";
        Add(FindingKind::UnknownEntity, std::move(finding));
    }
    // Must be read before the entity is marked below, or the first definition of an entity would
    // count as a changed one.
    if (definedEntities_[section.entity]) {
        Finding finding = OfEntity(lineNumber, kDataColumn, section.entity);
        finding.explanation =
            "Die Entität ist schon mit anderen Feldern definiert. Die folgenden Werte werden nach "
            "dieser Definition gelesen und erscheinen in einem eigenen Abschnitt.";
        Add(FindingKind::DefinitionChanged, std::move(finding));
    }
    definedEntities_[section.entity] = true;
    CheckItems(lineNumber, section);
    for (std::size_t i = 0; i < section.fields.size(); ++i) {
        const FieldDefinition& field = section.fields[i];
        Finding finding;
        finding.line = lineNumber;
        finding.hasEntity = true;
        finding.entity = section.entity;
        finding.hasElement = true;
        finding.element = field.element;
        // The column of the item's first character. The offsets 2, 8 and 10 added below lead to
        // its element number, length and decimals.
        const auto column = static_cast<std::uint32_t>(kDataColumn + i * kDefinitionItemWidth);
        const AdedElement* facts = aded_.Element(field.element);
        // Without ADED facts there is nothing to compare, so the loop goes on either way; a
        // finding arises only when Elemente.dat lacks the element too.
        if (facts == nullptr) {
            if (dictionary_.Lookup(field.element) == nullptr) {
                finding.column = column + 2;
                finding.explanation =
                    "Weder Elemente.dat noch das ADED kennen dieses Element. Die Berichte nennen "
                    "es »Element unbekannt« und zeigen seine Werte als Text.";
                Add(FindingKind::UnknownElement, std::move(finding));
            }
            continue;
        }
        // Compared only where the ADED states a length; the decimals below follow the same rule.
        if (facts->length && *facts->length != field.length) {
            // A copy, because one field can differ in both length and decimals and the second
            // finding starts from the same base. The decimals finding is the last use and may be
            // moved.
            Finding length = finding;
            length.column = column + 8;
            length.found = std::to_string(field.length);
            length.explanation = "Länge " + std::to_string(field.length) + ", laut ADED " +
                                 std::to_string(*facts->length) + ".";
            Add(FindingKind::LengthDiffers, std::move(length));
        }
        if (facts->decimals && *facts->decimals != field.decimals) {
            finding.column = column + 10;
            finding.found = std::to_string(field.decimals);
            finding.explanation = std::to_string(field.decimals) + " Nachkommastellen, laut ADED " +
                                  std::to_string(*facts->decimals) + ".";
            Add(FindingKind::DecimalsDiffer, std::move(finding));
        }
    }
}

// Completes the result and adds the findings that need the whole file. For a rejected file it
// stops after the line count, so no missing header or end line is reported.
void Checker::OnEnd(std::uint32_t lines) {
    Finish();
    result_.lines = lines;
    if (result_.rejection) return;
    if (!hasHeader_ && otherHeader_) {
        // Many systems head their files with an entity of their own: a header all the same.
        Finding finding = std::move(*otherHeader_);
        finding.explanation = "Der Kopfsatz steht unter der Entität " +
                              PadLeft(6, "0", finding.entity) + " statt unter 990001";
        finding.explanation +=
            finding.found.empty()
                ? "; eine Version des Data Dictionary nennt er nicht."
                : "; er nennt die Version des Data Dictionary »" + finding.found + "«.";
        Add(FindingKind::OtherHeaderEntity, std::move(finding));
        // Has to be set before the table below is built, since the table takes the value of
        // hasHeader_ at that moment. Otherwise the file would get both OtherHeaderEntity and
        // NoHeader.
        hasHeader_ = true;
    }
    // What the file as a whole lacks.
    const struct {
        bool lacks;
        FindingKind kind;
        const char* explanation;
    } wholeFile[] = {
        {!hasHeader_, FindingKind::NoHeader,
         "Die Datei hat keine Definition der Entität 990001, des Kopfsatzes mit Absender, Datum "
         "und Programm."},
        {!hasEndLine_, FindingKind::NoEndLine,
         "Die Datei hat keine Endezeile (Zeilenart Z). Sie ist womöglich nicht vollständig "
         "übertragen worden."},
    };
    // These findings concern no single line, so neither line nor column is set.
    for (const auto& check : wholeFile) {
        if (!check.lacks) continue;
        Finding finding;
        finding.explanation = check.explanation;
        Add(check.kind, std::move(finding));
    }
}

}  // namespace file_check_internals

using file_check_internals::Checker;

// Sums the counts, not the list lengths, because Add can count a finding without listing it.
std::uint64_t FileCheck::FindingCount() const {
    std::uint64_t count = 0;
    for (std::uint64_t n : counts) count += n;
    return count;
}

// The order matters: the encoding is needed for the byte order mark and for the checker, and the
// checker gets a reference to the result, which must exist first. The bytes are only viewed, so
// the caller keeps them alive while the checker works.
FileChecker::FileChecker(std::string_view bytes, std::optional<TextEncoding> codePage,
                         const ElementDictionary& dictionary, const AdedFacts& aded,
                         unsigned threads)
    : result_(std::make_unique<FileCheck>()) {
    result_->size = bytes.size();
    result_->encoding = EncodingOfFile(bytes, codePage);
    result_->byteOrderMark = ByteOrderMarkLength(bytes, result_->encoding) != 0;
    result_->codePageChosen = codePage.has_value();
    checker_ =
        std::make_unique<Checker>(bytes, result_->encoding, dictionary, aded, *result_, threads);
}

FileChecker::~FileChecker() = default;

// Ends the check and can be called once: checker_ is null afterwards, so no callback may follow
// either. Finish has already run if OnEnd was called, so it must bear a second call. The checker
// goes before the result is moved out, because it refers to it.
FileCheck FileChecker::Result() {
    static_cast<Checker&>(*checker_).Finish();
    checker_.reset();
    return std::move(*result_);
}

void FileChecker::OnBadLine(std::uint32_t lineNumber, std::uint64_t begin, std::uint64_t end,
                            BadLineReason reason) {
    checker_->OnBadLine(lineNumber, begin, end, reason);
}

void FileChecker::OnOtherLine(std::uint32_t lineNumber, char kind, std::uint64_t begin,
                              std::uint64_t end) {
    checker_->OnOtherLine(lineNumber, kind, begin, end);
}

void FileChecker::OnRejected(std::uint32_t lineNumber) { checker_->OnRejected(lineNumber); }

void FileChecker::OnDefinition(std::uint32_t lineNumber, const Section& section,
                               std::uint32_t index, bool created, std::uint64_t begin,
                               std::uint64_t end) {
    checker_->OnDefinition(lineNumber, section, index, created, begin, end);
}

void FileChecker::OnValueLine(std::uint32_t lineNumber, const Section& section,
                              std::uint32_t index, std::uint64_t begin, std::uint64_t end) {
    checker_->OnValueLine(lineNumber, section, index, begin, end);
}

void FileChecker::OnEnd(std::uint32_t lines) { checker_->OnEnd(lines); }

// Runs the reader with the checker as its listener. The shared pointer held here keeps the bytes
// alive until Result has returned.
FileCheck CheckAdisBytes(std::shared_ptr<const InputBytes> bytes,
                         const ElementDictionary& dictionary, const AdedFacts& aded,
                         ConversionProgress* progress, std::optional<TextEncoding> codePage,
                         unsigned threads) {
    // 0 threads means the number that WorkerCount gives; any other value is taken as it is.
    FileChecker checker(bytes->View(), codePage, dictionary, aded,
                        threads > 0 ? threads : WorkerCount());
    // The reader gets the encoding that the checker settled on, so both read the file in the same
    // code page. Value lines are dropped because the check works from the callbacks.
    ReadAdis(bytes, &checker, progress, ValueLines::Drop, checker.Encoding());
    return checker.Result();
}

}  // namespace hofblick

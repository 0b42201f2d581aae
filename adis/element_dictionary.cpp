// Loading and look-up of the element dictionary.
#include "adis/element_dictionary.h"

#include "adis/program_folder_file.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"

namespace hofblick {

// Turns the bytes of Elemente.dat into a list of elements and answers look-ups by element number.
// Reading opens the file in the program folder, and parsing cuts it at fixed columns and adds one
// entry per line. The list keeps file order, while a two-level index holds positions in that list,
// so both must be emptied and filled together. The description functions go through the same
// look-up and fall back to a fixed German text.
void ElementDictionary::Clear() {
    elements_.clear();
    first_.clear();
}

// The index is updated before the element is appended, because the list's size at that moment is
// the position the element is about to take. Number 190002 goes to block 190, slot 2. A slot that
// is already set stays as it is, so a later duplicate is stored but not found by number.
void ElementDictionary::Add(Element element) {
    if (element.number < kIndexed) {
        if (first_.empty()) first_.resize(kBlock);
        std::unique_ptr<IndexBlock>& block = first_[element.number / kBlock];
        if (!block) {
            block = std::make_unique<IndexBlock>();
            // Position 0 is a valid entry, so a free slot has to hold -1; a new array's zeros
            // would point at the first element.
            block->fill(-1);
        }
        std::int32_t& first = (*block)[element.number % kBlock];
        if (first < 0) first = static_cast<std::int32_t>(elements_.size());
    }
    elements_.push_back(std::move(element));
}

std::optional<std::size_t> ElementDictionary::Find(std::uint32_t number) const {
    if (number < kIndexed) {
        if (first_.empty()) return std::nullopt;
        const std::unique_ptr<IndexBlock>& block = first_[number / kBlock];
        const std::int32_t first = block ? (*block)[number % kBlock] : -1;
        if (first < 0) return std::nullopt;
        return static_cast<std::size_t>(first);
    }
    // Numbers from 1000000 on have no slot in the index. Scanning from the front still gives the
    // first of several equal numbers, at a cost that grows with the list.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].number == number) return i;
    }
    return std::nullopt;
}

namespace {

// Bad lines are quoted with at most this many characters.
constexpr std::size_t kQuotedCharacters = 80;

// The start of a bad line as its message quotes it: at most its first 80 characters, "…" when
// there are more, and every control character (and every byte that Windows-1252 leaves
// undefined) written as \xNN, so that no byte of the file reaches a terminal raw.
std::string QuotedLine(std::string_view line) {
    std::string quoted;
    for (const char c : line.substr(0, kQuotedCharacters)) {
        // Where char is signed, bytes from 0x80 on are negative and would pass the test below
        // 0x20. As an unsigned value, 0x1B gives the digits 1 and B, written as \x1B.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || IsUndefinedWindows1252(byte)) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xF];
        } else {
            AppendDecodedWindows1252(quoted, std::string_view(&c, 1));
        }
    }
    if (line.size() > kQuotedCharacters) quoted += "…";
    return quoted;
}

}  // namespace

void ParseElementDictionary(std::string_view bytes, const std::string& fileName,
                            ElementDictionary& into) {
    into.Clear();
    bytes = TextUpToCtrlZ(bytes);
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // One byte is one character of the file's code page, so columns are byte positions.
        const std::string_view line = NextTextLine(bytes, pos);
        ++lineNumber;
        const std::string_view number = line.substr(0, 6);
        const std::optional<std::uint32_t> value = ParseColumnInteger(number);
        if (!value) {
            // An empty entry takes the place of the bad line, so when the exception leaves, the
            // dictionary holds as many entries as lines were read, this one included.
            into.Add(Element{});
            throw ConversionError(ErrorCode::FileDamaged,
                                  "Fehler in der Datei \"" + NameInMessage(fileName) +
                                      "\", Zeile " + std::to_string(lineNumber) + ": \"" +
                                      QuotedLine(line) +
                                      "\" beginnt nicht mit einer Elementnummer.");
        }
        Element element;
        element.number = *value;
        element.type = line.size() > 6 ? ElementTypeOfLetter(line[6]) : ElementType::Text;
        if (element.type == ElementType::Code) {
            if (line.size() > 7) {
                element.codeSet = static_cast<std::int32_t>(ColumnIntegerOrZero(line.substr(7, 2)));
            }
        }
        // The length check is needed because substr throws when its start lies beyond the end; a
        // shorter line keeps an empty description.
        if (line.size() > 9) element.description = DecodeWindows1252(line.substr(9));
        into.Add(std::move(element));
    }
}

std::string DictionaryPath(const std::string& folder) {
    return ProgramDataPath(folder, kDictionaryFileName);
}

ElementDictionary ReadElementDictionary(const std::string& folder) {
    const ProgramDataFile file =
        OpenProgramDataFile(folder, kDictionaryFileName, ErrorCode::DictionaryNotReadable);
    ElementDictionary dictionary;
    ParseElementDictionary(file.bytes->View(), file.path, dictionary);
    return dictionary;
}

// The result may point into the dictionary's own string, so it must not be used after the
// dictionary is changed or destroyed.
std::string_view ElementDescription(const ElementDictionary& dictionary, std::uint32_t number) {
    const Element* element = dictionary.Lookup(number);
    return element == nullptr ? std::string_view("Unbekanntes Element") : element->description;
}

std::string_view FieldDescription(const ElementDictionary& dictionary, std::uint32_t number) {
    const Element* element = dictionary.Lookup(number);
    return element == nullptr ? std::string_view("Element unbekannt") : element->description;
}

}  // namespace hofblick

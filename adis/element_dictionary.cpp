// Loading and look-up of the element dictionary.
#include "adis/element_dictionary.h"

#include "adis/conversion_error.h"
#include "adis/file_names.h"
#include "adis/file_reading.h"
#include "adis/text_encoding.h"
#include "adis/text_scan.h"

TElementDictionary ElementDictionary;

void TElementDictionary::Clear() {
    elements_.clear();
    first_.clear();
}

void TElementDictionary::Add(TADEDElement element) {
    if (element.DDNr < kIndexed) {
        if (first_.empty()) first_.resize(kBlock);
        std::unique_ptr<TIndexBlock>& block = first_[element.DDNr / kBlock];
        if (!block) {
            block = std::make_unique<TIndexBlock>();
            block->fill(-1);
        }
        std::int32_t& first = (*block)[element.DDNr % kBlock];
        if (first < 0) first = static_cast<std::int32_t>(elements_.size());
    }
    elements_.push_back(std::move(element));
}

int TElementDictionary::Find(std::uint32_t ddnr) const {
    if (ddnr < kIndexed) {
        if (first_.empty()) return -1;
        const std::unique_ptr<TIndexBlock>& block = first_[ddnr / kBlock];
        return block ? (*block)[ddnr % kBlock] : -1;
    }
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (elements_[i].DDNr == ddnr) return static_cast<int>(i);
    }
    return -1;
}

TADEDElementTyp ElementTypeOfLetter(char letter) {
    switch (letter) {
        case 'D':
            return sDatum;
        case 'N':
            return sNumerisch;
        case 'Z':
            return sZeit;
        case 'C':
            return sCodeset;
        case 'H':
            return sHeader;
        case 'S':
            return sStier;
        case 'B':
            return sBetriebNr;
        case 'M':
            return sOhrnummer;
        default:
            return sAlphanumerisch;
    }
}

void ParseElementDictionary(std::string_view bytes, const std::string& fileName,
                            TElementDictionary& into) {
    into.Clear();
    bytes = TextUpToCtrlZ(bytes);
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // One byte is one character of the file's code page, so columns are byte positions.
        const std::string_view line = NextTextLine(bytes, pos);
        ++lineNumber;
        const std::string_view number = line.substr(0, 6);
        std::uint32_t ddnr = 0;
        if (!ParseDecimal(number, ddnr)) {
            into.Add(TADEDElement{});
            throw ConversionError("Fehler in der Datei \"" + fileName + "\", Zeile " +
                                  std::to_string(lineNumber) + ": \"" + DecodeWindows1252(line) +
                                  "\" beginnt nicht mit einer Elementnummer.");
        }
        TADEDElement element;
        element.DDNr = ddnr;
        element.Typ = line.size() > 6 ? ElementTypeOfLetter(line[6]) : sAlphanumerisch;
        if (element.Typ == sCodeset) {
            std::uint32_t codeset = 0;
            if (line.size() > 7 && ParseDecimal(line.substr(7, 2), codeset)) {
                element.Codeset = static_cast<std::int32_t>(codeset);
            }
        }
        if (line.size() > 9) element.Beschreibung = DecodeWindows1252(line.substr(9));
        into.Add(std::move(element));
    }
}

bool ReadElementDictionary(const std::string& folder) {
    const std::string path = FindFileIgnoringCase(folder, "Elemente.dat");
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    ParseElementDictionary(bytes, path, ElementDictionary);
    return true;
}

TADEDElementTyp ElementType(std::uint32_t ddnr) {
    const int i = ElementDictionary.Find(ddnr);
    return i < 0 ? sAlphanumerisch : ElementDictionary[static_cast<std::size_t>(i)].Typ;
}

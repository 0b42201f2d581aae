// The element dictionary: element number -> type letter, code-set number and German description,
// loaded from Elemente.dat in the program folder before every conversion.
//
// Elemente.dat, one element per line (Windows-1252, CR LF or LF, Ctrl-Z ends the file):
//   columns 1-6   element number, decimal digits
//   column  7     type letter A D N Z C H S B M (anything else: text)
//   columns 8-9   code-set number, read for type C only
//   column  10-   description, unchanged
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum TADEDElementTyp : std::uint8_t {
    sAlphanumerisch,  // A  text
    sDatum,           // D  date, stored as yyyymmdd
    sNumerisch,       // N  number with decimal places
    sZeit,            // Z  time of day, stored as hhmmss
    sCodeset,         // C  value of a code set
    sHeader,          // H  header element
    sStier,           // S  bull number
    sBetriebNr,       // B  farm number
    sOhrnummer,       // M  ear-tag number
};

struct TADEDElement {
    std::uint32_t DDNr = 0;
    TADEDElementTyp Typ = sAlphanumerisch;
    std::int32_t Codeset = 0;  // code-set number for type C, else 0
    std::string Beschreibung;  // the line from column 10 on, not trimmed

    friend bool operator==(const TADEDElement&, const TADEDElement&) = default;
};

using TADEDElemente = std::vector<TADEDElement>;

// The entries in file order, with an index from element number to the first entry of that
// number, so that look-ups cost O(1) and still take the first match.
class TElementDictionary {
  public:
    void Clear();
    void Add(TADEDElement element);

    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    const TADEDElement& operator[](std::size_t i) const { return elements_[i]; }
    const TADEDElemente& Elements() const { return elements_; }

    // Index of the first entry with that number, or -1.
    int Find(std::uint32_t ddnr) const;

  private:
    // Six-digit numbers are indexed in blocks of 1000, created as numbers of a block are added.
    static constexpr std::uint32_t kBlock = 1000;
    static constexpr std::uint32_t kIndexed = kBlock * kBlock;
    using TIndexBlock = std::array<std::int32_t, kBlock>;

    TADEDElemente elements_;
    std::vector<std::unique_ptr<TIndexBlock>> first_;  // first entry of each number, or -1
};

// The process-wide dictionary.
extern TElementDictionary ElementDictionary;

// Loads folder + "Elemente.dat" (the name found without regard to letter case) into
// ElementDictionary. False when the file cannot be opened (the dictionary is then unchanged);
// throws ConversionError for a line whose columns 1 to 6 are not an integer or a read error.
bool ReadElementDictionary(const std::string& folder);

// Parses the bytes of a dictionary file into `into` (emptied first). `fileName` names the file in
// the error message. Throws ConversionError for a bad line; the lines before it stay loaded.
void ParseElementDictionary(std::string_view bytes, const std::string& fileName,
                            TElementDictionary& into);

// Type of the first entry with that number; sAlphanumerisch when there is none.
TADEDElementTyp ElementType(std::uint32_t ddnr);

// The type that a type letter selects (upper case only); any other character gives text.
TADEDElementTyp ElementTypeOfLetter(char letter);

// The element dictionary: element number -> type, code-set number and German description, loaded
// from Elemente.dat in the program folder for every conversion and handed to whatever formats or
// describes values.
//
// Elemente.dat, one element per line (Windows-1252, CR LF or LF, Ctrl-Z ends the file):
//   columns 1-6   element number, decimal digits (blanks allowed on the left)
//   column  7     type letter A D N Z C H S B M (anything else: text)
//   columns 8-9   code-set number, read for type C only (blanks allowed on the left)
//   column  10-   description, unchanged
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adis/element_types.h"

namespace hofblick {

struct Element {
    std::uint32_t number = 0;
    ElementType type = ElementType::Text;
    std::int32_t codeSet = 0;  // code-set number for type C, else 0
    std::string description;   // the line from column 10 on, not trimmed (UTF-8)

    friend bool operator==(const Element&, const Element&) = default;
};

// The entries in file order, with an index from element number to the first entry of that
// number, so that look-ups cost O(1) and still take the first match.
class ElementDictionary {
  public:
    void Clear();
    void Add(Element element);

    std::size_t size() const { return elements_.size(); }
    bool empty() const { return elements_.empty(); }
    const Element& operator[](std::size_t i) const { return elements_[i]; }
    const std::vector<Element>& Elements() const { return elements_; }

    // Index of the first entry with that number.
    std::optional<std::size_t> Find(std::uint32_t number) const;

    // The first entry with that number, or nullptr.
    const Element* Lookup(std::uint32_t number) const {
        const std::optional<std::size_t> i = Find(number);
        return i ? &elements_[*i] : nullptr;
    }

    // Type of the first entry with that number; text when there is none.
    ElementType TypeOf(std::uint32_t number) const {
        const Element* element = Lookup(number);
        return element == nullptr ? ElementType::Text : element->type;
    }

  private:
    // Six-digit numbers are indexed in blocks of 1000, created as numbers of a block are added.
    static constexpr std::uint32_t kBlock = 1000;
    static constexpr std::uint32_t kIndexed = kBlock * kBlock;
    using IndexBlock = std::array<std::int32_t, kBlock>;

    std::vector<Element> elements_;
    std::vector<std::unique_ptr<IndexBlock>> first_;  // first entry of each number, or -1
};

// The description of the first entry with that number, unchanged; "Unbekanntes Element" when
// there is none (the wording for a section's entity).
std::string_view ElementDescription(const ElementDictionary& dictionary, std::uint32_t number);

// The description of a field's element, unchanged; "Element unbekannt" when the dictionary has
// no entry for it.
std::string_view FieldDescription(const ElementDictionary& dictionary, std::uint32_t number);

// The name of the dictionary in the program folder.
inline constexpr std::string_view kDictionaryFileName = "Elemente.dat";

// The path of the dictionary in a program folder (which ends in a path delimiter), found as
// ReadElementDictionary finds it: the file whose existence a conversion checks, and which its
// report must not replace.
std::string DictionaryPath(const std::string& folder);

// Loads the dictionary at DictionaryPath(folder). Throws
// ConversionError: DictionaryNotReadable when the file cannot be opened, FileDamaged for a line
// whose columns 1 to 6 are not an integer, FileNotReadable for a read error.
ElementDictionary ReadElementDictionary(const std::string& folder);

// Parses the bytes of a dictionary file into `into` (emptied first). `fileName` names the file in
// the error message. Throws ConversionError for a bad line, quoting at most its first 80
// characters with control characters shown as \xNN; the lines before it stay loaded.
void ParseElementDictionary(std::string_view bytes, const std::string& fileName,
                            ElementDictionary& into);

}  // namespace hofblick

// The ADED facts beside the program (ADED.dat): for each element its field length, decimals and
// code list, the known entity numbers, and the German meaning of each code. Reports that check a
// file against the data dictionary or explain codes load them; the other reports never do.
//
// ADED.dat (UTF-8, LF, fields separated by a tab):
//   HOFBLICK-ADED 1                          first line
//   E number length decimals list type       an element (type N or AN); an unknown part is empty
//   T number                                 an entity
//   L list code meaning                      a code; "Blank" is the code of a field of blanks
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace hofblick {

struct AdedElement {
    std::optional<std::int32_t> length;
    std::optional<std::int32_t> decimals;
    std::uint32_t codeList = 0;   // 0: none
    std::optional<bool> numeric;  // ADED type N (true) or AN (false)
};

class AdedFacts {
  public:
    // The element of that number, or nullptr.
    const AdedElement* Element(std::uint32_t number) const;
    bool KnowsEntity(std::uint32_t number) const { return entities_.contains(number); }
    bool HasCodeList(std::uint32_t list) const { return codes_.contains(list); }

    // The meaning of a code in a list, or nothing when the list does not hold it. The code is
    // compared trimmed; a code of digits also matches with other leading zeros ("1" is "01"),
    // and the empty text is the code "Blank". A known code may have an empty meaning.
    std::optional<std::string_view> Meaning(std::uint32_t list, std::string_view code) const;

    void Clear();
    void AddElement(std::uint32_t number, AdedElement element);
    void AddEntity(std::uint32_t number);
    void AddCode(std::uint32_t list, std::string_view code, std::string meaning);
    // Adds the facts of `other`; its elements and codes replace those of the same number.
    void Merge(const AdedFacts& other);

    std::size_t ElementCount() const { return elements_.size(); }

  private:
    static std::string CodeKey(std::string_view code);

    std::unordered_map<std::uint32_t, AdedElement> elements_;
    std::unordered_set<std::uint32_t> entities_;
    std::unordered_map<std::uint32_t, std::unordered_map<std::string, std::string>> codes_;
};

// The name of the file in the program folder.
inline constexpr std::string_view kAdedFileName = "ADED.dat";

// Loads folder + ADED.dat. Throws ConversionError: AdedMissing when the file cannot be opened,
// FileDamaged (naming the file and the line) or FileNotReadable when it is damaged or cannot be
// read.
AdedFacts ReadAdedFacts(const std::string& folder);

// Parses the bytes of an ADED.dat; `fileName` names it in the error message.
void ParseAdedFacts(std::string_view bytes, const std::string& fileName, AdedFacts& into);

}  // namespace hofblick

// Reading a data dictionary that comes as an ADIS file.
#include "adis/dictionary_file.h"

#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "adis/adis_reader.h"
#include "adis/field_cutter.h"
#include "base/error.h"
#include "base/text.h"
#include "base/text_encoding.h"
#include "platform/file_names.h"

namespace hofblick {

namespace {

// The entities of a dictionary file and the elements of their fields that are read.
constexpr std::uint32_t kEntities = 190002;
constexpr std::uint32_t kItems = 190003;
constexpr std::uint32_t kCodeKeys = 190006;
constexpr std::uint32_t kEntityTexts = 190008;
constexpr std::uint32_t kItemTexts = 190009;
constexpr std::uint32_t kCodeKeyTexts = 190011;

constexpr std::uint32_t kEntityNumber = 190003;
constexpr std::uint32_t kName = 190004;
constexpr std::uint32_t kDescription = 190005;
constexpr std::uint32_t kItemNumber = 190006;
constexpr std::uint32_t kDataType = 190010;  // "N" numeric, "AN" text
constexpr std::uint32_t kLength = 190011;
constexpr std::uint32_t kResolution = 190012;
constexpr std::uint32_t kUnit = 190013;
constexpr std::uint32_t kCodeSet = 190018;
constexpr std::uint32_t kCodeKey = 190021;
constexpr std::uint32_t kInternationalName = 190052;
constexpr std::uint32_t kLanguage = 190056;
constexpr std::uint32_t kMeaning = 190057;

// The fields of one value line by element number: trimmed, in UTF-8.
class Record {
  public:
    // A record serves one value line: it refers to the section without owning it, so the section
    // must outlive it.
    Record(const Section& section, TextEncoding encoding, std::string_view data)
        : section_(section), encoding_(encoding), cutter_(section) {
        cutter_.Start(data, encoding);
    }

    // Searches the section's fields in the order of its definition, and the first field with that
    // element number wins. An element that the section lacks and a field of blanks both give the
    // empty text, so callers cannot tell them apart.
    std::string Text(std::uint32_t element) {
        for (std::size_t j = 0; j < section_.fields.size(); ++j) {
            if (section_.fields[j].element != element) continue;
            const std::string_view text = TrimBlanksAndControls(cutter_.Text(j));
            return encoding_ == TextEncoding::Utf8 ? std::string(text) : DecodeWindows1252(text);
        }
        return {};
    }

    std::optional<std::uint32_t> Number(std::uint32_t element) {
        return ParseDecimal(Text(element));
    }

  private:
    const Section& section_;
    TextEncoding encoding_;
    FieldCutter cutter_;
};

// A text in several languages: German first, then English, then any.
class Texts {
  public:
    // Lower ranks win: "deu" or "ger" is 0, "eng" 1, any other language, the empty one included,
    // 2. A text of equal rank does not replace the one held, so adding "" then "eng" then "deu"
    // ends with the German text, and a second German text is ignored. Empty texts are dropped
    // first, so that a blank German entry cannot displace an English one.
    void Add(std::string_view language, std::string text) {
        if (text.empty()) return;
        const int rank = language == "deu" || language == "ger" ? 0 : language == "eng" ? 1 : 2;
        if (!best_ || rank < rank_) {
            best_ = std::move(text);
            rank_ = rank;
        }
    }
    const std::optional<std::string>& Best() const { return best_; }

  private:
    std::optional<std::string> best_;
    int rank_ = 3;
};

// What is gathered about one element from its item line and its text lines, which may come in
// either order. A repeated item line overwrites the plain members, while `texts` goes on choosing
// the best text.
struct Item {
    std::string internationalName;
    std::string dataType;
    std::optional<std::uint32_t> length;
    std::optional<std::uint32_t> decimals;
    std::string unit;
    std::uint32_t codeSet = 0;
    Texts texts;
};

// The type letter of Elemente.dat that an item's facts give: a code set makes a code, a unit of
// a date or a time makes that type, else its data type decides.
char TypeLetter(const Item& item) {
    std::string unit;
    // Only the ASCII letters are lowered, so the result does not depend on the locale and the
    // bytes of wider UTF-8 characters stay as they are.
    for (const char c : item.unit) unit.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    // The code set is tested before the unit: an item with code set 12 and unit "hhmm" is a code,
    // not a time.
    if (item.codeSet != 0) return 'C';
    if (unit == "ccyymmdd" || unit == "jjjjmmdd" || unit == "yyyymmdd") return 'D';
    if (unit == "hhmmss" || unit == "hhmm") return 'Z';
    return item.dataType == "N" ? 'N' : 'A';
}

}  // namespace

// Works in two steps: all value lines are first gathered into maps by number, then the maps are
// turned into elements and facts. The result is built only at the end because the lines describing
// one number may be spread over several sections. The maps also put the elements, and after them
// the entities, in ascending order of their numbers.
DictionaryFile ParseDictionaryFile(const AdisFile& file, const std::string& fileName) {
    std::map<std::uint32_t, Item> items;  // by element number
    std::map<std::uint32_t, Texts> entities;
    std::map<std::pair<std::uint32_t, std::string>, Texts> codes;  // code set and key
    for (const Section& section : file.sections) {
        file.ForEachLine(section, [&](const ValueLine& line) {
            Record record(section, line.encoding, line.data);
            switch (section.entity) {
                case kItems:
                    if (const auto number = record.Number(kItemNumber)) {
                        Item& item = items[*number];
                        item.internationalName = record.Text(kInternationalName);
                        item.dataType = record.Text(kDataType);
                        item.length = record.Number(kLength);
                        item.decimals = record.Number(kResolution);
                        item.unit = record.Text(kUnit);
                        item.codeSet = record.Number(kCodeSet).value_or(0);
                        // The international name carries no language and so has the lowest rank:
                        // it serves until an English or German text turns up.
                        item.texts.Add("", item.internationalName);
                    }
                    break;
                case kItemTexts:
                    if (const auto number = record.Number(kItemNumber)) {
                        // The description is preferred and the name only fills in for a blank one.
                        // This choice is made within one line, before the languages are compared.
                        std::string text = record.Text(kDescription);
                        if (text.empty()) text = record.Text(kName);
                        // A text line creates the item if no item line has done so; such an
                        // element ends up as type 'A' without length or decimals.
                        items[*number].texts.Add(record.Text(kLanguage), std::move(text));
                    }
                    break;
                case kEntities:
                    if (const auto number = record.Number(kEntityNumber)) {
                        entities[*number].Add("", record.Text(kInternationalName));
                    }
                    break;
                case kEntityTexts:
                    if (const auto number = record.Number(kEntityNumber)) {
                        std::string text = record.Text(kDescription);
                        if (text.empty()) text = record.Text(kName);
                        entities[*number].Add(record.Text(kLanguage), std::move(text));
                    }
                    break;
                case kCodeKeys:
                case kCodeKeyTexts:
                    if (const auto set = record.Number(kCodeSet)) {
                        // The lookup creates the entry even when no text follows. A key without a
                        // meaning is thus still stored as a known code, with an empty meaning.
                        Texts& texts = codes[{*set, record.Text(kCodeKey)}];
                        if (section.entity == kCodeKeyTexts) {
                            texts.Add(record.Text(kLanguage), record.Text(kMeaning));
                        }
                    }
                    break;
                default:
                    break;
            }
        });
    }
    // Only items count here: a file that describes entities or codes but no item is refused too.
    if (items.empty()) {
        throw ConversionError(ErrorCode::FileDamaged,
                              "Die Datei \"" + NameInMessage(fileName) +
                                  "\" ist kein Datenverzeichnis im ADIS-Format: sie beschreibt "
                                  "kein Element (Entität 190003).");
    }
    DictionaryFile result;
    for (const auto& [number, item] : items) {
        const char letter = TypeLetter(item);
        result.elements.push_back(
            Element{number, ElementTypeOfLetter(letter), 0, item.texts.Best().value_or("")});
        AdedElement facts;
        if (item.length) facts.length = static_cast<std::int32_t>(*item.length);
        if (item.decimals) facts.decimals = static_cast<std::int32_t>(*item.decimals);
        // The base added here must be the same as in the AddCode call below, or the element's list
        // number would lead to no codes. Code set 0 stands for none and gets no base, so codeList
        // stays 0.
        if (item.codeSet != 0) facts.codeList = kDictionaryFileCodeLists + item.codeSet;
        // Any other data type leaves `numeric` unset, which means unknown rather than text.
        if (item.dataType == "N" || item.dataType == "AN") facts.numeric = item.dataType == "N";
        result.facts.AddElement(number, facts);
    }
    // An entity goes into both results: as a text element that carries its name, and as a known
    // entity number in the facts.
    for (const auto& [number, texts] : entities) {
        result.elements.push_back(Element{number, ElementType::Text, 0, texts.Best().value_or("")});
        result.facts.AddEntity(number);
    }
    for (const auto& [key, texts] : codes) {
        // AddCode reduces keys to one spelling and keeps the first. The map is sorted by key text,
        // so if a set holds both "01" and "1", the meaning of "01" is the one stored.
        result.facts.AddCode(kDictionaryFileCodeLists + key.first, key.second,
                             texts.Best().value_or(""));
    }
    return result;
}

DictionaryFile ReadDictionaryFile(const std::string& path) {
    if (!FileExists(path) || IsFolder(path)) {
        throw ConversionError(
            ErrorCode::FileNotReadable,
            "Das Datenverzeichnis \"" + NameInMessage(path) + "\" ist nicht vorhanden!");
    }
    const AdisFile file = ReadAdisFile(path);
    // An empty model means no definitions or rejected content. It is caught here to give a message
    // of its own, before the parser would complain about missing elements.
    if (file.empty()) {
        throw ConversionError(ErrorCode::FileDamaged,
                              "Die Datei \"" + NameInMessage(path) +
                                  "\" ist kein Datenverzeichnis im ADIS-Format: sie enthält "
                                  "keine ADIS-Zeilen.");
    }
    return ParseDictionaryFile(file, path);
}

ElementDictionary WithDictionaryFile(const ElementDictionary& dictionary,
                                     const DictionaryFile& file) {
    // Builds a new dictionary and leaves the given one unchanged. The file's elements are handed
    // to Add ahead of the dictionary's own.
    ElementDictionary result;
    for (const Element& element : file.elements) result.Add(element);
    for (const Element& element : dictionary.Elements()) result.Add(element);
    return result;
}

// `facts` may be null, and the result then holds the file's facts alone. Otherwise they are copied
// first, so the caller's facts stay as they were, and Merge lets the file win where both know an
// element or a code.
AdedFacts WithDictionaryFile(const AdedFacts* facts, const DictionaryFile& file) {
    AdedFacts result = facts != nullptr ? *facts : AdedFacts{};
    result.Merge(file.facts);
    return result;
}

}  // namespace hofblick

// Loading ADED.dat and looking its facts up.
#include "adis/aded_facts.h"

#include <vector>

#include "adis/program_folder_file.h"
#include "base/error.h"
#include "base/text.h"

namespace hofblick {

namespace {

// Turns the tab-separated text of ADED.dat into lookup tables and answers questions from them.
// ReadAdedFacts opens the file and hands its bytes to ParseAdedFacts, which empties the target,
// checks the header and passes each further line to AddElement, AddEntity or AddCode. Storing and
// looking up a code share CodeKey, so both sides must keep using it for a code to be found. The
// first line that breaks the format ends loading with an exception.
constexpr std::string_view kHeader = "HOFBLICK-ADED\t1";
constexpr std::string_view kBlankCode = "Blank";

// Empty columns stay as empty parts, because the parser tells lines apart by their number of parts
// and reads columns by position: an E line with only number, length and type filled still gives
// six. A line without a tab gives one part. The parts are views into `line`.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        parts.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return parts;
        start = tab + 1;
    }
}

// A column that holds a number or nothing: an empty column gives an empty optional; a column
// that holds anything else than a number of up to nine digits is damaged (`damaged` is thrown).
template <typename Damaged>
std::optional<std::int32_t> OptionalNumber(std::string_view text, const Damaged& damaged) {
    if (text.empty()) return std::nullopt;
    // Nine digits give at most 999999999, which fits std::int32_t, so the cast below cannot
    // overflow. Leading zeros count towards the nine.
    const std::optional<std::uint32_t> value = text.size() > 9 ? std::nullopt : ParseDecimal(text);
    if (!value) throw damaged;
    return static_cast<std::int32_t>(*value);
}

}  // namespace

// Brings the spellings of one code to one key: "01" and "1" both become "#1", and "Blank" becomes
// the empty key. Codes of more than nine characters skip the number step and match as text only.
std::string AdedFacts::CodeKey(std::string_view code) {
    code = TrimBlanksAndControls(code);
    if (code == kBlankCode) return {};
    if (code.size() <= 9) {
        if (const auto digits = ParseDecimal(code)) return "#" + std::to_string(*digits);
    }
    return std::string(code);
}

const AdedElement* AdedFacts::Element(std::uint32_t number) const {
    const auto it = elements_.find(number);
    return it == elements_.end() ? nullptr : &it->second;
}

// The view points into the stored text, so it must not be used after Clear or after a Merge that
// replaces this meaning.
std::optional<std::string_view> AdedFacts::Meaning(std::uint32_t list,
                                                   std::string_view code) const {
    const auto it = codes_.find(list);
    if (it == codes_.end()) return std::nullopt;
    const auto meaning = it->second.find(CodeKey(code));
    if (meaning == it->second.end()) return std::nullopt;
    return std::string_view(meaning->second);
}

void AdedFacts::Clear() {
    elements_.clear();
    entities_.clear();
    codes_.clear();
}

void AdedFacts::AddElement(std::uint32_t number, AdedElement element) {
    elements_[number] = element;
}

void AdedFacts::AddEntity(std::uint32_t number) {
    entities_.insert(number);
}

void AdedFacts::AddCode(std::uint32_t list, std::string_view code, std::string meaning) {
    // emplace keeps the first meaning when a key comes twice: after "1", a line for "01" in the
    // same list changes nothing. AddElement and Merge overwrite instead.
    codes_[list].emplace(CodeKey(code), std::move(meaning));
}

void AdedFacts::Merge(const AdedFacts& other) {
    for (const auto& [number, element] : other.elements_) elements_[number] = element;
    entities_.insert(other.entities_.begin(), other.entities_.end());
    for (const auto& [list, codes] : other.codes_) {
        for (const auto& [code, meaning] : codes) codes_[list][code] = meaning;
    }
}

// When a line is refused, `into` keeps the facts of the lines before it.
void ParseAdedFacts(std::string_view bytes, const std::string& fileName, AdedFacts& into) {
    into.Clear();
    std::size_t pos = 0;
    std::size_t lineNumber = 0;
    const auto damaged = [&](std::size_t line) {
        return ConversionError(ErrorCode::FileDamaged, "Die Datei \"" + NameInMessage(fileName) +
                                                           "\" ist beschädigt (Zeile " +
                                                           std::to_string(line) + ").");
    };
    // Without any bytes the loop below would not run and the header would go unchecked.
    if (bytes.empty()) throw damaged(1);
    while (pos < bytes.size()) {
        const std::string_view line = NextTextLine(bytes, pos);
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader) throw damaged(lineNumber);
            continue;
        }
        const std::vector<std::string_view> parts = SplitTabs(line);
        const std::optional<std::uint32_t> parsed =
            parts.size() < 2 ? std::nullopt : ParseDecimal(parts[1]);
        if (!parsed) throw damaged(lineNumber);
        const std::uint32_t number = *parsed;
        if (parts[0] == "E" && parts.size() == 6) {
            AdedElement element;
            const ConversionError lineDamaged = damaged(lineNumber);
            element.length = OptionalNumber(parts[2], lineDamaged);
            element.decimals = OptionalNumber(parts[3], lineDamaged);
            const std::optional<std::int32_t> list = OptionalNumber(parts[4], lineDamaged);
            element.codeList = list ? static_cast<std::uint32_t>(*list) : 0;
            if (parts[5] == "N" || parts[5] == "AN") {
                element.numeric = parts[5] == "N";
            } else if (!parts[5].empty()) {
                throw damaged(lineNumber);
            }
            into.AddElement(number, element);
        } else if (parts[0] == "T" && parts.size() == 2) {
            into.AddEntity(number);
        } else if (parts[0] == "L" && parts.size() == 4 && !parts[2].empty()) {
            // An empty code column is refused, as the code of a blank field is spelled "Blank";
            // the meaning may be empty.
            into.AddCode(number, parts[2], std::string(parts[3]));
        } else {
            throw damaged(lineNumber);
        }
    }
}

AdedFacts ReadAdedFacts(const std::string& folder) {
    const ProgramDataFile file = OpenProgramDataFile(folder, kAdedFileName, ErrorCode::AdedMissing);
    AdedFacts facts;
    ParseAdedFacts(file.bytes->View(), file.path, facts);
    return facts;
}

}  // namespace hofblick

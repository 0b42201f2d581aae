// The in-memory model of one ADIS file: sections (one per distinct definition line) with their
// parsed field definitions and value lines, and the list of value lines in file order.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Status letter of a line (second column): H N S F D.
enum TADISStatus : std::uint8_t { szHeader, szNormal, szSync, szFaulty, szDeletion };

// One field of a definition line.
struct TADEDDefinition {
    std::uint32_t DDNr = 0;      // element number (item columns 3 to 8)
    std::int32_t Lange = 0;      // field length in characters
    std::int32_t Auflosung = 0;  // decimal places of a numeric value, 0 to 9

    friend bool operator==(const TADEDDefinition&, const TADEDDefinition&) = default;
};

// The field texts of one value line. Value semantics like an array of strings, stored compactly
// in one block (the end offsets, then the texts back to back), because large files hold millions
// of value lines.
class TWerte {
  public:
    TWerte() = default;
    TWerte(std::initializer_list<std::string_view> texts);
    TWerte(const TWerte& other);
    TWerte& operator=(const TWerte& other);
    TWerte(TWerte&&) noexcept = default;
    TWerte& operator=(TWerte&&) noexcept = default;

    // Builds from texts stored back to back in `text`; ends[i] is the end offset of text i.
    TWerte(std::string_view text, const std::uint32_t* ends, std::size_t count);

    std::size_t size() const { return block_ ? (Load(block_.get()) & kCountMask) : 0; }
    // True when every text is ASCII, so that lengths in bytes are lengths in characters.
    bool IsAscii() const { return !block_ || (Load(block_.get()) & kAsciiFlag) != 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        const char* ends = block_.get() + sizeof(std::uint32_t);
        const std::uint32_t begin = i == 0 ? 0 : Load(ends + sizeof(std::uint32_t) * (i - 1));
        const std::uint32_t end = Load(ends + sizeof(std::uint32_t) * i);
        return {ends + sizeof(std::uint32_t) * size() + begin, end - begin};
    }

    friend bool operator==(const TWerte& a, const TWerte& b);

  private:
    static constexpr std::uint32_t kAsciiFlag = 0x80000000u;
    static constexpr std::uint32_t kCountMask = 0x7FFFFFFFu;
    static std::uint32_t Load(const char* p) {
        std::uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    std::unique_ptr<char[]> block_;  // uint32 count (+ ASCII flag), uint32 ends[count], the texts
};

// One value line.
struct TADEDInhalt {
    TWerte Wert;                    // one text per field of the section's definition
    TADISStatus Status = szHeader;  // status letter of the value line
    std::int32_t UserInfo = 0;      // tag chosen by the caller of the reader

    friend bool operator==(const TADEDInhalt&, const TADEDInhalt&) = default;
};

// One section: a distinct definition line and the value lines assigned to it.
struct TADISAbschnitt {
    std::uint32_t DDNr = 0;                   // entity number of the definition line
    TADISStatus Status = szHeader;            // status letter of the definition line
    std::string Def;                          // the definition line from its 9th character on
    std::vector<TADEDDefinition> Definition;  // fields parsed from Def
    std::vector<TADEDInhalt> Inhalt;          // value lines in file order

    friend bool operator==(const TADISAbschnitt&, const TADISAbschnitt&) = default;
};

// The whole file; sections in the order in which their definitions first occur.
using TADISDatei = std::vector<TADISAbschnitt>;

// The place of one value line: section index and index in that section's Inhalt (both from 0).
struct TADISSortInfoRec {
    std::int32_t section = 0;
    std::int32_t Value = 0;

    friend bool operator==(const TADISSortInfoRec&, const TADISSortInfoRec&) = default;
};

// One entry per stored value line, in file order.
using TADISSortInfo = std::vector<TADISSortInfoRec>;

// Collects the field texts of one value line; the reader appends each field's text to `text`
// and then closes it with EndField.
class TWerteBuilder {
  public:
    std::string text;

    void Clear() {
        text.clear();
        ends_.clear();
    }
    void EndField() { ends_.push_back(static_cast<std::uint32_t>(text.size())); }
    void Add(std::string_view field) {
        text.append(field);
        EndField();
    }
    TWerte Build() const { return TWerte(text, ends_.data(), ends_.size()); }

  private:
    std::vector<std::uint32_t> ends_;
};

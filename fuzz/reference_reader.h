// A plain reading of ADIS bytes, character by character, that the fast reader must agree with;
// and the compact picture of a model that both are compared by.
//
// The picture: per section "<entity> <status> '<definition>' {<element>/<length>/<decimals>,…}"
// followed by its value lines as " <status>[<field>|<field>…]", sections joined by " ; ", all
// texts in UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "adis/field_cutter.h"
#include "adis/model.h"
#include "adis/value_format.h"
#include "base/text_encoding.h"

namespace hofblick {

namespace reference {

inline std::string Utf8Of(std::string_view text, TextEncoding encoding) {
    std::string out;
    AppendConverted(out, TextEncoding::Utf8, text, encoding);
    return out;
}

inline char StatusLetter(Status status) {
    return "HNSFD"[static_cast<int>(status)];
}

// The picture of a model.
inline std::string Describe(const AdisFile& file) {
    std::string out;
    for (const Section& s : file.sections) {
        if (!out.empty()) out += " ; ";
        out += std::to_string(s.entity) + " " + StatusLetter(s.status) + " '" +
               Utf8Of(s.definition, file.encoding) + "' {";
        for (std::size_t i = 0; i < s.fields.size(); ++i) {
            const FieldDefinition& d = s.fields[i];
            out += (i ? "," : "") + std::to_string(d.element) + "/" + std::to_string(d.length) +
                   "/" + std::to_string(d.decimals);
        }
        out += "}";
        FieldCutter cutter(s);
        file.ForEachLine(s, [&](const ValueLine& line) {
            out += std::string(" ") + StatusLetter(line.status) + "[";
            cutter.Start(line);
            for (std::size_t i = 0; i < cutter.size(); ++i) {
                out += (i ? "|" : "") + Utf8Of(cutter.Text(i), line.encoding);
            }
            out += "]";
        });
    }
    return out;
}

// The characters of a text: one byte each, or UTF-8 sequences (a malformed byte is one character).
inline std::vector<std::string> Characters(std::string_view text, bool utf8) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8 ? Utf8CharacterLength(text, i) : 1;
        out.emplace_back(text.substr(i, n));
        i += n;
    }
    return out;
}

inline std::string Join(const std::vector<std::string>& chars, std::size_t from,
                        std::size_t count) {
    std::string out;
    for (std::size_t i = from; i < from + count && i < chars.size(); ++i) out += chars[i];
    return out;
}

// The integer of fixed columns: blanks, then digits; 0 for anything else.
inline std::uint32_t IntegerOrZero(std::string text) {
    while (!text.empty() && text.front() == ' ') text.erase(0, 1);
    if (text.empty() || text.size() > 9) return 0;
    std::uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return value;
}

struct Line {
    bool bad = true;
    std::vector<std::string> chars;
};

// A field length: two ASCII letters or digits, not both digits, in base 36; else an integer.
inline std::uint32_t LengthOrZero(const std::string& text) {
    const auto alnum = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.size() == 2 && alnum(text[0]) && alnum(text[1]) && !(digit(text[0]) && digit(text[1])))
        return static_cast<std::uint32_t>(std::stoul(text, nullptr, 36));
    return IntegerOrZero(text);
}

// The picture of what the bytes hold, read the plain way: one character at a time, a line ends at
// CR or LF, empty lines are skipped, a Ctrl-Z ends the file, another control character makes a
// bad line, ten bad lines in a row discard everything.
// UTF-8 without a byte order mark: every byte above 127 before the Ctrl-Z is part of a whole
// UTF-8 character, and there is at least one such character.
inline bool ReadsAsUtf8(std::string_view bytes) {
    bool wide = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = Utf8CharacterLength(bytes, i);
        if (n == 1 && static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
        wide = wide || n > 1;
        i += n;
    }
    return wide;
}

// Whether one line of a file is read as UTF-8: in a UTF-8 file unless a byte above 127 begins no
// UTF-8 character; in a Windows-1252 file when the line by itself reads as UTF-8.
inline bool LineReadsAsUtf8(std::string_view line, bool fileUtf8) {
    if (ReadsAsUtf8(line)) return true;
    if (!fileUtf8) return false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) >= 0x80 && Utf8CharacterLength(line, i) == 1)
            return false;
    }
    return true;
}

inline std::string Read(std::string_view bytes) {
    const bool byteOrderMark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    if (byteOrderMark) bytes.remove_prefix(3);
    bytes = bytes.substr(0, bytes.find('\x1A'));
    const bool utf8 = byteOrderMark || ReadsAsUtf8(bytes);
    const TextEncoding encoding = utf8 ? TextEncoding::Utf8 : TextEncoding::Windows1252;

    struct RefSection {
        std::uint32_t entity;
        char status;
        std::string definition;
        std::vector<std::uint32_t> items;  // element, length, decimals, …
        std::vector<std::string> lines;
    };
    std::vector<RefSection> sections;
    std::size_t pos = 0;
    int bad = 0;
    while (pos < bytes.size()) {
        // One line.
        std::string text;
        bool isBad = false;
        bool complete = false;
        while (pos < bytes.size()) {
            const char c = bytes[pos++];
            if (c == '\r' || c == '\n') {
                if (!text.empty()) {
                    complete = true;
                    break;
                }
            } else if (static_cast<unsigned char>(c) < 32) {
                isBad = true;
                break;
            } else {
                text += c;
            }
        }
        if (!complete && !isBad && text.empty()) isBad = true;  // the file ended
        if (text.size() > (16u << 20)) isBad = true;
        // Value lines are read each in its own code page, everything else in the file's.
        const bool lineUtf8 = !text.empty() && text[0] == 'V' ? LineReadsAsUtf8(text, utf8) : utf8;
        const std::vector<std::string> chars = Characters(text, lineUtf8);
        const char kind = text.empty() ? '\0' : text[0];
        const char status = text.size() > 1 ? text[1] : '\0';
        if (!isBad && std::string_view("HNSFD").find(status) == std::string_view::npos)
            isBad = true;
        if (!isBad && std::string_view("DVCEZ").find(kind) == std::string_view::npos) isBad = true;
        if (!isBad) {
            const std::uint32_t entity = IntegerOrZero(Join(chars, 2, 6));
            const std::vector<std::string> data(chars.size() > 8 ? chars.begin() + 8 : chars.end(),
                                                chars.end());
            if (kind == 'D') {
                const std::string definition = Join(data, 0, data.size());
                bool found = false;
                for (const RefSection& s : sections) {
                    found = found || (s.entity == entity && s.definition == definition);
                }
                if (!found) {
                    RefSection s{entity, status, definition, {}, {}};
                    for (std::size_t i = 0; i + 11 <= data.size(); i += 11) {
                        s.items.push_back(IntegerOrZero(Join(data, i + 2, 6)));
                        s.items.push_back(LengthOrZero(Join(data, i + 8, 2)));
                        s.items.push_back(IntegerOrZero(Join(data, i + 10, 1)));
                    }
                    sections.push_back(s);
                }
                bad = 0;
            } else if (kind == 'V') {
                RefSection* target = nullptr;
                for (RefSection& s : sections) {
                    if (s.entity == entity) target = &s;
                }
                // The latest section of the entity is the one created last.
                if (target == nullptr) {
                    isBad = true;
                } else {
                    std::string line = std::string(" ") + status + "[";
                    std::size_t at = 0;
                    for (std::size_t i = 0; i < target->items.size(); i += 3) {
                        const std::size_t length = target->items[i + 1];
                        std::string field = Join(data, at, length);
                        at += length;
                        std::string scratch;
                        if (lineUtf8) field = std::string(ValidUtf8(field, scratch));
                        line +=
                            (i ? "|" : "") + Utf8Of(field, lineUtf8 ? TextEncoding::Utf8
                                                                    : TextEncoding::Windows1252);
                    }
                    target->lines.push_back(line + "]");
                    bad = 0;
                }
            }
        }
        if (isBad && ++bad >= 10) {
            sections.clear();
            break;
        }
    }

    std::string out;
    for (const RefSection& s : sections) {
        if (!out.empty()) out += " ; ";
        out += std::to_string(s.entity) + " " + s.status + " '" + Utf8Of(s.definition, encoding) +
               "' {";
        for (std::size_t i = 0; i < s.items.size(); i += 3) {
            out += (i ? "," : "") + std::to_string(s.items[i]) + "/" +
                   std::to_string(s.items[i + 1]) + "/" + std::to_string(s.items[i + 2]);
        }
        out += "}";
        for (const std::string& line : s.lines) out += line;
    }
    return out;
}

}  // namespace reference

}  // namespace hofblick

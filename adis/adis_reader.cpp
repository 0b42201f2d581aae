// The ADIS reader: line scanning, sections and value lines.
//
// The reader works on the file's Windows-1252 bytes, where one byte is one character, so columns
// and field lengths are byte positions; texts are decoded to UTF-8 as they are stored.
#include "adis/adis_reader.h"

#include <string>
#include <unordered_map>

#include "adis/file_reading.h"
#include "adis/text_encoding.h"
#include "adis/text_scan.h"

namespace {

constexpr int kBadLineLimit = 10;
// No ADIS line comes near this; a longer one (a foreign file without line breaks) is a bad line,
// and its bytes are not kept.
constexpr std::size_t kMaxLineLength = 16u << 20;
constexpr std::size_t kReadBlock = 1 << 20;

bool StatusOfLetter(char letter, TADISStatus& status) {
    switch (letter) {
        case 'H':
            status = szHeader;
            return true;
        case 'N':
            status = szNormal;
            return true;
        case 'S':
            status = szSync;
            return true;
        case 'F':
            status = szFaulty;
            return true;
        case 'D':
            status = szDeletion;
            return true;
        default:
            return false;
    }
}

std::vector<TADEDDefinition> ParseDefinitionItems(std::string_view data) {
    std::vector<TADEDDefinition> items(data.size() / 11);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view item = data.substr(i * 11, 11);
        items[i].DDNr = DecimalOrZero(item.substr(2, 6));
        items[i].Lange = static_cast<std::int32_t>(DecimalOrZero(item.substr(8, 2)));
        const char places = item[10];
        items[i].Auflosung = (places >= '0' && places <= '9') ? places - '0' : 0;
    }
    return items;
}

}  // namespace

struct TAdisReader::State {
    TADEDFormatOptions options;
    TADISDatei& file;
    TADISSortInfo& sortInfo;
    bool formatValues;
    std::int32_t userInfo;

    // Sections by entity number and raw definition bytes, and the section each entity number
    // created last, so that every line costs the same whatever the number of sections.
    std::unordered_map<std::string, std::int32_t> sectionOfDefinition;
    std::unordered_map<std::uint32_t, std::int32_t> latestSection;

    std::string carry;            // bytes of a line that began in an earlier block
    bool overlong = false;        // the current line is longer than kMaxLineLength
    bool readInProgress = false;  // a line has begun (bytes consumed since the last line ended)
    bool stopped = false;
    int badLines = 0;

    // Element types of each section's fields, looked up once per reading.
    std::vector<std::vector<TADEDElementTyp>> fieldTypes;

    TWerteBuilder values;
    std::string decoded;

    State(TADEDFormatOptions o, TADISDatei& f, TADISSortInfo& s, bool fv, std::int32_t ui)
        : options(o), file(f), sortInfo(s), formatValues(fv), userInfo(ui) {}

    static std::string DefinitionKey(std::uint32_t entity, std::string_view rawDef) {
        std::string key(reinterpret_cast<const char*>(&entity), sizeof entity);
        key.append(rawDef);
        return key;
    }

    void IndexExistingSections() {
        for (std::size_t i = 0; i < file.size(); ++i) {
            const auto index = static_cast<std::int32_t>(i);
            sectionOfDefinition.emplace(DefinitionKey(file[i].DDNr, EncodeWindows1252(file[i].Def)),
                                        index);
            latestSection[file[i].DDNr] = index;
        }
    }

    void BadLine() {
        ++badLines;
        if (badLines >= kBadLineLimit) {
            // Unreadable content: everything read so far is dropped.
            file.clear();
            sortInfo.clear();
            sectionOfDefinition.clear();
            latestSection.clear();
            fieldTypes.clear();
            stopped = true;
        }
    }

    void Definition(TADISStatus status, std::uint32_t entity, std::string_view data) {
        auto [it, created] = sectionOfDefinition.try_emplace(
            DefinitionKey(entity, data), static_cast<std::int32_t>(file.size()));
        if (created) {
            TADISAbschnitt section;
            section.DDNr = entity;
            section.Status = status;
            section.Def = DecodeWindows1252(data);
            section.Definition = ParseDefinitionItems(data);
            file.push_back(std::move(section));
            latestSection[entity] = it->second;
        }
        badLines = 0;
    }

    void Value(TADISStatus status, std::uint32_t entity, std::string_view data) {
        const auto latest = latestSection.find(entity);
        if (latest == latestSection.end()) {
            BadLine();
            return;
        }
        const auto index = static_cast<std::size_t>(latest->second);
        TADISAbschnitt& section = file[index];
        if (fieldTypes.size() <= index) fieldTypes.resize(index + 1);
        std::vector<TADEDElementTyp>& types = fieldTypes[index];
        if (formatValues && types.size() != section.Definition.size()) {
            types.clear();
            for (const TADEDDefinition& field : section.Definition)
                types.push_back(ElementType(field.DDNr));
        }
        values.Clear();
        const bool asciiLine = IsAscii(data);
        std::size_t pos = 0;
        for (std::size_t j = 0; j < section.Definition.size(); ++j) {
            const TADEDDefinition& field = section.Definition[j];
            const std::size_t length = field.Lange > 0 ? static_cast<std::size_t>(field.Lange) : 0;
            const std::string_view raw =
                pos < data.size() ? data.substr(pos, length) : std::string_view();
            pos += length;
            std::string_view text = raw;
            if (!asciiLine && !IsAscii(raw)) {
                decoded.clear();
                AppendDecodedWindows1252(decoded, raw);
                text = decoded;
            }
            if (formatValues) {
                AppendFormattedValueOfType(values.text, types[j], field, text, options);
            } else {
                values.text.append(text);
            }
            values.EndField();
        }
        sortInfo.push_back(
            TADISSortInfoRec{latest->second, static_cast<std::int32_t>(section.Inhalt.size())});
        section.Inhalt.push_back(TADEDInhalt{values.Build(), status, userInfo});
        badLines = 0;
    }

    // A complete line (never empty).
    void Line(std::string_view line) {
        TADISStatus status = szHeader;
        if (line.size() < 2 || !StatusOfLetter(line[1], status)) {
            BadLine();
            return;
        }
        const std::uint32_t entity = DecimalOrZero(line.substr(2, 6));
        const std::string_view data = line.size() > 8 ? line.substr(8) : std::string_view();
        switch (line[0]) {
            case 'D':
                Definition(status, entity, data);
                break;
            case 'V':
                Value(status, entity, data);
                break;
            case 'C':
            case 'E':
            case 'Z':
                break;
            default:
                BadLine();
                break;
        }
    }

    // Adds bytes of a line that goes on into the next block.
    void Carry(const char* p, std::size_t n) {
        if (overlong) return;
        if (carry.size() + n > kMaxLineLength) {
            overlong = true;
            std::string().swap(carry);
            return;
        }
        carry.append(p, n);
    }

    // A line that ended at a line break, a Ctrl-Z or the end of the file.
    void CompleteLine(std::string_view text) {
        if (overlong || text.size() > kMaxLineLength) {
            BadLine();
        } else {
            Line(text);
        }
    }

    void EndOfFile() {
        // A line read up to the end of the file; an empty one (the file ended right after a line
        // break that had begun a new read) is a bad line.
        if (readInProgress && !stopped) {
            if (carry.empty() && !overlong) {
                BadLine();
            } else {
                CompleteLine(carry);
            }
        }
        readInProgress = false;
        overlong = false;
        carry.clear();
        stopped = true;
    }

    void Feed(std::string_view bytes) {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end && !stopped) {
            if (*p == '\x1A' && !readInProgress) {
                EndOfFile();  // the file ends right after a line
                return;
            }
            readInProgress = true;
            const char* q = p;
            while (q < end && static_cast<unsigned char>(*q) >= 32) ++q;
            if (q == end) {
                Carry(p, static_cast<std::size_t>(q - p));
                return;
            }
            const char c = *q;
            std::string_view text;
            if (carry.empty() && !overlong) {
                text = std::string_view(p, static_cast<std::size_t>(q - p));
            } else {
                Carry(p, static_cast<std::size_t>(q - p));
                text = carry;
            }
            p = q + 1;
            if (c == '\r' || c == '\n') {
                if (text.empty() && !overlong) continue;  // a further break: the read goes on
                CompleteLine(text);
            } else if (c == '\x1A') {
                // Ctrl-Z ends the file like its physical end.
                if (!overlong) carry = std::string(text);
                EndOfFile();
                return;
            } else {
                BadLine();  // another control character; the text read so far is dropped
            }
            readInProgress = false;
            overlong = false;
            carry.clear();
        }
    }
};

TAdisReader::TAdisReader(TADEDFormatOptions options, TADISDatei& file, TADISSortInfo& sortInfo,
                         bool append, bool formatValues, std::int32_t userInfo)
    : state_(std::make_unique<State>(options, file, sortInfo, formatValues, userInfo)) {
    if (!append) {
        file.clear();
        sortInfo.clear();
    } else {
        state_->IndexExistingSections();
    }
}

TAdisReader::~TAdisReader() = default;

bool TAdisReader::Feed(std::string_view bytes) {
    state_->Feed(bytes);
    return !state_->stopped;
}

void TAdisReader::Finish() {
    if (!state_->stopped) state_->EndOfFile();
}

void ReadAdisBytes(std::string_view bytes, TADEDFormatOptions options, TADISDatei& file,
                   TADISSortInfo& sortInfo, bool append, bool formatValues, std::int32_t userInfo) {
    TAdisReader reader(options, file, sortInfo, append, formatValues, userInfo);
    reader.Feed(bytes);
    reader.Finish();
}

bool ReadAdisFile(const std::string& fileName, TADEDFormatOptions options, TADISDatei& file,
                  TADISSortInfo& sortInfo, bool append, bool formatValues, std::int32_t userInfo) {
    TAdisReader reader(options, file, sortInfo, append, formatValues, userInfo);
    const bool opened = ReadFileInBlocks(
        fileName, kReadBlock, [&reader](std::string_view block) { return reader.Feed(block); });
    if (!opened) return false;
    reader.Finish();
    return true;
}

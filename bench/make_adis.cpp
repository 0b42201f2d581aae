// Writes a realistic ADIS file of about the given size, deterministic from a seed: a header,
// then farm after farm with its herd register, milkings and test-day results (ear tags in their
// 15-digit form, dates, times, decimals, codes, names with umlauts), comment lines and a few
// deletion lines; Windows-1252 with CR LF.
//
//   make_adis <megabytes> <output file> [seed] [Elemente.dat]
//
// Field contents follow the element types of the dictionary (default: data/Elemente.dat of the
// source tree), so the reports format them as in real deliveries.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_random.h"

namespace hofblick {

namespace {

// Builds a synthetic ADIS file by filling the columns that definition lines describe with
// pseudo-random contents. The dictionary is read first, as it gives the type letter by which each
// field's content is chosen. Three fixed definition lines are parsed into entities; for each farm,
// every entity's definition is written, followed by value lines for the farm's animals. The same
// ear tags go through all three sections of a farm, so its records belong together. Two separate
// random sequences, both derived from the seed, supply the herds and the field contents.
std::string Digits(Random& r, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>('0' + r.Below(10)));
    return s;
}

std::string ZeroPadded(std::uint64_t value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    // A value with more digits than `width` keeps its last ones: 12345 at width 3 gives "345". The
    // result thus always has exactly `width` characters.
    return s.substr(s.size() - static_cast<std::size_t>(width));
}

// Names in Windows-1252 (umlauts as single bytes).
const char* const kNames[] = {"Berta",
                              "Liesl",
                              "Rosi",
                              "Gr\xE4"
                              "fin",
                              "Zenzi",
                              "Anouk",
                              "Hanni",
                              "Bl\xFCmchen",
                              "J\xF6rg",
                              "Margot",
                              "Sch\xF6ne",
                              "Wei\xDF"
                              "e",
                              "Fr\xFChling",
                              "Gl\xFC"
                              "ck",
                              "Resi"};

// One column group of a definition line; `length` is the number of characters the field takes in
// every value line.
struct Field {
    std::uint32_t element;
    int length;
    int decimals;
};

struct Entity {
    std::string definition;  // the whole D line
    std::uint32_t number;
    std::vector<Field> fields;
};

// Expects "D", a status letter and a six-digit entity number, then 11 characters per field: two
// that are skipped, six for the element, two for the length and one for the decimals. Example:
// "00900080150" is element 900080, length 15, no decimals.
Entity ParseDefinition(const std::string& line) {
    Entity e{line, static_cast<std::uint32_t>(std::stoul(line.substr(2, 6))), {}};
    // A rest shorter than one whole field is ignored.
    for (std::size_t p = 8; p + 11 <= line.size(); p += 11) {
        e.fields.push_back({static_cast<std::uint32_t>(std::stoul(line.substr(p + 2, 6))),
                            std::stoi(line.substr(p + 8, 2)), line[p + 10] - '0'});
    }
    return e;
}

// A valid ear tag in its 15-digit form: German, French or Danish.
std::string EarTag(Random& r) {
    const int pick = r.Below(10);
    // Eight of ten tags begin with 276, one with 250 and one with 208. Each branch adds up to 15
    // characters, for example 3 + 2 + 2 + 8 in the first.
    if (pick < 8)
        return "276" + std::string("00") + ZeroPadded(static_cast<std::uint64_t>(r.Below(17)), 2) +
               Digits(r, 8);
    if (pick < 9) return "250" + std::string("00") + Digits(r, 10);
    return "208" + std::string("000") + Digits(r, 9);
}

class Generator {
  public:
    Generator(std::map<std::uint32_t, char> types, std::uint64_t seed)
        : types_(std::move(types)), r_(seed) {}

    // Returns one value line without its line end. `animal` and `farm` are placed in the fields
    // that identify them; everything else is drawn anew on each call, so two lines for the same
    // animal differ.
    std::string Value(const Entity& e, const std::string& animal, const std::string& farm) {
        std::string line = "V";
        // About one line in fifty becomes a deletion line ("VD").
        line += r_.Below(50) == 0 ? 'D' : 'N';
        // The entity number is copied from the definition, so that the value line refers to it.
        line += e.definition.substr(2, 6);
        for (const Field& f : e.fields) line += FieldText(f, animal, farm);
        return line;
    }

  private:
    std::string FieldText(const Field& f, const std::string& animal, const std::string& farm) {
        const auto it = types_.find(f.element);
        // An element that the dictionary lacks is treated as text.
        const char type = it == types_.end() ? 'A' : it->second;
        std::string text;
        switch (type) {
            case 'M':
                // Only element 900080 carries the animal's own tag; other ear-tag fields get a
                // random one.
                text = f.element == 900080 ? animal : EarTag(r_);
                break;
            case 'B':
                text = farm;
                break;
            case 'D':
                // Years run from 2015 to 2024. Days stop at 28, so that the date exists in every
                // month.
                text = std::to_string(2015 + r_.Below(10)) + ZeroPadded(1 + r_.Below(12), 2) +
                       ZeroPadded(1 + r_.Below(28), 2);
                break;
            case 'Z':
                text = ZeroPadded(r_.Below(24), 2) + ZeroPadded(r_.Below(60), 2) +
                       ZeroPadded(r_.Below(60), 2);
                break;
            case 'N':
            case 'S':
                // The number has up to 11 digits; a shorter field keeps the last ones, a longer
                // one gets leading zeros.
                text = ZeroPadded(r_.Next() % 100000000000ull, f.length);
                break;
            case 'C':
                text = f.length == 1 ? std::string(1, "12AKL"[r_.Below(5)]) : Digits(r_, f.length);
                break;
            default:
                // The longest names have 8 characters, so a name is used only where it fits uncut.
                text = f.length >= 8 ? kNames[r_.Below(std::size(kNames))] : Digits(r_, f.length);
                break;
        }
        // Pads with blanks or cuts to the defined length. The columns have no separators, so one
        // wrong length would shift every field after it.
        text.resize(static_cast<std::size_t>(f.length), ' ');
        return text;
    }

    std::map<std::uint32_t, char> types_;
    Random r_;
};

std::map<std::uint32_t, char> ReadTypes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::map<std::uint32_t, char> types;
    std::string line;
    while (std::getline(in, line)) {
        // The first six characters are the element number and the seventh is its type. When a
        // number occurs twice, emplace keeps the first entry.
        if (line.size() >= 7)
            types.emplace(static_cast<std::uint32_t>(std::stoul(line.substr(0, 6))), line[6]);
    }
    return types;
}

}  // namespace

}  // namespace hofblick

using namespace hofblick;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_adis <megabytes> <output file> [seed] [Elemente.dat]\n");
        return 2;
    }
    const std::uint64_t target = static_cast<std::uint64_t>(std::stod(argv[1]) * 1024 * 1024);
    const std::uint64_t seed = argc > 3 ? std::stoull(argv[3]) : 1;
    const std::string dictionary = argc > 4 ? argv[4] : HOFBLICK_SOURCE_DIR "/data/Elemente.dat";
    const auto types = ReadTypes(dictionary);
    // A file that cannot be opened leaves the map empty, just as one without usable lines does;
    // both end here.
    if (types.empty()) {
        std::fprintf(stderr, "cannot read %s\n", dictionary.c_str());
        return 1;
    }
    const Entity herd = ParseDefinition(
        "DN8800050090008015000800004150009000452400090005308000800111010008000300200080003215000800"
        "0351500083011515000800042010");
    const Entity milking = ParseDefinition(
        "DN8800220090008015000800004150008000430200090005408000900078060009000420310090002406000900"
        "025040");
    const Entity result = ParseDefinition(
        "DN8800060090008015000900032080008000170200080004403100900077042008000460320080004703200900"
        "047050009000260300080005101000800066020");

    // Binary mode keeps the CR LF and the Windows-1252 bytes exactly as emit writes them.
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
        return 1;
    }
    std::uint64_t written = 0;
    auto emit = [&](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), out);
        std::fwrite("\r\n", 1, 2, out);
        written += line.size() + 2;
    };
    Generator gen(types, seed);
    // The changed seed gives the herds a sequence other than the one inside the generator.
    Random r(seed ^ 0x5DEECE66Dull);
    emit("DH99000100900002080009000030800090000406000900006240006105321400090000724000900008080");
    emit(
        "VH990001AGRO201320240313064217MLP-Auswertung          091890341234  Herdenprogramm        "
        "  5.3     ");
    // The size is tested only between farms, so the last farm is complete and the file ends
    // somewhat above the target.
    for (int farmNo = 1; written < target; ++farmNo) {
        const std::string farm = "2760918" + ZeroPadded(static_cast<std::uint64_t>(farmNo), 8);
        // Each farm has 40 to 159 animals.
        std::vector<std::string> animals(static_cast<std::size_t>(40 + r.Below(120)));
        for (std::string& a : animals) a = EarTag(r);
        emit("CN880005Bestand des Betriebs " + farm +
             " zum Pr\xFC"
             "ftag");
        for (const Entity* e : {&herd, &milking, &result}) {
            emit(e->definition);
            for (const std::string& a : animals) {
                // Each animal has two milkings, but one line in each of the other sections.
                const int repeat = e == &milking ? 2 : 1;
                for (int i = 0; i < repeat; ++i) emit(gen.Value(*e, a, farm));
            }
        }
    }
    emit("EN");
    // Buffered data may reach the disk only on closing, so a write error can first show here.
    if (std::fclose(out) != 0) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}

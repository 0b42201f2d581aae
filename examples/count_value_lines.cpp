// Counts the value lines of an ADIS file per entity, with the entity's description: a short
// program against the installed Hofblick library. Build it with
//   c++ -o count_value_lines count_value_lines.cpp $(pkg-config --cflags --libs hofblick)
// and run it as  count_value_lines FILE.ads
#include <hofblick/hofblick.h>

#include <cstdint>
#include <iostream>
#include <map>
#include <string>

namespace hofblick::examples {

// Prints one line per entity: its number, its value lines and its description; 1 with the
// library's message when the file cannot be read.
int CountValueLines(const std::string& path) {
    try {
        const hofblick::Document document = hofblick::Document::Open(path);
        // An entity may have several sections (one per distinct definition).
        std::map<std::uint32_t, std::uint64_t> lines;
        std::map<std::uint32_t, std::string> descriptions;
        for (const hofblick::SectionInfo& section : document.Sections()) {
            lines[section.entity] += section.valueLines;
            descriptions.emplace(section.entity, section.description);
        }
        for (const auto& [entity, count] : lines) {
            std::cout << entity << '\t' << count << '\t' << descriptions[entity] << '\n';
        }
    } catch (const hofblick::Error& e) {
        std::cout << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace hofblick::examples

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Aufruf: count_value_lines ADIS-DATEI\n";
        return 2;
    }
    return hofblick::examples::CountValueLines(argv[1]);
}

// Arbitrary bytes through the dictionary loader: it either loads or raises its conversion error
// (a short message without control characters), and every look-up finds the first entry of its
// number.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "adis/element_dictionary.h"
#include "base/error.h"

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ElementDictionary dictionary;
    try {
        ParseElementDictionary(bytes, "Elemente.dat", dictionary);
    } catch (const ConversionError& e) {
        // The message quotes a bad line by its start, with its control characters shown.
        const std::string_view message = e.what();
        if (message.size() > 600) std::abort();
        for (const char c : message) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        }
    }
    for (std::size_t i = 0; i < dictionary.size(); ++i) {
        const std::optional<std::size_t> first = dictionary.Find(dictionary[i].number);
        if (!first || *first > i) std::abort();
        if (dictionary[*first].number != dictionary[i].number) std::abort();
        for (std::size_t j = 0; j < *first; ++j) {
            if (dictionary[j].number == dictionary[i].number) std::abort();
        }
    }
    return 0;
}

// Arbitrary bytes through the dictionary loader: it either loads or raises its conversion error,
// and every look-up finds the first entry of its number.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "adis/conversion_error.h"
#include "adis/element_dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ElementDictionary dictionary;
    try {
        ParseElementDictionary(bytes, "Elemente.dat", dictionary);
    } catch (const ConversionError&) {
    }
    for (std::size_t i = 0; i < dictionary.size(); ++i) {
        const int first = dictionary.Find(dictionary[i].number);
        if (first < 0 || static_cast<std::size_t>(first) > i) std::abort();
        if (dictionary[static_cast<std::size_t>(first)].number != dictionary[i].number)
            std::abort();
        for (int j = 0; j < first; ++j) {
            if (dictionary[static_cast<std::size_t>(j)].number == dictionary[i].number)
                std::abort();
        }
    }
    return 0;
}

// A data dictionary that a system delivers as an ADIS file of its own: the entities of the
// 190000 range describe entities (190002), elements (190003), code keys (190006) and their
// descriptions in several languages (190008, 190009, 190011). Given for a run, it names a
// manufacturer's own elements and explains their codes, before Elemente.dat and ADED.dat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adis/aded_facts.h"
#include "adis/element_dictionary.h"
#include "adis/model.h"

namespace hofblick {

// What a dictionary file holds, ready to be laid over the program's dictionary and ADED facts.
struct DictionaryFile {
    // Its elements and entities, German descriptions where it has them, else English, else the
    // international name; in the order of the file, elements before entities of the same number.
    std::vector<Element> elements;
    // Their lengths, decimals and code lists, and the meanings of its codes. Its code lists are
    // numbered from kDictionaryFileCodeLists on, so that they never meet the ADED's lists.
    AdedFacts facts;
};

inline constexpr std::uint32_t kDictionaryFileCodeLists = 0x80000000u;

// Reads the dictionary of an ADIS file's model. A file without any element (entity 190003) is
// no dictionary: ConversionError DictionaryNotReadable naming `fileName`.
DictionaryFile ParseDictionaryFile(const AdisFile& file, const std::string& fileName);

// Opens and reads the dictionary file `path`. Throws ConversionError as reading an ADIS file does,
// and as ParseDictionaryFile.
DictionaryFile ReadDictionaryFile(const std::string& path);

// The program's dictionary with the file's elements in front: a look-up finds the file's entry
// first.
ElementDictionary WithDictionaryFile(const ElementDictionary& dictionary,
                                     const DictionaryFile& file);

// The program's ADED facts (or none) with the file's elements, entities and codes added; the
// file's element facts replace the ADED's for the same number.
AdedFacts WithDictionaryFile(const AdedFacts* facts, const DictionaryFile& file);

}  // namespace hofblick

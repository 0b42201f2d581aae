// Arbitrary bytes through the ADIS reader, whole and in two blocks; the model's invariants must
// hold and the result must not depend on how the bytes arrive.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "adis/text_encoding.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckInvariants(const TADISDatei& file, const TADISSortInfo& sort) {
    std::set<std::pair<std::uint32_t, std::string>> definitions;
    std::size_t values = 0;
    for (const TADISAbschnitt& s : file) {
        Check(definitions.emplace(s.DDNr, s.Def).second);
        Check(s.Definition.size() == CodePointCount(s.Def) / 11);
        for (const TADEDInhalt& v : s.Inhalt) Check(v.Wert.size() == s.Definition.size());
        values += s.Inhalt.size();
    }
    Check(sort.size() == values);
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    std::vector<std::int32_t> nextValue(file.size(), 0);
    for (const TADISSortInfoRec& r : sort) {
        Check(r.section >= 0 && static_cast<std::size_t>(r.section) < file.size());
        // Within a section the value lines appear in file order.
        Check(r.Value == nextValue[static_cast<std::size_t>(r.section)]++);
        Check(seen.emplace(r.section, r.Value).second);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool loaded = [] {
        ParseElementDictionary(
            "000001A  Text\r\n000002D  Datum\r\n000003N  Zahl\r\n000004Z  Zeit\r\n"
            "000005C12Code\r\n000006H  Kopf\r\n000007S  Stier\r\n000008B  Betrieb\r\n000009M  "
            "Ohrmarke\r\n",
            "Elemente.dat", ElementDictionary);
        return true;
    }();
    (void)loaded;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (bool format : {false, true}) {
        TADISDatei whole;
        TADISSortInfo wholeSort;
        ReadAdisBytes(bytes, foDecodeEarTags, whole, wholeSort, false, format, 0);
        CheckInvariants(whole, wholeSort);

        TADISDatei split;
        TADISSortInfo splitSort;
        TAdisReader reader(foDecodeEarTags, split, splitSort, false, format, 0);
        reader.Feed(bytes.substr(0, size / 2));
        reader.Feed(bytes.substr(size / 2));
        reader.Finish();
        Check(split == whole && splitSort == wholeSort);
    }
    return 0;
}

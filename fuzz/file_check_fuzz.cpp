// Arbitrary bytes through the check of an ADIS file and its report page: nothing may crash or
// hang, the listed findings stay within their limit, the check counts what the reader reads, and
// the page holds no markup from the input.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "adis/aded_facts.h"
#include "adis/adis_reader.h"
#include "adis/element_dictionary.h"
#include "adis/file_check.h"
#include "report/check_report.h"

namespace hofblick {

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

}  // namespace hofblick

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ElementDictionary dictionary = [] {
        ElementDictionary d;
        ParseElementDictionary(
            "000001A  Text\r\n000002D  Datum\r\n000003N  Zahl\r\n000004Z  Zeit\r\n"
            "000005C12Code\r\n000006H  Kopf\r\n000007S  Stier\r\n000008B  Betrieb\r\n"
            "000009M  Ohrmarke\r\n990001A  Kopfsatz\r\n",
            "Elemente.dat", d);
        return d;
    }();
    static const AdedFacts aded = [] {
        AdedFacts facts;
        ParseAdedFacts(
            "HOFBLICK-ADED\t1\nE\t2\t8\t0\t\tN\nE\t3\t5\t2\t\tN\nE\t5\t1\t0\t12\tN\n"
            "E\t7\t12\t0\t\tN\nT\t990001\nL\t12\t1\teins\nL\t12\tBlank\tleer\n",
            "ADED.dat", facts);
        return facts;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const FileCheck check = CheckAdisBytes(InputBytes::FromString(bytes), dictionary, aded);
    for (std::size_t k = 0; k < kFindingKinds; ++k) {
        Check(check.findings[k].size() <= kMaxListedFindings);
        Check(check.findings[k].size() == check.counts[k] ||
              check.findings[k].size() == kMaxListedFindings);
    }
    const AdisFile model = ReadAdisBytes(bytes);
    if (!check.rejection) {
        Check(check.sections == model.sections.size());
        Check(check.valueLines == model.ValueLineCount());
    } else {
        Check(model.empty());
        Check(check.rejection->lines.size() == 10);
    }
    const std::string page = CheckReportPage(check, dictionary, "<datei>.ads");
    Check(page.find("<datei>") == std::string::npos);
    Check(page.find("<script") == std::string::npos);
    return 0;
}

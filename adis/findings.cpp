// The kinds of finding: their rows and the words of their severities.
#include "adis/findings.h"

namespace hofblick {

namespace {

// Look-ups use a kind's numeric value as its row index, so this check stops the build when a row
// is out of place.
constexpr bool RowsInEnumerationOrder() {
    for (std::size_t i = 0; i < kFindingKindInfo.size(); ++i) {
        if (static_cast<std::size_t>(kFindingKindInfo[i].kind) != i) return false;
    }
    return true;
}
static_assert(RowsInEnumerationOrder(), "one row per kind, in the order of FindingKind");

}  // namespace

const FindingKindInfo& InfoOf(FindingKind kind) {
    // There is no range check: `Overlong` has the value 3 and gets the fourth row.
    return kFindingKindInfo[static_cast<std::size_t>(kind)];
}

std::string_view SeverityName(Severity severity) {
    switch (severity) {
        case Severity::Error:
            return "Fehler";
        case Severity::Warning:
            return "Warnung";
        case Severity::Note:
            return "Hinweis";
    }
    // Only a value outside the enumeration gets here.
    return {};
}

}  // namespace hofblick

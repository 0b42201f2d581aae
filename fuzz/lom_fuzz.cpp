// Fuzz target of the ear-tag codec: any bytes as a typed ear tag. The codec must not crash, must
// return a known result code with number 0 on failure, a number it accepts must print in a form
// that encodes to the same number again, and a stored form must be taken as it stands.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "lom/lom_coder.h"

namespace hofblick {

namespace {

void Require(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

}  // namespace hofblick

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const LomEncoding encoding = EncodeLom(text);
    const int code = static_cast<int>(encoding.result);
    Require(code >= -14 && code <= 0 && encoding.result != LomResult::NoSeriesAtDate);
    Require(encoding.result == LomResult::Ok || encoding.number == 0);
    if (encoding.result == LomResult::Ok) {
        const LomNumber number = encoding.number;
        Require(number < 1'000'000'000'000'000);
        const std::string printed = DecodeLomNumber(number);
        const LomInput input = NormalizeLomInput(text);
        Require(input.result == LomResult::Ok);
        if (!input.country) {
            // A 14- or 15-digit number is taken as it stands, because a national format prints
            // it; its printed form is not validated and need not encode again (a wrong check
            // digit, an Italian province 000). It must print, though.
            Require(input.number == number && printed != PadLeft(15, "0", number));
        } else {
            Require(EncodeLom(printed) == LomEncoding{LomResult::Ok, number});
        }
    }

    // The stored form is what the codec takes as it stands, printed as DecodeLomNumber prints it.
    if (const std::optional<LomNumber> stored = StoredLomNumber(text)) {
        Require(encoding == LomEncoding{LomResult::Ok, *stored});
        const std::string printed = DecodeLomNumber(*stored);
        Require(PrintedStoredLom(text) == printed);
        Require(PrintedStoredLomLength(text) == printed.size());
    } else {
        Require(!PrintedStoredLom(text) && !PrintedStoredLomLength(text));
    }

    // A text with any character other than digits, blanks and control characters is only
    // trimmed.
    const std::string decoded = DecodeLom(text);
    bool onlyTrimmed = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte != 0x7F && (byte < '0' || byte > '9')) onlyTrimmed = true;
    }
    if (onlyTrimmed) Require(text.find(decoded) != std::string_view::npos);

    // The first eight bytes as a number: whatever prints in a national form is accepted again
    // in its 15-digit form.
    if (size >= 8) {
        std::uint64_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        const std::string printed = DecodeLomNumber(raw);
        if (raw < 1'000'000'000'000'000 && printed != PadLeft(15, "0", raw)) {
            Require(EncodeLom(PadLeft(15, "0", raw)) == LomEncoding{LomResult::Ok, raw});
        }
    }
    return 0;
}

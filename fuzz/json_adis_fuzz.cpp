// Arbitrary bytes as the JSON form of an ADIS file through the ADIS writer: it writes, or it
// refuses with its German message that names a place in the JSON text; it never reads outside the
// bytes it is given.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/error.h"
#include "fuzz/guarded_buffer.h"
#include "report/json_to_adis.h"

using namespace hofblick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static GuardedBuffer buffer(1 << 16);
    if (size > buffer.capacity()) return 0;
    const std::string_view json =
        buffer.Place(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string adis;
    try {
        WriteAdisFromJson(json, [&adis](std::string_view bytes) { adis.append(bytes); });
    } catch (const ConversionError& e) {
        if (std::string_view(e.what()).find("JSON-Zeile ") == std::string_view::npos) std::abort();
    }
    return 0;
}

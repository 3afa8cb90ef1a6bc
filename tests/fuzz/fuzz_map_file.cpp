// Map files: decoded and their chips checked as a town's load does. What
// decodes encodes back to the bytes it came from, but for a size below -1,
// which reads as the empty grid of -1.
#include "field/map_file.hpp"
#include "fuzz/world.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    const Bytes bytes = fuzz::bytes(data, size);
    return fuzz::refused_or_read([&] {
        const MapFile m = decode_map_file(bytes, "fuzz.map");
        const Bytes again = encode_map_file(m);
        const auto size_at = [&](std::size_t at) {
            return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                                        uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24);
        };
        const bool kept = size_at(0) >= -1 && size_at(4) >= -1;
        if (kept && (again.size() > bytes.size() || !std::equal(again.begin(), again.end(), bytes.begin())))
            std::abort();
        check_map_chips(m, 64, "fuzz.map");
    });
}

// Map files: decoded and their chips checked as a town's load does. What
// decodes encodes back to the bytes it came from.
#include <cstdlib>

#include "field/map_file.hpp"
#include "fuzz/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    const Bytes bytes = fuzz::bytes(data, size);
    return fuzz::refused_or_read([&] {
        const MapFile m = decode_map_file(bytes, "fuzz.map");
        const Bytes again = encode_map_file(m);
        if (again.size() > bytes.size() || !std::equal(again.begin(), again.end(), bytes.begin())) std::abort();
        check_map_chips(m, 64, "fuzz.map");
    });
}

// The map builder's text sources: read, encoded and read back as the game
// reads a map file, exactly as the builder does.
#include "field/map_file.hpp"
#include "fuzz/world.hpp"
#include "map_source.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    const Bytes text = fuzz::bytes(data, size);
    return fuzz::refused_or_read([&] {
        const MapFile m = read_map_source(text, "fuzz.txt");
        check_map_chips(decode_map_file(encode_map_file(m), "fuzz.map"), 64, "fuzz.map");
    });
}

// The seven definition tables: the first byte picks the table, the rest is
// its text. Each load starts from empty registries, as a start-up does.
#include "assets/tables.hpp"
#include "fuzz/world.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    if (size == 0) return 0;
    fuzz::open_world();
    empty_registries();
    const Bytes table = fuzz::bytes(data, size, 1);
    return fuzz::refused_or_read([&] {
        switch (data[0] % 7) {
            case 0: load_sounds_from(table); break;
            case 1: load_charachips_from(table); break;
            case 2: load_mapchips_from(table); break;
            case 3: load_dungeon_from(table); break;
            case 4: load_items_from(table); break;
            case 5: load_charaimages_from(table); break;
            default: load_effects_from(table); break;
        }
    });
}

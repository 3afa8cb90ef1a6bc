// Event files: the first byte picks the place (bit 0: a dungeon floor, else
// the town; bit 1: a fixed floor rather than a generated one) and, in its
// next two bits, the story step the "$" lines are read at; the rest is the
// file. Each input starts from the town alone with the player, or from a
// laid cave floor.
#include "core/globals.hpp"
#include "fuzz/world.hpp"
#include "game/main.hpp"
#include "laid_floor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    if (size == 0) return 0;
    Main& g = fuzz::game();
    const Bytes file = fuzz::bytes(data, size, 1);
    game_story = (data[0] >> 2) & 3;
    g.procmdwnd->item_stock.clear();
    if (data[0] & 1) {
        test::lay_cave_floor(g, 20, {10, 10});
        g.dungeon->rogue = (data[0] & 2) == 0;
        return fuzz::refused_or_read([&] { g.dungeon->load_event(file); });
    }
    g.map->charas = {g.player};
    g.map->events.clear();
    return fuzz::refused_or_read([&] { g.map->load_event(file); });
}

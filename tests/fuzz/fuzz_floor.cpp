// The creation of a dungeon floor. The first byte picks the floor (bit 0: the
// fixed floor of the sealed hall, else a generated floor of the cave) and, in
// its next two bits, the story step its "$" lines are read at; the first line
// of the rest is the dungeon's row of dungeon.dat after its name, the rest
// the floor's event file. Every creation frame is played, the one that reads
// the event file on these bytes; a floor still being built after the most
// frames a floor may take is a finding, like a crash.
#include "assets/tables.hpp"
#include "core/defs.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "fuzz/world.hpp"
#include "game/main.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    if (size == 0) return 0;
    Main& g = fuzz::game();
    const bool fixed = (data[0] & 1) != 0;
    game_story = (data[0] >> 1) & 3;
    const Bytes rest = fuzz::bytes(data, size, 1);
    const auto end_of_row = std::find(rest.begin(), rest.end(), '\n');
    const std::string name = fixed ? "cave_altar" : "cave";
    const std::string row = name + "," + std::string(rest.begin(), end_of_row) + "\n";
    const Bytes events(end_of_row == rest.end() ? end_of_row : end_of_row + 1, rest.end());
    g.procmdwnd->item_stock.clear();
    Dungeon& d = *g.dungeon;
    return fuzz::refused_or_read([&] {
        load_dungeon_from(Bytes(row.begin(), row.end()));
        d.begin(name, fixed ? -1 : 1, {9, 13}, *g.player);
        for (int frame = 0; game_state == DUNGEON_CREATE; ++frame) {
            if (frame == Dungeon::MOST_CREATION_FRAMES) {
                std::fprintf(stderr, "ALARM: the floor %s was still being built after %d frames\n", name.c_str(),
                             frame);
                std::abort();
            }
            if (d.num == Dungeon::EVENT_FILE_STEP) d.read_floor_events(events);
            else d.create_things(*g.map, g.wnd, *g.msgwnd);
        }
    });
}

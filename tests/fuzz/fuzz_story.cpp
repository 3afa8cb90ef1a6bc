// Story scripts, run as the game runs them: the first byte's bit 0 puts the
// story on a laid cave floor, else on the town; the rest is the script. The
// commands run one step after another, as closing the message window or the
// end of a wait goes on with them, until the story ends.
#include "core/globals.hpp"
#include "field/event.hpp"
#include "fuzz/world.hpp"
#include "game/main.hpp"
#include "laid_floor.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace osk;
    if (size == 0) return 0;
    Main& g = fuzz::game();
    const Bytes script = fuzz::bytes(data, size, 1);
    TalkEvent::texts.clear();
    game_story = 0;
    const bool in_dungeon = data[0] & 1;
    return fuzz::refused_or_read([&] {
        if (g.map->name != "field") g.map->create("field");
        g.map->charas = {g.player};
        g.map->events.clear();
        g.player->set_pos(10, 10, DOWN);
        if (in_dungeon) test::lay_cave_floor(g, 20, {10, 10});
        Map& here = in_dungeon ? static_cast<Map&>(*g.dungeon) : *g.map;
        Map& other = in_dungeon ? *g.map : static_cast<Map&>(*g.dungeon);
        auto event =
            std::make_shared<TalkEvent>(std::pair{10, 11}, 0, "fuzz", -1, 0, in_dungeon ? DUNGEON_FIELD : FIELD, 0, 1);
        here.events.push_back(event);
        event->load_texts(here, script);
        set_game_state(in_dungeon ? DUNGEON_TALK : TALK);
        // The step that finds the queue empty ends the story.
        for (int step = 0; step < 1000; ++step) {
            const bool last = TalkEvent::texts.empty();
            event->conduct_event(*g.chrwnd, *g.chrwnd2, *g.msgwnd, *g.player, here, other);
            if (last) break;
        }
    });
}

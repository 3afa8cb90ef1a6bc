// The creation of a dungeon floor, and a move taken from it. The first byte
// picks the floor (bit 0: the fixed floor of the sealed hall, else a
// generated floor of the cave), in its next two bits the story step its "$"
// lines are read at, in the two after them which of the floor's ways is
// taken, and in bit 5 whether the floors of the dungeon are all walked by
// then; the first line of the rest is the dungeon's row of dungeon.dat after
// its name (the sample world's other rows stay), the rest the floor's event
// file. Every creation frame is played, the one that reads the event file
// on these bytes; then the player answers yes to the question of one of the
// floor's ways and the frames of the move are played until the player walks
// again. Each is a finding, like a crash:
// - a floor or town still being built after the most frames one may take;
// - a move into a place of another kind than its line asks for, as the game
//   tells places apart;
// - a player not on the cell a move into a town or a fixed floor named.
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "assets/tables.hpp"
#include "core/defs.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/line_bounds.hpp"
#include "field/places.hpp"
#include "fuzz/world.hpp"
#include "game/main.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace osk;

[[noreturn]] void alarm(const std::string& what) {
    std::fprintf(stderr, "ALARM: %s\n", what.c_str());
    std::abort();
}

// The sample world's dungeon table with the row of `name` made `row`.
Bytes dungeon_table(const std::string& name, const std::string& row) {
    static const Bytes sample = read_member("data", "dungeon.dat");
    std::string table;
    for (const std::string& line : text_lines(sample, "dungeon.dat"))
        if (line.rfind(name + ",", 0) != 0) table += line + "\n";
    table += row;
    return Bytes(table.begin(), table.end());
}

std::string cell_words(int x, int y) { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

// The frames of whatever creation the game is in, at most `most`.
void play_creation(Main& g, int most, const std::string& what) {
    for (int frame = 0; game_state == DUNGEON_CREATE || game_state == FIELD_CREATE; ++frame) {
        if (frame == most) alarm(what + " was still being built after " + std::to_string(frame) + " frames");
        g.update();
    }
}

// Answers yes to the question of `way` on the floor, plays the move's
// frames and holds where the player came to to what the way asked for.
void take(Main& g, const std::shared_ptr<MoveEvent>& way) {
    Dungeon& d = *g.dungeon;
    const bool next_floor = d.floor < std::abs(way->roglike);
    const bool fixed = !next_floor && way->roglike < 0;
    g.msgwnd->set(way->message, DUNGEON_MOVE_SELECT, way);
    g.slctcmdwnd->hide();
    set_game_state(DUNGEON_MOVE_SELECT);
    SDL_Event yes{};
    yes.type = SDL_KEYDOWN;
    yes.key.keysym.sym = SDLK_z;
    g.dgn_mv_slct_handler(yes);
    const std::string move = way->where + " (" + way->dest_map + ", kind " + std::to_string(way->roglike) + ")";
    play_creation(g, Dungeon::MOST_CREATION_FRAMES + 62, "the place the move of " + move + " leads to");
    if (next_floor) return;  // the same dungeon again, from a drawn cell
    const std::string& name = fixed ? d.name : g.map->name;
    const Place found = place_of(name);
    if (name != way->dest_map || found != (fixed ? Place::fixed : Place::town) || (fixed && d.rogue))
        alarm("the move of " + move + " came to \"" + name + "\", " + place_name(found));
    const Player& p = *g.player;
    if (p.x != way->dest_x || p.y != way->dest_y)
        alarm("the move of " + move + " put the player on " + cell_words(p.x, p.y) + ", not on " +
              cell_words(way->dest_x, way->dest_y));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Main& g = fuzz::game();
    const bool fixed = (data[0] & 1) != 0;
    game_story = (data[0] >> 1) & 3;
    const std::size_t way_taken = (data[0] >> 3) & 3;
    const bool walked = (data[0] & 32) != 0;
    const Bytes rest = fuzz::bytes(data, size, 1);
    const auto end_of_row = std::find(rest.begin(), rest.end(), '\n');
    const std::string name = fixed ? "cave_altar" : "cave";
    const std::string row = name + "," + std::string(rest.begin(), end_of_row) + "\n";
    const Bytes events(end_of_row == rest.end() ? end_of_row : end_of_row + 1, rest.end());
    g.procmdwnd->item_stock.clear();
    TalkEvent::texts.clear();
    g.msgwnd->event = nullptr;
    Dungeon& d = *g.dungeon;
    return fuzz::refused_or_read([&] {
        load_dungeon_from(dungeon_table(name, row));
        d.begin(name, fixed ? -1 : 1, {9, 13}, *g.player);
        for (int frame = 0; game_state == DUNGEON_CREATE; ++frame) {
            if (frame == Dungeon::MOST_CREATION_FRAMES)
                alarm("the floor " + name + " was still being built after " + std::to_string(frame) + " frames");
            if (d.num == Dungeon::EVENT_FILE_STEP) d.read_floor_events(events);
            else d.create_things(*g.map, g.wnd, *g.msgwnd);
        }
        // A story the arrival began runs on without the player's ways.
        if (game_state != DUNGEON_FIELD) return;
        std::vector<std::shared_ptr<MoveEvent>> ways;
        for (const auto& e : d.events)
            if (auto way = std::dynamic_pointer_cast<MoveEvent>(e)) ways.push_back(way);
        if (ways.empty()) return;
        if (walked) d.floor = MOST_FLOORS;
        take(g, ways[way_taken % ways.size()]);
    });
}

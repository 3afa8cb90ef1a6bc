#include "field/line_bounds.hpp"

#include "assets/lines.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/map.hpp"
#include "field/story_commands.hpp"

namespace osk {

namespace {

std::string field_of(const Row& r, std::size_t i) { return r.where() + " field " + std::to_string(i) + ": "; }

// The states whose frame plays the town map, and those that play the dungeon.
bool town_state(int s) {
    return s == FIELD || s == TALK || s == COMMAND || s == MOVE_SELECT || s == FIELD_CREATE || s == STORY_WAIT ||
           (s >= SHOP_FIRST && s <= FIELD_EQUIP);
}
bool dungeon_state(int s) {
    return s == DUNGEON_FIELD || s == DUNGEON_TALK || s == DUNGEON_COMMAND || s == DUNGEON_MOVE_SELECT ||
           s == DUNGEON_CREATE || s == DUNGEON_STORY_WAIT || (s >= DUNGEON_MESSAGE && s <= TRANSFORM) ||
           s == GAME_OVER;
}

}  // namespace

int coordinate_field(const Row& r, std::size_t i) {
    const int v = r.integer(i);
    if (v < -CELL_LIMIT || v > CELL_LIMIT)
        throw DataError(field_of(r, i) + "coordinate " + std::to_string(v) + " is beyond " +
                         std::to_string(CELL_LIMIT) + " either way");
    return v;
}

std::pair<int, int> cell_field(const Row& r, std::size_t i, const Ground* ground) {
    const int x = coordinate_field(r, i), y = coordinate_field(r, i + 1);
    if (ground && !ground->generated && (x < 0 || y < 0 || x >= ground->col || y >= ground->row))
        throw DataError(field_of(r, i) + "(" + std::to_string(x) + "," + std::to_string(y) + ") lies outside the " +
                         std::to_string(ground->col) + " x " + std::to_string(ground->row) + " grid of " +
                         ground->file);
    return {x, y};
}

int chip_field(const Row& r, std::size_t i) {
    const int chip = r.integer(i);
    if (chip < 0 || static_cast<std::size_t>(chip) >= Map::images.size())
        throw DataError(field_of(r, i) + "map chip " + std::to_string(chip) + " has no picture (there are " +
                         std::to_string(Map::images.size()) + " in mapchip.dat)");
    return chip;
}

std::string wrong_next_state(int state, bool dungeon) {
    const std::string n = std::to_string(state);
    if (!is_game_state(state)) return n + " is not a game state";
    if (state == PAUSE) return n + " (the pause) would resume a state the story did not choose";
    if (dungeon && town_state(state)) return n + " plays the town map, and the story runs on a dungeon floor";
    if (!dungeon && dungeon_state(state)) return n + " plays a dungeon floor, and the story runs on a town map";
    return {};
}

int next_state_field(const Row& r, std::size_t i, const Ground* ground) {
    const int state = r.integer(i);
    // Behind a map change the world is not known: a state of either passes.
    std::string wrong = wrong_next_state(state, ground && ground->dungeon);
    if (!ground && !wrong.empty() && is_game_state(state) && state != PAUSE) wrong.clear();
    if (!wrong.empty()) throw DataError(field_of(r, i) + "next state " + wrong);
    return state;
}

int pause_field(const Row& r, std::size_t i) {
    const int frames = r.integer(i);
    if (frames > STORY_PAUSE_LIMIT)
        throw DataError(field_of(r, i) + std::to_string(frames) + " frames is longer than the " +
                         std::to_string(STORY_PAUSE_LIMIT) + " (ten minutes) a story may pause");
    return frames;
}

// The destination of fields `dest` (a map name) and `kind` (its `roglike`):
// a move into a dungeon, generated floors from a town or a fixed floor from
// anywhere, names a row of dungeon.dat. Without a ground only the fixed
// floor is sure to be one.
void dungeon_row_field(const Row& r, std::size_t dest, std::size_t kind, const Ground* ground) {
    const int roglike = r.integer(kind);
    const bool into_dungeon = roglike < 0 || (roglike > 0 && ground && !ground->dungeon);
    if (into_dungeon && !Dungeon::consts.count(r.text(dest)))
        throw DataError(field_of(r, dest) + "\"" + r.text(dest) + "\" has no row in dungeon.dat");
}

void check_event_line(const Row& r, const Ground& ground) {
    const std::string& type = r.fields[0];
    if (type == "CHARA" || type == "ENEMY2") {
        cell_field(r, 2, &ground);
    } else if (type == "MOVE") {
        if (!ground.generated) cell_field(r, 1, &ground);  // stairs of a generated floor go anywhere
        chip_field(r, 3);
        coordinate_field(r, 5);
        coordinate_field(r, 6);
        dungeon_row_field(r, 4, 7, &ground);
    } else if (type == "TALK") {
        cell_field(r, 1, &ground);
        chip_field(r, 3);
        next_state_field(r, 7, &ground);
    } else if (type == "SIGNBOARD" || type == "OBJECT") {
        cell_field(r, 1, &ground);
        chip_field(r, 3);
    } else if (type == "SHOP") {
        cell_field(r, 1, &ground);
        if (static_cast<std::size_t>(Shop::CHIP) >= Map::images.size())
            throw DataError(r.where() + ": the shop counter's chip " + std::to_string(Shop::CHIP) +
                            " has no picture (there are " + std::to_string(Map::images.size()) + " in mapchip.dat)");
    }
}

void check_story_command(const Row& r, const Ground* ground) {
    const StoryCommand* command = find_story_command(r.fields[0]);
    if (!command) return;
    switch (command->key) {
        case StoryKey::VE: pause_field(r, 3); break;
        case StoryKey::WAIT: pause_field(r, 1); break;
        case StoryKey::SPAWN: cell_field(r, 2, ground); break;
        case StoryKey::ADD:
            cell_field(r, 1, ground);
            chip_field(r, 3);
            next_state_field(r, 7, ground);
            break;
        case StoryKey::WAY:
            cell_field(r, 1, ground);
            chip_field(r, 3);
            coordinate_field(r, 5);
            coordinate_field(r, 6);
            dungeon_row_field(r, 4, 7, ground);
            break;
        case StoryKey::MOVE:
        case StoryKey::MOVE2: {
            coordinate_field(r, 2);
            coordinate_field(r, 3);
            // MOVE leaves a town, MOVE2 a floor, wherever the line stands.
            const Ground leaving{command->key == StoryKey::MOVE2, true, 0, 0, ""};
            dungeon_row_field(r, 1, 4, &leaving);
            break;
        }
        default: break;
    }
}

}  // namespace osk

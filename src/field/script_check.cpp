#include "field/script_check.hpp"

#include <algorithm>
#include <map>
#include <optional>

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/line_bounds.hpp"
#include "field/map.hpp"
#include "field/map_file.hpp"
#include "field/story_commands.hpp"
#include "ui/window.hpp"

namespace osk {

std::vector<Row> event_file_rows(const Bytes& bytes, const std::string& file) {
    std::vector<Row> rows;
    int number = 0;
    for (const std::string& line : text_lines(bytes, file)) {
        ++number;
        if (!line.empty() && line[0] == '#') continue;
        Row r{file, number, split_fields(line)};
        if (r.fields.size() > 2 && r.fields[0] == "$") r.fields.erase(r.fields.begin(), r.fields.begin() + 2);
        rows.push_back(std::move(r));
    }
    return rows;
}

namespace {

// The lines of the event file of `name` as rows.
std::vector<Row> event_rows(const std::string& name) {
    const std::string file = name + ".evt";
    return event_file_rows(read_member("data", file), file);
}

bool is_event_line(const std::string& type) {
    return type == "MOVE" || type == "TALK" || type == "SIGNBOARD" || type == "SHOP" || type == "OBJECT";
}

// The cell in the fields `at` and `at` + 1 of a line, or none when they are
// missing or no numbers: the line's own check names that fault.
std::optional<std::pair<int, int>> cell_of(const Row& r, std::size_t at) {
    try {
        return std::pair{r.integer(at), r.integer(at + 1)};
    } catch (const DataError&) {
        return std::nullopt;
    }
}

// The destination of a MOVE line.
Travel travel_of(const Row& r, bool from_dungeon) {
    return {r.where(), r.text(4), r.integer(5), r.integer(6), r.integer(7), from_dungeon};
}

bool inside(const MapFile& grid, int x, int y) { return x >= 0 && y >= 0 && x < grid.col && y < grid.row; }

// The cell (x, y) of the fixed floor `name` is inside its grid and walkable;
// `lead` opens the message.
void check_walkable(const std::string& lead, const MapFile& grid, int x, int y, const std::string& name) {
    const std::string of = " of " + name + ".map";
    if (!inside(grid, x, y))
        throw DataError(lead + " lies outside the " + std::to_string(grid.col) + " x " + std::to_string(grid.row) +
                        " grid" + of);
    const int chip = grid.cells[y][x];
    if (chip < 0 || static_cast<std::size_t>(chip) >= Map::movable_type.size() || Map::movable_type[chip] == 0)
        throw DataError(lead + of + " is not walkable (chip " + std::to_string(chip) + ")");
}

// The tune a BGM line or command names: in the music archive, and one the
// mixer decodes.
void check_tune(const Row& r) {
    const std::string member = r.text(1) + ".mp3";
    try {
        Music tune(std::make_shared<const Bytes>(read_member("bgm", member)));
    } catch (const ArchiveError& e) {
        throw DataError(r.where() + ": " + e.what());
    } catch (const MediaError& e) {
        throw DataError(r.where() + ": bgm.zip: " + member + ": " + e.what());
    }
}

}  // namespace

void check_script(const std::string& name, StoryPlace place, CheckedScripts& checked, std::vector<Travel>* travels,
                  const Ground* ground) {
    // A map of the place without a grid, where none is named.
    const Ground somewhere{place == StoryPlace::dungeon, true, 0, 0, ""};
    if (!ground) ground = &somewhere;
    // Cells are held to the grid of the map the story runs on: a script
    // started on two maps is checked on each.
    if (!checked.insert({ground->file.empty() ? name : name + " on " + ground->file, place}).second) return;
    const std::string file = name + ".dat";
    const Bytes bytes = read_member("data", file);
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        throw DataError(file + " line 1: a byte-order mark");
    int number = 0;
    bool moved = false;
    std::set<std::string> more;
    for (const std::string& line : text_lines(bytes, file)) {
        ++number;
        const std::string where = file + " line " + std::to_string(number);
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) throw DataError(where + ": a blank line (it would stop the story)");
        if (moved) throw DataError(where + ": a command after MOVE or MOVE2 (it would run in the next story)");
        const Row r{file, number, split_fields(line)};
        const std::string& key = r.fields[0];
        const StoryCommand* command = find_story_command(key);
        if (!command) throw DataError(where + ": unknown command \"" + key + "\"");
        const StoryKey k = command->key;
        // Before the fields: the wrong map change is wrong whatever they hold.
        if (const std::string wrong = misplaced_move(k, place == StoryPlace::dungeon); !wrong.empty())
            throw DataError(where + ": " + wrong);
        if (r.fields.size() != command->fields)
            throw DataError(where + ": " + key + " takes " + std::to_string(command->fields - 1) + " field(s), found " +
                            std::to_string(r.fields.size() - 1) + " (a comma inside a text?)");
        check_story_command(r, ground);
        if (k == StoryKey::TALK) {
            if (!CharacterWindow::images.count(r.text(1))) throw DataError(where + ": no portrait \"" + r.text(1) + "\"");
            r.integer(2);
        } else if (k == StoryKey::BGM) {
            check_tune(r);
        } else if (k == StoryKey::SE) {
            if (!sounds().count(r.text(1))) throw DataError(where + ": no sound \"" + r.text(1) + "\"");
        } else if (k == StoryKey::VE) {
            const int id = r.integer(1);
            if (id < 0 || static_cast<std::size_t>(id) >= TransEffect::images.size())
                throw DataError(where + ": no overlay " + std::to_string(id));
            r.integer(2);
            r.integer(3);
        } else if (k == StoryKey::SPAWN) {
            if (!Character::images.count(r.text(1))) throw DataError(where + ": no character sheet \"" + r.text(1) + "\"");
            r.integer(2);
            r.integer(3);
            TalkEvent::spawn_direction(r);
            r.integer(5);
        } else if (k == StoryKey::ADD) {
            for (std::size_t i : {1, 2, 3, 6, 8, 9}) r.integer(i);
            r.direction(5, true);
            if (!is_game_state(r.integer(7))) throw DataError(where + " field 7: not a game state");
            more.insert(r.text(4));
        } else if (k == StoryKey::WAY) {
            for (std::size_t i : {1, 2, 3}) r.integer(i);
            if (travels)
                travels->push_back(
                    {where, r.text(4), r.integer(5), r.integer(6), r.integer(7), place == StoryPlace::dungeon});
        } else if (k == StoryKey::TURN || k == StoryKey::WALK) {
            r.direction(1);
        } else if (k == StoryKey::WAIT) {
            r.integer(1);
        } else if (k == StoryKey::MOVE || k == StoryKey::MOVE2) {
            const Travel t{where, r.text(1), r.integer(2), r.integer(3), r.integer(4), place == StoryPlace::dungeon};
            r.integer(6);
            // The facing counts only where MOVE enters a town.
            if (k == StoryKey::MOVE && t.roglike == 0) r.direction(5);
            if (travels) travels->push_back(t);
            moved = true;
        }
    }
    for (const auto& next : more) check_script(next, place, checked, travels, ground == &somewhere ? nullptr : ground);
}

void check_dungeon_table() {
    const std::string file = "dungeon.dat";
    for (const Row& row : table_rows(read_member("data", file), file)) {
        const double turing = row.real(1);
        if (!(turing >= 0.42 && turing <= 0.48))
            throw DataError(row.where() + " field 1: weight " + row.text(1) + " is not from 0.42 to 0.48");
        const int min_flame = row.integer(4), max_flame = row.integer(5);
        if (min_flame > 20) throw DataError(row.where() + " field 4: min_flame " + row.text(4) + " is above 20");
        if (max_flame > 76) throw DataError(row.where() + " field 5: max_flame " + row.text(5) + " is above 76");
        if (max_flame - min_flame < 10)
            throw DataError(row.where() + " field 5: a window of " + std::to_string(max_flame - min_flame) +
                            " frames, under 10");
    }
}

void check_item_table() {
    const std::string file = "item.dat";
    for (const Row& row : table_rows(read_member("data", file), file)) {
        if (row.text(0) != "FOOD") continue;
        const int key = row.integer(3);
        const bool acts = (key >= STOMACH && key <= SPEED) || (key >= POISON && key <= CURSE);
        if (!acts)
            throw DataError(row.where() + " field 3: a food of status key " + row.text(3) +
                            ", which eating does nothing with");
    }
}

namespace {

// An enemy's defence stays below the hero's starting power of 120, so every
// blow tells; its magic above the hero's 50, so that its techniques hurt by
// more than the least damage, and at most 90, so that they do not kill at once.
constexpr int HERO_POWER = 120;
constexpr int LEAST_MAGIC = 55;
constexpr int MOST_MAGIC = 90;
constexpr int SPEED_BUFF_CODE = 8;
constexpr int LAST_CODE = 14;

// The fields of an enemy line: ENEMY draws its cell, ENEMY2 names it and its
// drop before the same status fields.
struct EnemyFields {
    std::size_t count, movetype, hp;
};
constexpr EnemyFields ENEMY_FIELDS{13, 2, 3};
constexpr EnemyFields ENEMY2_FIELDS{16, 4, 6};

void check_enemy(const Row& r, const EnemyFields& f) {
    const auto field = [&](std::size_t i) { return r.where() + " field " + std::to_string(i) + ": "; };
    if (r.fields.size() != f.count)
        throw DataError(r.where() + ": " + r.fields[0] + " takes " + std::to_string(f.count - 1) + " fields, found " +
                        std::to_string(r.fields.size() - 1));
    if (!Character::images.count(r.text(1))) throw DataError(field(1) + "no character sheet \"" + r.text(1) + "\"");
    const int movetype = r.integer(f.movetype);
    if (movetype != STOP && movetype != MOVE)
        throw DataError(field(f.movetype) + "movetype " + r.text(f.movetype) + " is not 0 (STOP) or 1 (MOVE)");
    const std::size_t hp = f.hp, defense = hp + 2, magic = hp + 3, speed = hp + 4, money = hp + 5, code = hp + 6;
    bool speed_buff = false;
    for (std::size_t i = code; i < code + 4; ++i) {
        const int c = r.integer(i);
        if (c < 0 || c > LAST_CODE)
            throw DataError(field(i) + "technique " + r.text(i) + " is not from 0 to " + std::to_string(LAST_CODE));
        speed_buff = speed_buff || c == SPEED_BUFF_CODE;
    }
    if (r.integer(hp) <= 0) throw DataError(field(hp) + "HP " + r.text(hp) + " is not above 0");
    r.integer(hp + 1);
    if (r.integer(defense) >= HERO_POWER)
        throw DataError(field(defense) + "DEFENSE " + r.text(defense) + " is not below the hero's power of " +
                        std::to_string(HERO_POWER));
    const int m = r.integer(magic);
    if (m < LEAST_MAGIC || m > MOST_MAGIC)
        throw DataError(field(magic) + "MAGIC " + r.text(magic) + " is not from " + std::to_string(LEAST_MAGIC) +
                        " to " + std::to_string(MOST_MAGIC));
    const int s = r.integer(speed);
    if (s != 1 && s != 2 && s != 4 && s != 8)
        throw DataError(field(speed) + "SPEED " + r.text(speed) + " is not 1, 2, 4 or 8");
    if (s == 8 && speed_buff)
        throw DataError(field(speed) + "SPEED 8 with the speed buff (technique 8) would slide 64 pixels a frame");
    if (r.integer(money) <= 0) throw DataError(field(money) + "MONEY " + r.text(money) + " is not above 0");
}

// An ENEMY2 line's cell on a fixed floor: inside the grid, walkable, and
// neither an event's nor another placed enemy's.
void check_enemy_cell(const Row& r, const MapFile& grid, const std::vector<Row>& rows, const std::string& name) {
    const int x = r.integer(2), y = r.integer(3);
    const std::string cell = r.where() + " field 2: (" + r.text(2) + "," + r.text(3) + ")";
    check_walkable(cell, grid, x, y, name);
    for (const Row& other : rows) {
        const std::string& type = other.fields[0];
        const bool enemy = type == "ENEMY2" && &other != &r;
        if (!is_event_line(type) && !enemy) continue;
        const std::size_t at = enemy ? 2 : 1;
        if (other.integer(at) == x && other.integer(at + 1) == y)
            throw DataError(cell + " holds the " + type + " of " + other.where());
    }
}

// The ground of a dungeon floor's lines: a fixed floor's grid, or none.
Ground floor_ground(const std::string& name, const MapFile* grid) {
    return grid ? Ground{true, false, grid->col, grid->row, name + ".map"} : Ground{true, true, 0, 0, name + ".map"};
}

// A town's map file, read as the game reads it, and the ground of its lines.
Ground town_ground(const std::string& name) {
    const std::string file = name + ".map";
    const MapFile grid = decode_map_file(read_member("data", file), file);
    return Ground{false, false, grid.col, grid.row, file};
}

void check_floor_events(const std::string& name, const MapFile* grid, CheckedScripts& checked,
                        std::vector<Travel>& travels) {
    const std::vector<Row> rows = event_rows(name);
    check_floor_file(rows, name + ".evt", grid ? &grid->cells : nullptr);
    const Ground ground = floor_ground(name, grid);
    for (const Row& r : rows) {
        const std::string& type = r.fields[0];
        check_event_line(r, ground);
        if (type == "ENEMY") {
            check_enemy(r, ENEMY_FIELDS);
        } else if (type == "ENEMY2") {
            if (!grid)
                throw DataError(r.where() + ": an enemy placed on a cell of a generated floor, where no cell is open "
                                            "on every floor (ENEMY draws one)");
            check_enemy(r, ENEMY2_FIELDS);
            check_enemy_cell(r, *grid, rows, name);
        } else if (type == "TALK") {
            if (!grid)
                throw DataError(r.where() + ": a story event on a generated floor, where no cell is open on every "
                                            "floor (it goes on a fixed floor)");
            check_script(r.text(4), StoryPlace::dungeon, checked, &travels, &ground);
        } else if (type == "MOVE") {
            travels.push_back(travel_of(r, true));
        } else if (type == "BGM") {
            check_tune(r);
        }
    }
}

}  // namespace

void check_floor_file(const std::vector<Row>& rows, const std::string& file,
                      const std::vector<std::vector<int>>* cells) {
    if (std::none_of(rows.begin(), rows.end(), [](const Row& r) { return r.fields[0] == "MOVE"; }))
        throw DataError(file + ": no MOVE line, so the floor has no way on (stairs down or a way out)");
    // The cells an enemy may stand on: on a fixed floor its walkable cells
    // that no event line names, less the one the player arrives on; on a
    // generated floor a number that every floor the generator makes holds.
    int room = MOST_DRAWN_ENEMIES;
    if (cells) {
        std::set<std::pair<int, int>> held;
        for (const Row& r : rows)
            if (is_event_line(r.fields[0]))
                if (const auto cell = cell_of(r, 1)) held.insert(*cell);
        room = -1;
        for (std::size_t y = 0; y < cells->size(); ++y)
            for (std::size_t x = 0; x < (*cells)[y].size(); ++x) {
                const int chip = (*cells)[y][x];
                const bool walkable = chip >= 0 && static_cast<std::size_t>(chip) < Map::movable_type.size() &&
                                      Map::movable_type[static_cast<std::size_t>(chip)] != 0;
                if (walkable && !held.count({static_cast<int>(x), static_cast<int>(y)})) room += 1;
            }
    }
    int enemies = 0;
    for (const Row& r : rows) {
        if (r.fields[0] != "ENEMY" && r.fields[0] != "ENEMY2") continue;
        if (++enemies <= room) continue;
        if (!cells)
            throw DataError(r.where() + ": enemy " + std::to_string(enemies) + " of a generated floor, which holds " +
                            std::to_string(MOST_DRAWN_ENEMIES) + " at most");
        throw DataError(r.where() + ": enemy " + std::to_string(enemies) + " of a floor with free cells for " +
                        std::to_string(std::max(room, 0)) + " besides the player");
    }
}

void check_arrival_free(const std::vector<Row>& rows, int x, int y) {
    // The player and an enemy would share the cell: the enemy could neither
    // act nor be struck.
    for (const Row& r : rows)
        if (r.fields[0] == "ENEMY2" && cell_of(r, 2) == std::pair{x, y})
            throw DataError(r.where() + ": the ENEMY2 stands on (" + std::to_string(x) + "," + std::to_string(y) +
                            "), where the player arrives");
}

namespace {

void check_fixed_arrival(const Travel& travel, const MapFile& grid) {
    const int x = travel.dest_x, y = travel.dest_y;
    const std::string cell = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    const std::string into = " of " + travel.dest_map + ".map";
    check_walkable(travel.where + ": arrival " + cell, grid, x, y, travel.dest_map);
    const std::vector<Row> rows = event_rows(travel.dest_map);
    check_arrival_free(rows, x, y);
    for (const Row& r : rows) {
        if (!is_event_line(r.fields[0]) || r.integer(1) != x || r.integer(2) != y) continue;
        if (r.fields[0] != "TALK")
            throw DataError(travel.where + ": arrival " + cell + into + " holds the " + r.fields[0] + " of " +
                            r.where());
        break;
    }
}

// A move into a town puts the player inside its grid, as the game wants it
// on arrival.
void check_town_arrival(const Travel& travel, const Ground& town) {
    const int x = travel.dest_x, y = travel.dest_y;
    if (x < 0 || y < 0 || x >= town.col || y >= town.row)
        throw DataError(travel.where + ": arrival (" + std::to_string(x) + "," + std::to_string(y) +
                        ") lies outside the " + std::to_string(town.col) + " x " + std::to_string(town.row) +
                        " grid of " + town.file);
}

}  // namespace

void check_places(const std::vector<std::string>& towns, const std::vector<std::string>& floors,
                  const std::vector<std::string>& fixed_floors) {
    CheckedScripts scripts;
    std::vector<Travel> travels;
    std::map<std::string, Ground> town_grounds;
    for (const auto& name : towns) {
        const Ground& ground = town_grounds[name] = town_ground(name);
        for (const Row& r : event_rows(name)) {
            check_event_line(r, ground);
            if (r.fields[0] == "BGM") check_tune(r);
            if (r.fields[0] == "TALK") check_script(r.text(4), StoryPlace::town, scripts, &travels, &ground);
            if (r.fields[0] == "MOVE") travels.push_back(travel_of(r, false));
        }
    }
    for (const auto& name : floors) check_floor_events(name, nullptr, scripts, travels);
    std::map<std::string, MapFile> fixed;
    for (const auto& name : fixed_floors) {
        const std::string file = name + ".map";
        MapFile grid = decode_map_file(read_member("data", file), file);
        check_map_chips(grid, Map::images.size(), file);
        for (int y = 0; y < grid.row; ++y)
            for (int x = 0; x < grid.col; ++x)
                if ((x == 0 || y == 0 || x == grid.col - 1 || y == grid.row - 1) &&
                    Map::movable_type.at(grid.cells[y][x]) != 0)
                    throw DataError(file + ": (" + std::to_string(x) + "," + std::to_string(y) +
                                    ") on the border is walkable (chip " + std::to_string(grid.cells[y][x]) + ")");
        check_floor_events(name, &grid, scripts, travels);
        fixed[name] = std::move(grid);
    }

    const std::set<std::string> town_set(towns.begin(), towns.end()), floor_set(floors.begin(), floors.end());
    std::set<std::string> used{"roguelike"};
    for (const Travel& t : travels) {
        if (t.roglike == 0 || (t.from_dungeon && t.roglike > 0)) {
            if (!town_set.count(t.dest_map)) throw DataError(t.where + ": \"" + t.dest_map + "\" is not a town");
            check_town_arrival(t, town_grounds.at(t.dest_map));
            continue;
        }
        used.insert(t.dest_map);
        if (!Dungeon::consts.count(t.dest_map))
            throw DataError(t.where + ": \"" + t.dest_map + "\" has no row in dungeon.dat");
        if (t.roglike > 0 && !floor_set.count(t.dest_map))
            throw DataError(t.where + ": \"" + t.dest_map + "\" is not a dungeon of generated floors");
        if (t.roglike < 0) {
            const auto grid = fixed.find(t.dest_map);
            if (grid == fixed.end()) throw DataError(t.where + ": \"" + t.dest_map + "\" is not a fixed floor");
            check_fixed_arrival(t, grid->second);
        }
    }
    const std::string file = "dungeon.dat";
    for (const Row& row : table_rows(read_member("data", file), file))
        if (!used.count(row.text(0))) throw DataError(row.where() + ": no move leads to \"" + row.text(0) + "\"");
}

}  // namespace osk

#include "field/script_check.hpp"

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

#include <algorithm>
#include <map>
#include <optional>

namespace osk {

std::vector<Row> event_file_rows(const Bytes& bytes, const std::string& file) {
    std::vector<Row> rows;
    int number = 0;
    for (const std::string& line : event_file_lines(bytes, file)) {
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
    // Every line as the game reads it when the story starts; then what needs
    // the whole world: the stories ADD starts and the ways out.
    std::set<std::string> more;
    for (const Row& r : story_rows(read_member("data", file), file, place == StoryPlace::dungeon, ground)) {
        const StoryKey k = find_story_command(r.fields[0])->key;
        if (k == StoryKey::ADD) {
            more.insert(r.text(4));
        } else if (k == StoryKey::WAY) {
            if (travels)
                travels->push_back(
                    {r.where(), r.text(4), r.integer(5), r.integer(6), r.integer(7), place == StoryPlace::dungeon});
        } else if ((k == StoryKey::MOVE || k == StoryKey::MOVE2) && travels) {
            travels->push_back(
                {r.where(), r.text(1), r.integer(2), r.integer(3), r.integer(4), place == StoryPlace::dungeon});
        }
    }
    for (const auto& next : more) check_script(next, place, checked, travels, ground == &somewhere ? nullptr : ground);
}

namespace {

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
        // The line's own fields, as the game reads them (enemy lines, and
        // no ENEMY2 or TALK line on a generated floor, included).
        check_event_line(r, ground);
        if (type == "TALK") {
            check_script(r.text(4), StoryPlace::dungeon, checked, &travels, &ground);
        } else if (type == "MOVE") {
            travels.push_back(travel_of(r, true));
        } else if (type == "BGM") {
            check_tune(r);
        }
    }
    if (grid)
        check_enemy_cells(
            rows, [&](int x, int y) { return grid->cells[y][x]; }, name + ".map");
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
        check_walled_round(grid, file);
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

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
#include "field/places.hpp"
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

// The map objects of the lines `rows` on the arrival of `travel`, a town's
// (`dungeon` false) or a fixed floor's, at every step of the story.
void check_arrival_lines(const Travel& travel, const std::vector<Row>& rows, bool dungeon) {
    const std::pair cell{travel.dest_x, travel.dest_y};
    for (const Row& r : rows)
        if (is_event_line(r.fields[0]) && cell_of(r, 1) == cell) {
            const int chip = r.fields[0] == "SHOP" ? Shop::CHIP : r.integer(3);
            check_arrival_object(travel.where, cell, travel.dest_map + ".map", dungeon, r.fields[0], chip, r.where());
        }
}

// The arrival of a move into a town or a fixed floor (`dungeon`) of the
// grid `grid`, as the game holds it when the move is taken and when the
// place's event file is read.
void check_arrival(const Travel& travel, const MapFile& grid, bool dungeon) {
    const std::pair cell{travel.dest_x, travel.dest_y};
    const std::string file = travel.dest_map + ".map";
    check_arrival_inside(travel.where, cell, grid.col, grid.row, file);
    check_arrival_chip(travel.where, cell,
                       grid.cells[static_cast<std::size_t>(cell.second)][static_cast<std::size_t>(cell.first)], file);
    const std::vector<Row> rows = event_rows(travel.dest_map);
    if (dungeon) check_arrival_free(rows, cell.first, cell.second);
    check_arrival_lines(travel, rows, dungeon);
}

// Each of `names` is a place of the kind `kind`, as the game tells places
// apart.
void check_listed(const std::vector<std::string>& names, Place kind) {
    for (const auto& name : names)
        if (const Place found = place_of(name); found != kind)
            throw DataError("\"" + name + "\", checked as " + place_name(kind) + ", is " + place_words(found, name));
}

}  // namespace

void check_places(const std::vector<std::string>& towns, const std::vector<std::string>& floors,
                  const std::vector<std::string>& fixed_floors) {
    // The lists name places of their kinds as the game tells them apart.
    check_listed(towns, Place::town);
    check_listed(floors, Place::generated);
    check_listed(fixed_floors, Place::fixed);
    CheckedScripts scripts;
    std::vector<Travel> travels;
    std::map<std::string, MapFile> grids;  // of the towns and the fixed floors
    for (const auto& name : towns) {
        const MapFile& grid = grids[name] = Map::read_grid(name, false);
        const Ground ground{false, false, grid.col, grid.row, name + ".map"};
        for (const Row& r : event_rows(name)) {
            check_event_line(r, ground);
            if (r.fields[0] == "BGM") check_tune(r);
            if (r.fields[0] == "TALK") check_script(r.text(4), StoryPlace::town, scripts, &travels, &ground);
            if (r.fields[0] == "MOVE") travels.push_back(travel_of(r, false));
        }
    }
    for (const auto& name : floors) check_floor_events(name, nullptr, scripts, travels);
    for (const auto& name : fixed_floors) {
        const MapFile& grid = grids[name] = Map::read_grid(name, true);
        check_floor_events(name, &grid, scripts, travels);
    }

    std::set<std::string> used{"roguelike"};
    for (const Travel& t : travels) {
        // The destination's kind, as the game holds every move it reads.
        if (const std::string wrong = wrong_destination(t.dest_map, t.roglike, t.from_dungeon); !wrong.empty())
            throw DataError(t.where + ": " + wrong);
        const Place into = destination_of(t.roglike, t.from_dungeon);
        if (into != Place::town) used.insert(t.dest_map);
        const auto grid = grids.find(t.dest_map);
        const auto& given = into == Place::generated ? floors : into == Place::town ? towns : fixed_floors;
        if (std::find(given.begin(), given.end(), t.dest_map) == given.end())
            throw DataError(t.where + ": \"" + t.dest_map + "\" is " + place_name(into) +
                            " whose files the check was not given");
        if (into != Place::generated) check_arrival(t, grid->second, into == Place::fixed);
    }
    const std::string file = "dungeon.dat";
    for (const Row& row : table_rows(read_member("data", file), file))
        if (!used.count(row.text(0))) throw DataError(row.where() + ": no move leads to \"" + row.text(0) + "\"");
}

}  // namespace osk

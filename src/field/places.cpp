/*
 * Sorts a name into a kind of place by looking it up in two tables, works out which kind a move
 * must lead to, and tests the cell the player lands on. The tables are read anew on each call, so
 * both must be filled before the first question. A wrong kind comes back as text for the caller to
 * report, while a bad arrival throws. The inside check has to pass before the chip check, because
 * the chip is read from the grid at that cell.
 */
#include "field/places.hpp"

#include "core/error.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/map.hpp"

namespace osk {

namespace {

std::string cell_words(std::pair<int, int> cell) {
    return "(" + std::to_string(cell.first) + "," + std::to_string(cell.second) + ")";
}

// What a fault of the arrival (x,y) that the line `where` asked for says
// after the line: ": arrival (x,y)", or without a line "arrival (x,y)".
std::string arrival_of(const std::string& where, std::pair<int, int> cell) {
    return std::string(where.empty() ? "" : ": ") + "arrival " + cell_words(cell);
}

// The kind of event-file line that makes a map object of this class.
std::string line_type(const Event& e) {
    // The first match wins, so a class derived from another one in this list has to be tested
    // before its base.
    if (dynamic_cast<const MoveEvent*>(&e)) return "MOVE";
    if (dynamic_cast<const TalkEvent*>(&e)) return "TALK";
    if (dynamic_cast<const Signboard*>(&e)) return "SIGNBOARD";
    if (dynamic_cast<const Shop*>(&e)) return "SHOP";
    if (dynamic_cast<const Object*>(&e)) return "OBJECT";
    return "map object";
}

}  // namespace

Place place_of(const std::string& name) {
    const bool row = Dungeon::consts.count(name) != 0, map_file = Map::map_files.count(name) != 0;
    if (row) return map_file ? Place::fixed : Place::generated;
    return map_file ? Place::town : Place::none;
}

std::string place_name(Place kind) {
    switch (kind) {
        case Place::town: return "a town";
        case Place::generated: return "a dungeon of generated floors";
        case Place::fixed: return "a fixed floor";
        case Place::none: break;
    }
    return "no place";
}

std::string place_words(Place kind, const std::string& name) {
    switch (kind) {
        case Place::town: return "a town (a map file without a row in dungeon.dat)";
        case Place::generated: return "a dungeon of generated floors (a row in dungeon.dat without a map file)";
        case Place::fixed: return "a fixed floor (a row in dungeon.dat with a map file)";
        case Place::none: break;
    }
    return "no place (no row in dungeon.dat, no map file " + name + ".map)";
}

// Of the move kind only the sign counts: 1 and 2 both lead from a town to generated floors and
// from a floor to a town, and -1 leads to a fixed floor from either.
Place destination_of(int roglike, bool from_dungeon) {
    if (roglike == 0 || (roglike > 0 && from_dungeon)) return Place::town;
    return roglike > 0 ? Place::generated : Place::fixed;
}

std::string wrong_destination(const std::string& dest, int roglike, bool from_dungeon) {
    const Place wanted = destination_of(roglike, from_dungeon), found = place_of(dest);
    if (found == wanted) return {};
    std::string move = "move kind " + std::to_string(roglike);
    // The starting point is named only for kinds above 0, the only ones whose destination depends
    // on it.
    if (roglike > 0) move += from_dungeon ? " from a dungeon floor" : " from a town";
    const std::string when = roglike > 0 && from_dungeon ? " once its floors are walked" : "";
    return "\"" + dest + "\" is " + place_words(found, dest) + ", and " + move + " leads to " + place_name(wanted) +
           when;
}

void check_arrival_inside(const std::string& where, std::pair<int, int> cell, int col, int row,
                          const std::string& file) {
    const auto [x, y] = cell;
    // The sizes are counts, so a grid of 20 columns and 15 rows takes x from 0 to 19 and y from 0
    // to 14. An empty grid, with a size of 0 or -1, refuses every cell.
    if (x < 0 || y < 0 || x >= col || y >= row)
        throw DataError(where, arrival_of(where, cell) + " lies outside the " + std::to_string(col) + " x " +
                                   std::to_string(row) + " grid of " + file);
}

void check_arrival_chip(const std::string& where, std::pair<int, int> cell, int chip, const std::string& file) {
    if (!Map::chip_walkable(chip))
        throw DataError(
            where, arrival_of(where, cell) + " of " + file + " is not walkable (chip " + std::to_string(chip) + ")");
}

void check_arrival_object(const std::string& where, std::pair<int, int> cell, const std::string& file, bool dungeon,
                          const std::string& type, int chip, const std::string& line) {
    const std::string holds = arrival_of(where, cell) + " of " + file + " holds the " + type + " of " + line;
    // A fixed floor's arrival handles a story event, and nothing else may
    // lie under the player as it arrives.
    if (dungeon && type != "TALK") throw DataError(where, holds);
    // On a town the type does not matter: a MOVE with a walkable chip passes, a TALK with a
    // blocking one is refused. On a fixed floor a TALK passes whatever its chip.
    if (!dungeon && !Map::chip_walkable(chip))
        throw DataError(where, holds + ", whose chip " + std::to_string(chip) + " blocks");
}

void check_arrival_events(const std::string& where, std::pair<int, int> cell, const std::string& file, bool dungeon,
                          const std::vector<std::shared_ptr<Event>>& events) {
    // Several objects may share the cell, so the loop goes on after a match that passes; the first
    // one refused, in list order, is the one reported. Each pointer is followed without a test and
    // must not be null.
    for (const auto& e : events)
        if (std::pair{e->x, e->y} == cell)
            check_arrival_object(where, cell, file, dungeon, line_type(*e), e->mapchip, e->where);
}

}  // namespace osk

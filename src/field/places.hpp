// The places the world sends the player to, and what a move into one finds
// there. The game, as it reads a move and as it takes it, and the world
// builder's check both go through these, so that a move the builder passed
// is taken as it was checked; every refusal names the line that asked for
// the move.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {

class Event;

// The kinds of places, told apart by the world's data alone: a row of
// dungeon.dat (`Dungeon::consts`) with a map file "NAME.map" in data.zip
// (`Map::map_files`) is a fixed floor, a row without one a dungeon of
// generated floors, a map file without a row a town.
enum class Place { none, town, generated, fixed };
Place place_of(const std::string& name);
// "a town", "a dungeon of generated floors", "a fixed floor", "no place".
std::string place_name(Place kind);
// The same with what makes the place `name` of that kind, for messages.
std::string place_words(Place kind, const std::string& name);

// The place a move of kind `roglike` leads to, leaving a town or a dungeon
// floor (`from_dungeon`): kind 0 a town; above 0 from a town a dungeon of
// generated floors, from a floor (once the floors of its dungeon are walked)
// a town; below 0 a fixed floor.
Place destination_of(int roglike, bool from_dungeon);
// Why `dest` is not the place a move of kind `roglike` leads to; empty when
// it is.
std::string wrong_destination(const std::string& dest, int roglike, bool from_dungeon);

// The cell (x, y) a move asked for by the line `where` ("file line N"; none:
// a move no line asked for) puts the player on, on the map file `file` of a
// town or a fixed floor:
// - lies inside its grid of `col` x `row` cells;
void check_arrival_inside(const std::string& where, std::pair<int, int> cell, int col, int row,
                          const std::string& file);
// - shows a walkable chip (`chip`, the cell's);
void check_arrival_chip(const std::string& where, std::pair<int, int> cell, int chip, const std::string& file);
// - holds no map object that keeps the player off it: on a town (`dungeon`
//   false) one whose chip blocks, as `Map::is_movable` has it; on a fixed
//   floor any but a story event, the only object the arrival handles. The
//   object is told by the kind of its event-file line (`type`, "OBJECT"),
//   the chip it shows and the line that made it (`line`).
void check_arrival_object(const std::string& where, std::pair<int, int> cell, const std::string& file, bool dungeon,
                          const std::string& type, int chip, const std::string& line);
// The same for every object of `events` on the cell, the map objects of a
// map in play, each named by the line that made it (`Event::where`).
void check_arrival_events(const std::string& where, std::pair<int, int> cell, const std::string& file, bool dungeon,
                          const std::vector<std::shared_ptr<Event>>& events);

}  // namespace osk

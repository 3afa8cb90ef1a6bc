// The world builder's checks of what the game reads only when the player gets
// there: story scripts and the dungeon floors, each file read through the
// game's own readers' checks (`field/line_bounds.hpp`), and the ways between
// the places, which need the whole world.
//
// A story script is read as the game reads it when the story starts
// (`story_rows`); scripts that its ADD commands name are checked too, as
// stories of the same place. Errors name the file, the line and, where it
// matters, the field.
#pragma once

#include "core/media.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace osk {

struct Ground;
struct Row;

// Where a story runs: a town's event file and a town story's ADD start town
// stories; a dungeon floor's event file and a dungeon story's ADD start
// dungeon stories.
enum class StoryPlace { town, dungeon };
using CheckedScripts = std::set<std::pair<std::string, StoryPlace>>;

// A way the world sends the player somewhere: a MOVE line of an event file or
// a MOVE, MOVE2 or WAY command of a story. Leaving a dungeon floor, a
// `roglike` from 1 to n takes the player to the next floor while there are
// floors left and then to the town `dest_map`; below 0 to the fixed floor.
struct Travel {
    std::string where;  // "file line N"
    std::string dest_map;
    int dest_x = 0, dest_y = 0;
    int roglike = 0;
    bool from_dungeon = false;
};

// What a story does to where play goes, as the search of story steps
// follows it: the story events its ADD commands put on the map it runs on
// (their script, story step and count), the ways its WAY commands put there,
// and its MOVE or MOVE2, taken as the story ends.
struct StoryWays {
    struct Added {
        std::string script;
        int story = 0, count = 0;
    };
    std::vector<Added> added;
    std::vector<Travel> ways, moves;
};
using StoriesWays = std::map<std::string, StoryWays>;

// Checks the script `name` as a story of `place` (once per place, or once
// per map when `ground` names the map it runs on), and appends its map
// changes to `travels` when given, and what it does to where play goes to
// `stories` (by script name, the scripts its ADD commands start included).
// Its commands are held to the bounds the game holds them to when the story
// starts, on `ground` when given (else on a map of that place without a
// grid).
void check_script(const std::string& name, StoryPlace place, CheckedScripts& checked,
                  std::vector<Travel>* travels = nullptr, const Ground* ground = nullptr,
                  StoriesWays* stories = nullptr);

// The lines of an event file's bytes as rows, as the game reads them
// (`event_file_lines`), a "$" line read as its inner line. With `steps`, the
// story step the game makes each row at goes there, one for each row: a "$"
// line's step (its field 1, read as the game reads it), none for a line made
// at every step.
std::vector<Row> event_file_rows(const Bytes& bytes, const std::string& file,
                                 std::vector<std::optional<int>>* steps = nullptr);

// A generated floor holds at most this many enemies. Every floor the
// generator makes opens well over a thousand of its cells, so they always
// find room, and a turn stays short.
constexpr int MOST_DRAWN_ENEMIES = 200;

// The lines of a dungeon floor's event file `file` taken together, as the
// game reads them before it acts on any and the builder before it checks each:
// - a MOVE line (the stairs down, or a way out) is there, so that the floor is
//   no dead end;
// - the ENEMY and ENEMY2 lines fit: on a fixed floor (`cells`, its grid of
//   chips) no more than its walkable cells that no event line names, less the
//   player's; on a generated floor (no `cells`) MOST_DRAWN_ENEMIES at most.
void check_floor_file(const std::vector<Row>& rows, const std::string& file,
                      const std::vector<std::vector<int>>* cells);

// The player coming onto a dungeon floor: the story step (`game_story`) at
// which the game reads the floor's event file, and on a fixed floor the
// arrival cell, when the move or story names one (the next floor of a fixed
// map, built again under its own name, puts the player on a drawn cell).
struct FloorVisit {
    int step = 0;
    std::optional<std::pair<int, int>> arrival;
};

// The floor has a way on for `visit`: of its event file's lines (`rows` and
// their `steps`, from event_file_rows) a MOVE line the game makes at that
// step, ungated or "$" with that step. On a fixed floor (`cells`) reached at
// a named arrival, one of them the player can take from there: on a cell it
// walks to from the arrival, or beside one, facing it with the talk key. It
// walks as it does with its eyes open: through walkable chips not held by a
// map object whose chip blocks (one made at that step), a diagonal step
// needing both cells beside it open, which comes to cells joined side by
// side. Characters are not counted (an enemy in the way can be felled).
// An arrival off the grid or not walkable is left to its own check, and so
// is a MOVE line whose cell is not a cell of the grid.
void check_ways_on(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps, const std::string& file,
                   const std::vector<std::vector<int>>* cells, const FloorVisit& visit);

// No ENEMY2 line of a fixed floor's event file stands on (x, y), the cell a
// move or story puts the player on.
void check_arrival_free(const std::vector<Row>& rows, int x, int y);

// The places of the world, their event files, story scripts and the ways
// between them. `towns` names town maps, `floors` dungeons of generated
// floors, `fixed_floors` fixed dungeon floors (a map file each), each a place
// of that kind as the game tells them apart (`place_of`); each has an event
// file. Every event line and story is first read as the game reads it
// (`event_file_lines`, `check_event_line`, `check_enemy_cells`,
// `story_rows`: cells, chips, pauses, next states, move kinds and the kinds
// of place they lead to, enemy lines and their cells, the names a story
// uses, no byte-order mark), then checked for what the game leaves to its
// play or what needs the whole world:
// - the tune an event file names is one the mixer decodes;
// - a fixed floor is walled all round;
// - a move or story sends the player to a place of these lists; its arrival
//   in a town or on a fixed floor lies inside the grid, on a walkable cell
//   that no map object of any step of the story keeps the player off
//   (`check_arrival_object`), and on a fixed floor no ENEMY2 line stands on
//   it;
// - every floor's event file passes check_floor_file;
// - every row of the dungeon table but "roguelike" (the dungeon object the
//   game builds at start-up) is the destination of some move;
// - every floor has a way on (check_ways_on) at every story step at which
//   the game can read its event file, from each arrival it can be read at.
//   Those steps come from a search of where play can go, from the town
//   `start` (one of `towns`, where a new game begins; when it is none of
//   them, from every town) at step 0, over the ways of each place and the
//   stories that raise the step.
// Town stories and dungeon stories are checked as their places want them.
// Returns, by place reached, the story steps at which its event file can be
// read (a step that stands for a run of steps the world does not tell apart
// is the first of them).
std::map<std::string, std::set<int>> check_places(const std::vector<std::string>& towns,
                                                  const std::vector<std::string>& floors,
                                                  const std::vector<std::string>& fixed_floors,
                                                  const std::string& start = {});

}  // namespace osk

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
#include "field/ways.hpp"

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

// No ENEMY2 line of a fixed floor's event file made at story step `step`
// (of `rows` and their `steps`, from event_file_rows) stands on (x, y), the
// cell a move or story puts the player on.
void check_arrival_free(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps, int step, int x,
                        int y);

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
//   in a town or on a fixed floor lies inside the grid, on a walkable cell;
// - every floor's event file passes check_floor_file;
// - every row of the dungeon table but "roguelike" (the dungeon object the
//   game builds at start-up) is the destination of some move;
// - every place, at every story step and arrival at which a search of where
//   play goes finds it entered, holds no map object on its arrival that
//   keeps the player off it (`check_arrival_object`; on a fixed floor no
//   ENEMY2 line either), and has a way on (`find_way_on`; where it has
//   none, the refusal names first the move that lands the hero there);
// - from every named arrival the search finds, the stories that play one
//   after another with no key of the player's between them never come back
//   to where they were (`StoryChain`).
// The search starts from the town `start` (one of `towns`, where a new game
// begins; when it is none of them, from every town) at step 0, on the cell
// `start_cell` (none: anywhere), where a story event starts its story before
// the player takes a step, as on every named arrival. It follows the ways
// the player can take on each place and the stories it can start there,
// which raise the step, move the player, and put ways and story events on
// the map.
// Town stories and dungeon stories are checked as their places want them.
struct PlacesFound {
    // By place reached, the story steps at which its event file can be read
    // (a step that stands for a run of steps the world does not tell apart
    // is the first of them).
    std::map<std::string, std::set<int>> read_at;
    // What the author may want to look at: a way on found only by groping.
    std::vector<std::string> notes;
};
PlacesFound check_places(const std::vector<std::string>& towns, const std::vector<std::string>& floors,
                         const std::vector<std::string>& fixed_floors, const std::string& start = {},
                         std::optional<std::pair<int, int>> start_cell = std::nullopt);

}  // namespace osk

// The world builder's checks of what the game reads only when the player gets
// there: story scripts, the dungeon table and the dungeon floors.
//
// A story script must be read the way the game wants it: every line a known
// command with exactly its fields (a comma inside a text shows as an extra
// field), no blank line, no byte-order mark, nothing after a map change,
// every name it uses present in the game's tables, and its map change the one
// of the place that runs it (MOVE on a town map, MOVE2 on a dungeon floor).
// Scripts that its ADD commands name are checked too, as stories of the same
// place. Errors name the file, the line and, where it matters, the field.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/media.hpp"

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

// Checks the script `name` as a story of `place` (once per place, or once
// per map when `ground` names the map it runs on), and appends its map
// changes to `travels` when given. Its commands are held to the bounds the
// game holds them to when the story starts, on `ground` when given (else on
// a map of that place without a grid).
void check_script(const std::string& name, StoryPlace place, CheckedScripts& checked,
                  std::vector<Travel>* travels = nullptr, const Ground* ground = nullptr);

// The rows of the dungeon table: a far-ring weight from 0.42 to 0.48, an
// avoid window opening by frame 20, closing by frame 76 and at least 10 frames
// wide.
void check_dungeon_table();

// The rows of the item table: a food's status key is one that eating acts
// on, 0 to 5 (stomach, hit points, power, defence, magic, speed) or 9 to 14
// (the cure of a condition); the game eats any other with no effect at all.
void check_item_table();

// The lines of an event file's bytes as rows, a "$" line read as its inner
// line, comments left out.
std::vector<Row> event_file_rows(const Bytes& bytes, const std::string& file);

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

// No ENEMY2 line of a fixed floor's event file stands on (x, y), the cell a
// move or story puts the player on.
void check_arrival_free(const std::vector<Row>& rows, int x, int y);

// The places of the world, their event files, story scripts and the ways
// between them. `towns` names town maps, `floors` dungeons of generated
// floors, `fixed_floors` fixed dungeon floors (a map file each); each has an
// event file. Checked beyond what the game's readers check:
// - a generated floor keeps no cell open on every floor, so a story event on
//   it might never be reached: its TALK lines are rejected;
// - the tune a floor names is in the music archive;
// - a fixed floor is walled all round, and every event line on it lies
//   inside the grid;
// - an enemy line names a character sheet, a movetype STOP (0) or MOVE (1),
//   HP and MONEY above 0, DEFENSE below the hero's starting power of 120,
//   MAGIC from 55 to 90, SPEED 1, 2, 4 or 8 (not 8 with the speed buff,
//   technique 8) and techniques from 0 to 14; an ENEMY2 line only on a fixed
//   floor, on a walkable cell of its grid that no event and no other ENEMY2
//   line holds;
// - every event line and story command is held to the bounds the game holds
//   it to when it reads it: cells inside the grid of a town or fixed floor,
//   chips with pictures, pauses, next states; an arrival in a town lies
//   inside its grid;
// - a move or story that sends the player to a town names a town; one into a
//   dungeon names a dungeon of its kind with a row in the dungeon table; one
//   into a fixed floor arrives inside its grid, on a walkable cell whose
//   first event is none or a story event and on which no ENEMY2 line stands;
//   from a dungeon floor only a fixed floor or a town is named;
// - every floor's event file passes check_floor_file;
// - every row of the dungeon table but "roguelike" (the dungeon object the
//   game builds at start-up) is the destination of some move.
// Town stories and dungeon stories are checked as their places want them.
void check_places(const std::vector<std::string>& towns, const std::vector<std::string>& floors,
                  const std::vector<std::string>& fixed_floors);

}  // namespace osk

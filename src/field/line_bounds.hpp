// The bounds the numbers of event-file lines and story commands are held to
// when they are read, so that none becomes a cell, a pause or a next state
// the game cannot live with later. The game's readers and the world
// builder's checks both go through these; errors name the file, the line
// and the field.
#pragma once

#include "core/media.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace osk {

struct MapFile;
struct Row;

// A cell coordinate lies within CELL_LIMIT of 0 on either side: far beyond
// any map, yet its pixel position (x * GS) and everything the camera and a
// step add to it still fit an int.
inline constexpr int CELL_LIMIT = 1 << 20;
// The longest pause a story may hold (WAIT, VE): one minute of frames at 60
// a second. A longer pause ignores every key and looks like a hang.
inline constexpr int STORY_PAUSE_LIMIT = 60 * 60;
// The most floors a dungeon may have, and so the largest `roglike` either
// way of a move: a dungeon is walked floor by floor, and 99 floors is
// already hours of play; the bound keeps `std::abs` of a kind defined.
inline constexpr int MOST_FLOORS = 99;

// The map a line is read on. On a town map and on a fixed floor a cell lies
// inside the grid; a generated floor puts its stairs where it likes (the
// cell of a MOVE line is not read there) and other cells are only held to
// CELL_LIMIT.
struct Ground {
    bool dungeon = false;    // a dungeon floor, not a town map
    bool generated = false;  // a generated floor: no grid a line's cell must lie in
    int col = 0, row = 0;
    std::string file;  // the map file, for messages
};

// Field i as a coordinate, within CELL_LIMIT.
int coordinate_field(const Row& r, std::size_t i);
// Fields i and i + 1 as a cell; on a ground with a grid, inside it.
std::pair<int, int> cell_field(const Row& r, std::size_t i, const Ground* ground);
// Field i as a map chip, one with a picture.
int chip_field(const Row& r, std::size_t i);
// Field i as the state a story hands the game to when it ends: a game state
// of the world the story runs in, or of neither (`TITLE`, `GAME_CLEAR`),
// from which play goes on without the story. Without a ground (a command
// behind a map change) a state one of the two worlds may end in passes.
int next_state_field(const Row& r, std::size_t i, const Ground* ground);
// Whether a story may end in `state` on a town map (`dungeon` false) or a
// dungeon floor; the message says why not, empty when it may. Refused: a
// state of the other world, the pause, the talk and the pause of a story
// (only a running story leaves them), the building of the map (it builds
// it again without end), and a step of an action no one took (it waits
// for ever, or plays the last such action again by itself).
std::string wrong_next_state(int state, bool dungeon);
// Field i as the frames of a story pause, from 0 to STORY_PAUSE_LIMIT.
int pause_field(const Row& r, std::size_t i);
// Field i as a move's destination kind (`roglike`): from -MOST_FLOORS to
// MOST_FLOORS.
int move_kind_field(const Row& r, std::size_t i);
// An ENEMY or ENEMY2 line's fields: their count, the character sheet, the
// movetype, the drop and the status and technique fields, each within
// bounds that keep a fight winnable and its arithmetic small.
void check_enemy_line(const Row& r);

// The bounds of one event-file line on `ground` (the inner line of a "$"
// line as itself): no more fields than its type has (a "$" line's inner
// line counted whatever its step), the cells of CHARA, ENEMY2, MOVE, TALK, SIGNBOARD, SHOP
// and OBJECT lines, the chips they show, a MOVE line's arrival cell, kind
// and destination (a place of the kind it leads to, `field/places.hpp`,
// whose event file is in data.zip), a TALK line's next state and story
// (its script in data.zip), and the fields of enemy lines. A generated floor
// keeps no cell open on every floor: an ENEMY2 or TALK line, which stands on
// a cell of its own, is refused there. Other lines and other fields are left
// to their creators.
void check_event_line(const Row& r, const Ground& ground);
// The lines of an event file `file` as the game reads them, each a row of
// its fields with its line's number, blank lines and comments ("#" first)
// left out. Refused: a file that starts with a byte-order mark, which would
// hide its first line's type; a line whose type is none the game knows
// (BGM, CHARA, ENEMY, ENEMY2, MOVE, TALK, SIGNBOARD, SHOP, OBJECT, FOOD,
// DOLL, "$"; case and blanks count), and a "$" line without its inner line
// or whose inner line's type is none of them, since the line would be
// dropped without a word. A "$" line inside a "$" line makes nothing, and
// what it holds is not read.
std::vector<Row> event_file_lines(const Bytes& bytes, const std::string& file);

// A fixed dungeon floor's grid (its chips with pictures) is walled all
// round: no walkable chip on its border, where a step would leave the grid.
void check_walled_round(const MapFile& grid, const std::string& file);

// Whether an event-file line of this type stands on a cell of its own:
// MOVE, TALK, SIGNBOARD, SHOP, OBJECT.
bool is_event_line(const std::string& type);

// The ENEMY2 lines of a fixed floor's event file (`rows`, a "$" line as its
// inner line, whatever its step) each stand on a walkable cell, by `chip_at`
// the map chip of a cell of the floor `map_file`, that no event line and no
// other ENEMY2 line holds. Their cells are inside the grid already
// (`check_event_line`).
void check_enemy_cells(const std::vector<Row>& rows, const std::function<int(int, int)>& chip_at,
                       const std::string& map_file);

// The bytes of the tune `member` a BGM line or command has read: an empty
// member is no tune, refused (without the line, which its reader adds).
void check_tune_bytes(const Bytes& bytes, const std::string& member);
// The tune the BGM line or command `r` names: in the music archive, not
// empty, and one the mixer decodes.
void check_tune(const Row& r);

// The commands of the story script `file` as the game runs them, on a town
// map or a dungeon floor (`dungeon`) of `ground`: every line not a comment a
// known command with exactly its fields (a comma inside a text shows as an
// extra field), no blank line, no byte-order mark, nothing after a map
// change (it would run in the next story), the map change of the place,
// and every command as `check_story_command` holds it. The game reads a
// story so when it starts; the builder's check reads every story so.
std::vector<Row> story_rows(const Bytes& bytes, const std::string& file, bool dungeon, const Ground* ground);

// One story command, by its key, each key a case of its own: first its
// bounds (the cells of SPAWN, ADD and WAY on `ground`, the chips ADD and
// WAY show, the arrival cells of WAY, MOVE and MOVE2, their kinds and the
// kinds of place they lead to, ADD's next state and the pauses of
// WAIT and VE), then the names it uses, present in the game's tables and
// archives (the portrait, tune, sound, overlay and character sheet, the
// script ADD names and the event file of the place a move leads to), and
// every number and direction it reads. Without a ground (a command behind
// a map change, run on a map not known yet) cells are only held to
// CELL_LIMIT. A line that is no command is left alone.
void check_story_command(const Row& r, const Ground* ground);

}  // namespace osk

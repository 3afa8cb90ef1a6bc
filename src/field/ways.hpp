// Where the player can go on a map, and the ways on that it finds there.
// The game's steps (`Map::is_movable`, `Dungeon::is_movable` and the
// player's walk, `Player::move`) and the checks of the ways on (the game's,
// as it enters a town or a dungeon floor, and the builder's, at every story
// step and arrival its search of where play goes finds) go by the rules of
// this file, so that what the check takes for a way the player can take is
// one the player can take.
#pragma once

#include "assets/lines.hpp"
#include "core/error.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace osk {

// What a cell holds for a walker about to step into it.
struct CellHolds {
    bool inside = false;    // a cell of the grid
    bool walkable = false;  // its chip can be walked on
    bool figure = false;    // a character stands there
    bool blocking = false;  // a map object whose chip blocks lies there
};

// Whether a walker may step into the cell or, with `transit`, pass beside
// it in a diagonal step (a figure there does not stop that). With its eyes
// shut (`groping`, on a dungeon floor) the player gropes through any chip
// that cannot be walked on, whatever lies there.
bool may_enter(const CellHolds& cell, bool groping, bool transit);

// Whether the step (dx, dy) from (x, y) may be taken, `enter(x, y, transit)`
// telling of each cell what `may_enter` tells: the cell ahead may be
// entered and, for a diagonal step, both cells beside it passed, so that no
// corner of a wall is cut.
template <class Enter>
bool may_step(const Enter& enter, int x, int y, int dx, int dy) {
    if (!enter(x + dx, y + dy, false)) return false;
    return dx == 0 || dy == 0 || (enter(x + dx, y, true) && enter(x, y + dy, true));
}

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

// What a story does to where play goes: the story events its ADD commands
// put on the map it runs on (their script, story step and count), the ways
// its WAY commands put there, its MOVE or MOVE2, taken as the story ends,
// whether it ends the game (ENDING), and the characters it takes off the map
// (KILL).
struct StoryWays {
    struct Added {
        std::string script;
        int story = 0, count = 0;
    };
    std::vector<Added> added;
    std::vector<Travel> ways, moves;
    bool ends = false;
    std::set<std::string> killed;
};

// What a story script's commands (`rows`, read by `story_rows`) do to where
// play goes, run on a town or a dungeon floor (`in_dungeon`).
StoryWays story_ways(const std::vector<Row>& rows, bool in_dungeon);

// A place as the player finds it: its grid, and the map objects and
// characters of its event file's lines that the game makes at the story step
// `read` it reads the file at, in the order of their lines.
struct PlaceView {
    struct Thing {
        const Row* line = nullptr;       // the line that makes it
        std::string type;                // its line's kind: "MOVE", "TALK", "OBJECT", ...
        bool way = false, talk = false;  // a MOVE, a TALK
        std::pair<int, int> cell;
        int chip = 0;
        // A story event's.
        std::string script;
        int story = -1, count = 0, vanish = 0;
        // A way's.
        Travel travel;
    };
    struct Figure {
        const Row* line = nullptr;
        std::string name;
        std::pair<int, int> cell;
        bool wanders = false;  // of movement type MOVE
    };
    std::string name;  // of the place: its map file is name + ".map", its event file name + ".evt"
    bool town = true;
    const std::vector<std::vector<int>>* cells = nullptr;  // the grid of chips; none on a generated floor
    int read = 0;
    std::vector<Thing> things;
    std::vector<Figure> figures;
    // Of `things`, by index: on each cell in order, the ways, the story
    // events of every step, those of each step, and those whose chip blocks.
    std::map<std::pair<int, int>, std::vector<std::size_t>> on_cell;
    std::vector<std::size_t> ways, talks_always, blocking;
    std::map<int, std::vector<std::size_t>> talks_at;
};

// The view of the place `name` (a town, or a dungeon floor with its grid
// `cells`, none when generated) from its event file's lines `rows` and the
// step each is made at (`steps`, from `event_file_rows`), read at story step
// `read`. A line whose fields do not read is left out: its own check names
// it. The view keeps pointers to `rows`.
PlaceView place_view(const std::string& name, bool town, const std::vector<std::vector<int>>* cells,
                     const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps, int read);

// The stories by script name, for what they do to where play goes; none for
// a script that is not known.
using StoryLookup = std::function<const StoryWays*(const std::string& script)>;

// Where the player can go on `view` from `arrival`, at story step `now`
// (the step of its reading or, after stories that count, a later one): the
// cells it can stand on with its eyes open and, on a dungeon floor, with its
// eyes shut, and what it can take there. A story event of a step passed by
// `now` is gone, and one that vanishes when its story ends is taken to be
// gone once its story is due. A character keeps the player off its cell
// unless it wanders (movement type MOVE, and a cell below or left of it to
// walk to) or `killed` names it; enemies are not counted, since they can be
// felled. With no arrival, or on a generated floor, every cell is taken to be
// within reach.
class Reach {
public:
    // What the player's walk finds on a place, which depends only on what
    // blocks its cells: kept in `Walks` for the other steps of the same
    // reading with the same blockers.
    struct Walked {
        std::vector<char> blocked, held;
        std::vector<const Row*> holders;  // the line of the character on each cell held
        std::vector<char> open, shut;     // the cells stood on with the eyes open, shut
    };
    struct Walks {
        // By the arrival and the lines of the objects that block and of the
        // characters that hold their cells, whatever step the place was
        // read at; and by the view, the arrival and the story events that
        // block at the step.
        using Lines = std::tuple<std::pair<int, int>, std::vector<const Row*>, std::vector<const Row*>>;
        std::map<Lines, std::shared_ptr<const Walked>> by_lines;
        std::map<std::tuple<const PlaceView*, std::pair<int, int>, std::vector<std::size_t>>,
                 std::shared_ptr<const Walked>>
            by_view;
    };

    // `walks`, when given, keeps the walks of the views of one place, all
    // with the same `killed`.
    Reach(const PlaceView& view, std::optional<std::pair<int, int>> arrival, int now,
          const std::set<std::string>& killed = {}, Walks* walks = nullptr);
    // The object the cell answers with as the player steps onto it or faces
    // it: the first of its cell.
    const PlaceView::Thing* answer(std::pair<int, int> cell) const;
    // Whether `t` answers for its cell once the story events before it that
    // vanish have run.
    bool answers(const PlaceView::Thing& t) const;
    // Whether the player can take the way or story event `t`: it stands on
    // the cell with it as the cell's answer, or faces it with the talk key
    // from a cell beside it (on a town, across a counter too), where a way
    // asks its question, and a story event starts only on a town and only on
    // a chip that blocks. A story event must be due too. With `groping`, also
    // with its eyes shut.
    bool takeable(const PlaceView::Thing& t, bool groping) const;
    // Whether the thing is there at `now`.
    bool present(const PlaceView::Thing& t) const;
    // Whether a story event's story starts at `now`.
    bool due(const PlaceView::Thing& t) const;
    // The line of the character that keeps the player off the cell, if any.
    const Row* holder(std::pair<int, int> cell) const;
    int now() const { return now_; }

private:
    bool inside(std::pair<int, int> c) const;
    CellHolds holds(std::pair<int, int> c, const Walked& w) const;
    std::vector<char> walk(bool groping, const Walked& w) const;
    bool faced(std::pair<int, int> target, const std::vector<char>& stood) const;
    std::size_t at(std::pair<int, int> c) const;
    // Whether a story event that vanishes is taken to be gone.
    bool gone(const PlaceView::Thing& t) const;

    const PlaceView& view_;
    std::optional<std::pair<int, int>> arrival_;
    int now_;
    bool everywhere_;
    int col_ = 0, row_ = 0;
    std::shared_ptr<const Walked> walked_;
};

// A way on found on a place, or why there is none.
struct WayOn {
    bool found = false;
    bool groping = false;  // found only with the eyes shut: a way the author may have meant to hide
    std::string where;     // the line of what was found
    std::string why;       // with none found, the message: the file and line and what keeps the player in
    std::string line;      // the line the message names, if it names one
    // With none found, the error that says why, the fault of `line`.
    DataError fault() const { return line.empty() ? DataError(why) : DataError(line, why.substr(line.size())); }
};

// Whether the player, entering `view` at `arrival` (none: a drawn cell),
// finds a way on at the step the place was read at, or after the stories it
// can start there have raised the step: a MOVE it can take (on a fixed floor
// or a town reached at a named cell, walking or facing it; on a floor also
// groping) that does not lead back to the same place, cell and step, or a
// story event it can start whose story moves the player, ends the game, puts
// a way or a story event on the map, or counts to a step with a way on. The
// stories come from `stories`, asked only when no MOVE is found. With none,
// the fault is that of `arrived_by`, the line of the move that lands the
// hero on its arrival, when there is one.
WayOn find_way_on(const PlaceView& view, std::optional<std::pair<int, int>> arrival, const std::string& arrived_by,
                  const StoryLookup& stories);

// The highest story step the lines of an event file name (`rows` and their
// `steps`, from `event_file_rows`): a "$" line's, a story event's; -1 when
// they name none. Above it, the file makes the same things at every step.
int highest_named_step(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps);

// The stories that play one after another with no key of the player's
// between them: a story event starts its story, whose move lands the hero
// on a cell where the next story event starts at once, and so on, while the
// player can neither walk, talk nor answer a question (pages of words and
// pauses only wait for it). A chain that comes back to where it was, the
// same story event on the same cell of the same place at the same step,
// plays for ever; steps above the highest step the event files of its
// places name read those files alike, so a chain that only raises the step
// comes back too. The game keeps the chain as it plays it; the builder
// follows one from every arrival its search finds. Both refuse one that
// comes back in the same words, naming its lines from the first of them.
class StoryChain {
public:
    struct Link {
        std::string place;         // the map's name
        std::pair<int, int> cell;  // of the story event
        std::string line;          // that made the story event ("file line N")
        std::string script;
        int step = 0;      // the story step it starts at
        int highest = 0;   // the highest step the place's event file names
        std::string move;  // the line of the move its story takes, once taken
    };
    // The player has a key of its own again: what played before is done.
    void clear() { links_.clear(); }
    // The story event of `link` starts its story. Refused, the fault of the
    // chain's first line, when the chain comes back to where it was.
    void start(Link link);
    // The story started last moves the hero, by the line `move`.
    void moved(const std::string& move);

private:
    std::vector<Link> links_;
};

// Whether the move, taken from the place `place`, puts the player on its
// cell `cell` again: into the same town, or from a fixed floor onto its own
// grid (kind -1; a larger kind first walks the floors of its dungeon).
bool leads_back(const Travel& move, const std::string& place, bool town, std::pair<int, int> cell);

}  // namespace osk

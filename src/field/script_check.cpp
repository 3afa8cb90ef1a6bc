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
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace osk {

std::vector<Row> event_file_rows(const Bytes& bytes, const std::string& file, std::vector<std::optional<int>>* steps) {
    std::vector<Row> rows;
    for (Row r : event_file_lines(bytes, file)) {
        std::optional<int> step;
        // The game reads a "$" line's step before anything else of it.
        if (steps && r.fields[0] == "$") step = r.integer(1);
        if (r.fields[0] == "$") r.fields.erase(r.fields.begin(), r.fields.begin() + 2);
        rows.push_back(std::move(r));
        if (steps) steps->push_back(step);
    }
    return rows;
}

namespace {

// The lines of the event file of `name` as rows, and with `steps` the story
// step each is made at.
std::vector<Row> event_rows(const std::string& name, std::vector<std::optional<int>>* steps = nullptr) {
    const std::string file = name + ".evt";
    return event_file_rows(read_member("data", file), file, steps);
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
                  const Ground* ground, StoriesWays* stories) {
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
    StoryWays ways;
    for (const Row& r : story_rows(read_member("data", file), file, place == StoryPlace::dungeon, ground)) {
        const StoryKey k = find_story_command(r.fields[0])->key;
        if (k == StoryKey::ADD) {
            more.insert(r.text(4));
            ways.added.push_back({r.text(4), r.integer(6), r.integer(8)});
        } else if (k == StoryKey::WAY) {
            ways.ways.push_back(
                {r.where(), r.text(4), r.integer(5), r.integer(6), r.integer(7), place == StoryPlace::dungeon});
            if (travels) travels->push_back(ways.ways.back());
        } else if (k == StoryKey::MOVE || k == StoryKey::MOVE2) {
            ways.moves.push_back(
                {r.where(), r.text(1), r.integer(2), r.integer(3), r.integer(4), place == StoryPlace::dungeon});
            if (travels) travels->push_back(ways.moves.back());
        }
    }
    if (stories) (*stories)[name] = std::move(ways);
    for (const auto& next : more)
        check_script(next, place, checked, travels, ground == &somewhere ? nullptr : ground, stories);
}

namespace {

// The ground of a dungeon floor's lines: a fixed floor's grid, or none.
Ground floor_ground(const std::string& name, const MapFile* grid) {
    return grid ? Ground{true, false, grid->col, grid->row, name + ".map"} : Ground{true, true, 0, 0, name + ".map"};
}

// A place's event file as the search of story steps reads it: its rows and
// the step each is made at.
struct PlaceLines {
    enum class Kind { town, generated, fixed } kind = Kind::town;
    std::vector<Row> rows;
    std::vector<std::optional<int>> steps;
};

void check_floor_events(const std::string& name, const MapFile* grid, CheckedScripts& checked,
                        std::vector<Travel>& travels, StoriesWays& stories, PlaceLines& lines) {
    lines.kind = grid ? PlaceLines::Kind::fixed : PlaceLines::Kind::generated;
    lines.rows = event_rows(name, &lines.steps);
    const std::vector<Row>& rows = lines.rows;
    check_floor_file(rows, name + ".evt", grid ? &grid->cells : nullptr);
    const Ground ground = floor_ground(name, grid);
    for (const Row& r : rows) {
        const std::string& type = r.fields[0];
        // The line's own fields, as the game reads them (enemy lines, and
        // no ENEMY2 or TALK line on a generated floor, included).
        check_event_line(r, ground);
        if (type == "TALK") {
            check_script(r.text(4), StoryPlace::dungeon, checked, &travels, &ground, &stories);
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
                if (Map::chip_walkable((*cells)[y][x]) && !held.count({static_cast<int>(x), static_cast<int>(y)}))
                    room += 1;
            }
    }
    int enemies = 0;
    for (const Row& r : rows) {
        if (r.fields[0] != "ENEMY" && r.fields[0] != "ENEMY2") continue;
        if (++enemies <= room) continue;
        if (!cells)
            throw DataError(r.where(), ": enemy " + std::to_string(enemies) + " of a generated floor, which holds " +
                                           std::to_string(MOST_DRAWN_ENEMIES) + " at most");
        throw DataError(r.where(), ": enemy " + std::to_string(enemies) + " of a floor with free cells for " +
                                       std::to_string(std::max(room, 0)) + " besides the player");
    }
}

namespace {

// Field i of a row as a number, or none when it is missing or no number:
// the line's own check names that fault.
std::optional<int> number_of(const Row& r, std::size_t i) {
    try {
        return r.integer(i);
    } catch (const DataError&) {
        return std::nullopt;
    }
}

}  // namespace

void check_ways_on(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps, const std::string& file,
                   const std::vector<std::vector<int>>* cells, const FloorVisit& visit) {
    const auto made = [&](std::size_t i) { return i >= steps.size() || !steps[i] || *steps[i] == visit.step; };
    const std::string at_step = "story step " + std::to_string(visit.step);
    std::vector<const Row*> ways;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].fields[0] == "MOVE" && made(i)) ways.push_back(&rows[i]);
    if (ways.empty())
        throw DataError(file + ": no way on at " + at_step + " (a MOVE line the game creates at that step)");
    if (!cells || !visit.arrival) return;
    const auto inside = [&](int x, int y) {
        return y >= 0 && static_cast<std::size_t>(y) < cells->size() && x >= 0 &&
               static_cast<std::size_t>(x) < (*cells)[static_cast<std::size_t>(y)].size();
    };
    const auto chip = [&](int x, int y) { return (*cells)[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]; };
    const auto [ax, ay] = *visit.arrival;
    if (!inside(ax, ay) || !Map::chip_walkable(chip(ax, ay))) return;
    // Each cell of the grid: open (walkable, and no map object made at this
    // step blocks it; a story event of a passed step is not made), then
    // reached.
    enum Cell : char { CLOSED, OPEN, REACHED };
    std::vector<std::vector<char>> state(cells->size());
    for (std::size_t y = 0; y < cells->size(); ++y)
        for (const int c : (*cells)[y]) state[y].push_back(Map::chip_walkable(c) ? OPEN : CLOSED);
    const auto at = [&](int x, int y) -> char& {
        return state[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const std::string& type = r.fields[0];
        if (!is_event_line(type) || !made(i)) continue;
        if (type == "TALK")
            if (const auto story = number_of(r, 6); story && *story >= 0 && *story < visit.step) continue;
        const auto cell = cell_of(r, 1);
        const auto shown = type == "SHOP" ? std::optional<int>(Shop::CHIP) : number_of(r, 3);
        if (cell && inside(cell->first, cell->second) && shown && !Map::chip_walkable(*shown))
            at(cell->first, cell->second) = CLOSED;
    }
    // The player's reach: cells joined side by side, since a diagonal step
    // needs both cells beside it open.
    at(ax, ay) = REACHED;
    std::vector<std::pair<int, int>> stack{{ax, ay}};
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            if (!inside(x + dx, y + dy) || at(x + dx, y + dy) != OPEN) continue;
            at(x + dx, y + dy) = REACHED;
            stack.emplace_back(x + dx, y + dy);
        }
    }
    // A way is taken by stepping onto it or by the talk key, facing it.
    const auto takeable = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (inside(x + dx, y + dy) && at(x + dx, y + dy) == REACHED) return true;
        return false;
    };
    for (const Row* way : ways) {
        const auto cell = cell_of(*way, 1);
        if (!cell || !inside(cell->first, cell->second) || takeable(cell->first, cell->second)) return;
    }
    const Row& first = *ways.front();
    const auto [x, y] = *cell_of(first, 1);
    const std::string cell = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    const std::string arrival = "the arrival (" + std::to_string(ax) + "," + std::to_string(ay) + ")";
    const std::string none = ", and the floor has no other way on at " + at_step;
    if (Map::chip_walkable(chip(x, y)))
        throw DataError(first.where(), ": the MOVE at " + cell + " cannot be walked to from " + arrival + none);
    throw DataError(first.where(), ": the MOVE at " + cell + " stands on chip " + std::to_string(chip(x, y)) +
                                       ", which is not walkable, with no cell beside it that can be walked to from " +
                                       arrival + none);
}

void check_arrival_free(const std::vector<Row>& rows, int x, int y) {
    // The player and an enemy would share the cell: the enemy could neither
    // act nor be struck.
    for (const Row& r : rows)
        if (r.fields[0] == "ENEMY2" && cell_of(r, 2) == std::pair{x, y})
            throw DataError(r.where(), ": the ENEMY2 stands on (" + std::to_string(x) + "," + std::to_string(y) +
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

namespace {

// The story steps as the world tells them apart. What the game makes or
// starts at a step depends only on whether it equals a step the world names
// (a "$" line's, a story event's, an ADD's), so each named step is a class of
// its own and each run of steps between two named ones, or above the last,
// one class: class 2i is the i-th named step, 2i + 1 the run after it.
class StepClasses {
public:
    explicit StepClasses(const std::set<int>& named) : named_(named.begin(), named.end()) {}
    // The class of a named step.
    int of(int step) const {
        return 2 * static_cast<int>(std::lower_bound(named_.begin(), named_.end(), step) - named_.begin());
    }
    // The first step of a class.
    int first_step(int c) const { return named_[static_cast<std::size_t>(c / 2)] + c % 2; }
    // The classes a story that counts takes class c to: from a run, a step
    // further in it or the named step after it.
    std::vector<int> after(int c) const {
        const std::size_t i = static_cast<std::size_t>(c / 2);
        const bool last = i + 1 == named_.size();
        if (c % 2 == 1) return last ? std::vector{c} : std::vector{c, c + 2};
        if (named_[i] == std::numeric_limits<int>::max()) return {c};  // no step beyond
        if (!last && named_[i + 1] == named_[i] + 1) return {c + 2};
        return {c + 1};
    }

private:
    std::vector<int> named_;
};

using Arrival = std::optional<std::pair<int, int>>;

// Where play can go, as (place, step class at which its event file was read,
// step class now) from the new game's town at step 0, and the visits of each
// place: the step class its event file is read at, with the arrival cell a
// move or story names. The lines an event file makes are those of the step
// it was read at, while the stories on the map raise the step; a way of the
// map leads to its destination at the step of the moment it is taken. It
// over-approaches: a story event is taken to be reached and started
// whenever it is due, what a story puts on its map stays there for every
// later step of a visit of that map at that read step (also on another
// visit at the same step), and nothing is ever taken off a map. So it may
// count steps the player cannot be in; it leaves none out that it can.
class StepSearch {
public:
    StepSearch(const std::map<std::string, PlaceLines>& places, const StoriesWays& stories)
        : places_(places), stories_(stories), classes_(named_steps()) {}

    // From the town `start` at step 0, or, when it is not one of the towns,
    // from every town.
    void run(const std::string& start) {
        const auto known = places_.find(start);
        const bool one = known != places_.end() && known->second.kind == PlaceLines::Kind::town;
        for (const auto& [name, lines] : places_)
            if (one ? name == start : lines.kind == PlaceLines::Kind::town) visit(name, classes_.of(0), std::nullopt);
        while (changed_) {
            changed_ = false;
            const auto states = reached_;
            for (const auto& [place, read, now] : states) follow(place, read, now);
        }
    }
    // The visits of a place, by step class.
    const std::set<std::pair<int, Arrival>>& visits(const std::string& place) const {
        static const std::set<std::pair<int, Arrival>> none;
        const auto v = visits_.find(place);
        return v == visits_.end() ? none : v->second;
    }
    const StepClasses& classes() const { return classes_; }

private:
    // Every step a line, story event or ADD names, and 0.
    std::set<int> named_steps() const {
        std::set<int> named{0};
        for (const auto& [name, lines] : places_)
            for (std::size_t i = 0; i < lines.rows.size(); ++i) {
                if (lines.steps[i] && *lines.steps[i] >= 0) named.insert(*lines.steps[i]);
                if (lines.rows[i].fields[0] == "TALK" && lines.rows[i].integer(6) >= 0)
                    named.insert(lines.rows[i].integer(6));
            }
        for (const auto& [name, story] : stories_)
            for (const auto& added : story.added)
                if (added.story >= 0) named.insert(added.story);
        return named;
    }

    void reach(const std::string& place, int read, int now) {
        if (reached_.insert({place, read, now}).second) changed_ = true;
    }
    void visit(const std::string& place, int step, const Arrival& arrival) {
        if (!places_.count(place)) return;
        if (visits_[place].insert({step, arrival}).second) changed_ = true;
        reach(place, step, step);
    }
    // The destinations of a way taken from `place` at step class `now`: a
    // dungeon's next floor while its floors last (a fixed map built again
    // under its own name draws its arrival), then a fixed floor's named
    // arrival, generated floors or a town.
    void take(const Travel& way, const std::string& place, int now) {
        const bool from_dungeon = places_.at(place).kind != PlaceLines::Kind::town;
        if (from_dungeon && std::abs(way.roglike) > 1) visit(place, now, std::nullopt);
        if (way.roglike < 0) visit(way.dest_map, now, std::pair{way.dest_x, way.dest_y});
        else visit(way.dest_map, now, std::nullopt);
    }
    // A story event due at step class `now`: the story starts, raising the
    // step when it counts, and its map changes and what it puts on the map
    // follow at the step it ends in.
    void start(const std::string& script, int count, const std::string& place, int read, int now) {
        const auto story = stories_.find(script);
        for (const int then : count == 1 ? classes_.after(now) : std::vector{now}) {
            reach(place, read, then);
            if (story == stories_.end()) continue;
            Put& put = put_[{place, read}];
            for (const Travel& move : story->second.moves) take(move, place, then);
            for (const Travel& way : story->second.ways)
                if (put.ways.insert({&way, then}).second) changed_ = true;
            for (const auto& added : story->second.added)
                if (put.talks.insert({added.script, added.story, added.count, then}).second) changed_ = true;
        }
    }
    bool due(int story, int now) const { return story < 0 || classes_.of(story) == now; }

    void follow(const std::string& place, int read, int now) {
        const PlaceLines& lines = places_.at(place);
        for (std::size_t i = 0; i < lines.rows.size(); ++i) {
            const auto& gate = lines.steps[i];
            if (gate && (*gate < 0 || classes_.of(*gate) != read)) continue;
            const Row& r = lines.rows[i];
            if (r.fields[0] == "MOVE") {
                take(travel_of(r, lines.kind != PlaceLines::Kind::town), place, now);
            } else if (r.fields[0] == "TALK") {
                // A story event of a step passed when the file was read is not made.
                const int story = r.integer(6);
                if ((story < 0 || classes_.of(story) >= read) && due(story, now))
                    start(r.text(4), r.integer(8), place, read, now);
            }
        }
        const auto put = put_.find({place, read});
        if (put == put_.end()) return;
        const Put on_map = put->second;  // what the stories below put there goes in the next round
        for (const auto& [script, story, count, from] : on_map.talks)
            if (from <= now && due(story, now)) start(script, count, place, read, now);
        for (const auto& [way, from] : on_map.ways)
            if (from <= now) take(*way, place, now);
    }

    // What the stories of the visits of a map at one read step put on it,
    // with the step class they did it at.
    struct Put {
        std::set<std::tuple<std::string, int, int, int>> talks;  // script, story, count, from
        std::set<std::pair<const Travel*, int>> ways;
    };
    const std::map<std::string, PlaceLines>& places_;
    const StoriesWays& stories_;
    StepClasses classes_;
    std::set<std::tuple<std::string, int, int>> reached_;
    std::map<std::string, std::set<std::pair<int, Arrival>>> visits_;
    std::map<std::pair<std::string, int>, Put> put_;
    bool changed_ = true;
};

}  // namespace

std::map<std::string, std::set<int>> check_places(const std::vector<std::string>& towns,
                                                  const std::vector<std::string>& floors,
                                                  const std::vector<std::string>& fixed_floors,
                                                  const std::string& start) {
    // The lists name places of their kinds as the game tells them apart.
    check_listed(towns, Place::town);
    check_listed(floors, Place::generated);
    check_listed(fixed_floors, Place::fixed);
    CheckedScripts scripts;
    std::vector<Travel> travels;
    StoriesWays stories;
    std::map<std::string, PlaceLines> places;
    std::map<std::string, MapFile> grids;  // of the towns and the fixed floors
    for (const auto& name : towns) {
        const MapFile& grid = grids[name] = Map::read_grid(name, false);
        const Ground ground{false, false, grid.col, grid.row, name + ".map"};
        PlaceLines& lines = places[name];
        lines.rows = event_rows(name, &lines.steps);
        for (const Row& r : lines.rows) {
            check_event_line(r, ground);
            if (r.fields[0] == "BGM") check_tune(r);
            if (r.fields[0] == "TALK") check_script(r.text(4), StoryPlace::town, scripts, &travels, &ground, &stories);
            if (r.fields[0] == "MOVE") travels.push_back(travel_of(r, false));
        }
    }
    for (const auto& name : floors) check_floor_events(name, nullptr, scripts, travels, stories, places[name]);
    for (const auto& name : fixed_floors) {
        const MapFile& grid = grids[name] = Map::read_grid(name, true);
        check_floor_events(name, &grid, scripts, travels, stories, places[name]);
    }

    std::set<std::string> used{"roguelike"};
    for (const Travel& t : travels) {
        // The destination's kind, as the game holds every move it reads.
        if (const std::string wrong = wrong_destination(t.dest_map, t.roglike, t.from_dungeon); !wrong.empty())
            throw DataError(t.where, ": " + wrong);
        const Place into = destination_of(t.roglike, t.from_dungeon);
        if (into != Place::town) used.insert(t.dest_map);
        const auto grid = grids.find(t.dest_map);
        const auto& given = into == Place::generated ? floors : into == Place::town ? towns : fixed_floors;
        if (std::find(given.begin(), given.end(), t.dest_map) == given.end())
            throw DataError(t.where,
                            ": \"" + t.dest_map + "\" is " + place_name(into) + " whose files the check was not given");
        if (into != Place::generated) check_arrival(t, grid->second, into == Place::fixed);
    }
    const std::string file = "dungeon.dat";
    for (const Row& row : table_rows(read_member("data", file), file))
        if (!used.count(row.text(0))) throw DataError(row.where(), ": no move leads to \"" + row.text(0) + "\"");

    // Every floor has a way on at every visit the search finds.
    StepSearch search(places, stories);
    search.run(start);
    std::map<std::string, std::set<int>> read_at;
    for (const auto& [name, lines] : places)
        for (const auto& [step, arrival] : search.visits(name)) {
            const int first = search.classes().first_step(step);
            read_at[name].insert(first);
            if (lines.kind == PlaceLines::Kind::town) continue;
            const auto grid = grids.find(name);
            check_ways_on(lines.rows, lines.steps, name + ".evt", grid == grids.end() ? nullptr : &grid->second.cells,
                          {first, arrival});
        }
    return read_at;
}

}  // namespace osk

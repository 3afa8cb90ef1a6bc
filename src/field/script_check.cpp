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
#include <deque>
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
    const auto x = r.integer_if(at), y = r.integer_if(at + 1);
    if (!x || !y) return std::nullopt;
    return std::pair{*x, *y};
}

// The destination of a MOVE line.
Travel travel_of(const Row& r, bool from_dungeon) {
    return {r.where(), r.text(4), r.integer(5), r.integer(6), r.integer(7), from_dungeon};
}

}  // namespace

void check_script(const std::string& name, StoryPlace place, CheckedScripts& checked, std::vector<Travel>* travels,
                  const Ground* ground, StoriesWays* stories) {
    // A map of the place without a grid, where none is named.
    const bool in_dungeon = place == StoryPlace::dungeon;
    const Ground somewhere{in_dungeon, true, 0, 0, ""};
    if (!ground) ground = &somewhere;
    // Cells are held to the grid of the map the story runs on: a script
    // started on two maps is checked on each.
    if (!checked.insert({ground->file.empty() ? name : name + " on " + ground->file, place}).second) return;
    const std::string file = name + ".dat";
    // Every line as the game reads it when the story starts; then what needs
    // the whole world: the stories ADD starts and the ways out.
    StoryWays ways = story_ways(story_rows(read_member("data", file), file, in_dungeon, ground), in_dungeon);
    if (travels) {
        travels->insert(travels->end(), ways.ways.begin(), ways.ways.end());
        travels->insert(travels->end(), ways.moves.begin(), ways.moves.end());
    }
    std::set<std::string> more;
    for (const auto& added : ways.added) more.insert(added.script);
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

void check_arrival_free(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps, int step, int x,
                        int y) {
    // The player and an enemy would share the cell: the enemy could neither
    // act nor be struck.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (i < steps.size() && steps[i] && *steps[i] != step) continue;
        if (r.fields[0] == "ENEMY2" && cell_of(r, 2) == std::pair{x, y})
            throw DataError(r.where(), ": the ENEMY2 stands on (" + std::to_string(x) + "," + std::to_string(y) +
                                           "), where the player arrives");
    }
}

namespace {

// The arrival of a move into a town or a fixed floor of the grid `grid`, as
// the game holds it when the move is taken: inside the grid, on a walkable
// chip. The objects on it depend on the step it is taken at.
void check_arrival_cell(const Travel& travel, const MapFile& grid) {
    const std::pair cell{travel.dest_x, travel.dest_y};
    const std::string file = travel.dest_map + ".map";
    check_arrival_inside(travel.where, cell, grid.col, grid.row, file);
    check_arrival_chip(travel.where, cell,
                       grid.cells[static_cast<std::size_t>(cell.second)][static_cast<std::size_t>(cell.first)], file);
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
    // The class of any step from 0 on.
    int containing(int step) const {
        const auto after = std::upper_bound(named_.begin(), named_.end(), step);
        const int i = static_cast<int>(after - named_.begin()) - 1;
        return 2 * i + (named_[static_cast<std::size_t>(i)] == step ? 0 : 1);
    }
    // The classes a story that counts takes class c to: from a run, a step
    // further in it or the named step after it.
    std::vector<int> after(int c) const {
        const std::size_t i = static_cast<std::size_t>(c / 2);
        const bool last = i + 1 == named_.size();
        if (c % 2 == 1) return last ? std::vector{c} : std::vector{c, c + 1};
        if (named_[i] == std::numeric_limits<int>::max()) return {c};  // no step beyond
        if (!last && named_[i + 1] == named_[i] + 1) return {c + 2};
        return {c + 1};
    }

private:
    std::vector<int> named_;
};

using Arrival = std::optional<std::pair<int, int>>;

// Where play can go: the states (place, step class its event file was read
// at, step class now, the cell the player came onto it at) from the new
// game's town at step 0, each followed once, and the visits of each place
// (the step class its event file is read at, and the arrival) with the line
// of the first way found to lead there. On each state the player takes the
// ways it can take from its arrival and starts the story events it can
// reach there (`Reach`, the game's own rules of where the player goes); a
// story event on the cell it arrives on starts before the player takes a
// step. The lines an event file makes are those of the step it was read at,
// while the stories on the map raise the step; a way of the map leads to its
// destination at the step of the moment it is taken. What a story puts on
// its map stays there for every later step of a visit of that map at that
// read step (also on another visit at the same step), and nothing is taken
// off a map: so it may count steps the player cannot be in.
class StepSearch {
public:
    StepSearch(const std::map<std::string, PlaceLines>& places, const StoriesWays& stories,
               const std::map<std::string, MapFile>& grids)
        : places_(places), stories_(stories), grids_(grids), classes_(named_steps()) {
        for (const auto& [name, lines] : places_) {
            highest_[name] = highest_named_step(lines.rows, lines.steps);
            for (const Row& r : lines.rows)
                if (r.fields[0] == "TALK" && r.fields.size() > 4)
                    if (const auto story = stories_.find(r.fields[4]); story != stories_.end())
                        killed_[name].insert(story->second.killed.begin(), story->second.killed.end());
        }
    }

    // From the town `start` at step 0, on `cell`, or, when it is not one of
    // the towns, from every town.
    void run(const std::string& start, const Arrival& cell) {
        const auto known = places_.find(start);
        const bool one = known != places_.end() && known->second.kind == PlaceLines::Kind::town;
        for (const auto& [name, lines] : places_)
            if (one ? name == start : lines.kind == PlaceLines::Kind::town)
                visit(name, classes_.of(0), one ? cell : std::nullopt, "");
        while (!work_.empty()) {
            const State state = work_.front();
            work_.pop_front();
            follow(state);
        }
    }
    // The visits of a place: by step class and arrival, the line of the
    // first way that led there (none for the new game's start).
    const std::map<std::pair<int, Arrival>, std::string>& visits(const std::string& place) const {
        static const std::map<std::pair<int, Arrival>, std::string> none;
        const auto v = visits_.find(place);
        return v == visits_.end() ? none : v->second;
    }
    const StepClasses& classes() const { return classes_; }
    // The place as read at a step class, with its grid.
    const PlaceView& view(const std::string& place, int read) {
        const auto known = views_.find({place, read});
        if (known != views_.end()) return known->second;
        const PlaceLines& lines = places_.at(place);
        const auto grid = grids_.find(place);
        const bool generated = lines.kind == PlaceLines::Kind::generated;
        return views_
            .emplace(std::pair{place, read},
                     place_view(place, lines.kind == PlaceLines::Kind::town,
                                generated || grid == grids_.end() ? nullptr : &grid->second.cells, lines.rows,
                                lines.steps, classes_.first_step(read)))
            .first->second;
    }

private:
    struct State {
        std::string place;
        int read = 0, now = 0;
        Arrival arrival;
        auto key() const { return std::tie(place, read, now, arrival); }
        bool operator<(const State& o) const { return key() < o.key(); }
    };
    // What a story put on a map: a story event (script, step, count) or a
    // way, from a step class on.
    struct Put {
        const StoryWays::Added* talk = nullptr;
        const Travel* way = nullptr;
        int from = 0;
    };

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

    void reach(const State& state) {
        if (reached_.insert(state).second) work_.push_back(state);
    }
    // The player comes onto `place` at step class `read` on `arrival`
    // (none: a drawn cell), by the way of the line `line`.
    void visit(const std::string& place, int read, const Arrival& arrival, const std::string& line) {
        if (!places_.count(place)) return;
        if (!visits_[place].emplace(std::pair{read, arrival}, line).second) return;
        if (arrival) {
            // The story event on the arrival starts before the player moves,
            // and the stories it leads to after it, as long as the player has
            // no key of its own.
            const int step = classes_.first_step(read);
            const Reach here(view(place, read), std::nullopt, step);
            if (const PlaceView::Thing* t = here.answer(*arrival); t && t->talk && here.due(*t)) {
                follow_chain(place, step, *arrival);
                start(t->script, t->count, {place, read, read, arrival});
                return;
            }
        }
        reach({place, read, read, arrival});
    }
    // The destinations of a way taken from `place` at step class `now`: a
    // dungeon's next floor while its floors last (a fixed map built again
    // under its own name draws its arrival), then a fixed floor's named
    // arrival, generated floors or a town's named cell.
    void take(const Travel& way, const std::string& place, int now) {
        const bool from_dungeon = places_.at(place).kind != PlaceLines::Kind::town;
        const Arrival cell = std::pair{way.dest_x, way.dest_y};
        if (from_dungeon && std::abs(way.roglike) > 1) visit(place, now, std::nullopt, way.where);
        if (way.roglike > 0 && !from_dungeon) visit(way.dest_map, now, std::nullopt, way.where);
        else visit(way.dest_map, now, cell, way.where);
    }
    // The stories that play one after another from the arrival `cell` of
    // `place`, read at the step `step`, before the player has a key of its
    // own, as the game plays them: the story event the arrival answers with
    // starts its story, whose move lands the hero on a named cell, where the
    // next one starts, and so on; refused as the game refuses it when the
    // chain comes back to where it was (`StoryChain`). A move into generated
    // floors, or one that may first walk the floors of its dungeon, lands
    // the hero on a drawn cell, where the chain is not followed.
    void follow_chain(std::string place, int step, std::pair<int, int> cell) {
        StoryChain chain;
        for (;;) {
            const auto lines = places_.find(place);
            if (lines == places_.end()) return;
            const Reach here(view(place, classes_.containing(step)), std::nullopt, step);
            const PlaceView::Thing* t = here.answer(cell);
            if (!t || !t->talk || !here.due(*t)) return;
            chain.start({place, cell, t->line->where(), t->script, step, highest_.at(place), {}});
            // Followed from here before, to its end.
            if (!chained_.insert({t->line, step}).second) return;
            const auto story = stories_.find(t->script);
            if (story == stories_.end() || story->second.moves.empty()) return;
            const Travel& move = story->second.moves.front();
            chain.moved(move.where);
            const bool from_dungeon = lines->second.kind != PlaceLines::Kind::town;
            if ((from_dungeon && std::abs(move.roglike) > 1) || (!from_dungeon && move.roglike > 0)) return;
            if (t->count == 1 && step == std::numeric_limits<int>::max()) return;
            step += t->count == 1 ? 1 : 0;
            place = move.dest_map;
            cell = {move.dest_x, move.dest_y};
        }
    }
    // The story `script` starts at the state `at`, raising the step when it
    // counts; its move follows at the step it ends in, or else the player
    // plays on there, with what it put on the map.
    void start(const std::string& script, int count, const State& at) {
        const auto story = stories_.find(script);
        for (const int then : count == 1 ? classes_.after(at.now) : std::vector{at.now}) {
            if (story == stories_.end()) {
                reach({at.place, at.read, then, at.arrival});
                continue;
            }
            for (const Travel& move : story->second.moves) take(move, at.place, then);
            for (const Travel& way : story->second.ways) put(at, {nullptr, &way, then});
            for (const auto& added : story->second.added) put(at, {&added, nullptr, then});
            // A move takes the player away, and the end of the game to the title.
            if (story->second.moves.empty() && !story->second.ends) reach({at.place, at.read, then, at.arrival});
        }
    }
    // What a story put on the map of the state `at`, for every state of
    // that map and read step from the step class it was put at on.
    void put(const State& at, const Put& p) {
        auto& puts = put_[{at.place, at.read}];
        for (const Put& known : puts)
            if (known.talk == p.talk && known.way == p.way && known.from == p.from) return;
        puts.push_back(p);
        const auto& followed = followed_[{at.place, at.read}];
        for (std::size_t i = 0; i < followed.size(); ++i)
            if (followed[i].now >= p.from) apply(p, followed[i]);
    }
    void apply(const Put& p, const State& state) {
        if (p.way) take(*p.way, state.place, state.now);
        else if (p.talk->story < 0 || p.talk->story == classes_.first_step(state.now))
            start(p.talk->script, p.talk->count, state);
    }

    void follow(const State& state) {
        const PlaceView& v = view(state.place, state.read);
        const Reach reach(v, state.arrival, classes_.first_step(state.now), killed_[state.place], &walks_[state.place]);
        const auto due_now = v.talks_at.find(classes_.first_step(state.now));
        const auto take_all = [&](const std::vector<std::size_t>& those) {
            for (const std::size_t i : those) {
                const PlaceView::Thing& t = v.things[i];
                if (!reach.takeable(t, true)) continue;
                if (t.way) take(t.travel, state.place, state.now);
                else start(t.script, t.count, state);
            }
        };
        take_all(v.ways);
        take_all(v.talks_always);
        if (due_now != v.talks_at.end()) take_all(due_now->second);
        auto& followed = followed_[{state.place, state.read}];
        followed.push_back(state);
        const auto known = put_.find({state.place, state.read});
        if (known == put_.end()) return;
        // What the stories put there; what they put meanwhile is handed to
        // this state as it is put.
        for (std::size_t i = 0, n = known->second.size(); i < n; ++i) {
            const Put p = known->second[i];
            if (p.from <= state.now) apply(p, state);
        }
    }

    const std::map<std::string, PlaceLines>& places_;
    const StoriesWays& stories_;
    const std::map<std::string, MapFile>& grids_;
    StepClasses classes_;
    std::map<std::string, std::set<std::string>> killed_;
    std::map<std::string, int> highest_;            // the highest step each place's event file names
    std::set<std::pair<const Row*, int>> chained_;  // the story events and steps chains were followed from
    std::map<std::pair<std::string, int>, PlaceView> views_;
    std::map<std::string, Reach::Walks> walks_;  // of each place
    std::set<State> reached_;
    std::deque<State> work_;
    std::map<std::string, std::map<std::pair<int, Arrival>, std::string>> visits_;
    std::map<std::pair<std::string, int>, std::vector<Put>> put_;
    std::map<std::pair<std::string, int>, std::vector<State>> followed_;
};

}  // namespace

PlacesFound check_places(const std::vector<std::string>& towns, const std::vector<std::string>& floors,
                         const std::vector<std::string>& fixed_floors, const std::string& start,
                         std::optional<std::pair<int, int>> start_cell) {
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
        const auto& given = into == Place::generated ? floors : into == Place::town ? towns : fixed_floors;
        if (std::find(given.begin(), given.end(), t.dest_map) == given.end())
            throw DataError(t.where,
                            ": \"" + t.dest_map + "\" is " + place_name(into) + " whose files the check was not given");
        if (into != Place::generated) check_arrival_cell(t, grids.at(t.dest_map));
    }
    const std::string file = "dungeon.dat";
    for (const Row& row : table_rows(read_member("data", file), file))
        if (!used.count(row.text(0))) throw DataError(row.where(), ": no move leads to \"" + row.text(0) + "\"");

    // Every place is entered onto a cell the player can stand on and has a
    // way on, at every visit the search finds.
    StepSearch search(places, stories, grids);
    search.run(start, start_cell);
    const StoryLookup lookup = [&](const std::string& script) -> const StoryWays* {
        const auto known = stories.find(script);
        return known == stories.end() ? nullptr : &known->second;
    };
    PlacesFound found;
    for (const auto& [name, lines] : places)
        for (const auto& [visit, line] : search.visits(name)) {
            const auto& [read, arrival] = visit;
            const int step = search.classes().first_step(read);
            found.read_at[name].insert(step);
            const PlaceView& view = search.view(name, read);
            const bool fixed = lines.kind == PlaceLines::Kind::fixed;
            if (arrival && lines.kind != PlaceLines::Kind::generated) {
                if (const auto there = view.on_cell.find(*arrival); there != view.on_cell.end())
                    for (const std::size_t i : there->second) {
                        const PlaceView::Thing& t = view.things[i];
                        check_arrival_object(line, *arrival, name + ".map", fixed, t.type, t.chip, t.line->where());
                    }
                if (fixed) check_arrival_free(lines.rows, lines.steps, step, arrival->first, arrival->second);
            }
            const WayOn way = find_way_on(view, arrival, line, lookup);
            if (!way.found) throw way.fault();
            if (!way.groping) continue;
            const std::string note = way.where + ": the way on from " +
                                     (arrival ? "the arrival (" + std::to_string(arrival->first) + "," +
                                                    std::to_string(arrival->second) + ")"
                                              : std::string("a drawn arrival")) +
                                     " of " + name +
                                     ".map is found only by groping through the rock with the eyes shut (a hidden way, "
                                     "or a slip?)";
            if (std::find(found.notes.begin(), found.notes.end(), note) == found.notes.end())
                found.notes.push_back(note);
        }
    return found;
}

}  // namespace osk

/*
 * Works out from a place's lines whether a player who arrives there can get on, and catches
 * stories that start one another for ever. `place_view` sorts the rows of one story step into
 * things and figures; `Reach` floods the grid from the arrival and tells which things can be
 * stepped on or faced; `find_way_on` asks that at the step read and at the steps the stories count
 * to, and returns a way or the line to blame. `StoryChain` stands apart, fed by `start` and
 * `moved` in turn. A view points into its rows and grid, which must outlive it.
 */
#include "field/ways.hpp"

#include "core/defs.hpp"
#include "field/event.hpp"
#include "field/line_bounds.hpp"
#include "field/map.hpp"
#include "field/story_commands.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace osk {

// The order of the tests decides. A cell that is not walkable is settled by groping alone,
// whatever stands on it, and a figure is looked at before a blocking object, so a cell with both
// is open to a transit.
bool may_enter(const CellHolds& cell, bool groping, bool transit) {
    if (!cell.inside) return false;
    if (!cell.walkable) return groping;
    if (cell.figure) return transit;
    return !cell.blocking;
}

// Keeps only what bears on where play goes: events and ways added, moves, kills and the ending.
// The order between the kinds is lost, so an ENDING anywhere marks the whole script.
StoryWays story_ways(const std::vector<Row>& rows, bool in_dungeon) {
    StoryWays ways;
    for (const Row& r : rows) {
        const StoryCommand* command = find_story_command(r.fields[0]);
        if (!command) continue;
        switch (command->key) {
            case StoryKey::ADD: ways.added.push_back({r.text(4), r.integer(6), r.integer(8)}); break;
            case StoryKey::WAY:
                ways.ways.push_back({r.where(), r.text(4), r.integer(5), r.integer(6), r.integer(7), in_dungeon});
                break;
            case StoryKey::MOVE:
            case StoryKey::MOVE2:
                ways.moves.push_back({r.where(), r.text(1), r.integer(2), r.integer(3), r.integer(4), in_dungeon});
                break;
            case StoryKey::ENDING: ways.ends = true; break;
            case StoryKey::KILL: ways.killed.insert(r.text(1)); break;
            default: break;
        }
    }
    return ways;
}

namespace {

std::string cell_words(std::pair<int, int> c) {
    return "(" + std::to_string(c.first) + "," + std::to_string(c.second) + ")";
}

}  // namespace

// Takes the rows made at step `read` or at every step; with `steps` empty, all rows count. A line
// whose numbers cannot be read is left out without an error, so the view is only as full as its
// lines are good.
PlaceView place_view(const std::string& name, bool town, const std::vector<std::vector<int>>* cells,
                     const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps, int read) {
    PlaceView view;
    view.name = name;
    view.town = town;
    view.cells = cells;
    view.read = read;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < steps.size() && steps[i] && *steps[i] != read) continue;
        const Row& r = rows[i];
        const std::string& type = r.fields[0];
        // A CHARA line has its name in field 1, which moves its cell one field on: x and y are
        // fields 2 and 3 there, 1 and 2 elsewhere.
        const auto x = r.integer_if(type == "CHARA" ? 2 : 1), y = r.integer_if(type == "CHARA" ? 3 : 2);
        if (!x || !y) continue;
        if (type == "CHARA") {
            const auto movetype = r.integer_if(5);
            if (r.fields.size() < 2 || !movetype) continue;
            view.figures.push_back({&r, r.fields[1], {*x, *y}, *movetype == MOVE});
            continue;
        }
        if (!is_event_line(type)) continue;
        PlaceView::Thing t;
        t.line = &r;
        t.type = type;
        t.cell = {*x, *y};
        // A SHOP line has no chip field to read; its chip is always the same.
        if (type == "SHOP") {
            t.chip = Shop::CHIP;
        } else if (const auto chip = r.integer_if(3)) {
            t.chip = *chip;
        } else {
            continue;
        }
        if (type == "TALK") {
            const auto story = r.integer_if(6), count = r.integer_if(8), vanish = r.integer_if(9);
            if (!story || !count || !vanish) continue;
            if (*story >= 0 && *story < read) continue;  // a passed step: not made
            t.script = r.fields[4];
            t.story = *story;
            t.count = *count;
            t.vanish = *vanish;
        } else if (type == "MOVE") {
            const auto dx = r.integer_if(5), dy = r.integer_if(6), kind = r.integer_if(7);
            if (!dx || !dy || !kind) continue;
            t.travel = {r.where(), r.fields[4], *dx, *dy, *kind, !town};
        }
        view.things.push_back(std::move(t));
    }
    // The indexes are filled only when `things` is complete, and hold positions, not pointers.
    // Each cell's list keeps the order of the lines, on which `answer` and `answers` depend to
    // tell which thing comes first.
    for (std::size_t i = 0; i < view.things.size(); ++i) {
        PlaceView::Thing& t = view.things[i];
        t.way = t.type == "MOVE";
        t.talk = t.type == "TALK";
        view.on_cell[t.cell].push_back(i);
        if (t.way) view.ways.push_back(i);
        if (t.talk) (t.story < 0 ? view.talks_always : view.talks_at[t.story]).push_back(i);
        if (!Map::chip_walkable(t.chip)) view.blocking.push_back(i);
    }
    return view;
}

// True when the move ends on the very cell the player arrived on. A town is entered with kind 0
// and a fixed floor with -1; a positive kind leads to generated floors, which are never taken for
// the same place.
bool leads_back(const Travel& move, const std::string& place, bool town, std::pair<int, int> cell) {
    return move.dest_map == place && (town ? move.roglike == 0 : move.roglike == -1) &&
           std::pair{move.dest_x, move.dest_y} == cell;
}

// ---- Reach ----

Reach::Reach(const PlaceView& view, std::optional<std::pair<int, int>> arrival, int now,
             const std::set<std::string>& killed, Walks* walks)
    : view_(view), arrival_(arrival), now_(now), everywhere_(!view.cells || !arrival) {
    // Without a grid or a named arrival there is nothing to walk, and `walked_` stays null.
    // `holder` and `takeable` test `everywhere_` before they use it, and any new method has to do
    // the same.
    if (everywhere_) return;
    row_ = static_cast<int>(view.cells->size());
    col_ = row_ > 0 ? static_cast<int>((*view.cells)[0].size()) : 0;
    // What blocks, here at this step: the objects whose chip blocks, and
    // the characters that never leave their cells (a wanderer steps down or
    // left, where it can).
    std::vector<const PlaceView::Thing*> blocking;
    std::vector<std::size_t> stories;  // the story events among them, which come and go with the step
    // A story event that takes itself away after its story is not counted as blocking at the step
    // it can start: the player can play it and then walk through.
    for (const std::size_t i : view.blocking)
        if (const auto& t = view.things[i]; inside(t.cell) && present(t) && !gone(t)) {
            blocking.push_back(&t);
            if (t.talk) stories.push_back(i);
        }
    // The step enters this key only through the story events that block, so steps with the same
    // blockers share one walk. The set `killed` is not part of it: one `Walks` must serve a single
    // set of kills, and views that stay where they are, since the key holds the address.
    auto by_view = std::tuple{&view, *arrival, std::move(stories)};
    if (walks)
        if (const auto known = walks->by_view.find(by_view); known != walks->by_view.end()) {
            walked_ = known->second;
            return;
        }
    std::set<std::pair<int, int>> blocked;
    for (const auto* t : blocking) blocked.insert(t->cell);
    const auto open = [&](std::pair<int, int> c) {
        return inside(c) &&
               Map::chip_walkable(
                   (*view.cells)[static_cast<std::size_t>(c.second)][static_cast<std::size_t>(c.first)]) &&
               !blocked.count(c);
    };
    // A wanderer holds its cell only when it cannot leave it: one at (4,4) counts if both (4,5)
    // and (3,4) are closed. A character some story kills holds nothing.
    std::vector<const PlaceView::Figure*> holding;
    for (const auto& f : view.figures)
        if (inside(f.cell) && !killed.count(f.name) &&
            !(f.wanders && (open({f.cell.first, f.cell.second + 1}) || open({f.cell.first - 1, f.cell.second}))))
            holding.push_back(&f);
    // The same lines blocking give the same walk, whatever step the place
    // was read at.
    Walks::Lines key{*arrival, {}, {}};
    for (const auto* t : blocking) std::get<1>(key).push_back(t->line);
    for (const auto* f : holding) std::get<2>(key).push_back(f->line);
    if (walks)
        if (const auto known = walks->by_lines.find(key); known != walks->by_lines.end()) {
            // Filed under the view's key as well, so that the next step with the same blockers is
            // answered without going through the figures again.
            walked_ = walks->by_view[std::move(by_view)] = known->second;
            return;
        }
    auto w = std::make_shared<Walked>();
    const std::size_t n = static_cast<std::size_t>(row_) * static_cast<std::size_t>(col_);
    w->blocked.assign(n, 0);
    w->held.assign(n, 0);
    w->holders.assign(n, nullptr);
    for (const auto* t : blocking) w->blocked[at(t->cell)] = 1;
    for (const auto* f : holding) {
        w->held[at(f->cell)] = 1;
        // Where several figures share a cell, the first line is kept as the one to name in
        // messages.
        if (!w->holders[at(f->cell)]) w->holders[at(f->cell)] = f->line;
    }
    w->open = walk(false, *w);
    // Groping is walked on dungeon floors only. On a town `shut` stays empty, so it must not be
    // indexed there.
    if (!view.town) w->shut = walk(true, *w);
    walked_ = w;
    if (walks) walks->by_lines[key] = walks->by_view[std::move(by_view)] = walked_;
}

// The width is that of the first row, but each row's own length is tested too: in a shorter row
// the missing cells count as outside, and in a longer one the surplus does.
bool Reach::inside(std::pair<int, int> c) const {
    return c.first >= 0 && c.second >= 0 && c.first < col_ && c.second < row_ &&
           static_cast<std::size_t>(c.first) < (*view_.cells)[static_cast<std::size_t>(c.second)].size();
}

// Row by row: with 10 columns, (3,2) is at 23. Callers must have asked `inside` first, as nothing
// is checked here.
std::size_t Reach::at(std::pair<int, int> c) const {
    return static_cast<std::size_t>(c.second) * static_cast<std::size_t>(col_) + static_cast<std::size_t>(c.first);
}

CellHolds Reach::holds(std::pair<int, int> c, const Walked& w) const {
    if (!inside(c)) return {};
    const int chip = (*view_.cells)[static_cast<std::size_t>(c.second)][static_cast<std::size_t>(c.first)];
    return {true, Map::chip_walkable(chip), w.held[at(c)] != 0, w.blocked[at(c)] != 0};
}

// Spreads breadth-first from the arrival and marks every cell the player can stand on. The arrival
// is marked even if a figure or object is on it, since the player is put there and does not step
// there.
std::vector<char> Reach::walk(bool groping, const Walked& w) const {
    std::vector<char> stood(w.blocked.size(), 0);
    // An arrival off the grid or on rock is refused by its own check.
    if (!holds(*arrival_, w).walkable) return stood;
    const auto enter = [&](int x, int y, bool transit) { return may_enter(holds({x, y}, w), groping, transit); };
    std::vector<std::pair<int, int>> queue{*arrival_};
    stood[at(*arrival_)] = 1;
    for (std::size_t next_up = 0; next_up < queue.size(); ++next_up) {
        // Copied out, not referenced: `push_back` below may move the queue's storage.
        const auto [x, y] = queue[next_up];
        for (const auto& [dx, dy] : DIRECTION_STEP) {
            const std::pair next{x + dx, y + dy};
            if (!inside(next) || stood[at(next)] || !may_step(enter, x, y, dx, dy)) continue;
            // Marked when queued, not when visited, so each cell enters the queue once and the
            // walk ends.
            stood[at(next)] = 1;
            queue.push_back(next);
        }
    }
    return stood;
}

// An event stays on the map until its step has passed. At step 3, story 2 is absent, story 5 is
// present but not yet due, story 3 is present and due, and a negative story is both at every step.
bool Reach::present(const PlaceView::Thing& t) const { return !t.talk || t.story < 0 || t.story >= now_; }

bool Reach::due(const PlaceView::Thing& t) const { return t.talk && (t.story < 0 || t.story == now_); }

bool Reach::gone(const PlaceView::Thing& t) const { return t.talk && t.vanish == 1 && due(t); }

const PlaceView::Thing* Reach::answer(std::pair<int, int> cell) const {
    const auto found = view_.on_cell.find(cell);
    if (found == view_.on_cell.end()) return nullptr;
    for (const std::size_t i : found->second)
        if (present(view_.things[i])) return &view_.things[i];
    return nullptr;
}

// Unlike `answer`, this looks past story events that remove themselves. With a vanishing TALK
// before a MOVE on one cell, `answer` gives the TALK, yet the MOVE answers too, once that story
// has been played. Things are compared by address, so `t` must come from this view.
bool Reach::answers(const PlaceView::Thing& t) const {
    const auto found = view_.on_cell.find(t.cell);
    if (found == view_.on_cell.end()) return false;
    for (const std::size_t i : found->second) {
        const PlaceView::Thing& before = view_.things[i];
        if (&before == &t) return true;
        if (present(before) && !gone(before)) return false;
    }
    return false;
}

const Row* Reach::holder(std::pair<int, int> cell) const {
    if (everywhere_ || !inside(cell)) return nullptr;
    return walked_->holders[at(cell)];
}

bool Reach::faced(std::pair<int, int> target, const std::vector<char>& stood) const {
    const auto stood_on = [&](std::pair<int, int> c) { return inside(c) && stood[at(c)] != 0; };
    const auto counter = [&](std::pair<int, int> c) {
        const PlaceView::Thing* t = answer(c);
        return t && t->type == "OBJECT" && t->chip == Object::COUNTER_CHIP;
    };
    // Facing it any of the eight ways from a cell stood on; on a town the
    // talk key reaches across a counter squarely before the player, to the
    // cell beyond.
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        const auto [dx, dy] = DIRECTION_STEP[static_cast<std::size_t>(d)];
        // For a target at (5,3) and the step (0,1), the player stands at (5,2). If (5,2) is a
        // counter on a town, standing at (5,1) does as well; diagonal steps do not reach across.
        const std::pair beside{target.first - dx, target.second - dy};
        if (stood_on(beside)) return true;
        if (view_.town && (dx == 0 || dy == 0) && counter(beside) && stood_on({beside.first - dx, beside.second - dy}))
            return true;
    }
    return false;
}

// Tells whether the player can set off `t` at this step, by standing on it or by the talk key.
// With `groping`, cells that can only be groped to count as well. Objects that are neither a way
// nor a story event are taken only by standing on them.
bool Reach::takeable(const PlaceView::Thing& t, bool groping) const {
    if (!present(t) || (t.talk && !due(t))) return false;
    if (everywhere_) return true;
    if (!answers(t)) return false;
    // A town always uses the open walk, even when asked for groping, because its other walk was
    // never made.
    const std::vector<char>& stood = groping && !view_.town ? walked_->shut : walked_->open;
    if (inside(t.cell) && stood[at(t.cell)]) return true;
    // The talk key: a way asks its question; a story event starts only on a
    // town, and only on a chip that blocks. A character on the cell answers
    // first.
    if (t.talk && (!view_.town || Map::chip_walkable(t.chip))) return false;
    if (!t.way && !t.talk) return false;
    if (holder(t.cell)) return false;
    return faced(t.cell, stood);
}

}  // namespace osk

namespace osk {

namespace {

// The best way among the MOVEs the player can take at `reach`'s step: one
// it sees before one it only gropes to.
WayOn way_of(const PlaceView& view, const Reach& reach, std::optional<std::pair<int, int>> arrival) {
    WayOn best;
    for (const auto& t : view.things) {
        if (!t.way || !reach.takeable(t, true)) continue;
        // Back onto the cell it was entered at, at the step it was read at:
        // the same place again.
        if (arrival && leads_back(t.travel, view.name, view.town, *arrival) && reach.now() == view.read) continue;
        const bool groping = !reach.takeable(t, false);
        // Replaced only by a strictly better way, so among equals the first line in the file is
        // the one reported.
        if (!best.found || (best.groping && !groping)) best = {true, groping, t.line->where(), "", ""};
    }
    return best;
}

// No way on: why the first MOVE the place makes at its step, if any, is
// none, the fault of its line.
WayOn no_way_on(const PlaceView& view, const Reach& reach, std::optional<std::pair<int, int>> arrival) {
    WayOn none;
    const std::string at_step = "story step " + std::to_string(view.read);
    if (view.ways.empty()) {
        none.why = view.name + ".evt: no way on at " + at_step + " (a MOVE line the game creates at that step)";
        return none;
    }
    // Only the first MOVE is explained, however many there are. The reasons are tried from the
    // most particular to the least, and the last branch takes what is left: nothing is in the way,
    // but the cell is out of reach.
    const PlaceView::Thing& way = view.things[view.ways.front()];
    const std::string head = way.line->where() + ": the MOVE at " + cell_words(way.cell);
    const std::string from = "the arrival " + (arrival ? cell_words(*arrival) : std::string("drawn for the player"));
    std::string why;
    if (arrival && leads_back(way.travel, view.name, view.town, *arrival)) {
        why = " leads back to " + from + " at the same story step";
    } else if (const Row* chara = reach.holder(way.cell)) {
        why = " is held by the CHARA of " + chara->where() + ", which never moves off it";
    } else if (const PlaceView::Thing* over = reach.answer(way.cell); over && !reach.answers(way)) {
        why = " lies under the " + over->type + " of " + over->line->where() + ", which the cell answers with first";
    } else if (view.town) {
        why = " cannot be walked to or faced from " + from;
    } else {
        why = " cannot be walked or groped to, or faced, from " + from;
    }
    none.line = way.line->where();
    none.why = head + why + ", and the " + (view.town ? "town" : "floor") + " has no other way on at " + at_step;
    return none;
}

}  // namespace

// Tries the step the place was read at first, and stops there if a way is in plain sight.
// Otherwise it goes through the steps the stories count to, keeping a groped way only until a seen
// one turns up.
WayOn find_way_on(const PlaceView& view, std::optional<std::pair<int, int>> arrival, const std::string& arrived_by,
                  const StoryLookup& stories) {
    const Reach at_read(view, arrival, view.read);
    if (WayOn w = way_of(view, at_read, arrival); w.found && !w.groping) return w;
    // The stories the player can start: what they kill, and the steps they
    // count to, where the lines read at the step the place was read at stay.
    std::set<std::string> killed;
    std::set<int> named;
    for (const auto& t : view.things) {
        if (t.type != "TALK") continue;
        if (t.story >= 0) named.insert(t.story);
        // The kills of every script named here are gathered beforehand and hold at all steps
        // searched. That keeps the set fixed for as long as `walks` is in use, which its keys rely
        // on.
        if (const StoryWays* s = stories(t.script)) killed.insert(s->killed.begin(), s->killed.end());
    }
    const int last = std::max(view.read, named.empty() ? view.read : *named.rbegin());
    WayOn best;
    Reach::Walks walks;
    std::set<int> seen;
    std::deque<int> nows{view.read};
    while (!nows.empty() && !(best.found && !best.groping)) {
        const int now = nows.front();
        nows.pop_front();
        if (!seen.insert(now).second) continue;
        const Reach reach(view, arrival, now, killed, &walks);
        const auto consider = [&](const WayOn& w) {
            if (w.found && (!best.found || (best.groping && !w.groping))) best = w;
        };
        consider(way_of(view, reach, arrival));
        for (const auto& t : view.things) {
            if (t.type != "TALK" || !reach.takeable(t, true)) continue;
            const bool groping = !reach.takeable(t, false);
            const WayOn found{true, groping, t.line->where(), "", ""};
            const StoryWays* s = stories(t.script);
            // Such a story counts as a way on by itself: it ends the game, puts a new way or event
            // on the map, or has no script on record to follow. It is not searched further.
            if (!s || s->ends || !s->ways.empty() || !s->added.empty()) {
                consider(found);
                continue;
            }
            // A move back to the arrival is progress only if the step has changed. Read at step 4,
            // a story with count 1 returns at step 5 and counts; with count 0 it returns at 4 and
            // everything is as before.
            const int then = t.count == 1 ? now + 1 : now;
            for (const Travel& move : s->moves)
                if (!(arrival && leads_back(move, view.name, view.town, *arrival) && then == view.read))
                    consider(found);
            // Counting stops one step past the highest a TALK names. Beyond that only stories
            // without a step of their own remain, so a story that can be replayed for ever does
            // not keep the search going.
            if (t.count != 1 || now > last || now == INT32_MAX) continue;
            nows.push_back(now + 1);
            // Between two steps the lines name, every step finds the same.
            if (const auto next = named.upper_bound(now + 1); !named.count(now + 1) && next != named.end())
                nows.push_back(*next);
        }
    }
    if (best.found) return best;
    // The reason is told for the step the place was read at, but with the kills applied, so a
    // character that some story removes is not blamed.
    WayOn none = no_way_on(view, Reach(view, arrival, view.read, killed), arrival);
    // The move that lands the hero there is the line to look at first.
    if (arrival && !arrived_by.empty()) {
        none.why = arrived_by + ": arrival " + cell_words(*arrival) + " of " + view.name + ".map: " + none.why;
        none.line = arrived_by;
    }
    return none;
}

// Looks at both places a step can be named: the step a line is made at and field 6 of a TALK.
// Lines made at step 2 with a TALK of story 5 give 5; when no step is named the result is -1.
int highest_named_step(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps) {
    int highest = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i < steps.size() && steps[i]) highest = std::max(highest, *steps[i]);
        if (rows[i].fields[0] == "TALK")
            if (const auto story = rows[i].integer_if(6)) highest = std::max(highest, *story);
    }
    return highest;
}

namespace {

// A line "file line N" as its file and number, for the order of lines.
std::pair<std::string, long long> line_order(const std::string& where) {
    const std::size_t at = where.rfind(" line ");
    long long number = 0;
    if (at == std::string::npos || !parse_integer(where.substr(at + 6), number)) return {where, 0};
    return {where.substr(0, at), number};
}

std::string on_words(const StoryChain::Link& l) { return cell_words(l.cell) + " of " + l.place + ".map"; }

}  // namespace

// Adds a story to the chain, or throws when the same line has already started at the same place,
// cell and step. The new link has no move until `moved` fills it in.
void StoryChain::start(Link link) {
    // A story that ended without a move handed the player back its keys.
    if (!links_.empty() && links_.back().move.empty()) links_.clear();
    // Taken over the whole chain and the new link. With 4 as the highest, steps 5 and 9 both read
    // as 5 and match, so a round that raises the step each time is still found, while 4 and 5 stay
    // apart.
    int highest = link.highest;
    for (const Link& l : links_) highest = std::max(highest, l.highest);
    // Above the highest step its places name, every step reads alike.
    const auto alike = [highest](int step) { return step > highest ? highest + 1 : step; };
    const auto again = std::find_if(links_.begin(), links_.end(), [&](const Link& l) {
        return l.place == link.place && l.cell == link.cell && l.line == link.line && alike(l.step) == alike(link.step);
    });
    if (again == links_.end()) {
        links_.push_back(std::move(link));
        return;
    }
    // The stories that come round, told from the first of their lines,
    // whichever the chain came in by.
    std::vector<Link> round(again, links_.end());
    std::rotate(round.begin(),
                std::min_element(round.begin(), round.end(),
                                 [](const Link& a, const Link& b) { return line_order(a.line) < line_order(b.line); }),
                round.end());
    std::string words = ": a chain of stories without end, with no key of the player's between them: ";
    for (std::size_t i = 0; i < round.size(); ++i) {
        const Link& l = round[i];
        // The last link wraps round to the first, because its move lands where the first story
        // starts.
        words += l.line + " starts \"" + l.script + "\"" + (i == 0 ? " on " + on_words(l) : "") + "; its " + l.move +
                 " moves the hero to " + on_words(round[(i + 1) % round.size()]) + ", where ";
    }
    words += round.front().line + " starts \"" + round.front().script + "\" again";
    throw DataError(round.front().line, words);
}

// Marks the latest story as having ended in a move, which is what keeps the chain alive at the
// next `start`. With no story on record, a move is ignored.
void StoryChain::moved(const std::string& move) {
    if (!links_.empty()) links_.back().move = move;
}

}  // namespace osk

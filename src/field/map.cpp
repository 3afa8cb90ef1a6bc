/*
 * Builds a map from its grid file and its event file, runs the staged entry into a town, and
 * answers what a cell holds for walking, drawing and random placement. The grid has to be in place
 * before the event lines are read, because the checks on those lines and the random placement of
 * enemies use its size and chips. Each event line goes from load_event to event_line, which checks
 * it and hands it to a creator that appends to the characters, the objects or the shop window's
 * stock. On a town entry the player is put first in charas, and the creation steps in update and
 * the arrival checks rely on that position.
 */
#include "field/map.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/random.hpp"
#include "core/sprite.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/line_bounds.hpp"
#include "field/map_file.hpp"
#include "field/places.hpp"
#include "field/script_check.hpp"
#include "field/ways.hpp"
#include "ui/command_window.hpp"

#include <algorithm>

namespace osk {

namespace {

// Takes six consecutive fields starting at `first`; the stomach value is fixed, not read. With
// first = 3 it uses fields 3 to 8, so an ENEMY line's codes begin at 9; with first = 6 it uses 6
// to 11, so an ENEMY2 line's codes begin at 12.
Status enemy_status(const Row& d, std::size_t first) {
    return Status{{STOMACH, 100},
                  {HP, d.integer(first)},
                  {POWER, d.integer(first + 1)},
                  {DEFENSE, d.integer(first + 2)},
                  {MAGIC, d.integer(first + 3)},
                  {SPEED, d.integer(first + 4)},
                  {MONEY, d.integer(first + 5)}};
}

std::array<int, 4> codes(const Row& d, std::size_t first) {
    return {d.integer(first), d.integer(first + 1), d.integer(first + 2), d.integer(first + 3)};
}

}  // namespace

// While this constructor runs, the object's dynamic type is still Map, so the casts to Dungeon
// inside reset give null and the file is loaded as a town's.
Map::Map(const std::string& n, ItemCommandWindow& shop) { reset(n, shop); }

// The lists are emptied first because the creators only append. The shop window is set before
// load_event, whose goods lines put items into its stock, and load comes before load_event because
// the event lines are checked against the grid.
void Map::reset(const std::string& n, ItemCommandWindow& shop) {
    name = n;
    row = -1;
    col = -1;
    default_chip = 0;
    map.clear();
    charas.clear();
    events.clear();
    procmdwnd = &shop;
    bgm_file = HeldTune{};
    bgm_play = true;
    num = 0;
    arrival_line.clear();
    load();
    load_event();
}

bool Map::is_town() const { return dynamic_cast<const Dungeon*>(this) == nullptr; }

// The cast result is tested before `rogue` is read, so a town gives false for both flags. The size
// goes in as columns, then rows.
Ground Map::ground() const {
    const auto* floor = dynamic_cast<const Dungeon*>(this);
    return Ground{floor != nullptr, floor && floor->rogue, col, row, name + ".map"};
}

// The grid is read while the argument is evaluated, before the body empties anything, so a map
// file that fails to read leaves the present map as it was.
void Map::create(const std::string& dest_map) { create(dest_map, read_grid(dest_map, false)); }

// The held tune is deliberately not cleared here: play_bgm compares the next BGM line with it to
// decide whether the music has to start again.
void Map::create(const std::string& dest_map, MapFile&& grid) {
    name = dest_map;
    charas = {};
    events = {};
    procmdwnd->item_stock = {};
    take_grid(std::move(grid));
}

void Map::add_chara(const std::shared_ptr<Character>& chara) { charas.push_back(chara); }

// Everything that can refuse the move runs before the first change to the player or this map.
// Since create empties charas, the player must have another owner during the call; the snapshot in
// update is one when a step leads here.
void Map::enter_town(const std::string& dest_map, Character& player, std::pair<int, int> cell, int dir,
                     const std::string& asked_by) {
    MapFile grid = as_fault_of(asked_by, [&] { return read_grid(dest_map, false); });
    const std::string file = dest_map + ".map";
    check_arrival_inside(asked_by, cell, grid.col, grid.row, file);
    // The cell must have passed the bounds check above: a negative coordinate cast to size_t would
    // index far outside the grid. Cells are stored row first, so the y value picks the row.
    check_arrival_chip(asked_by, cell,
                       grid.cells[static_cast<std::size_t>(cell.second)][static_cast<std::size_t>(cell.first)], file);
    player.set_pos(cell.first, cell.second, dir);
    create(dest_map, std::move(grid));
    // Kept until the event file is read some frames later, when check_arrival and check_way_on use
    // it to say which line sent the player here.
    arrival_line = asked_by;
    // create has just emptied charas, so the player lands at the front, and the characters of the
    // event file line up behind it.
    add_chara(player.shared_from_this());
    set_game_state(FIELD_CREATE);
}

// Unlike the other overload, this one replaces the map before checking the cell, since the checks
// read the new grid through col, row and chip_at.
void Map::enter_town(const std::string& dest_map, Character& player) {
    create(dest_map);
    arrival_line.clear();
    // A player outside the grid could take no step at all.
    check_arrival_inside("", {player.x, player.y}, col, row, name + ".map");
    check_arrival_chip("", {player.x, player.y}, chip_at(player.x, player.y), name + ".map");
    add_chara(player.shared_from_this());
    set_game_state(FIELD_CREATE);
}

// In FIELD_CREATE each call makes one step. Starting at num = 0, the first 60 calls only count,
// the 61st reads the event file and checks the arrival, and the 62nd returns num to 0 and opens
// the field.
void Map::update(Dungeon& next_world, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq) {
    if (game_state == FIELD_CREATE) {
        if (num < 60) {
            num += 1;
        } else if (num == 60) {
            const std::string file = name + ".evt";
            // The bytes are read once and used twice: load_event makes the objects from them, and
            // event_file_rows turns them into the rows and steps for check_way_on.
            const Bytes bytes = read_member("data", file);
            load_event(bytes);
            // Has to follow load_event, because it looks for blocking objects among the events
            // just created.
            check_arrival();
            if (!charas.empty()) {
                std::vector<std::optional<int>> steps;
                const std::vector<Row> rows = event_file_rows(bytes, file, &steps);
                check_way_on(rows, steps, std::pair{charas.front()->x, charas.front()->y});
            }
            num = 61;
        } else {
            num = 0;
            // Set before footstep, so that a state which the player's first step brings about is
            // not overwritten with FIELD.
            set_game_state(FIELD);
            if (!charas.empty())
                if (auto* player = dynamic_cast<Player*>(charas.front().get()))
                    player->footstep(*this, next_world, msgwnd);
            play_bgm();
        }
        return;
    }
    // A story run from a player's step may rebuild the lists: walk a
    // snapshot and skip whoever has left the map meanwhile.
    const auto snapshot = charas;
    // The copied pointers also keep a character alive if it is removed during its own update. One
    // added during this loop gets its first update in the next frame.
    for (const auto& c : snapshot) {
        if (std::find(charas.begin(), charas.end(), c) == charas.end()) continue;
        if (auto* player = dynamic_cast<Player*>(c.get())) player->update(*this, next_world, msgwnd, damage, enemytcnq);
        else c->update(*this);
    }
}

void Map::check_arrival() const {
    if (charas.empty()) return;
    const Character& player = *charas.front();
    check_arrival_events(arrival_line, {player.x, player.y}, name + ".map", false, events);
}

// Puts together the view of the place and a story reader, and leaves the search to find_way_on. A
// generated floor passes no grid, and without an arrival cell no line is named as the cause.
void Map::check_way_on(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps,
                       std::optional<std::pair<int, int>> arrival) const {
    const Ground g = ground();
    const PlaceView view = place_view(name, !g.dungeon, g.generated ? nullptr : &map, rows, steps, game_story);
    // A story's file is read only when a way on hangs on the story; one that
    // does not read is left to the start of the story, which names it.
    std::map<std::string, std::optional<StoryWays>> read;
    // Remembers results by script name, failures included, so each file is tried at most once per
    // check. The returned pointer stays good while later scripts are added, because std::map does
    // not move its entries. The lambda refers to locals and must not outlive this call.
    const StoryLookup stories = [&](const std::string& script) -> const StoryWays* {
        // A new entry starts as an empty optional. If reading throws, it stays empty, and the
        // caller gets null for that script now and on later requests.
        auto [it, fresh] = read.try_emplace(script);
        if (fresh) {
            try {
                const std::string file = script + ".dat";
                it->second = story_ways(story_rows(read_member("data", file), file, g.dungeon, &g), g.dungeon);
            } catch (const GameError&) {
            }
        }
        return it->second ? &*it->second : nullptr;
    };
    if (const WayOn way = find_way_on(view, arrival, arrival ? arrival_line : std::string(), stories); !way.found)
        throw way.fault();
}

// With col = 20 and row = 15, cell (19, 14) is the last one inside and reads map[14][19], while
// (20, 14) gives default_chip. Callers may therefore pass any coordinates.
int Map::chip_at(int x, int y) const {
    if (x < 0 || y < 0 || x > col - 1 || y > row - 1) return default_chip;
    const auto uy = static_cast<std::size_t>(y), ux = static_cast<std::size_t>(x);
    if (uy >= map.size() || ux >= map[uy].size()) return default_chip;  // a grid not built yet
    return map[uy][ux];
}

// During creation the screen is plain black, as the objects are not there until the event file is
// read. Afterwards the order sets what covers what: terrain, objects, characters, effects.
void Map::draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) {
    if (game_state == FIELD_CREATE) {
        fill_rect(screen, Color{0, 0, 0}, SCR_RECT);
        return;
    }
    draw_terrain(screen, offset);
    for (const auto& e : events) e->draw(screen, offset);
    for (const auto& c : charas) c->draw(screen, offset);
    effects.draw(screen);
}

// Division rounds down so that negative offsets work. If GS were 32 and ox -10, startx would be -1
// and that tile would be drawn at -32 + 10 = -22; rounding toward zero would start at tile 0,
// drawn at 10, and leave a strip bare.
void Map::draw_terrain(SDL_Surface* screen, std::pair<int, int> offset) const {
    const auto [ox, oy] = offset;
    const int startx = floor_div(ox, GS), starty = floor_div(oy, GS);
    // One tile more than fits on the screen, because an offset between tile edges shows part of a
    // tile on both sides.
    const int endx = startx + SCR_RECT.width / GS + 1, endy = starty + SCR_RECT.height / GS + 1;
    for (int y = starty; y < endy; ++y)
        for (int x = startx; x < endx; ++x)
            blit(screen, lookup_index(images, chip_at(x, y), "map chip").get(), x * GS - ox, y * GS - oy);
}

// The sign is tested before the cast, and the size before the indexing, so a chip number without a
// row simply yields false.
bool Map::chip_walkable(int chip) {
    return chip >= 0 && static_cast<std::size_t>(chip) < movable_type.size() &&
           movable_type[static_cast<std::size_t>(chip)] != 0;
}

// A cell beyond the grid is judged by the outside chip and can count as walkable, so a caller that
// needs a cell of the map must test the bounds itself, as holds does.
bool Map::walkable_chip(int x, int y) const { return lookup_index(movable_type, chip_at(x, y), "map chip") != 0; }

// For col = 20 and row = 15 the draws cover x from 4 to 16 and y from 4 to 11.
std::optional<std::pair<int, int>> Map::random_cell(const std::function<bool(int, int)>& ok) const {
    // Under 8 rows or columns the range is empty: only the whole grid is left.
    const bool range = col - 4 >= 4 && row - 4 >= 4;
    if (range)
        if (auto cell = random_cell({4, col - 4}, {4, row - 4}, ok)) return cell;
    // Takes in the border cells that the draws leave out. The result is no longer random: it is
    // the topmost passing cell, leftmost in its row.
    return first_cell({0, col - 1}, {0, row - 1}, ok);
}

// The cap on draws keeps a crowded box from looping without end, and the scan afterwards finds a
// passing cell whenever one exists, so an empty result means that none does.
std::optional<std::pair<int, int>> Map::random_cell(std::pair<int, int> xs, std::pair<int, int> ys,
                                                    const std::function<bool(int, int)>& ok) {
    for (int draw = 0; draw < CELL_DRAWS; ++draw) {
        // Two separate statements fix the order of the draws; as arguments of one call, x and y
        // could be drawn in either order.
        const int x = rng().randint(xs.first, xs.second);
        const int y = rng().randint(ys.first, ys.second);
        if (ok(x, y)) return std::pair{x, y};
    }
    return first_cell(xs, ys, ok);
}

// Both ends are included. A range whose end lies before its start, as on a map without a grid,
// gives nullopt.
std::optional<std::pair<int, int>> Map::first_cell(std::pair<int, int> xs, std::pair<int, int> ys,
                                                   const std::function<bool(int, int)>& ok) {
    for (int y = ys.first; y <= ys.second; ++y)
        for (int x = xs.first; x <= xs.second; ++x)
            if (ok(x, y)) return std::pair{x, y};
    return std::nullopt;
}

// Collects facts only; may_enter decides what they mean for a step. An object blocks when its own
// chip has walk type 0, whatever the terrain beneath it.
CellHolds Map::holds(int x, int y, const std::vector<std::shared_ptr<Character>>& figures) const {
    CellHolds cell;
    cell.inside = x >= 0 && x <= col - 1 && y >= 0 && y <= row - 1;
    // Leaves the other flags at their defaults, so the outside chip is not consulted for a cell
    // off the map.
    if (!cell.inside) return cell;
    cell.walkable = walkable_chip(x, y);
    for (const auto& c : figures)
        if (c->x == x && c->y == y) cell.figure = true;
    for (const auto& e : events)
        if (e->x == x && e->y == y && lookup_index(movable_type, e->mapchip, "map chip") == 0) cell.blocking = true;
    return cell;
}

// The mover is not used here, though an override receives it. All of charas count as figures, so
// the mover's own cell is reported as occupied too.
bool Map::is_movable(int x, int y, const Character&, bool transit) const {
    return may_enter(holds(x, y, charas), false, transit);
}

// If several characters share the cell, the earliest in charas is returned, which is the player
// after a town entry.
std::shared_ptr<Character> Map::get_chara(int x, int y) const {
    for (const auto& c : charas)
        if (c->x == x && c->y == y) return c;
    return nullptr;
}

std::shared_ptr<Event> Map::get_event(int x, int y) const {
    for (const auto& e : events)
        if (e->x == x && e->y == y) return e;
    return nullptr;
}

// Compares pointers, not cells, so another object on the same cell stays. Erasing invalidates
// iterators into events, so it must not be called from inside a loop over that list.
void Map::remove_event(const std::shared_ptr<Event>& event) {
    auto it = std::find(events.begin(), events.end(), event);
    if (it != events.end()) events.erase(it);
}

// Only a dungeon floor that is not generated asks for the check that walls run all round; a town
// passes false.
void Map::load() {
    const auto* floor = dynamic_cast<const Dungeon*>(this);
    take_grid(read_grid(name, floor && !floor->rogue));
}

// The chips are checked against the number of loaded pictures, so images has to be filled before a
// map is read. Nothing of a map object is touched, which lets enter_town look at a grid before
// accepting it.
MapFile Map::read_grid(const std::string& name, bool fixed_floor) {
    const std::string file = name + ".map";
    MapFile m = decode_map_file(read_member("data", file), file);
    check_map_chips(m, images.size(), file);
    if (fixed_floor) check_walled_round(m, file);
    return m;
}

// Size, outside chip and cells change together, because chip_at tests against col and row before
// it looks into map.
void Map::take_grid(MapFile&& grid) {
    row = grid.row;
    col = grid.col;
    default_chip = grid.default_chip;
    map = std::move(grid.cells);
}

void Map::load_event() { load_event(read_member("data", name + ".evt")); }

// Adds to the lists without emptying them, which lets the player stand in charas beforehand. rows
// and steps grow in step, one entry per line, so the same index means the same line in both.
void Map::load_event(const Bytes& bytes) {
    std::vector<Row> rows;                  // every line, a "$" line as its inner line, whatever its step
    std::vector<std::optional<int>> steps;  // the step of each "$" line
    for (const Row& data : event_file_lines(bytes, name + ".evt")) {
        rows.push_back(data);
        steps.push_back(std::nullopt);
        if (rows.back().fields[0] == "$") {
            // The step is taken from `data`, and the copy in rows then loses its first two fields:
            // "$", 3, "TALK" becomes "TALK" with step 3. event_line still gets the full line.
            steps.back() = data.integer_if(1);
            rows.back().fields.erase(rows.back().fields.begin(), rows.back().fields.begin() + 2);
        }
        // Events from this index on belong to the current line; a line that makes none leaves the
        // loop below with nothing to do.
        const std::size_t before = events.size();
        // What goes wrong with what the line makes (a name no table holds, a
        // tune the music archive lacks) is the line's fault.
        as_fault_of(data.where(), [&] { event_line(data, false); });
        // What the line made keeps its line, for the messages about it.
        for (std::size_t i = before; i < events.size(); ++i) events[i]->where = data.where();
    }
    // Counts the lines of every step, not just those that created something at the present one.
    highest_step = highest_named_step(rows, steps);
    // Enemies placed on a fixed floor stand on open ground of their own.
    if (const Ground g = ground(); g.dungeon && !g.generated)
        check_enemy_cells(
            rows, [this](int x, int y) { return chip_at(x, y); }, g.file);
}

// The first field picks the creator. A "$" line acts only when its step equals game_story exactly:
// at story 3, a line for step 2 or 4 creates nothing. `special` marks an inner line and stops a
// "$" within a "$", so the recursion goes one level deep. FOOD and DOLL lines create nothing on a
// dungeon floor.
void Map::event_line(const Row& data, bool special) {
    const std::string& type = data.fields[0];
    // Every line is held to its bounds, a story event of a passed step too
    // (it creates nothing, and its script is read only when a story starts).
    check_event_line(data, ground());
    if (type == "BGM") play_bgm(&data.fields);
    else if (type == "CHARA") create_chara(data);
    else if (type == "ENEMY") create_enemy(data);
    else if (type == "ENEMY2") create_enemy2(data);
    else if (type == "MOVE") create_move(data);
    else if (type == "TALK") create_talk(data);
    else if (type == "SIGNBOARD") create_signboard(data);
    else if (type == "SHOP") create_shop(data);
    else if (type == "OBJECT") create_obj(data);
    else if (type == "FOOD" && is_town()) create_food(data);
    else if (type == "DOLL" && is_town()) create_doll(data);
    else if (type == "$" && !special && data.integer(1) == game_story) create_special(data);
}

// Works in two phases: a BGM line only notes the tune and the start flag, and the later call
// without data starts it. This way the music changes when the map opens, not while it is being
// read.
void Map::play_bgm(const std::vector<std::string>* data) {
    if (data) {
        if (data->size() < 2) throw DataError("BGM line without a tune name");
        const std::string file = (*data)[1] + ".mp3";
        std::shared_ptr<const Bytes> bytes;
        // Only the front entry is compared. A tune that does not match is read from the archive,
        // and the queue stays as it is for a later line.
        if (!tunes_read_ahead.empty() && tunes_read_ahead.front().name == file) {
            bytes = tunes_read_ahead.front().bytes;
            tunes_read_ahead.erase(tunes_read_ahead.begin());
        } else {
            bytes = std::make_shared<const Bytes>(read_member("bgm", file));
        }
        check_tune_bytes(*bytes, file);
        // The tune is already held, so clearing the flag lets it play on across the change of map
        // instead of starting over.
        if (file == bgm_file.name) {
            bgm_play = false;
        } else {
            bgm_file = HeldTune{file, bytes};
            bgm_play = true;
        }
        return;
    }
    if (!bgm_play) return;
    // Nothing held: the mixer is handed nothing, and what plays goes on.
    if (bgm_file.name.empty() || !bgm_file.bytes) return;
    // The error is thrown again with the archive and member name in front, since the mixer gets
    // only the bytes and not the name.
    try {
        Music::play_held(bgm_file.bytes);
    } catch (const MediaError& e) {
        throw MediaError("bgm.zip: " + bgm_file.name + ": " + e.what());
    }
}

void Map::create_chara(const Row& d) {
    const std::string& chara_name = d.text(1);
    const int x = d.integer(2), y = d.integer(3);
    const int dir = d.direction(4);
    const int movetype = d.integer(5);
    charas.push_back(std::make_shared<Character>(chara_name, std::pair{x, y}, dir, movetype, d.text(6)));
}

// The cell is drawn when the line is read, so it avoids the figures and objects of earlier lines
// only. Cells with an object are refused even if its chip can be walked on. The last constructor
// argument is fixed at 1, where an ENEMY2 line supplies its own value.
void Map::create_enemy(const Row& d) {
    if (is_town()) throw DataError(d.where(), ": enemies belong to dungeon floors, not to a town");
    const std::string& enemy_name = d.text(1);
    const int movetype = d.integer(2);
    Status status = enemy_status(d, 3);
    const auto atcptns = codes(d, 9);
    const auto cell =
        random_cell([this](int x, int y) { return walkable_chip(x, y) && !get_event(x, y) && !get_chara(x, y); });
    if (!cell) throw NoFreeCell(d.where(), ": no free cell for the enemy on the map " + name);
    charas.push_back(std::make_shared<Enemy>(enemy_name, *cell, DOWN, movetype, *this, std::move(status), atcptns, 1));
}

// Stands on the cell its line names, with no search for a free one; load_event checks the enemy
// cells of a fixed floor after the last line.
void Map::create_enemy2(const Row& d) {
    if (is_town()) throw DataError(d.where(), ": enemies belong to dungeon floors, not to a town");
    const std::string& enemy_name = d.text(1);
    const int x = d.integer(2), y = d.integer(3);
    const int movetype = d.integer(4);
    const int drop = d.integer(5);
    Status status = enemy_status(d, 6);
    const auto atcptns = codes(d, 12);
    charas.push_back(
        std::make_shared<Enemy>(enemy_name, std::pair{x, y}, DOWN, movetype, *this, std::move(status), atcptns, drop));
}

void Map::create_move(const Row& d) {
    const int x = d.integer(1), y = d.integer(2), chip = d.integer(3);
    const std::string& dest = d.text(4);
    const int dx = d.integer(5), dy = d.integer(6), kind = d.integer(7);
    events.push_back(std::make_shared<MoveEvent>(std::pair{x, y}, chip, dest, std::pair{dx, dy}, kind, d.text(8)));
}

// A negative story is tied to no step. With game_story = 3, a line with story 2 is skipped, while
// 3, 5 and -1 create their event; the story value goes along with it.
void Map::create_talk(const Row& d) {
    const int story = d.integer(6);
    if (story >= 0 && story < game_story) return;  // a passed step
    const int x = d.integer(1), y = d.integer(2), chip = d.integer(3);
    const std::string& script = d.text(4);
    const int dir = d.direction(5, true);
    const int next_state = d.integer(7);  // held to what this map can play by check_event_line
    const int count = d.integer(8), vanish = d.integer(9);
    events.push_back(std::make_shared<TalkEvent>(std::pair{x, y}, chip, script, dir, story, next_state, count, vanish));
}

void Map::create_signboard(const Row& d) {
    const int x = d.integer(1), y = d.integer(2), chip = d.integer(3);
    events.push_back(std::make_shared<Signboard>(std::pair{x, y}, chip, d.text(4)));
}

void Map::create_shop(const Row& d) {
    const int x = d.integer(1), y = d.integer(2);
    events.push_back(std::make_shared<Shop>(std::pair{x, y}, d.text(3)));
}

// Only a cell and a chip: whether the object stops a walker follows from the chip's walk type,
// looked up in holds.
void Map::create_obj(const Row& d) {
    const int x = d.integer(1), y = d.integer(2), chip = d.integer(3);
    events.push_back(std::make_shared<Object>(std::pair{x, y}, chip));
}

// Any kind other than "FOOD" makes a Doll, so the caller must pass one of the two kinds. The cell
// (0, 0) only fills the argument, as the item lies on no map.
std::shared_ptr<Item> make_item(const std::string& kind, const std::string& name, const ItemEntry& e, int price) {
    if (kind == "FOOD") return std::make_shared<Food>(std::pair{0, 0}, e.mapchip, name, e.status, e.explain, price);
    return std::make_shared<Doll>(std::pair{0, 0}, e.mapchip, name, e.status, e.explain, price);
}

// A shop's goods line: the catalogue's item of that kind and name, at the price given.
void Map::create_goods(const std::string& kind, const Row& d) {
    const std::string& item = d.text(1);
    const int price = d.integer(2);
    // Looks up the kind first, then the name within it. `e` refers into the shared catalogue,
    // which has no price, so the price comes from the line.
    const ItemEntry& e = lookup(lookup(items, kind, "item kind"), item, kind + " item");
    procmdwnd->item_stock.push_back(make_item(kind, item, e, price));
}

void Map::create_food(const Row& d) { create_goods("FOOD", d); }

void Map::create_doll(const Row& d) { create_goods("DOLL", d); }

// Drops "$" and the step but keeps the file and line number, so a fault in the inner line is still
// reported at its place. The inner line passes through event_line's checks again in its own right.
void Map::create_special(const Row& d) {
    // The reader refused a "$" line without its inner line.
    event_line(Row{d.file, d.line, std::vector<std::string>(d.fields.begin() + 2, d.fields.end())}, true);
}

}  // namespace osk

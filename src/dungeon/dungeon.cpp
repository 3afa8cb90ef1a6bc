#include "dungeon/dungeon.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/random.hpp"
#include "core/sprite.hpp"
#include "field/event.hpp"
#include "field/places.hpp"
#include "field/script_check.hpp"
#include "ui/message_window.hpp"
#include "ui/window.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace osk {

namespace {

using Offsets = std::vector<std::pair<int, int>>;  // (dy, dx)

// The cells around a cell within `reach` on each axis and `sum` steps along
// the axes: the near ring (2, 3) holds 20 cells, the far ring (4, 5) 56.
Offsets ring(int reach, int sum) {
    Offsets cells;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int d = std::abs(dy) + std::abs(dx);
            if (d >= 1 && d <= sum) cells.emplace_back(dy, dx);
        }
    return cells;
}

const Offsets& near_ring() {
    static const Offsets cells = ring(2, 3);
    return cells;
}

const Offsets& far_ring() {
    static const Offsets cells = ring(4, 5);
    return cells;
}

// The creation steps of a floor: the grid takes the first GRID_STEPS, the
// event file is read at EVENT_STEP (its bytes and tunes fetched in the last
// four grid steps), the contents are placed at PLACE_STEP, and a fixed floor
// waits until LAST_STEP.
constexpr int GRID_STEPS = 23;
constexpr int EVENT_STEP = 23;
constexpr int PLACE_STEP = 24;
constexpr int LAST_STEP = 60;
// A generated floor that finds no cell for what it must place is built
// again, this many times in all before the game gives up on its data.
constexpr int BUILDS = 10;

// An enemy that starts within this distance of the player starts chasing.
constexpr double FIND_DISTANCE_SQUARED = 56.25;
// A defeated enemy comes back only this many cells or more away on both axes.
constexpr int RESPAWN_DISTANCE = 10;
// The danger tint of the farthest enemy that chases the player, by its
// distance less one, from 1 to 6 cells.
constexpr OverlayName DANGER_TINTS[] = {1, 2, 3, 4, 5, 6};
// Frames a dungeon message stays up.
constexpr int MESSAGE_FRAMES = 300;
// The claims on cells are forgotten every this many frames.
constexpr int CLAIM_FRAMES = 10;

int of(const std::map<int, int>& m, int key) {
    const auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

}  // namespace

const int Dungeon::MOST_CREATION_FRAMES = std::max(BUILDS * (PLACE_STEP + 1), LAST_STEP + 1);
const int Dungeon::EVENT_FILE_STEP = EVENT_STEP;

Dungeon::Dungeon(const std::string& n) { reset(n); }

void Dungeon::reset(const std::string& n) {
    name = n;
    row = col = 64;
    default_chip = 0;
    map.clear();
    empty_floor();
    bgm_file = HeldTune{};
    bgm_play = true;
    num = 0;
    tern = leave_list_tern = msg_flame = genflame = floor = 0;
    rogue = true;
    effect = nullptr;
    most_r = 0;
    find_chara = 0;
    dest_x = dest_y = 0;
    tune_before_event_file_ = HeldTune{};
    play_before_event_file_ = true;
    builds_ = 0;
    arrival_line.clear();
    grid_ahead_.reset();
}

void Dungeon::empty_floor() {
    charas.clear();
    exist_charas.clear();
    chara_nextpos.clear();
    events.clear();
    try {
        teisuu = lookup(consts, name, "dungeon");
    } catch (const DataError& e) {
        throw DataError(std::string("dungeon.dat: ") + e.what());  // the table that lacks the row
    }
    attack.clear();
    nomal_attack.clear();
    quick_attack.clear();
    linear_attack.clear();
    etrap.clear();
    trigger.clear();
    add_buff = {{POWER, {}}, {DEFENSE, {}}, {MAGIC, {}}, {SPEED, {}}};
    add_abnormal = {{POISON, {}}, {BLIND, {}}, {BIND, {}}, {HOST, {}}, {COLD, {}}, {CURSE, {}}};
}

void Dungeon::prepare(const std::string& dest_map, int x, int y) {
    name = dest_map;
    row = col = 64;
    dest_x = x;
    dest_y = y;
    // The queues go too: a trap stepped on just before the stairs must not
    // spring on the next floor.
    empty_floor();
    // The overlay takes itself off on the first frame of the new floor.
    effect = nullptr;
    most_r = 0;
    find_chara = 0;
    builds_ = 0;
    arrival_named_ = false;
    grid_ahead_.reset();
}

std::pair<int, int> Dungeon::arrival_cell(bool generated) const {
    auto coordinate = [](int size) {
        if (size >= 8) return rng().randint(4, size - 4);
        return rng().randint(0, size > 1 ? size - 1 : 0);
    };
    const int x = coordinate(generated ? 64 : col);
    const int y = coordinate(generated ? 64 : row);
    return {x, y};
}

void Dungeon::begin(const std::string& dest_map, int roglike, std::pair<int, int> cell, Player& player,
                    const std::string& asked_by) {
    std::optional<MapFile> grid;
    if (roglike <= 0) {
        grid = as_fault_of(asked_by, [&] { return read_grid(dest_map, true); });
        const std::string file = dest_map + ".map";
        check_arrival_inside(asked_by, cell, grid->col, grid->row, file);
        check_arrival_chip(asked_by, cell,
                           grid->cells[static_cast<std::size_t>(cell.second)][static_cast<std::size_t>(cell.first)],
                           file);
    }
    floor = 0;
    rogue = roglike > 0;
    const auto [x, y] = rogue ? arrival_cell(true) : cell;
    prepare(dest_map, x, y);
    arrival_named_ = !rogue;
    arrival_line = asked_by;
    grid_ahead_ = std::move(grid);
    add_chara(player.shared_from_this());
    set_game_state(DUNGEON_CREATE);
}

void Dungeon::next_floor(Player& player, const std::string& asked_by) {
    const std::string same = name;
    const auto [x, y] = arrival_cell(rogue);
    prepare(same, x, y);
    arrival_line = asked_by;
    add_chara(player.shared_from_this());
    set_game_state(DUNGEON_CREATE);
}

void Dungeon::return_to_town(Map& town, Player& player, const std::string& dest_map, int x, int y,
                             const std::string& asked_by) {
    // The town first: its map file and the arrival cell are refused before
    // anything of the floor goes.
    town.enter_town(dest_map, player, {x, y}, DOWN, asked_by);
    bgm_file = HeldTune{};
    floor = 0;
    if (effect) {
        effect->kill();
        effect = nullptr;
    }
    player.status[STOMACH] = 100;
    player.status[HP] = 100;
    player.clear_buffs_and_conditions();
}

Player& Dungeon::player() const { return dynamic_cast<Player&>(*charas.at(0)); }

const Player* Dungeon::floor_player() const {
    return charas.empty() ? nullptr : dynamic_cast<const Player*>(charas.front().get());
}

bool Dungeon::player_blind() const {
    const Player* p = floor_player();
    return game_state == BLIND_STATE || (p && of(p->condition, BLIND) != 0);
}

// ---- Walkability ----

bool Dungeon::is_movable(int x, int y, const Character& chara, bool transit) const {
    // A blind player gropes through rock; everyone else is stopped.
    const auto* walker = dynamic_cast<const Player*>(&chara);
    const bool groping = walker && (game_state == BLIND_STATE || of(walker->condition, BLIND) != 0);
    return may_enter(holds(x, y, exist_charas), groping, transit);
}

std::vector<std::shared_ptr<Character>> Dungeon::get_charas(int x, int y) const {
    std::vector<std::shared_ptr<Character>> found;
    for (const auto& c : charas)
        if (c->x == x && c->y == y) found.push_back(c);
    return found;
}

void Dungeon::remove_chara(const std::shared_ptr<Character>& chara) {
    auto it = std::find(exist_charas.begin(), exist_charas.end(), chara);
    if (it != exist_charas.end()) exist_charas.erase(it);
}

// ---- Generation ----

void Dungeon::make_map() {
    const auto grid = [this] {
        return std::vector<std::vector<int>>(static_cast<std::size_t>(std::max(row, 0)),
                                             std::vector<int>(static_cast<std::size_t>(std::max(col, 0)), 0));
    };
    const auto at = [](std::vector<std::vector<int>>& g, int y, int x) -> int& {
        return g[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
    };
    if (num == 0) {
        // Every cell of the interior solid or open at even odds; the band open.
        map = grid();
        for (int y = 4; y <= row - 5; ++y)
            for (int x = 4; x <= col - 5; ++x) at(map, y, x) = rng().randint(0, 1);
    } else if (num < 20) {
        // Rock close by pulls a cell to rock, rock further off pulls it open.
        auto newmap = grid();
        for (int y = 4; y <= row - 5; ++y)
            for (int x = 4; x <= col - 5; ++x) {
                int c1 = 0, c2 = 0;
                for (const auto& [dy, dx] : near_ring()) c1 += at(map, y + dy, x + dx);
                for (const auto& [dy, dx] : far_ring()) c2 += at(map, y + dy, x + dx);
                const double far = c2 * teisuu.turing;
                const double nc = c1 - far;
                if (nc == 0) at(newmap, y, x) = at(map, y, x);
                else at(newmap, y, x) = nc > 0 ? 1 : 0;
            }
        map = std::move(newmap);
    } else if (num == 20) {
        // A wall four cells thick around the floor.
        for (int y = 0; y < row; ++y)
            for (int x = 0; x < col; ++x)
                if (y < 4 || y > row - 5 || x < 4 || x > col - 5) at(map, y, x) = 1;
    } else if (num == 21) {
        // Single open cells walled in on their four sides become rock.
        for (int y = 4; y <= row - 5; ++y)
            for (int x = 4; x <= col - 5; ++x)
                if (at(map, y, x) == 0 && at(map, y - 1, x) != 0 && at(map, y, x - 1) != 0 && at(map, y + 1, x) != 0 &&
                    at(map, y, x + 1) != 0)
                    at(map, y, x) = 1;
    } else if (num == 22) {
        fill_pockets();
        for (auto& line : map)
            for (int& cell : line) cell = cell == 0 ? teisuu.floor : teisuu.wall;
    }
}

void Dungeon::fill_pockets() {
    // The player steps in eight directions, but a diagonal step needs both
    // cells beside it open: the regions it can walk are the open cells
    // joined side by side.
    const int h = static_cast<int>(map.size());
    std::vector<std::vector<int>> region(map.size());
    for (std::size_t y = 0; y < map.size(); ++y) region[y].assign(map[y].size(), -1);
    const auto open_unseen = [&](int x, int y) {
        if (y < 0 || y >= h || x < 0 || x >= static_cast<int>(map[static_cast<std::size_t>(y)].size())) return false;
        const auto uy = static_cast<std::size_t>(y), ux = static_cast<std::size_t>(x);
        return map[uy][ux] == 0 && region[uy][ux] < 0;
    };
    std::vector<int> sizes;
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < static_cast<int>(map[static_cast<std::size_t>(y)].size()); ++x) {
            if (!open_unseen(x, y)) continue;
            const int id = static_cast<int>(sizes.size());
            sizes.push_back(0);
            region[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = id;
            stack.assign(1, {x, y});
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                sizes.back() += 1;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                    if (open_unseen(cx + dx, cy + dy)) {
                        region[static_cast<std::size_t>(cy + dy)][static_cast<std::size_t>(cx + dx)] = id;
                        stack.emplace_back(cx + dx, cy + dy);
                    }
            }
        }
    if (sizes.size() < 2) return;
    const int largest = static_cast<int>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
    for (std::size_t y = 0; y < map.size(); ++y)
        for (std::size_t x = 0; x < map[y].size(); ++x)
            if (region[y][x] >= 0 && region[y][x] != largest) map[y][x] = 1;
}

// ---- Creation ----

void Dungeon::create_things(Map& next_world, Window& wnd, MessageWindow& msgwnd) {
    if (num < GRID_STEPS) {
        msgwnd.hide();
        wnd.show();
        if (rogue) {
            make_map();
        } else if (num == 0 && grid_ahead_) {
            take_grid(std::move(*grid_ahead_));
            grid_ahead_.reset();
        } else if (num == 0) {
            // A fixed map built again by its stairs. The same file gives the
            // same grid on every step: read it once.
            as_fault_of(arrival_line, [this] { load(); });
        }
        read_ahead();
        num += 1;
    } else if (num == EVENT_STEP) {
        if (event_file_ahead_) {
            const Bytes bytes = std::move(*event_file_ahead_);
            event_file_ahead_.reset();
            read_floor_events(bytes);
        } else {
            read_floor_events(read_member("data", name + ".evt"));
        }
    } else if (num == PLACE_STEP) {
        place_contents();
    } else if (num < LAST_STEP) {
        num += 1;
    } else {
        finish_fixed_floor(next_world, msgwnd);
    }
}

// The event step reads the event file and, at each BGM line, that tune: by
// far the dearest step, where the last grid steps cost next to nothing.
void Dungeon::read_ahead() {
    const std::string file = name + ".evt";
    const auto tunes = [&] {
        std::vector<std::string> names;
        for (const std::string& line : text_lines(*event_file_ahead_, file)) {
            if (line.empty() || line[0] == '#') continue;
            const auto fields = split_fields(line);
            if (fields.size() >= 2 && fields[0] == "BGM") names.push_back(fields[1] + ".mp3");
        }
        return names;
    };
    try {
        if (num == GRID_STEPS - 4) {
            forget_read_ahead();
            event_file_ahead_ = read_member("data", file);
        } else if (num == GRID_STEPS - 3 && event_file_ahead_ && !tunes().empty()) {
            all_sources().derive_ahead({"bgm.zip"});  // the keys of the opening below
        } else if (num == GRID_STEPS - 2 && event_file_ahead_ && !tunes().empty()) {
            tunes_archive_ahead_ = open_inner("bgm");
        } else if (num == GRID_STEPS - 1 && tunes_archive_ahead_) {
            // Each BGM line opens the archive afresh, as it would itself.
            const auto names = tunes();
            const auto archive = std::move(tunes_archive_ahead_);
            for (std::size_t i = 0; i < names.size(); ++i) {
                const Bytes tune = i == 0 ? archive->read(names[i]) : read_member("bgm", names[i]);
                tunes_read_ahead.push_back({names[i], std::make_shared<const Bytes>(tune)});
            }
        }
    } catch (const GameError&) {
        tunes_archive_ahead_.reset();
    }
}

void Dungeon::forget_read_ahead() {
    event_file_ahead_.reset();
    tunes_archive_ahead_.reset();
    tunes_read_ahead.clear();
}

void Dungeon::read_floor_events(const Bytes& bytes) {
    default_chip = teisuu.wall;
    tune_before_event_file_ = bgm_file;
    play_before_event_file_ = bgm_play;
    const std::string file = name + ".evt";
    std::vector<std::optional<int>> steps;
    const std::vector<Row> rows = event_file_rows(bytes, file, &steps);
    check_floor_file(rows, file, rogue ? nullptr : &map);
    // A way on made now, and on a fixed floor one the player can take from
    // the arrival its move or story named.
    check_way_on(rows, steps, arrival_named_ ? std::optional{std::pair{dest_x, dest_y}} : std::nullopt);
    if (arrival_named_) check_arrival_free(rows, steps, game_story, dest_x, dest_y);
    // The player waits on its arrival cell while the enemies are drawn, so
    // that none is drawn onto it.
    Player& p = player();
    p.x = dest_x;
    p.y = dest_y;
    try {
        load_event(bytes);
        tunes_read_ahead.clear();
    } catch (const NoFreeCell& e) {
        if (!rogue) throw;
        build_again(e.what());
        return;
    }
    num = PLACE_STEP;
}

void Dungeon::build_again(const std::string& why) {
    if (++builds_ >= BUILDS)
        throw DataError("dungeon.dat row \"" + name + "\": no floor could be placed in " + std::to_string(BUILDS) +
                        " builds (" + why + ")");
    forget_read_ahead();
    charas.resize(std::min<std::size_t>(charas.size(), 1));
    exist_charas.clear();
    events.clear();
    map.clear();
    bgm_file = tune_before_event_file_;
    bgm_play = play_before_event_file_;
    num = 0;
}

void Dungeon::place_contents() {
    Player& p = player();
    if (arrival_named_) {
        // A cell the move named is the data's: a fault of the line that
        // named it, never replaced by a drawn one.
        check_arrival_events(arrival_line, {dest_x, dest_y}, name + ".map", true, events);
    } else {
        // A drawn cell is drawn again until the player can land on it: a
        // walkable cell that no enemy holds and whose first object, if any, is
        // a talk event. Other characters may share it.
        const auto arrival = [this](int x, int y) {
            if (x < 0 || x > col - 1 || y < 0 || y > row - 1 || !walkable_chip(x, y)) return false;
            if (std::any_of(charas.begin() + 1, charas.end(), [&](const auto& c) {
                    return c->x == x && c->y == y && dynamic_cast<const Enemy*>(c.get());
                }))
                return false;
            const auto e = get_event(x, y);
            return !e || dynamic_cast<const TalkEvent*>(e.get()) != nullptr;
        };
        if (!arrival(dest_x, dest_y)) {
            const auto cell = random_cell(arrival);
            if (!cell) {
                const std::string why = name + ".map: no cell where the player can arrive";
                if (rogue) {
                    build_again(why);
                    return;
                }
                throw DataError(arrival_line, (arrival_line.empty() ? "" : ": ") + why);
            }
            std::tie(dest_x, dest_y) = *cell;
        }
    }
    p.set_pos(dest_x, dest_y, UP);
    p.clear_buffs_and_conditions();
    exist_charas.push_back(charas[0]);
    for (std::size_t i = 1; i < charas.size(); ++i) {
        const auto& c = charas[i];
        if (rogue && rng().randint(0, 1) == 0) continue;  // absent for now: may come back later
        exist_charas.push_back(c);
        const double dx = p.x - c->x, dy = p.y - c->y;
        if (dx * dx + dy * dy <= FIND_DISTANCE_SQUARED)
            if (auto* enemy = dynamic_cast<Enemy*>(c.get())) enemy->player_find = true;
    }
    tern = 0;
    msg_flame = 0;
    floor += 1;
    if (rogue) {
        num = 0;
        play_bgm();
        set_game_state(DUNGEON_FIELD);
    } else {
        num = PLACE_STEP + 1;
    }
}

void Dungeon::finish_fixed_floor(Map& next_world, MessageWindow& msgwnd) {
    num = 0;
    set_game_state(DUNGEON_FIELD);
    player().footstep(*this, next_world, msgwnd);
    play_bgm();
}

void Dungeon::create_move(const Row& data) {
    Row placed = data;
    if (rogue) {
        // Stairs land anywhere the floor is walkable, whatever the line says.
        const auto cell = random_cell([this](int x, int y) { return walkable_chip(x, y); });
        if (!cell) throw NoFreeCell(data.where(), ": no walkable cell for the move event on " + name);
        if (placed.fields.size() > 2) {
            placed.fields[1] = std::to_string(cell->first);
            placed.fields[2] = std::to_string(cell->second);
        }
    } else {
        const int x = data.integer(1), y = data.integer(2);
        if (x < 0 || x > col - 1 || y < 0 || y > row - 1)
            throw DataError(data.where(), ": the move event's cell (" + std::to_string(x) + ", " + std::to_string(y) +
                                              ") lies outside the map " + name);
    }
    Map::create_move(placed);
}

// ---- One frame ----

void Dungeon::update(Map& next_world, Window& wnd, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq,
                     std::pair<int, int>) {
    if (game_state == DUNGEON_CREATE) {
        create_things(next_world, wnd, msgwnd);
        return;
    }
    update_charas(next_world, wnd, msgwnd, damage, enemytcnq);
    update_effect();
    spawn_charas();
    display_msgwnd(wnd, msgwnd);
    unleash_technique(enemytcnq);
}

void Dungeon::update_charas(Map& next_world, Window&, MessageWindow& msgwnd, Damage& damage,
                            EnemyTechnique& enemytcnq) {
    if (leave_list_tern > CLAIM_FRAMES - 2) {
        chara_nextpos.clear();
        leave_list_tern = 0;
    } else {
        leave_list_tern += 1;
    }
    // A character may leave the floor during its own update (an enemy
    // falling): walk a snapshot, so that the next one is still updated.
    const auto present = exist_charas;
    for (const auto& c : present) {
        if (std::find(exist_charas.begin(), exist_charas.end(), c) == exist_charas.end()) continue;
        if (auto* p = dynamic_cast<Player*>(c.get())) {
            p->update(*this, next_world, msgwnd, damage, enemytcnq);
            chara_nextpos.push_back(p->next_pos);
        } else if (auto* enemy = dynamic_cast<Enemy*>(c.get())) {
            enemy->update(player(), msgwnd);
            chara_nextpos.push_back(enemy->next_pos);
            if (enemy->player_find) find_chara += 1;
        } else {
            c->update(*this);
        }
    }
}

void Dungeon::update_effect() {
    const int tints = static_cast<int>(std::size(DANGER_TINTS));
    if (most_r != 0 && most_r <= tints) {
        if (effect) effect->kill();
        effect = spawn<TransEffect>(DANGER_TINTS[most_r - 1], 255 * std::tanh(0.2 * find_chara));
    } else if (effect && most_r > tints) {
        effect->kill();
    }
    most_r = 0;
    find_chara = 0;
}

void Dungeon::spawn_charas() {
    for (std::size_t i = 1; i < charas.size(); ++i) {
        const auto& c = charas[i];
        if (std::find(exist_charas.begin(), exist_charas.end(), c) != exist_charas.end()) continue;
        if (genflame % 10 != 9) continue;
        if (rng().randint(0, 3) == 0) genflame = 0;
        const Player& p = player();
        const bool far_x = c->x < p.x - RESPAWN_DISTANCE || c->x > p.x + RESPAWN_DISTANCE;
        const bool far_y = c->y < p.y - RESPAWN_DISTANCE || c->y > p.y + RESPAWN_DISTANCE;
        if (!far_x || !far_y) continue;
        // Two on one cell would take one blow between them: wait until nobody
        // stands there or is sliding into it.
        const std::pair cell{c->x, c->y};
        const auto bound_for = [&](const Character& other) {
            if (!other.moving) return false;
            if (const auto* e = dynamic_cast<const Enemy*>(&other)) return e->next_pos == cell;
            if (const auto* mover = dynamic_cast<const Player*>(&other)) return mover->next_pos == cell;
            return false;
        };
        const bool held = std::any_of(exist_charas.begin(), exist_charas.end(), [&](const auto& other) {
            return std::pair{other->x, other->y} == cell || bound_for(*other);
        });
        if (!held) exist_charas.push_back(c);
    }
}

void Dungeon::display_msgwnd(Window& wnd, MessageWindow& msgwnd) {
    if (game_state != DUNGEON_MESSAGE) return;
    if (msg_flame == MESSAGE_FRAMES) {
        wnd.show();
        msgwnd.hide();
        set_game_state(DUNGEON_FIELD);
        msg_flame = 0;
    } else {
        msg_flame += 1;
    }
}

void Dungeon::unleash_technique(EnemyTechnique& enemytcnq) {
    // A question or story that the player's arrival began in this frame
    // goes first: the techniques wait until it is over, or the question
    // would vanish and a story would be cut off with its commands still
    // queued for the next one.
    if (game_state == DUNGEON_TALK || game_state == DUNGEON_MOVE_SELECT || game_state == DUNGEON_STORY_WAIT) return;
    const auto raise = [&](bool waiting, auto& flag, auto raised, auto clear) {
        if (waiting && !player().moving && flag == clear) {
            flag = raised;
            set_game_state(ENEMY_TECHNIQUE);
        }
    };
    raise(!attack.empty(), enemytcnq.attack_flag, true, false);
    raise(!nomal_attack.empty(), enemytcnq.nmlatck_flag, true, false);
    raise(!quick_attack.empty(), enemytcnq.qickatck_flag, 1, 0);
    raise(!etrap.empty(), enemytcnq.etrap_flag, true, false);
    raise(!trigger.empty(), enemytcnq.trgr_flag, true, false);
    raise(!linear_attack.empty(), enemytcnq.lnr_flag, 1, 0);
    for (const auto& [key, queue] : add_buff) raise(!queue.empty(), enemytcnq.adbf_flag[key], 1, 0);
    for (const auto& [key, queue] : add_abnormal) raise(!queue.empty(), enemytcnq.adabnml_flag[key], 1, 0);
}

// ---- Drawing ----

void Dungeon::draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) {
    if (game_state == DUNGEON_CREATE) {
        fill_rect(screen, Color{0, 0, 0}, SCR_RECT);
        return;
    }
    // Before the first floor there is no player to see with.
    const Player* p = floor_player();
    const bool blind = player_blind();
    if (blind) fill_rect(screen, Color{0, 0, 0}, SCR_RECT);
    else draw_terrain(screen, offset);
    if (!(p && of(p->condition, COLD) != 0)) effects.draw(screen);
    if (!blind)
        for (const auto& e : events) e->draw(screen, offset);
    for (const auto& c : exist_charas) c->draw(screen, offset);
}

}  // namespace osk

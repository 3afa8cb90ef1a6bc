#include "field/line_bounds.hpp"

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/map.hpp"
#include "field/map_file.hpp"
#include "field/places.hpp"
#include "field/story_commands.hpp"
#include "ui/window.hpp"

#include <array>
#include <memory>

namespace osk {

namespace {

// " field i: ", what a line's fault in one of its fields starts with after the line.
std::string field_of(std::size_t i) { return " field " + std::to_string(i) + ": "; }

// What a story's end finds in each state: the world the state's frame
// plays (the town map, a dungeon floor, or neither: the title and the
// ending), and, when a story may not end in it even there, why not. A story
// may end where play goes on without it: the player walks, opens a menu or
// a list, answers a question with nothing in question, or the game goes to
// the title, the ending, the game over or the enemies' phase. It may not end
// where only the running story leads on, nor in a step of an action no one
// took: such a step waits for ever for a sequence never started, or plays
// the last one again by itself.
enum class Plays { TOWN, FLOOR, NEITHER };
struct StoryEnd {
    int state;
    Plays plays;
    const char* what;  // the state in words, where a story may not end in it
    const char* why;   // why not; none: a story may end in it, in its world
};
constexpr const char* ONLY_A_STORY = "is left only by a running story";
constexpr const char* STANDS_STILL = "waits for an animation no action started: the game would stand still";
// clang-format off
constexpr std::array<StoryEnd, GAME_STATE_COUNT> STORY_ENDS{{
    {TITLE,               Plays::NEITHER, nullptr, nullptr},
    {FIELD,               Plays::TOWN,    nullptr, nullptr},
    {DUNGEON_FIELD,       Plays::FLOOR,   nullptr, nullptr},
    {TALK,                Plays::TOWN,    "(a story's talk)", ONLY_A_STORY},
    {DUNGEON_TALK,        Plays::FLOOR,   "(a story's talk)", ONLY_A_STORY},
    {COMMAND,             Plays::TOWN,    nullptr, nullptr},
    {DUNGEON_COMMAND,     Plays::FLOOR,   nullptr, nullptr},
    {MOVE_SELECT,         Plays::TOWN,    nullptr, nullptr},
    {DUNGEON_MOVE_SELECT, Plays::FLOOR,   nullptr, nullptr},
    {FIELD_CREATE,        Plays::TOWN,    "(the town being built)",
     "builds the town again over what it holds (each figure and object twice), starting a story on the "
     "player's cell again without end"},
    {DUNGEON_CREATE,      Plays::FLOOR,   "(the floor being built)",
     "builds the floor again over what it holds, floor after floor while a story lies on the player's cell"},
    {STORY_WAIT,          Plays::TOWN,    "(a story's pause)", ONLY_A_STORY},
    {DUNGEON_STORY_WAIT,  Plays::FLOOR,   "(a story's pause)", ONLY_A_STORY},
    {DUNGEON_MESSAGE,     Plays::FLOOR,   nullptr, nullptr},
    {BLIND_STATE,         Plays::FLOOR,   nullptr, nullptr},
    {PLAYER_ATTACK,       Plays::FLOOR,   "(the hero's blow)", "makes the hero strike by itself"},
    {MISS,                Plays::FLOOR,   "(a missed blow's animation)", STANDS_STILL},
    {ENEMY_ATTACK,        Plays::FLOOR,   "(an enemy's lunge)", STANDS_STILL},
    {DUNGEON_DAMAGE,      Plays::FLOOR,   "(a blow's damage)", "shows the last blow again and counts a turn by itself"},
    {ITEM_COMMAND,        Plays::FLOOR,   nullptr, nullptr},
    {ITEM_SELECT,         Plays::FLOOR,   nullptr, nullptr},
    {ITEM_EFFECT,         Plays::FLOOR,   "(an item's use)",
     "uses the item last chosen by itself, leaving it in the bag"},
    {FOOT_COMMAND,        Plays::FLOOR,   nullptr, nullptr},
    {EXCHANGE_ITEM,       Plays::FLOOR,   nullptr, nullptr},
    {ENEMY_TECHNIQUE,     Plays::FLOOR,   nullptr, nullptr},
    {ATTACK_PREPARE,      Plays::FLOOR,   "(an enemy's wind-up)", STANDS_STILL},
    {AVOID,               Plays::FLOOR,   nullptr, nullptr},
    {COUNTER,             Plays::FLOOR,   "(a counter)", STANDS_STILL},
    {SET_TRAP,            Plays::FLOOR,   "(a trap being laid)", STANDS_STILL},
    {TRIGGER,             Plays::FLOOR,   nullptr, nullptr},
    {WAITING,             Plays::FLOOR,   nullptr, nullptr},
    {ATTACK_ANIMATION,    Plays::FLOOR,   "(an attack's animation)", STANDS_STILL},
    {LINEAR_ATTACK,       Plays::FLOOR,   "(an enemy's shot)", STANDS_STILL},
    {ADD_BUFF,            Plays::FLOOR,   "(a buff)", STANDS_STILL},
    {MAKE_ABMORMAL,       Plays::FLOOR,   nullptr, nullptr},
    {ADD_ABNORMAL,        Plays::FLOOR,   "(a condition taking hold)", STANDS_STILL},
    {SPECIAL_ATTACK,      Plays::FLOOR,   "(the hero's special attack)", "makes the hero attack by itself"},
    {TRANSFORM,           Plays::NEITHER, "(the form change)", "changes the hero's form by itself"},
    {SHOP_FIRST,          Plays::TOWN,    nullptr, nullptr},
    {SHOP_PRODUCTS,       Plays::TOWN,    nullptr, nullptr},
    {SHOP_SECOND,         Plays::TOWN,    nullptr, nullptr},
    {SELL_ITEMS,          Plays::TOWN,    nullptr, nullptr},
    {SHOP_THIRD,          Plays::TOWN,    nullptr, nullptr},
    {ITEM_STOCK,          Plays::TOWN,    nullptr, nullptr},
    {FIELD_EQUIP,         Plays::TOWN,    nullptr, nullptr},
    {GAME_OVER,           Plays::FLOOR,   nullptr, nullptr},
    {GAME_CLEAR,          Plays::NEITHER, nullptr, nullptr},
    {PAUSE,               Plays::NEITHER, "(the pause)", "would resume a state the story did not choose"},
}};
// clang-format on

constexpr bool every_state_in_its_row() {
    for (std::size_t i = 0; i < STORY_ENDS.size(); ++i)
        if (STORY_ENDS[i].state != static_cast<int>(i)) return false;
    return true;
}
static_assert(every_state_in_its_row(), "one row for each of the 48 game states, in order");

}  // namespace

int coordinate_field(const Row& r, std::size_t i) {
    const int v = r.integer(i);
    if (v < -CELL_LIMIT || v > CELL_LIMIT)
        throw DataError(r.where(), field_of(i) + "coordinate " + std::to_string(v) + " is beyond " +
                                       std::to_string(CELL_LIMIT) + " either way");
    return v;
}

std::pair<int, int> cell_field(const Row& r, std::size_t i, const Ground* ground) {
    const int x = coordinate_field(r, i), y = coordinate_field(r, i + 1);
    if (ground && !ground->generated && (x < 0 || y < 0 || x >= ground->col || y >= ground->row))
        throw DataError(r.where(), field_of(i) + "(" + std::to_string(x) + "," + std::to_string(y) +
                                       ") lies outside the " + std::to_string(ground->col) + " x " +
                                       std::to_string(ground->row) + " grid of " + ground->file);
    return {x, y};
}

int chip_field(const Row& r, std::size_t i) {
    const int chip = r.integer(i);
    if (chip < 0 || static_cast<std::size_t>(chip) >= Map::images.size())
        throw DataError(r.where(), field_of(i) + "map chip " + std::to_string(chip) + " has no picture (there are " +
                                       std::to_string(Map::images.size()) + " in mapchip.dat)");
    return chip;
}

std::string wrong_next_state(int state, bool dungeon) {
    const std::string n = std::to_string(state);
    if (!is_game_state(state)) return n + " is not a game state";
    const StoryEnd& end = STORY_ENDS[static_cast<std::size_t>(state)];
    if (dungeon && end.plays == Plays::TOWN) return n + " plays the town map, and the story runs on a dungeon floor";
    if (!dungeon && end.plays == Plays::FLOOR) return n + " plays a dungeon floor, and the story runs on a town map";
    if (end.why) return n + " " + end.what + " " + end.why;
    return {};
}

int next_state_field(const Row& r, std::size_t i, const Ground* ground) {
    const int state = r.integer(i);
    // Behind a map change the world is not known: a state one of the two
    // worlds can end in passes.
    std::string wrong = wrong_next_state(state, ground && ground->dungeon);
    if (!ground && wrong_next_state(state, true).empty()) wrong.clear();
    if (!wrong.empty()) throw DataError(r.where(), field_of(i) + "next state " + wrong);
    return state;
}

int pause_field(const Row& r, std::size_t i) {
    const int frames = r.integer(i);
    if (frames < 0) throw DataError(r.where(), field_of(i) + std::to_string(frames) + " frames is below 0");
    if (frames > STORY_PAUSE_LIMIT)
        throw DataError(r.where(), field_of(i) + std::to_string(frames) + " frames is longer than the " +
                                       std::to_string(STORY_PAUSE_LIMIT) + " (one minute) a story may pause");
    return frames;
}

int move_kind_field(const Row& r, std::size_t i) {
    const int kind = r.integer(i);
    if (kind < -MOST_FLOORS || kind > MOST_FLOORS)
        throw DataError(r.where(), field_of(i) + "move kind " + std::to_string(kind) + " is not from " +
                                       std::to_string(-MOST_FLOORS) + " to " + std::to_string(MOST_FLOORS) +
                                       " (the floors a dungeon can have)");
    return kind;
}

namespace {

// An enemy's HP, power and money stay within a few times the strongest of
// the shipped enemies (HP 160, POWER 150, MONEY 500), so that a fight ends in
// reasonable blows and no sum of them grows large; its defence stays below
// the hero's starting power of 120, so every blow tells; its magic above the
// hero's 50, so that its techniques hurt by more than the least damage, and
// at most 90, so that they do not kill at once.
constexpr int MOST_HP = 9999;
constexpr int MOST_POWER = 300;
constexpr int MOST_MONEY = 10000;
constexpr int HERO_POWER = 120;
constexpr int LEAST_MAGIC = 55;
constexpr int MOST_MAGIC = 90;
constexpr int SPEED_BUFF_CODE = 8;
constexpr int LAST_CODE = 14;

// The fields of an enemy line: ENEMY draws its cell, ENEMY2 names it and its
// drop before the same status fields.
struct EnemyFields {
    std::size_t count, movetype, hp;
};
constexpr EnemyFields ENEMY_FIELDS{13, 2, 3};
constexpr EnemyFields ENEMY2_FIELDS{16, 4, 6};

// The fields of each type of event-file line, its type included. No type
// has fields that may be left out.
struct LineFields {
    const char* type;
    std::size_t fields;
};
constexpr LineFields EVENT_LINE_FIELDS[] = {
    {"BGM", 2},
    {"CHARA", 7},
    {"ENEMY", ENEMY_FIELDS.count},
    {"ENEMY2", ENEMY2_FIELDS.count},
    {"MOVE", 9},
    {"TALK", 10},
    {"SIGNBOARD", 5},
    {"SHOP", 4},
    {"OBJECT", 4},
    {"FOOD", 3},
    {"DOLL", 3},
};

// A line with more fields than its type has (a comma inside a text shows as
// one more), a "$" line's inner line as itself, whatever its step.
void check_line_fields(const Row& r) {
    if (r.fields[0] == "$") {
        if (r.fields.size() > 2)
            check_line_fields(Row{r.file, r.line, std::vector<std::string>(r.fields.begin() + 2, r.fields.end())});
        return;
    }
    for (const LineFields& f : EVENT_LINE_FIELDS)
        if (r.fields[0] == f.type) check_most_fields(r, f.type, 1, f.fields - 1);
}

}  // namespace

void check_enemy_line(const Row& r) {
    const EnemyFields& f = r.fields[0] == "ENEMY2" ? ENEMY2_FIELDS : ENEMY_FIELDS;
    if (r.fields.size() != f.count)
        throw DataError(r.where(), ": " + r.fields[0] + " takes " + std::to_string(f.count - 1) + " fields, found " +
                                       std::to_string(r.fields.size() - 1));
    if (!Character::images.count(r.text(1)))
        throw DataError(r.where(), field_of(1) + "no character sheet \"" + r.text(1) + "\"");
    const int movetype = r.integer(f.movetype);
    if (movetype != STOP && movetype != MOVE)
        throw DataError(r.where(),
                        field_of(f.movetype) + "movetype " + r.text(f.movetype) + " is not 0 (STOP) or 1 (MOVE)");
    if (&f == &ENEMY2_FIELDS) {
        const int drop = r.integer(5);
        if (drop != 0 && drop != 1)
            throw DataError(r.where(), field_of(5) + "drop " + r.text(5) + " is not 0 (none) or 1");
    }
    const std::size_t hp = f.hp, power = hp + 1, defense = hp + 2, magic = hp + 3, speed = hp + 4, money = hp + 5,
                      code = hp + 6;
    bool speed_buff = false;
    for (std::size_t i = code; i < code + 4; ++i) {
        const int c = r.integer(i);
        if (c < 0 || c > LAST_CODE)
            throw DataError(r.where(),
                            field_of(i) + "technique " + r.text(i) + " is not from 0 to " + std::to_string(LAST_CODE));
        speed_buff = speed_buff || c == SPEED_BUFF_CODE;
    }
    const auto within = [&](std::size_t i, const char* what, int least, int most, const std::string& why) {
        const int v = r.integer(i);
        if (v < least || v > most)
            throw DataError(r.where(), field_of(i) + what + " " + r.text(i) + " is not from " + std::to_string(least) +
                                           " to " + std::to_string(most) + why);
    };
    within(hp, "HP", 1, MOST_HP, "");
    within(power, "POWER", 0, MOST_POWER, "");
    if (r.integer(defense) >= HERO_POWER)
        throw DataError(r.where(), field_of(defense) + "DEFENSE " + r.text(defense) +
                                       " is not below the hero's power of " + std::to_string(HERO_POWER));
    within(defense, "DEFENSE", 0, HERO_POWER - 1, "");
    within(magic, "MAGIC", LEAST_MAGIC, MOST_MAGIC, "");
    const int s = r.integer(speed);
    if (s != 1 && s != 2 && s != 4 && s != 8)
        throw DataError(r.where(), field_of(speed) + "SPEED " + r.text(speed) + " is not 1, 2, 4 or 8");
    if (s == 8 && speed_buff)
        throw DataError(r.where(),
                        field_of(speed) + "SPEED 8 with the speed buff (technique 8) would slide 64 pixels a frame");
    within(money, "MONEY", 1, MOST_MONEY, "");
}

namespace {

// The member of data.zip that field i of a line asks for, there: looked up
// in the archive's directory as the line is read, not read.
void data_file_field(const Row& r, std::size_t i, const std::string& member) {
    if (!Map::data_files.count(member))
        throw DataError(r.where(), field_of(i) + "data.zip: " + member + ": no such member");
}

// Field i as a story's name: its script NAME.dat is in data.zip.
void story_field(const Row& r, std::size_t i) { data_file_field(r, i, r.text(i) + ".dat"); }

}  // namespace

// The destination of fields `dest` (a map name) and `kind` (its `roglike`),
// leaving `ground`'s map: a place of the kind the move leads to, with the
// event file read as the player comes there. Without a ground the map left
// is not known, and a kind above 0 may lead to either generated floors or a
// town.
void destination_field(const Row& r, std::size_t dest, std::size_t kind, const Ground* ground) {
    const int roglike = r.integer(kind);
    if (ground || roglike <= 0)
        if (const std::string wrong = wrong_destination(r.text(dest), roglike, ground && ground->dungeon);
            !wrong.empty())
            throw DataError(r.where(), field_of(dest) + wrong);
    data_file_field(r, dest, r.text(dest) + ".evt");
}

void check_event_line(const Row& r, const Ground& ground) {
    const std::string& type = r.fields[0];
    check_line_fields(r);
    if (ground.generated && type == "ENEMY2")
        throw DataError(r.where(),
                        ": an enemy placed on a cell of a generated floor, where no cell is open "
                        "on every floor (ENEMY draws one)");
    if (ground.generated && type == "TALK")
        throw DataError(r.where(),
                        ": a story event on a generated floor, where no cell is open on every "
                        "floor (it goes on a fixed floor)");
    if (type == "ENEMY" || type == "ENEMY2") check_enemy_line(r);
    if (type == "CHARA" || type == "ENEMY2") {
        cell_field(r, 2, &ground);
    } else if (type == "MOVE") {
        if (!ground.generated) cell_field(r, 1, &ground);  // stairs of a generated floor go anywhere
        chip_field(r, 3);
        coordinate_field(r, 5);
        coordinate_field(r, 6);
        move_kind_field(r, 7);
        destination_field(r, 4, 7, &ground);
    } else if (type == "TALK") {
        cell_field(r, 1, &ground);
        chip_field(r, 3);
        next_state_field(r, 7, &ground);
        story_field(r, 4);
    } else if (type == "SIGNBOARD" || type == "OBJECT") {
        cell_field(r, 1, &ground);
        chip_field(r, 3);
    } else if (type == "SHOP") {
        cell_field(r, 1, &ground);
        if (static_cast<std::size_t>(Shop::CHIP) >= Map::images.size())
            throw DataError(r.where(), ": the shop counter's chip " + std::to_string(Shop::CHIP) +
                                           " has no picture (there are " + std::to_string(Map::images.size()) +
                                           " in mapchip.dat)");
    }
}

void check_story_command(const Row& r, const Ground* ground) {
    const StoryCommand* command = find_story_command(r.fields[0]);
    if (!command) return;
    const StoryKey k = command->key;
    const std::string where = r.where();
    // Each command's bounds first, then the names it uses in the game's
    // tables and the numbers and directions it reads. No default: a new
    // command is a case here, or the build stops.
    switch (k) {
        case StoryKey::TALK:
            if (!CharacterWindow::images.count(r.text(1)))
                throw DataError(where, ": no portrait \"" + r.text(1) + "\"");
            r.integer(2);
            break;
        case StoryKey::BGM: check_tune(r); break;
        case StoryKey::STOP: break;
        case StoryKey::SE:
            if (!sounds().count(r.text(1))) throw DataError(where, ": no sound \"" + r.text(1) + "\"");
            break;
        case StoryKey::VE: {
            pause_field(r, 3);
            const int id = r.integer(1);
            if (id < 0 || static_cast<std::size_t>(id) >= TransEffect::images.size())
                throw DataError(where, ": no overlay " + std::to_string(id));
            r.integer(2);
            r.integer(3);
            break;
        }
        case StoryKey::REMOVE: break;
        case StoryKey::SPAWN:
            cell_field(r, 2, ground);
            if (!Character::images.count(r.text(1)))
                throw DataError(where, ": no character sheet \"" + r.text(1) + "\"");
            r.integer(2);
            r.integer(3);
            TalkEvent::spawn_direction(r);
            r.integer(5);
            break;
        case StoryKey::KILL: break;
        case StoryKey::ADD:
            cell_field(r, 1, ground);
            chip_field(r, 3);
            next_state_field(r, 7, ground);
            story_field(r, 4);
            for (std::size_t i : {1, 2, 3, 6, 8, 9}) r.integer(i);
            r.direction(5, true);
            if (!is_game_state(r.integer(7))) throw DataError(where, " field 7: not a game state");
            break;
        case StoryKey::WAY:
            cell_field(r, 1, ground);
            chip_field(r, 3);
            coordinate_field(r, 5);
            coordinate_field(r, 6);
            move_kind_field(r, 7);
            destination_field(r, 4, 7, ground);
            for (std::size_t i : {1, 2, 3, 5, 6, 7}) r.integer(i);
            break;
        case StoryKey::TURN:
        case StoryKey::WALK: r.direction(1); break;
        case StoryKey::WAIT:
            pause_field(r, 1);
            r.integer(1);
            break;
        case StoryKey::MOVE:
        case StoryKey::MOVE2: {
            coordinate_field(r, 2);
            coordinate_field(r, 3);
            move_kind_field(r, 4);
            // MOVE leaves a town, MOVE2 a floor, wherever the line stands.
            const Ground leaving{k == StoryKey::MOVE2, true, 0, 0, ""};
            destination_field(r, 1, 4, &leaving);
            for (std::size_t i : {2, 3, 4, 6}) r.integer(i);
            // The facing counts only where MOVE enters a town.
            if (k == StoryKey::MOVE && r.integer(4) == 0) r.direction(5);
            break;
        }
        case StoryKey::ENDING: break;
        case StoryKey::COUNT: break;  // the number of keys, no command's
    }
}

namespace {

bool known_line_type(const std::string& type) {
    for (const LineFields& f : EVENT_LINE_FIELDS)
        if (type == f.type) return true;
    return type == "$";
}

// A line's type, and a "$" line's inner line and its type: a type the game
// does not know would drop the line without a word.
void check_line_type(const Row& r) {
    const bool special = r.fields[0] == "$";
    if (special && r.fields.size() < 3) throw DataError(r.where(), ": a \"$\" line without its inner line");
    const std::string& type = r.fields[special ? 2 : 0];
    if (known_line_type(type)) return;
    std::string types;
    for (const LineFields& f : EVENT_LINE_FIELDS) types += std::string(f.type) + ", ";
    throw DataError(r.where(), ": unknown line type \"" + type + "\" (the types are " + types + "and $)");
}

}  // namespace

std::vector<Row> event_file_lines(const Bytes& bytes, const std::string& file) {
    if (starts_with_byte_order_mark(bytes)) throw DataError(file + " line 1", ": a byte-order mark");
    std::vector<Row> rows;
    int number = 0;
    for (const std::string& line : text_lines(bytes, file)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;  // a blank line or a comment
        Row r{file, number, split_fields(line)};
        check_line_type(r);
        rows.push_back(std::move(r));
    }
    return rows;
}

void check_walled_round(const MapFile& grid, const std::string& file) {
    for (int y = 0; y < grid.row; ++y)
        for (int x = 0; x < grid.col; ++x)
            if ((x == 0 || y == 0 || x == grid.col - 1 || y == grid.row - 1) &&
                Map::movable_type.at(grid.cells[y][x]) != 0)
                throw DataError(file + ": (" + std::to_string(x) + "," + std::to_string(y) +
                                ") on the border is walkable (chip " + std::to_string(grid.cells[y][x]) + ")");
}

bool is_event_line(const std::string& type) {
    return type == "MOVE" || type == "TALK" || type == "SIGNBOARD" || type == "SHOP" || type == "OBJECT";
}

void check_enemy_cells(const std::vector<Row>& rows, const std::function<int(int, int)>& chip_at,
                       const std::string& map_file) {
    for (const Row& r : rows) {
        if (r.fields[0] != "ENEMY2") continue;
        const int x = r.integer(2), y = r.integer(3);
        const std::string cell = field_of(2) + "(" + r.text(2) + "," + r.text(3) + ")";
        const int chip = chip_at(x, y);
        if (!Map::chip_walkable(chip))
            throw DataError(r.where(),
                            cell + " of " + map_file + " is not walkable (chip " + std::to_string(chip) + ")");
        for (const Row& other : rows) {
            const std::string& type = other.fields[0];
            const bool enemy = type == "ENEMY2" && &other != &r;
            if (!is_event_line(type) && !enemy) continue;
            const std::size_t at = enemy ? 2 : 1;
            if (other.integer(at) == x && other.integer(at + 1) == y)
                throw DataError(r.where(), cell + " holds the " + type + " of " + other.where());
        }
    }
}

void check_tune_bytes(const Bytes& bytes, const std::string& member) {
    if (bytes.empty()) throw DataError("bgm.zip: " + member + ": empty, no tune to play");
}

void check_tune(const Row& r) {
    const std::string member = r.text(1) + ".mp3";
    try {
        const auto bytes = std::make_shared<const Bytes>(read_member("bgm", member));
        check_tune_bytes(*bytes, member);
        Music tune(bytes);
    } catch (const MediaError& e) {
        throw DataError(r.where(), ": bgm.zip: " + member + ": " + e.what());
    } catch (const GameError& e) {
        throw DataError(r.where(), std::string(": ") + e.what());
    }
}

std::vector<Row> story_rows(const Bytes& bytes, const std::string& file, bool dungeon, const Ground* ground) {
    if (starts_with_byte_order_mark(bytes)) throw DataError(file + " line 1", ": a byte-order mark");
    std::vector<Row> rows;
    int number = 0;
    bool moved = false;
    for (const std::string& line : text_lines(bytes, file)) {
        ++number;
        const std::string where = file + " line " + std::to_string(number);
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) throw DataError(where, ": a blank line (it would stop the story)");
        if (moved) throw DataError(where, ": a command after MOVE or MOVE2 (it would run in the next story)");
        Row r{file, number, split_fields(line)};
        const std::string& key = r.fields[0];
        const StoryCommand* command = find_story_command(key);
        if (!command) throw DataError(where, ": unknown command \"" + key + "\"");
        // Before the fields: the wrong map change is wrong whatever they hold.
        if (const std::string wrong = misplaced_move(command->key, dungeon); !wrong.empty())
            throw DataError(where, ": " + wrong);
        if (r.fields.size() != command->fields)
            throw DataError(where, ": " + key + " takes " + std::to_string(command->fields - 1) + " field(s), found " +
                                       std::to_string(r.fields.size() - 1) + " (a comma inside a text?)");
        check_story_command(r, ground);
        moved = command->key == StoryKey::MOVE || command->key == StoryKey::MOVE2;
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace osk

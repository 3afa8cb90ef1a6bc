/*
 * Runs the player one frame at a time. update chooses by game_state between the faint, a wait, a
 * bound turn and a walk; move then carries a slide on or starts a new step from the held keys. On
 * a dungeon floor the start of a step counts a turn, which runs down conditions and deals damage
 * at intervals, and its end charges hunger. After that, on town maps too, footstep acts on what
 * lies in the new cell. These parts share the status, buff and condition tables, and they hand
 * control to the rest of the game by setting game_state, so the order of their calls matters.
 */
#include "actors/player.hpp"

#include "actors/enemy.hpp"
#include "combat/damage.hpp"
#include "combat/enemy_technique.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/ways.hpp"
#include "ui/command_window.hpp"
#include "ui/message_window.hpp"

#include <algorithm>
#include <tuple>

namespace osk {

namespace {

// The map's word on each cell a step of `walker` meets.
auto walker_steps(const Map& map, const Character& walker) {
    // Both arguments are held by reference, so the result must be used while the map and the
    // walker live; cross_key_process uses it up within one expression.
    return [&map, &walker](int x, int y, bool transit) { return map.is_movable(x, y, walker, transit); };
}

}  // namespace

Player::Player(const std::string& n, std::pair<int, int> pos, int dir, Map& map, ItemCommandWindow& bag,
               CharacterWindow& left, CharacterWindow& right)
    : Character(START_ANIMCYCLE) {
    reset(n, pos, dir, map, bag, left, right);
}

// Defaulted here because the header only declares StoryChain: the unique_ptr that owns it needs
// the complete type to delete it.
Player::~Player() = default;

void Player::reset(const std::string& n, std::pair<int, int> pos, int dir, Map&, ItemCommandWindow& bag,
                   CharacterWindow& left, CharacterWindow& right) {
    speed = 4;
    animcycle = START_ANIMCYCLE;
    frame = 0;
    stopflame = 0;
    next_pos = {0, 0};
    // A whole new Status replaces the old one, which also drops the equipped item. The starting
    // 500 in MONEY is below the 1000 that unconscious asks for a revival, and 120 is the floor
    // that the other methods hold POWER to.
    status = Status{{STOMACH, 100}, {HP, 100},  {POWER, 120},  {DEFENSE, 100},
                    {MAGIC, 50},    {SPEED, 1}, {FORM, HUMAN}, {MONEY, 500}};
    c_tern = s_tern = a_tern = 0;
    revival = transform_in_town = false;
    clear_buffs_and_conditions();
    cdt_name = {{POISON, "毒"}, {BLIND, "盲目"}, {BIND, "--"}, {HOST, "憑りつき"}, {COLD, "風邪"}, {CURSE, "--"}};
    init(n, pos, dir, STOP, std::nullopt);
    // The three windows are kept as plain pointers, not owned: they must outlive the player or the
    // next reset.
    itemcmdwnd = &bag;
    chrwnd = &left;
    chrwnd2 = &right;
    z = true;
    story_chain = std::make_unique<StoryChain>();
}

// Both tables are replaced whole, so that every key the other methods read with at() is present; a
// missing one would throw.
void Player::clear_buffs_and_conditions() {
    buff = {{POWER, 1}, {DEFENSE, 1}, {MAGIC, 1}, {SPEED, 1}};
    condition = {{POISON, 0}, {BLIND, 0}, {BIND, 0}, {HOST, 0}, {COLD, 0}, {CURSE, 0}};
}

void Player::update(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd, Damage& damage,
                    EnemyTechnique& enemytcnq) {
    // These two states return before animate as well, so the player's image and the a_tern wait
    // both stand still until they are over.
    if (game_state == PLAYER_ATTACK || game_state == SPECIAL_ATTACK) return;
    // The faint waits until trgr_flag is down, and is taken only in the state ENEMY_TECHNIQUE;
    // damage_tern sets that state itself when it brings the hit points below 0.
    if (status.at(HP) <= 0 && game_state == ENEMY_TECHNIQUE && !enemytcnq.trgr_flag) {
        unconscious(map_or_dungeon, msgwnd, damage, enemytcnq);
        return;
    }
    // A wait in frames: with a_tern at 3, three updates read no keys and the fourth may walk
    // again.
    if (a_tern > 0) {
        a_tern -= 1;
    } else if (is_walking_state(game_state)) {
        // The player's own keys: no story plays on from before.
        story_chain->clear();
        // A bound player spends turns without moving. A turn is counted only in a frame in which
        // no other figure is sliding, and count_tern lowers BIND by one through undo_tern, so a
        // BIND of 3 takes three such turns to wear off.
        if (condition.at(BIND) > 0 && is_dungeon_walking_state(game_state)) {
            if (auto* dungeon = dynamic_cast<Dungeon*>(&map_or_dungeon)) {
                const auto present = dungeon->exist_charas;
                for (const auto& c : present)
                    if (c.get() != this && c->moving) return;
            }
            count_tern(map_or_dungeon, msgwnd);
            return;
        }
        const int before = game_state;
        move(map_or_dungeon, next_world, msgwnd);
        // The form change waits while the step has set another state (a
        // question, a story) and while hit points are gone (the faint).
        if (game_state == before && status.at(HP) > 0) transform(map_or_dungeon, enemytcnq);
    }
    animate();
}

namespace {

// Gives the equipped doll only if the status it acts on is STOMACH; its second value is then the
// factor for hunger. With nothing equipped the cast gives null, and callers leave the charge as it
// is.
const Doll* stomach_doll(const Status& status) {
    auto* doll = dynamic_cast<const Doll*>(status.equipment.get());
    return doll && doll->status.first == STOMACH ? doll : nullptr;
}

const std::string kStarving = "腹が減りすぎて力が無くなっていく";

}  // namespace

void Player::move(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd) {
    if (moving) {
        animcycle = 12;
        rect.move_by(vx, vy);
        // A slide ends when both edges lie on the grid again. That needs a speed that divides GS,
        // or the rectangle would pass over the line; at speed 4 a cell takes GS / 4 frames.
        if (rect.left % GS == 0 && rect.top % GS == 0) {
            moving = false;
            z = true;
            stopflame = 0;
            // The cell changes only here. During the slide x and y still name the cell that was
            // left, while next_pos names the target on a dungeon floor.
            x = floor_div(rect.left, GS);
            y = floor_div(rect.top, GS);
            next_pos = {0, 0};
            // Must follow the new x and y, as the charge depends on the ground under them, and
            // must come before footstep, which may change the state tested here.
            if (is_dungeon_walking_state(game_state)) stomach(map_or_dungeon, msgwnd, 0.01);
            footstep(map_or_dungeon, next_world, msgwnd);
        }
        return;
    }
    // Counts the frames without a slide. With a key held the next step starts at a count of 1, so
    // the quick pace of 12 runs on between steps; from the third idle frame the slow pace of 24
    // returns.
    stopflame += 1;
    if (stopflame > 2) animcycle = 24;
    const media::Modifiers mods = media::modifiers();
    const bool turn_only = mods.shift || media::key_held(SDLK_a);
    // With opposite keys held, down wins over up and, below, left wins over right.
    const int vertical = media::key_held(SDLK_DOWN) ? 1 : media::key_held(SDLK_UP) ? -1 : 0;
    const int horizontal = media::key_held(SDLK_LEFT) ? -1 : media::key_held(SDLK_RIGHT) ? 1 : 0;
    // Searches the step table for the pair, so that the direction numbers are defined in one
    // place; a pair that is not in it falls back to DOWN.
    auto direction_of = [](int dx, int dy) {
        for (int d = 0; d < DIRECTION_COUNT; ++d)
            if (DIRECTION_STEP[static_cast<std::size_t>(d)] == std::pair{dx, dy}) return d;
        return DOWN;
    };
    if (vertical != 0 && horizontal != 0) {
        diagonal_key_process(map_or_dungeon, msgwnd, turn_only, direction_of(horizontal, vertical), horizontal,
                             vertical);
    } else if (mods.ctrl) {
        return;  // Ctrl walks diagonals only
    } else if (vertical != 0) {
        cross_key_process(map_or_dungeon, msgwnd, turn_only, direction_of(0, vertical), 0, vertical);
    } else if (horizontal != 0) {
        cross_key_process(map_or_dungeon, msgwnd, turn_only, direction_of(horizontal, 0), horizontal, 0);
    }
}

void Player::cross_key_process(Map& map_or_dungeon, MessageWindow& msgwnd, bool turn_only, int dir, int idx, int idy) {
    // Set before any test: a player who walks against a wall still turns towards it.
    direction = dir;
    if (turn_only) {
        vx = vy = 0;
        return;
    }
    // A diagonal step cuts no corner of a wall, and may pass between two
    // figures: the rule of every step tells it from a square one.
    if (!may_step(walker_steps(map_or_dungeon, *this), x, y, idx, idy)) return;
    start_step(map_or_dungeon, msgwnd, idx, idy);
}

void Player::diagonal_key_process(Map& map_or_dungeon, MessageWindow& msgwnd, bool turn_only, int dir, int idx,
                                  int idy) {
    cross_key_process(map_or_dungeon, msgwnd, turn_only, dir, idx, idy);
}

// The turn is paid for when the step starts, the hunger when it ends. count_tern may set another
// state, yet moving is raised all the same, and update carries the slide on once a walking state
// is back.
void Player::start_step(Map& map_or_dungeon, MessageWindow& msgwnd, int idx, int idy) {
    vx = speed * idx;
    vy = speed * idy;
    if (is_dungeon_walking_state(game_state)) {
        count_tern(map_or_dungeon, msgwnd);
        if (auto* dungeon = dynamic_cast<Dungeon*>(&map_or_dungeon)) dungeon->genflame += 1;
        next_pos = {x + idx, y + idy};
    }
    moving = true;
    z = false;
}

// Charges one finished step. While there is food left, the step also adds to POWER and gives back
// 0.2 hit points; with STOMACH at 0 it goes to hunger instead.
void Player::stomach(Map& map_or_dungeon, MessageWindow& msgwnd, double power) {
    if (!(status.at(STOMACH) > 0)) {
        hunger(msgwnd);
        return;
    }
    status[POWER] += power;
    recovery(HP, 0.2);
    // The flat 3 stands for a blind player, whatever the ground. Otherwise ground of movable type
    // 1 costs 0.1 and other ground 15.
    double hungry = 3;
    if (game_state != BLIND_STATE && condition.at(BLIND) == 0)
        hungry = Map::movable_type.at(static_cast<std::size_t>(map_or_dungeon.chip_at(x, y))) == 1 ? 0.1 : 15;
    // HOST and CURSE together still double the charge only once.
    if (condition.at(HOST) || condition.at(CURSE)) hungry *= 2;
    if (const Doll* doll = stomach_doll(status)) hungry *= doll->status.second;
    // Strength raises the appetite: a charge of 15 stays 15 at a POWER of 120 and becomes 30 at
    // 240.
    status[STOMACH] -= hungry * (status.at(POWER) / 120);
    if (status.at(STOMACH) <= 0) {
        // Held at exactly 0, which unconscious tests for. The warning comes once, as later charges
        // take the branch to hunger.
        status[STOMACH] = 0;
        dungeon_message(msgwnd, kStarving);
        sound("hunger").play();
    }
}

// The same charge for an action whose cost the caller names, without the regain of hit points. The
// cost is scaled before POWER grows. With hungry 6, a POWER of 180 and a doll of factor 0.5 it is
// 6 * 1.5 * 0.5 = 4.5, and 9 under HOST or CURSE.
void Player::setstmch(MessageWindow& msgwnd, double hungry, double power) {
    if (!(status.at(STOMACH) > 0)) {
        hunger(msgwnd);
        return;
    }
    hungry *= status.at(POWER) / 120;
    if (const Doll* doll = stomach_doll(status)) hungry *= doll->status.second;
    status[STOMACH] -= (condition.at(HOST) || condition.at(CURSE)) ? hungry * 2 : hungry;
    status[POWER] += power;
    if (status.at(STOMACH) <= 0) {
        status[STOMACH] = 0;
        dungeon_message(msgwnd, kStarving);
        sound("hunger").play();
    }
}

// POISON, HOST and CURSE block all regain. The result is capped at 100: 99.9 plus 0.2 gives 100,
// and a value already above 100 is brought down to it.
void Player::recovery(int para, double recover) {
    if (condition.at(POISON) || condition.at(HOST) || condition.at(CURSE)) return;
    if (recover >= 100 - status.at(para)) status[para] = 100;
    else status[para] += recover;
}

// Each charge on an empty stomach takes 1 from the surplus of POWER over 120 first, and only then
// from the hit points. A POWER of 120.5 drops to 119.5, is set back to 120 and gives the warning,
// once for the crossing.
void Player::hunger(MessageWindow& msgwnd) {
    status[STOMACH] = 0;
    if (status.at(POWER) > 120) {
        status[POWER] -= 1;
        if (status.at(POWER) <= 120) {
            status[POWER] = 120;
            dungeon_message(msgwnd, "まずい！早く何か食べないと倒れてしまう");
            sound("hunger").play();
        }
    } else if (status.at(HP) > 0) {
        status[HP] -= 1;
    } else {
        set_game_state(WAITING);
    }
}

// Passes one action of the player. At a speed buff of 1 or more the floor's turn moves on after
// SPEED * buff actions: with 1 and 2, every second one. Below 1 it moves on with each action. The
// buff is read before undo_tern can end it, so the last action still counts at the changed speed.
void Player::count_tern(Map& map, MessageWindow& msgwnd) {
    auto* dungeon = dynamic_cast<Dungeon*>(&map);
    if (buff.at(SPEED) >= 1) {
        c_tern += 1;
        if (c_tern >= status.at(SPEED) * buff.at(SPEED)) {
            if (dungeon) dungeon->tern += 1;
            c_tern = 0;
        }
    } else {
        if (dungeon) dungeon->tern += 1;
        c_tern = 0;
    }
    // Runs for each action, even one that leaves the floor's turn where it is, so the conditions
    // wear off by the player's actions.
    undo_tern(msgwnd);
    damage_tern(map, msgwnd);
}

void Player::undo_tern(MessageWindow& msgwnd) {
    if (buff.at(SPEED) != 1) {
        // Five calls raise s_tern from 0 to 5 and the sixth restores the speed. At normal speed
        // the counter is kept at 0, so that the next change gets its full length.
        if (s_tern < 5) {
            s_tern += 1;
        } else {
            s_tern = 0;
            buff[SPEED] = 1;
            dungeon_message(msgwnd, "通常の速さに戻った");
            set_game_state(DUNGEON_MESSAGE);
        }
    } else {
        s_tern = 0;
    }
    // Blindness and binding count down to 0 and stop there; the message belongs to the step from 1
    // to 0, so it appears once.
    if (condition.at(BLIND) > 0) {
        condition[BLIND] -= 1;
        if (condition.at(BLIND) == 0) dungeon_message(msgwnd, "目が見えるようになった");
    }
    if (condition.at(BIND) > 0) {
        condition[BIND] -= 1;
        if (condition.at(BIND) == 0) dungeon_message(msgwnd, "----------");
    }
}

// Poison and curse bite only on floor turns divisible by 20, and on a town map not at all. Both
// together cost 6 hit points and 1.2 POWER.
void Player::damage_tern(Map& map, MessageWindow& msgwnd) {
    auto* dungeon = dynamic_cast<Dungeon*>(&map);
    if (!dungeon || dungeon->tern % 20 != 0) return;
    if (condition.at(POISON)) {
        status[HP] -= 2;
        status[POWER] -= 0.4;
        dungeon_message(msgwnd, "呼吸が苦しい");
        dungeon->msg_flame = 0;
        set_damage_se(2);
    }
    if (condition.at(CURSE)) {
        status[HP] -= 4;
        status[POWER] -= 0.8;
        dungeon_message(msgwnd, "----------");
        dungeon->msg_flame = 0;
        set_damage_se(4);
    }
    // Sets the state in which update takes the faint, with the hit points cut off at 0.
    if (status.at(HP) < 0) {
        status[HP] = 0;
        set_game_state(ENEMY_TECHNIQUE);
    }
    if (status.at(POWER) < 120) status[POWER] = 120;
}

// The defence, with its buff, is taken off the buffed POWER before the random factor and times
// apply. POWER 120 against a defence of 60 with buffs of 1 leaves 60, so 48 to 60 at times 1. A
// receiver that is not an Enemy counts as having no defence.
double Player::dmg_calculate(const Character& receive, double times) const {
    const double ransuu = rng().uniform(0.8, 1.0);
    double defense = 0, defense_buff = 1;
    if (auto* enemy = dynamic_cast<const Enemy*>(&receive)) {
        defense = enemy->status.at(DEFENSE);
        defense_buff = enemy->buff.at(DEFENSE);
    }
    double dmg = (status.at(POWER) * buff.at(POWER) - defense * defense_buff) * ransuu * times;
    // A hit takes at least 1, even where the defence is the greater.
    if (dmg < 1) dmg = 1;
    return dmg;
}

// The share is taken of the hit points left at the call. damage_tern calls it after the loss: 2
// off 12 leaves 10, a share of 0.2, hence "damage2".
void Player::set_damage_se(double dmg) const { sound(damage_se_name(dmg, status.at(HP))).play(); }

SoundName Player::damage_se_name(double dmg, double hp) {
    // Keeps the division from having a zero below it; any ordinary damage then has a huge share
    // and gets "damage3".
    if (hp == 0) hp = 0.00001;
    const double ratio = dmg / hp;
    if (ratio < 0.15) return "damage1";
    if (ratio < 0.3) return "damage2";
    return "damage3";
}

void Player::transform(Map& map_or_dungeon, EnemyTechnique& enemytcnq) {
    const bool human = status.at(FORM) == HUMAN;
    // Acts only when form and strength disagree, so it does not start again once they match.
    // Exactly 250 already counts as strong. The form itself is not switched here, only the state
    // that runs the sequence is set.
    if ((status.at(POWER) >= 250 && human) || (status.at(POWER) < 250 && !human)) {
        transform_in_town = dynamic_cast<Dungeon*>(&map_or_dungeon) == nullptr;
        // Only a floor's enemies wait for the sequence; a town has none,
        // and a raised flag would cost the next floor's first step.
        if (!transform_in_town) enemytcnq.pause_flag = true;
        set_game_state(TRANSFORM);
    }
}

// With 1000 or more in MONEY the revival is bought, whatever the cause of the faint. Without it an
// empty stomach leads to the hunger collapse, and anything else ends the game.
void Player::unconscious(Map& map_or_dungeon, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq) {
    if (status.at(MONEY) >= 1000) {
        status[MONEY] -= 1000;
        status[POWER] -= 10;
        if (status.at(POWER) < 120) status[POWER] = 120;
        enemytcnq.pause_flag = true;
        sound("blind").play();
        revival = true;
        transform_in_town = false;
        set_game_state(TRANSFORM);
        return;
    }
    status[HP] = 0;
    enemytcnq.pause_flag = true;
    if (status.at(STOMACH) == 0) {
        dungeon_message(msgwnd, "空腹で倒れた");
        // shared_from_this needs the player to be held by a shared_ptr already; otherwise it
        // throws.
        damage.receive = shared_from_this();
        damage.rect.set_topleft(rect.topleft());
        set_game_state(DUNGEON_DAMAGE);
        // Lifts STOMACH off 0, so that the next faint, if nothing empties it again, takes the
        // branch below and ends the game.
        status[STOMACH] += 0.01;
    } else {
        dungeon_message(msgwnd, "プレイヤーは倒れた/zキーを押すとタイトル画面に戻ります");
        set_game_state(GAME_OVER);
        if (auto* dungeon = dynamic_cast<Dungeon*>(&map_or_dungeon)) {
            dungeon->remove_chara(shared_from_this());
            dungeon->tern = 0;
        }
    }
}
void Player::footstep(Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd) {
    // This shared pointer keeps the object alive after remove_event, since its name or amount is
    // still read afterwards.
    const auto event = map_or_dungeon.get_event(x, y);
    if (!event) return;
    auto* dungeon = dynamic_cast<Dungeon*>(&map_or_dungeon);
    if (auto* move = dynamic_cast<MoveEvent*>(event.get())) {
        // A question: the player's answer is its own key.
        story_chain->clear();
        const bool town = map_or_dungeon.is_town();
        set_game_state(town ? TALK : DUNGEON_TALK);
        msgwnd.set(move->message, town ? MOVE_SELECT : DUNGEON_MOVE_SELECT, event);
    } else if (!dungeon && (dynamic_cast<Trap*>(event.get()) || dynamic_cast<Item*>(event.get()) ||
                            dynamic_cast<Money*>(event.get()))) {
        // It is also what lets the three branches below use dungeon without testing it for null.
        return;  // traps, items and money lie only on dungeon floors
    } else if (dynamic_cast<Trap*>(event.get())) {
        // The trap is not sprung here but queued for the floor, and only once, however often the
        // cell is stepped on while it waits.
        auto& waiting = dungeon->trigger;
        if (std::find(waiting.begin(), waiting.end(), event) == waiting.end()) waiting.push_back(event);
    } else if (auto* item = dynamic_cast<Item*>(event.get())) {
        // With a full bag the item stays on the floor and only the message tells of it.
        if (itemcmdwnd->has_room()) {
            map_or_dungeon.remove_event(event);
            itemcmdwnd->item_stock.push_back(std::static_pointer_cast<Item>(event));
            dungeon_message(msgwnd, item->name + "を拾った");
            sound("pickup").play();
        } else {
            dungeon_message(msgwnd, item->name + "の上に乗った");
        }
        dungeon->msg_flame = 0;
        set_game_state(WAITING);
    } else if (auto* money = dynamic_cast<Money*>(event.get())) {
        map_or_dungeon.remove_event(event);
        status[MONEY] += money->amount;
        dungeon_message(msgwnd, std::to_string(money->amount) + "片の妖片を拾った");
        sound("pickup").play();
        dungeon->msg_flame = 0;
        set_game_state(WAITING);
    } else if (auto* talk_event = dynamic_cast<TalkEvent*>(event.get())) {
        start_story(*talk_event, map_or_dungeon, next_world, msgwnd);
    }
}

// The lookup is checked: a direction outside the table throws instead of reading past it.
std::pair<int, int> Player::front_pos() const {
    const auto [dx, dy] = DIRECTION_STEP.at(static_cast<std::size_t>(direction));
    return {x + dx, y + dy};
}

// A figure in the cell hides any object there. One that the floor no longer lists in exist_charas
// gives an empty answer, not the object beneath it.
Occupant Player::front(Dungeon& map) const {
    const auto [cx, cy] = front_pos();
    const auto standing = map.get_charas(cx, cy);
    if (!standing.empty()) {
        for (const auto& c : standing)
            if (std::find(map.exist_charas.begin(), map.exist_charas.end(), c) != map.exist_charas.end()) return c;
        return std::monostate{};
    }
    if (auto e = map.get_event(cx, cy)) return e;
    return std::monostate{};
}

Occupant Player::talk(Map& map) {
    int cx = x, cy = y;
    auto counter = [&](int ax, int ay) {
        auto* o = dynamic_cast<Object*>(map.get_event(ax, ay).get());
        return o && o->mapchip == Object::COUNTER_CHIP;
    };
    // The four square directions look one cell ahead, or two if that cell holds a counter: from
    // (3, 4) facing right with a counter at (4, 4) the target is (5, 4). Diagonals do not reach
    // across.
    switch (direction) {
        case DOWN: cy = counter(x, y + 1) ? y + 2 : y + 1; break;
        case LEFT: cx = counter(x - 1, y) ? x - 2 : x - 1; break;
        case RIGHT: cx = counter(x + 1, y) ? x + 2 : x + 1; break;
        case UP: cy = counter(x, y - 1) ? y - 2 : y - 1; break;
        default: std::tie(cx, cy) = front_pos(); break;
    }
    if (auto c = map.get_chara(cx, cy)) {
        // Half a turn in eight directions: a player facing 6 makes the other face 2.
        c->direction = (direction + 4) % 8;
        c->update(map);
        return c;
    }
    if (auto e = map.get_event(cx, cy)) return e;
    return std::monostate{};
}

void Player::start_story(TalkEvent& event, Map& map_or_dungeon, Map& next_world, MessageWindow& msgwnd) {
    // A negative story number means the event is open at any time; the others play only while
    // game_story has just that value.
    if (!(event.story == game_story || event.story < 0)) return;
    // The link records game_story as it stands now, so this has to come before the count below
    // raises it.
    story_chain->start({map_or_dungeon.name,
                        {event.x, event.y},
                        event.where,
                        event.name,
                        game_story,
                        map_or_dungeon.highest_step,
                        {}});
    if (event.direction >= 0) direction = event.direction;
    event.load_texts(map_or_dungeon);
    // Set before the script runs, so that the script can replace it; the test after conduct_event
    // sees which state it left.
    set_game_state(map_or_dungeon.is_town() ? TALK : DUNGEON_TALK);
    if (event.count == 1) game_story += 1;
    event.conduct_event(*chrwnd, *chrwnd2, msgwnd, *this, map_or_dungeon, next_world);
    if (game_state == TALK || game_state == DUNGEON_TALK) frame = 3;
    map_or_dungeon.bgm_play = false;
}

}  // namespace osk

// The player's attacks: the swing at the cell in front and the special
// attack over the whole view.
#include "combat/player_attack.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/abnormal.hpp"
#include "combat/animation.hpp"
#include "combat/fight.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <algorithm>

namespace osk {

namespace {

// The swing's stages by its frame counter, at the player's 4 pixels a frame:
// the lunge ends at 9 and turns back there, the way back ends at 18, and the
// 16 impact frames run from 18 to 33.
constexpr int TURN_BACK_BEFORE = 17;
constexpr int IMPACT_FROM = 18;
constexpr int IMPACT_BEFORE = 34;
constexpr double HIT_BELOW = 0.8;           // a punch's odds
constexpr double HAMPERED_HIT_BELOW = 0.1;  // either form's, with a cold or a curse

// The special attack: at least this many frames, each of the 16 pictures
// shown for 3; the odds of its strikes.
constexpr int SPECIAL_FRAMES = 48;
constexpr int FRAMES_A_PICTURE = 3;
constexpr int PICTURES = 16;
constexpr double STRIKE_BELOW = 0.7;
constexpr double SECOND_STRIKE_BELOW = 0.4;

int form_of(const Player& p) { return static_cast<int>(p.status.at(FORM)); }

}  // namespace

// ---- the swing ----

void PlayerNomalAttack::update(std::pair<int, int> offset) {
    Player& p = fight.player;
    if (p.moving) {
        // The lunge and its return slide the picture only; the cell stays.
        p.animcycle = 12;
        p.rect.move_by(p.vx, p.vy);
        flame += 1;
        if (p.rect.left % GS == 0 && p.rect.top % GS == 0) {
            p.moving = false;
            p.z = true;
            p.stopflame = 0;
        }
        return;
    }
    p.stopflame += 1;
    if (p.stopflame > 1) p.animcycle = 24;
    if (flame == 0) {
        begin(offset);
    } else if (flame < TURN_BACK_BEFORE) {
        p.attack_action(1);
        flame += 1;
    } else if ((target() || iswall) && flame < IMPACT_BEFORE) {
        const int form = form_of(p);
        if (flame == IMPACT_FROM) (form == HUMAN ? sound("receive") : sound("bite")).play();
        image = lookup_index(lookup(images, form, "swing sheet"), flame - IMPACT_FROM, "swing frame");
        flame += 1;
    } else {
        resolve(offset);
    }
}

std::shared_ptr<Enemy> PlayerNomalAttack::target() const {
    const auto* figure = std::get_if<std::shared_ptr<Character>>(&chara);
    return figure ? std::dynamic_pointer_cast<Enemy>(*figure) : nullptr;
}

void PlayerNomalAttack::begin(std::pair<int, int>) {
    Player& p = fight.player;
    chara = p.front(fight.dungeon);
    if (const auto* figure = std::get_if<std::shared_ptr<Character>>(&chara)) {
        if ((*figure)->moving) {  // still stepping: the enemies go first
            set_game_state(ENEMY_TECHNIQUE);
            return;
        }
        if (!target()) chara = std::monostate{};  // only an enemy takes the blow
    } else if (const auto* thing = std::get_if<std::shared_ptr<Event>>(&chara)) {
        if (const auto* way = dynamic_cast<const MoveEvent*>(thing->get())) {
            fight.msgwnd.set(way->message, DUNGEON_MOVE_SELECT, *thing);
            set_game_state(DUNGEON_TALK);
            return;
        }
        chara = std::monostate{};  // other things count as an empty cell
    }
    p.attack_action(0);
    p.image = lookup_index(lookup(Character::images, p.name, "character sheet"), p.direction * 4 + 1, "walking frame");
    sound("defense").play();
    const auto [fx, fy] = p.front_pos();
    rect.set_topleft({fx * GS, fy * GS});
    if (target()) dungeon_message(fight.msgwnd, "プレイヤーの攻撃");
    if (form_of(p) == RYU) is_wall();
    flame += 1;
}

void PlayerNomalAttack::resolve(std::pair<int, int> offset) {
    Player& p = fight.player;
    if (const auto enemy = target()) {
        p.stomach(fight.dungeon, fight.msgwnd, 0.09);
        const bool hampered = p.condition.at(COLD) != 0 || p.condition.at(CURSE) != 0;
        const double r = rng().random();
        // The dragon's bite, unhampered, lands whatever the roll.
        const bool hit = hampered ? r < HAMPERED_HIT_BELOW : (r < HIT_BELOW || form_of(p) == RYU);
        if (hit) {
            deal_damage();
        } else {
            spawn<EnemyAvoid>(fight, enemy, offset);
            set_game_state(MISS);
        }
    } else {
        if (form_of(p) == RYU) break_wall();
        p.stomach(fight.dungeon, fight.msgwnd, 0.01);
        p.count_tern(fight.dungeon, fight.msgwnd);
        set_game_state(WAITING);
    }
    image = lookup_index(lookup(images, HUMAN, "swing sheet"), 0, "swing frame");
    flame = 0;
    iswall = false;
}

void PlayerNomalAttack::deal_damage() {
    const auto enemy = target();
    if (!enemy) throw RangeError("PlayerNomalAttack::deal_damage (player_attack.cpp): no enemy in front to hit");
    fight.damage.receive = enemy;
    fight.damage.rect.set_topleft({enemy->rect.left, enemy->rect.top});
    fight.damage.dmg += fight.player.dmg_calculate(*enemy);
    set_game_state(DUNGEON_DAMAGE);
}

void PlayerNomalAttack::is_wall() {
    const auto [fx, fy] = fight.player.front_pos();
    // The four outer rings of a floor are never opened.
    if (fx < 4 || fx >= fight.dungeon.col - 4 || fy < 4 || fy >= fight.dungeon.row - 4) {
        iswall = false;
        return;
    }
    const int chip = fight.dungeon.chip_at(fx, fy);
    iswall = lookup_index(Map::movable_type, chip, "walk type of a chip") == 0;
}

void PlayerNomalAttack::break_wall() {
    if (!iswall) return;
    const auto [fx, fy] = fight.player.front_pos();
    Dungeon& floor = fight.dungeon;
    floor.map.at(static_cast<std::size_t>(fy)).at(static_cast<std::size_t>(fx)) = floor.teisuu.floor;
    dungeon_message(fight.msgwnd, "目の前の壁を壊した");
}

// ---- the special attack ----

void PlayerSpecialAttack::se_message() const {
    const int pattern = atcptn.value_or(HUMAN);
    if (pattern == HUMAN || pattern == RYU) {
        dungeon_message(fight.msgwnd, pattern == HUMAN ? "奇声をあげた" : "目にもとまらぬ速さで動き出した");
        sound("special_attack").play();
    } else {
        dungeon_message(fight.msgwnd, "道具から何かが発動した");
        sound("attack").play();
    }
}

void PlayerSpecialAttack::attack_ojbect(const std::shared_ptr<Enemy>& chara, std::pair<int, int> offset) {
    const int pattern = atcptn.value_or(HUMAN);
    if (pattern == BLIND || pattern == BIND || pattern == CURSE) spawn<AddAbnormal>(fight, chara, pattern, offset);
    else spawn<Counter>(fight, fight.shared_player(), chara, offset);
}

void PlayerSpecialAttack::rest() {
    flame = 0;
    image = lookup_index(lookup(images, HUMAN, "special attack sheet"), 0, "special attack frame");
    receive = false;
    struck = false;
    misses.clear();
}

void PlayerSpecialAttack::update(std::pair<int, int> offset) {
    const int pattern = atcptn.value_or(HUMAN);
    const bool form = pattern == HUMAN || pattern == RYU;
    if (flame == 0) {
        se_message();
        if (form) fight.player.setstmch(fight.msgwnd, 10, 0.09);
        if (game_state != SPECIAL_ATTACK) {  // the hunger ended it before it began
            rest();
            return;
        }
    }
    // At least 48 frames, and one for every figure on the floor.
    const int n = static_cast<int>(fight.dungeon.exist_charas.size());
    const int max_flame = std::max(SPECIAL_FRAMES, n);
    if (flame < max_flame) {
        const auto& pictures = lookup(images, form ? pattern : EQUIPMENT, "special attack sheet");
        image = lookup_index(pictures, (flame / FRAMES_A_PICTURE) % PICTURES, "special attack frame");
        flame += 1;
        // One figure a frame, the player at the head of the list never.
        if (flame < n) {
            const auto& figure = fight.dungeon.exist_charas[static_cast<std::size_t>(flame)];
            const auto enemy = std::dynamic_pointer_cast<Enemy>(figure);
            if (enemy && enemy->player_find) {
                receive = true;
                // Each test that applies to the pattern draws afresh; the
                // dragon's second chance is a counter blow, as its first is.
                const bool strikes = rng().random() < STRIKE_BELOW ||
                                     (pattern == RYU && rng().random() < STRIKE_BELOW) ||
                                     (pattern != HUMAN && rng().random() < SECOND_STRIKE_BELOW);
                if (strikes) {
                    attack_ojbect(enemy, offset);
                    struck = true;
                } else {
                    misses.push_back(spawn<EnemyAvoid>(fight, enemy, offset));
                }
            }
        }
        return;
    }
    if (receive) {
        // The attack takes one turn; a second passes, when the misses end,
        // only if every enemy dodged, whichever sprite happens to end last.
        if (struck)
            for (const auto& miss : misses) miss->passes_turn = false;
        // Every strike deals its counter blow when the sprites play out.
        fight.rcvavoid.avoid = 0;
        fight.rcvavoid.counter = 1;
        fight.dungeon.tern += 1;
        fight.waiting.waitflag = true;
        set_game_state(COUNTER);
    } else {
        set_game_state(WAITING);
    }
    rest();
}

}  // namespace osk

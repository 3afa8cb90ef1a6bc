// The avoid window: "z" avoids, "x" counters, nothing is a direct hit; a key
// in the first nine frames is perfect, a later one late. The counters then
// play the outcome out over each attacker.
#include "combat/receive_avoid.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/animation.hpp"
#include "combat/damage.hpp"
#include "combat/fight.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/media.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <algorithm>
#include <cmath>

namespace osk {

ReceiveAvoid::~ReceiveAvoid() { receive.reset(); }

// The base range comes from the floor; a cold or a curse caps the top at 20, and a lower bound
// above 20 drops to 16. A floor range of 24 to 40 thus becomes 16 to 20, and a rise of 3 then
// makes it 19 to 23. The final min keeps the pair ordered for the random draw.
std::pair<int, int> reaction_bounds(const Dungeon& map, const Player& player, int rise) {
    int mim = map.teisuu.min_flame;
    int mxm = map.teisuu.max_flame;
    if (player.condition.at(COLD) || player.condition.at(CURSE)) {
        mxm = 20;
        if (20 < mim) mim = 16;
    }
    mim += rise;
    mxm += rise;
    return {std::min(mim, mxm), mxm};
}

// Only a worn Doll whose status key is DEFENSE lengthens the window, by its amount with the
// fraction dropped; with nothing worn the cast gives null and the rise is 0.
std::pair<int, int> ReceiveAvoid::bounds() const {
    const auto* doll = dynamic_cast<const Doll*>(receive->status.equipment.get());
    const int rise = doll && doll->status.first == DEFENSE ? static_cast<int>(doll->status.second) : 0;
    return reaction_bounds(fight.dungeon, *receive, rise);
}

// Adds to the pending damage instead of replacing it.
void ReceiveAvoid::hit_player(double dmg) const {
    Damage& damage = fight.damage;
    damage.dmg += dmg;
    damage.receive = receive;
    damage.rect.set_topleft(receive->rect.topleft());
}

// `avoid` and `counter` must hold their final values by now, since both the fallback state here
// and the spawned counters depend on them.
void ReceiveAvoid::close(std::pair<int, int> offset) {
    for (const auto& enemy : attack_charas) spawn<Counter>(fight, receive, enemy, offset);
    if (!attack_charas.empty()) set_game_state(COUNTER);
    else  // no one to play it out: the state the counters would have set
        set_game_state((avoid == 1 || counter == 1) ? WAITING : DUNGEON_DAMAGE);
    attack_charas.clear();
}

// Called once a frame. A key only records the choice; the next call settles it, and z wins when
// both are held.
void ReceiveAvoid::update(std::pair<int, int> offset) {
    MessageWindow& msgwnd = fight.msgwnd;
    const bool z = media::key_held(SDLK_z), x = media::key_held(SDLK_x);
    Player& player = *receive;
    if (flame < max_flame && avoid == 0 && counter == 0) {
        if (z) avoid = 1;
        else if (x && player.condition.at(BIND) == 0) counter = 1;
        if (flame < 16) {
            if (flame == 0) {
                rect.set_topleft(player.rect.topleft());
                const auto [mim, mxm] = bounds();
                // Drawn inside the branch `max_flame` guards, so the first frame is admitted by
                // the value left from before.
                max_flame = rng().randint(mim, mxm);
                if (player.status.at(HP) != 0) {
                    // The flash grows with the share of HP at stake: 20 damage against 100 HP
                    // gives about 148. HP of 0 is skipped because it is the divisor.
                    const double trans = std::min(220 * std::tanh(alldmg / player.status.at(HP) * 3) + 30, 250.0);
                    effect = spawn<TransEffect>(OverlayName(0), trans);  // the flash
                }
                sound("receive").play();
            }
            image = lookup_index(images, flame, "window frame");
        }
        flame += 1;
        return;
    }
    if (avoid != 0 || counter != 0) {
        // The key's own frame has already raised `flame`: a key at 8 arrives here as 9 and is
        // perfect, one at 9 arrives as 10 and is late.
        if (flame < 10) {
            if (avoid != 0) {
                dungeon_message(msgwnd, "攻撃回避！！");
                player.setstmch(msgwnd, 0.2, 0.1);
            } else {
                dungeon_message(msgwnd, "反撃！！");
                player.setstmch(msgwnd, 1, 0.5);
            }
        } else {
            if (avoid != 0) {
                // 2 marks a late avoid, which sends the counters on to the damage display for the
                // graze: a quarter rounded down, so 30 costs 7.
                avoid = 2;
                dungeon_message(msgwnd, "何とか避けれたが、ちょっとかすったなぁ...");
                player.setstmch(msgwnd, 0.4, 0.05);
                hit_player(std::floor(alldmg / 4));
                sound("defense").play();
            } else {
                counter = 2;
                dungeon_message(msgwnd, "辛うじて反撃！");
                player.setstmch(msgwnd, 2, 0.25);
                hit_player(std::floor(alldmg / 2));
            }
        }
        close(offset);
    } else {
        dungeon_message(msgwnd, "避けるのが遅すぎた！/まずい直撃だ！！");
        hit_player(alldmg);
        player.status[POWER] -= 1;
        if (player.status.at(POWER) < 120) player.status[POWER] = 120;
        close(offset);
    }
    // `avoid` and `counter` are not cleared here, because the counters still read them in later
    // frames.
    flame = 0;
    max_flame = 20;
    alldmg = 0;
    if (effect) effect->kill();
}

// ---- the counter over each attacker ----

Counter::Counter(Fight& f, const std::shared_ptr<Player>& a, const std::shared_ptr<Enemy>& r,
                 std::pair<int, int> offset)
    : Animation(r, offset, images), fight(f), attack(a), receive(r) {
    show(6);
}

// The special attack also drives these sprites, by setting `counter` to 1 itself. An avoid or a
// direct hit ends the sprite at once; a counter deals its blow only after the animation has
// played.
void Counter::update() {
    const ReceiveAvoid& window = fight.rcvavoid;
    if (window.avoid != 0) {
        set_game_state(window.avoid == 1 ? WAITING : DUNGEON_DAMAGE);
        kill();
        return;
    }
    if (window.counter != 0) {
        if (flame == 0) {
            Sound& hit = sound("damage");
            // Several counters can start together, so the sound is held to four channels.
            if (hit.playing_channels() < 4) hit.play();
        }
        if (!played()) return;
        if (window.counter == 1) {
            receive->status[HP] -= attack->dmg_calculate(*receive, 0.75);
            set_game_state(WAITING);
        } else {
            receive->status[HP] -= attack->dmg_calculate(*receive, 0.3333333333333333);
            // A late counter also hurt the player, so the damage display comes next.
            set_game_state(DUNGEON_DAMAGE);
        }
        kill();
        return;
    }
    set_game_state(DUNGEON_DAMAGE);
    kill();
}

}  // namespace osk

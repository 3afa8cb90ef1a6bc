// Status attacks and conditions taking hold: the enemy's attack with the
// player's timed dodge, and the animation that sets a condition on the
// player or on an enemy.
#include "combat/abnormal.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/animation.hpp"
#include "combat/fight.hpp"
#include "combat/receive_avoid.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "core/media.hpp"
#include "core/random.hpp"
#include "field/event.hpp"
#include "ui/command_window.hpp"
#include "ui/message_window.hpp"

#include <string>
#include <typeinfo>

namespace osk {

namespace {

// Plays a status attack frame by frame and passes control on through the game state. `arm` must
// pick the condition and draw the timing first; `update` then counts frames, polls the keys and
// records the outcome in `avoid` or `hit`, which the next call turns into `dodge` or `land`. An
// attack that lands is either cancelled by the equipped item or spawns an `AddAbnormal`, whose
// first update writes to the victim's own condition table. The two classes keep separate static
// sheets.
constexpr OverlayName FLASH = 0;  // the overlay of the dodge window
constexpr double FLASH_TRANS = 150;
constexpr int SHORTEST_WIND_UP = 4;
constexpr int LONGEST_ATTACK = 80;  // wind-up and window together

// The constructor comes here through `reset`, and the poison list is empty until the sheets are
// loaded, so they have to be loaded before a `MakeAbnormal` is made.
const Surface& first_poison_frame() {
    return lookup_index(lookup(MakeAbnormal::images, POISON, "condition sheet"), 0, "poison frame");
}

// The condition table of a figure: the player's or an enemy's.
std::map<int, int>& conditions_of(Character& chara) {
    // Returns the figure's own table by reference, so that what the caller writes lands on the
    // figure itself.
    if (auto* player = dynamic_cast<Player*>(&chara)) return player->condition;
    if (auto* enemy = dynamic_cast<Enemy*>(&chara)) return enemy->condition;
    throw RangeError("a condition can only be set on the player or an enemy");
}

}  // namespace

MakeAbnormal::MakeAbnormal(Fight& f) : fight(f) { reset(); }

void MakeAbnormal::reset() {
    image = first_poison_frame();
    rect = Rectangle::of(image.get());
    one_images.clear();
    condition.reset();
    receive = nullptr;
    avoid = hit = false;
    flame = 0;
    avdflame = 16;
    max_flame = 20;
    effect = nullptr;
}

void MakeAbnormal::draw(SDL_Surface* screen, std::pair<int, int> offset) const { draw_at(screen, image, rect, offset); }

void MakeAbnormal::arm(int c) {
    condition = c;
    one_images = lookup(images, c, "condition sheet");
    image = lookup_index(one_images, 0, "condition frame");
    receive = fight.shared_player();
    // The floor's window, narrowed by a cold or a curse; no item widens it.
    const auto [mim, mxm] = reaction_bounds(fight.dungeon, *receive);
    avdflame = rng().randint(mim, mxm);
    // Starting the draw above the window's length keeps a wind-up in every attack: with a window
    // of 16 the total is drawn from 20 to 80, which leaves at least 4 frames before the window
    // opens.
    max_flame = rng().randint(avdflame + SHORTEST_WIND_UP, LONGEST_ATTACK);
}

void MakeAbnormal::update(std::pair<int, int> offset) {
    // Keys are read as held, not as newly pressed, so one still down from before the attack
    // already counts on its first frame.
    const bool z = media::key_held(SDLK_z), x = media::key_held(SDLK_x);
    if (!condition) {  // no attack armed: nothing to play, the enemies' phase goes on
        set_game_state(ENEMY_TECHNIQUE);
        return;
    }
    if (hit) {
        land(offset);
        return;
    }
    if (avoid) {
        dodge();
        return;
    }
    // With a window of 16 and a total of 30, frames 0 to 13 are the wind-up and 14 to 29 the
    // window.
    const int opens = max_flame - avdflame;  // the window's first frame
    if (flame < opens) {
        // The wind-up: any key held now is too early, and the attack lands.
        if (flame == 0) rect.set_topleft(receive->rect.topleft());
        if (z || x) hit = true;
        else flame += 1;
        return;
    }
    if (flame < max_flame) {
        // `flame` grows by one a frame and so meets this value once; the flash exists before a key
        // on the same frame can close it.
        if (flame == opens) sound_visual_effect();
        // Tested before "x", so holding both keys in the window dodges, while in the wind-up
        // either one makes the attack land.
        if (z) {
            avoid = true;
            close_window();
        } else if (x) {
            hit = true;
            close_window();
        }
        // The sheet repeats when the window outlasts it: the window's 17th frame shows frame 0
        // again.
        image = lookup_index(one_images, (flame - opens) % 16, "condition frame");
        flame += 1;
        return;
    }
    hit = true;  // the window ran out
    close_window();
}

void MakeAbnormal::sound_visual_effect() {
    static const std::map<int, SoundName> sounds{{POISON, SoundName("poison")}, {BLIND, SoundName("blind")},
                                                 {BIND, SoundName("bind")},     {HOST, SoundName("set_trap")},
                                                 {COLD, SoundName("cold")},     {CURSE, SoundName("curse")}};
    sound(lookup(sounds, condition.value_or(-1), "status attack sound")).play();
    effect = spawn<TransEffect>(FLASH, FLASH_TRANS);
}

void MakeAbnormal::close_window() {
    if (effect) effect->kill();
}

// Leaves `condition` and `receive` alone, because `land` still reads both after calling this.
void MakeAbnormal::rest() {
    avoid = hit = false;
    flame = 0;
    max_flame = 20;
    image = first_poison_frame();
    rect.set_topleft({0, 0});
}

void MakeAbnormal::dodge() {
    rest();
    condition.reset();
    dungeon_message(fight.msgwnd, "回避成功！");
    sound("defense").play();
    sound("receive").play();
    set_game_state(WAITING);
}

void MakeAbnormal::land(std::pair<int, int> offset) {
    rest();
    // Held by value: the slot may be emptied below.
    const std::shared_ptr<Item> item = receive->status.equipment;
    if (item && item->status.first == *condition) {
        // Only an exact `Food` is used up, leaving both the stock and the slot; other equipment
        // stays on and can cancel the next attack too.
        if (typeid(*item) == typeid(Food)) {
            dungeon_message(fight.msgwnd, "手元にある" + item->name + "をすぐに食べて無効化");
            sound("eating").play();
            take_out(receive->itemcmdwnd->item_stock, item);
            receive->status.equipment = nullptr;
        } else {
            dungeon_message(fight.msgwnd, "装備している" + item->name + "のおかげで無効化");
            sound("using").play();
        }
        sound("receive").play();
        spawn<AttackAnimation>(receive, offset);
        set_game_state(ATTACK_ANIMATION);
    } else {
        spawn<AddAbnormal>(fight, receive, *condition, offset);
        set_game_state(ADD_ABNORMAL);
    }
    // Cleared last, since the branches above still read it; an `update` with nothing armed then
    // just passes the turn on.
    condition.reset();
}

// `one_images` points into the static sheet instead of copying it, so that entry must outlive the
// sprite.
AddAbnormal::AddAbnormal(Fight& f, const std::shared_ptr<Character>& r, int c, std::pair<int, int> offset)
    : fight(f), receive(r), condition(c), one_images(&lookup(images, c, "condition sheet")) {
    image = lookup_index(*one_images, 0, "condition frame");
    rect = Rectangle::of(image.get(), {receive->rect.left - offset.first, receive->rect.top - offset.second});
}

void AddAbnormal::update() {
    if (flame == 0) add_abnormal(*receive, condition, fight.msgwnd);
    // Calls 1 to 16 show frames 0 to 15; the 17th ends the animation and hands over the turn.
    if (flame < 16) {
        image = lookup_index(*one_images, flame, "condition frame");
        flame += 1;
        return;
    }
    flame = 0;
    set_game_state(WAITING);
    kill();
}

void AddAbnormal::add_abnormal(Character& receive, int condition, MessageWindow& msgwnd) {
    const bool player = dynamic_cast<Player*>(&receive) != nullptr;
    int& value = lookup(conditions_of(receive), condition, "condition");
    // Read before anything is written, because `value` refers to the table entry and changes
    // below.
    const bool already = value > 0;
    if (condition == BLIND || condition == BIND) {
        // Counted conditions: turns left; an enemy stays blind longer.
        if (!already) value = 5;
        if (condition == BLIND) {
            if (already) {
                dungeon_message(msgwnd, "すでに盲目である");
                return;
            }
            if (player) dungeon_message(msgwnd, "何も見えなくなった");
            sound("blinded").play();
            // Replaces the 5 set above: a blinded enemy gets 10, a blinded player keeps 5, and a
            // bind is 5 for either.
            if (!player) value = 10;
        } else {
            if (already) {
                dungeon_message(msgwnd, "----------");
                return;
            }
            if (player) dungeon_message(msgwnd, "----------");
            sound("binded").play();
        }
        return;
    }
    // Flags: set once; a second casting changes nothing.
    if (!already) value = 1;
    struct Lines {
        const char* already;
        const char* newly;  // none: only the sound
        bool player_only;
        SoundName se;
    };
    static const std::map<int, Lines> lines{
        {POISON, {"すでに毒にかかっている", "毒が回ってきた", false, "damage1"}},
        {HOST, {"すでに憑りつかれている", "敵が憑りついてきた", false, "blinded"}},
        {COLD, {"すでに風邪を引いている", "鼻が詰まってきた", false, "colded"}},
        {CURSE, {"----------", "----------", true, "cursed"}},
    };
    const Lines& l = lookup(lines, condition, "condition");
    if (already) {
        dungeon_message(msgwnd, l.already);
        return;
    }
    // Only the curse's line is kept to the player; the other three also show when an enemy is the
    // victim, and the sound plays in both cases.
    if (player || !l.player_only) dungeon_message(msgwnd, l.newly);
    sound(l.se).play();
}

}  // namespace osk

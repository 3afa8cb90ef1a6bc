// Conditions taking hold: the animation that sets one on the player or on an
// enemy.
#include "combat/abnormal.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "ui/message_window.hpp"

namespace osk {

namespace {

// The condition table of a figure: the player's or an enemy's.
std::map<int, int>& conditions_of(Character& chara) {
    if (auto* player = dynamic_cast<Player*>(&chara)) return player->condition;
    if (auto* enemy = dynamic_cast<Enemy*>(&chara)) return enemy->condition;
    throw RangeError("a condition can only be set on the player or an enemy");
}

}  // namespace

AddAbnormal::AddAbnormal(const std::shared_ptr<Character>& r, int c, std::pair<int, int> offset, MessageWindow& m)
    : receive(r), condition(c), msgwnd(&m), one_images(&lookup(images, c, "condition sheet")) {
    image = lookup_index(*one_images, 0, "condition frame");
    rect = Rectangle::of(image.get(), {receive->rect.left - offset.first, receive->rect.top - offset.second});
}

void AddAbnormal::update() {
    if (flame == 0) add_abnormal(*receive, condition, *msgwnd);
    if (flame < 16) {
        image = lookup_index(*one_images, flame, "condition frame");
        flame += 1;
        return;
    }
    flame = 0;
    game_state = WAITING;
    kill();
}

void AddAbnormal::add_abnormal(Character& receive, int condition, MessageWindow& msgwnd) {
    const bool player = dynamic_cast<Player*>(&receive) != nullptr;
    int& value = lookup(conditions_of(receive), condition, "condition");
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
        const char* newly;   // none: only the sound
        bool player_only;
        const char* se;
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
    if (player || !l.player_only) dungeon_message(msgwnd, l.newly);
    sound(l.se).play();
}

}  // namespace osk

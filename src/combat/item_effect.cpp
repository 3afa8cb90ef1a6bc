// Using and eating an item in the dungeon: a food is eaten, its effect
// applied and an after-glow shown; any other item starts the special attack
// of its status key.
#include "combat/item_effect.hpp"

#include "actors/player.hpp"
#include "combat/fight.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "ui/message_window.hpp"

#include <map>
#include <typeinfo>

namespace osk {

void ItemEffect::update() {
    if (!item) {  // nothing to use: the turn is simply over
        set_game_state(WAITING);
        return;
    }
    use_act(typeid(*item) == typeid(Food) ? EATING : USING);
}

void ItemEffect::use_act(int act, int rela) {
    const auto& strip = images.at(act);
    if (flame == rela) {
        image = strip.at(0);
        rect = Rectangle::of(image.get(), fight.player.rect.topleft());
        first_msg_se(act);
        flame += 1;
    } else if (flame < 16 + rela) {
        image = strip.at(static_cast<std::size_t>(flame - rela));
        flame += 1;
    } else if (act == EATING) {
        if (flame == 16) {
            recover_stomach();
            change_status();
        }
        use_act(ACTING, 16);
    } else if (act == USING) {
        fight.psa.atcptn = item->status.first;
        end_sequence(SPECIAL_ATTACK);
    } else {
        end_sequence(WAITING);
    }
}

void ItemEffect::end_sequence(int next_state) {
    flame = 0;
    image = images.at(USING).at(6);
    item = nullptr;
    set_game_state(next_state);
}

void ItemEffect::first_msg_se(int act) const {
    if (act == USING) {
        fight.msgwnd.set(item->name + "を使った");
        sound("using").play();
    } else if (act == EATING) {
        fight.msgwnd.set(item->name + "を食べた");
        sound("eating").play();
    } else {
        sound("powerup").play();
    }
}

void ItemEffect::recover_stomach() const {
    double& stomach = fight.player.status[STOMACH];
    stomach += 5;
    if (stomach > 100) stomach = 100;
}

void ItemEffect::change_status() const {
    const int key = item->status.first;
    const double amount = item->status.second;
    Player& p = fight.player;
    // A value is capped when it goes past its bound; landing on it is not.
    const auto raise = [&](double& value, double bound) {
        value += amount;
        if (value <= bound) return false;
        value = bound;
        return true;
    };
    if (key == STOMACH || key == HP) {
        const bool full = raise(p.status[key], 100);
        if (key == STOMACH) dungeon_message(fight.msgwnd, full ? "おなかいっぱいになった" : "おなかが回復した");
        else dungeon_message(fight.msgwnd, full ? "体力が完全に回復した" : "体力が回復した");
    } else if (key == POWER || key == DEFENSE || key == MAGIC) {
        const bool full = raise(p.buff[key], 2);
        if (key == POWER) dungeon_message(fight.msgwnd, full ? "これ以上力が強くならない" : "力が強くなった");
        if (key == MAGIC) dungeon_message(fight.msgwnd, full ? "これ以上妖術に強くならない" : "妖術に強くなった");
    } else if (key == SPEED) {
        p.buff[SPEED] = amount;  // set, not added
        dungeon_message(fight.msgwnd, "倍速になった");
    } else if (auto it = p.condition.find(key); it != p.condition.end()) {
        // A cure: its line only when the condition was there.
        static const std::map<int, const char*> cured{
            {POISON, "呼吸が楽になってきた"}, {BLIND, "目が見えるようになった"},  {BIND, "----------"},
            {HOST, "体が軽くなってきた"},     {COLD, "匂いが分かるようになった"}, {CURSE, "----------"},
        };
        if (it->second > 0) dungeon_message(fight.msgwnd, cured.at(key));
        it->second = 0;
    }
    // A food of any other key changes nothing.
}

}  // namespace osk

// The one-shot animations: the wind-up over an enemy and the miss.
#include "combat/animation.hpp"

#include "actors/character.hpp"
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/fight.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "dungeon/dungeon.hpp"
#include "ui/message_window.hpp"

namespace osk {

// The sprite keeps a pointer to the caller's vector, not a copy, so the sheet must outlive it.
// Frame 0 is shown before the placing because show() gives the rectangle its size.
Animation::Animation(const std::shared_ptr<Character>& chara, std::pair<int, int> offset,
                     const std::vector<Surface>& sheet)
    : sheet_(&sheet) {
    show(0);
    rect.set_topleft({chara->rect.left - offset.first, chara->rect.top - offset.second});
    flame = 0;
}

void Animation::show(int i) {
    image = lookup_index(*sheet_, i, "animation frame");
    rect.width = image ? image->w : 0;
    rect.height = image ? image->h : 0;
}

// Calls 1 to 16 show frames 0 to 15 and answer false; the 17th answers true, so a caller does its
// closing work one frame after the last picture.
bool Animation::played() {
    if (flame < 16) {
        show(flame);
        flame += 1;
        return false;
    }
    flame = 0;
    show(0);
    return true;
}

void Animation::update() {
    if (!played()) return;
    set_game_state(ENEMY_TECHNIQUE);
    kill();
}

AttackAnimation::AttackAnimation(const std::shared_ptr<Character>& attack, std::pair<int, int> offset)
    : Animation(attack, offset, images), attack(attack) {}

EnemyAvoid::EnemyAvoid(Fight& f, const std::shared_ptr<Enemy>& receive, std::pair<int, int> offset)
    : Animation(receive, offset, images), fight(f) {}

void EnemyAvoid::update() {
    if (flame == 0) {
        Sound& miss = sound("miss");
        if (miss.playing_channels() < 4) miss.play();
        dungeon_message(fight.msgwnd, "敵は攻撃を避けた");
    }
    if (!played()) return;
    // Misses that ended earlier have removed themselves, so only the last one left passes this
    // test. It must come before kill(), which takes this sprite out of the group being counted.
    if (fight.all.size() == 1 && fight.all.has(shared_from_this())) {
        auto player = std::dynamic_pointer_cast<Player>(lookup_index(fight.dungeon.exist_charas, 0, "present figure"));
        if (player && passes_turn) player->count_tern(fight.dungeon, fight.msgwnd);
        fight.waiting.waitflag = true;
        set_game_state(WAITING);
    }
    kill();
}

}  // namespace osk

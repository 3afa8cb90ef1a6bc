// The change between the two forms, and the revival of a fallen player who
// paid for it: 32 frames of light on the player's cell under a flickering
// overlay, then the result.
#include "combat/transform.hpp"

#include "actors/player.hpp"
#include "combat/fight.hpp"
#include "core/globals.hpp"
#include "core/sprite.hpp"
#include "ui/message_window.hpp"

namespace osk {

void Transform::update() {
    if (flame == 0) {
        rect.set_topleft(fight.player.rect.topleft());
        effect = spawn<TransEffect>(OverlayName(7), 200);  // the darkening
        se_message(0);
    }
    if (flame < 32) {
        if (effect) effect->trans = flame % 2 == 0 ? 50 : 200;
        image = images.at(static_cast<std::size_t>(flame % 16));
        flame += 1;
        return;
    }
    flame = 0;
    image = images.at(0);
    if (effect) effect->kill();
    se_message(1);
    // On a floor the enemies' turn follows. On a town map the walk goes on
    // once the player has read the lines: nothing else in a town closes the
    // message window.
    if (fight.player.transform_in_town) {
        fight.msgwnd.next_state = FIELD;
        set_game_state(TALK);
    } else {
        set_game_state(WAITING);
    }
    fight.player.revival = false;
    fight.player.transform_in_town = false;
}

void Transform::se_message(int sgn) {
    Player& p = fight.player;
    // Only a paid faint revives: a form change that finds the hit points
    // gone is still a form change, and the faint follows at the next turn.
    if (sgn == 0) {
        sound("step").play();
        dungeon_message(fight.msgwnd, p.revival ? "妖片が一気に輝きだした/眩い光が消えつつある意識を甦らせる"
                                                : "体が光に包まれている");
        return;
    }
    if (p.revival) {
        if (p.status.at(STOMACH) < 10) p.status[STOMACH] = 10;
        p.status[HP] = 10;
        p.clear_buffs_and_conditions();
        dungeon_message(fight.msgwnd, "倒れそうだったが何とか持ち堪えた");
        return;
    }
    const bool human = static_cast<int>(p.status.at(FORM)) == HUMAN;
    p.status[FORM] = human ? RYU : HUMAN;
    p.name = human ? "dragon" : "human";
    sound("blinded").play();
    dungeon_message(fight.msgwnd, "形態が変化した");
}

}  // namespace osk

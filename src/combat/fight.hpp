// What a fight on a dungeon floor shares: the floor, the player, the message
// window and the sprite groups, given by the game, and the combat
// objects, owned here. Every combat object and every sprite of a fight holds
// this one context and reaches the others through it.
#pragma once

#include "combat/abnormal.hpp"
#include "combat/damage.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/item_effect.hpp"
#include "combat/player_attack.hpp"
#include "combat/receive_avoid.hpp"
#include "combat/transform.hpp"
#include "combat/trigger_trap.hpp"
#include "combat/waiting.hpp"

#include <memory>

namespace osk {

class Dungeon;
class MessageWindow;
class Player;
class SpriteGroup;

class Fight {
public:
    // The combat objects are built in the order they are declared, each with
    // this context: a constructor may keep the context, but reaches only the
    // objects declared before its own. The fight's sprites are sent to its
    // groups: the animations to `all`, the bullets to `bullets`, the overlays
    // to `effects`.
    Fight(Dungeon& dungeon, Player& player, MessageWindow& msgwnd, SpriteGroup& all, SpriteGroup& bullets,
          SpriteGroup& effects);
    Fight(const Fight&) = delete;
    Fight& operator=(const Fight&) = delete;

    // Every combat object at rest, as when the fight was built, and the
    // avoid window protecting the fight's player.
    void reset();

    // The player as the sprites hold it.
    std::shared_ptr<Player> shared_player() const;

    // Given by the game.
    Dungeon& dungeon;
    Player& player;
    MessageWindow& msgwnd;
    SpriteGroup& all;
    SpriteGroup& bullets;
    SpriteGroup& effects;

    // Owned, in the order they are built.
    Damage damage;
    ReceiveAvoid rcvavoid;
    TriggerTrap trgrtrp;
    MakeAbnormal mkabnml;
    EnemyTechnique enemytcnq;
    Waiting waiting;
    PlayerNomalAttack pna;
    PlayerSpecialAttack psa;
    ItemEffect itemeffect;
    Transform transform;
};

}  // namespace osk

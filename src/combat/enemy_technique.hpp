// The dispatcher of the enemies' queued techniques.
#pragma once

#include <utility>

namespace osk {

class Damage;
class Dungeon;
class MakeAbnormal;
class MessageWindow;
class Player;
class ReceiveAvoid;
class TriggerTrap;

// Holds nothing on the class; its one object is rebuilt in place on the
// return to the title.
class EnemyTechnique {
public:
    EnemyTechnique(Dungeon& map, Player& player, Damage& damage, MessageWindow& msgwnd, ReceiveAvoid& rcvavoid,
                   TriggerTrap& trgrtrp, MakeAbnormal& mkabnml);
    // The constructor's initialisation, run again on this object.
    void reset(Dungeon& map, Player& player, Damage& damage, MessageWindow& msgwnd, ReceiveAvoid& rcvavoid,
               TriggerTrap& trgrtrp, MakeAbnormal& mkabnml);
    void update(std::pair<int, int> offset);

    Dungeon* map = nullptr;
    Player* player = nullptr;
    Damage* damage = nullptr;
    MessageWindow* msgwnd = nullptr;
    ReceiveAvoid* rcvavoid = nullptr;
    TriggerTrap* trgrtrp = nullptr;
    MakeAbnormal* mkabnml = nullptr;
    bool trgr_flag = false;   // a trap is waiting to spring
    bool pause_flag = false;  // the next update only clears this
};

}  // namespace osk

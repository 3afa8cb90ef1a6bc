// The wait between turns.
#pragma once

namespace osk {

class EnemyTechnique;
class Player;

class Waiting {
public:
    Waiting(EnemyTechnique& e, Player& player);
    // No wait counted or asked for, as when made.
    void reset();
    void update();

    EnemyTechnique* e = nullptr;
    Player* player = nullptr;

    int flame = 0;
    bool waitflag = false;   // a wait has been asked for
};

}  // namespace osk

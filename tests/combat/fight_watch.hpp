// What a game played frame by frame must never come to, checked after each
// frame: a sprite state without sprites, awaited bullets none of which fly,
// the avoid window running outside its state, a fight state that does not
// end, the player's values out of their ranges, and a stretch of frames in
// which the player can do nothing that never ends; and between frames, every
// change of the game state, seen at the one door it goes through, into a
// number that is a game state. Each check answers with the violations it
// found, so that tests and the soak report them alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace osk {
class Main;
class Player;
}  // namespace osk

namespace osk::test {

class FightWatch {
public:
    // Watches every change of the game state while it lives.
    FightWatch();
    ~FightWatch();
    FightWatch(const FightWatch&) = delete;
    FightWatch& operator=(const FightWatch&) = delete;

    static constexpr int LONGEST_STATE = 400;         // frames any fight state may last
    static constexpr int LONGEST_OUT_OF_HAND = 6000;  // frames without a state the player acts in

    // After a frame that began in state `from`; the violations, none when
    // all is well.
    std::vector<std::string> check(const Main& game, int from);
    // The player's values in their ranges (a fight test may lift its hit
    // points out of them on purpose).
    static std::vector<std::string> check_player(const Player& player);
    // Forgets the frames counted so far, as for a new game.
    void restart() { same_ = out_of_hand_ = 0; }

private:
    int same_ = 0;                              // frames the current state has lasted
    int out_of_hand_ = 0;                       // frames since the player last could act
    std::vector<std::pair<int, int>> changes_;  // (from, to) since the last check
};

}  // namespace osk::test

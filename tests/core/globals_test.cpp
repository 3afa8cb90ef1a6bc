// The one door into a state takes game states only: a number that is no
// state is refused before it is stored or told to the watcher.
#include "core/globals.hpp"

#include "core/error.hpp"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace osk {
namespace {

class GameState : public ::testing::Test {
protected:
    void SetUp() override {
        set_game_state(FIELD);
        watch_game_state([this](int from, int to) { seen.emplace_back(from, to); });
    }
    void TearDown() override {
        watch_game_state(nullptr);
        set_game_state(TITLE);
    }
    std::vector<std::pair<int, int>> seen;
};

TEST_F(GameState, ANumberThatIsNoStateIsRefusedAndNeverStored) {
    for (const int wrong : {-1, GAME_STATE_COUNT, 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(wrong);
        try {
            set_game_state(wrong);
            ADD_FAILURE() << "the number was taken";
        } catch (const RangeError& e) {
            EXPECT_EQ(std::string(e.what()), "no game state " + std::to_string(wrong) +
                                                 " (the states are 0 to 47); the game stays in state 1");
        }
        EXPECT_EQ(game_state, FIELD);
    }
    EXPECT_TRUE(seen.empty()) << "the watcher heard of a refused number";
    // The first and the last state are states.
    set_game_state(TITLE);
    set_game_state(PAUSE);
    EXPECT_EQ(game_state, PAUSE);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{FIELD, TITLE}, {TITLE, PAUSE}}));
}

}  // namespace
}  // namespace osk

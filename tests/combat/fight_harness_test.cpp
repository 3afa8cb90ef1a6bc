// The fight harness itself: keys held on the frames asked for and no other,
// and every frame in the trace.
#include "combat/fight_harness.hpp"

#include "core/globals.hpp"
#include "core/media.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace osk {
namespace {

class FightHarness : public test::FightTest {};

TEST_F(FightHarness, KeysAreHeldOnTheirFramesOnly) {
    hold(2, SDLK_z);
    hold(3, SDLK_z);
    hold(3, SDLK_x);
    std::vector<std::pair<bool, bool>> held;
    run_until([&] {
        held.push_back({media::key_held(SDLK_z), media::key_held(SDLK_x)});
        return held.size() == 4;
    });
    EXPECT_EQ(held, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}, {false, false}}));
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[3].frame, 4);
    EXPECT_EQ(trace[3].from, DUNGEON_FIELD);
    EXPECT_EQ(trace[3].to, DUNGEON_FIELD);
}

}  // namespace
}  // namespace osk

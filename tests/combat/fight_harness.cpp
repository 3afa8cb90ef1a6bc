/*
 * Runs the real game one frame at a time on a laid floor and records what came of it. SetUp brings
 * the game to a known field state with a seeded random source. frame() is the step the rest builds
 * on: it presses the keys due, updates the game, extends the trace and turns violations into test
 * failures. run_until repeats it, and launches() reads the trace afterwards.
 */
#include "combat/fight_harness.hpp"

#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/abnormal.hpp"
#include "combat/receive_avoid.hpp"
#include "core/globals.hpp"
#include "core/media.hpp"
#include "dungeon/dungeon.hpp"
#include "game/main.hpp"
#include "laid_floor.hpp"
#include "ui/message_window.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace osk::test {

void FightTest::SetUp() {
    GameTest::SetUp();
    lay_floor(20, HOME);
    dungeon().tern = 2;
    player().status[MAGIC] = 50;
    player().status[HP] = 5000;  // long fights are never cut short by a fall
    game->msgwnd->hide();
    set_game_state(DUNGEON_FIELD);
    rng().seed(7);
}

void FightTest::TearDown() {
    EXPECT_EQ(rng().queued(), 0u) << "draws decided and never taken";
    rng().seed(1);
    GameTest::TearDown();
}

Dungeon& FightTest::dungeon() { return *game->dungeon; }
Player& FightTest::player() { return *game->player; }

std::shared_ptr<Enemy> FightTest::foe(std::pair<int, int> cell, double magic) { return stand_foe(*game, cell, magic); }

int FightTest::frame() {
    frames_ += 1;
    // Releasing first limits a hold to its one frame; a key held over several frames needs an
    // entry for each.
    media::release_all_keys();
    if (auto held = keys_.find(frames_); held != keys_.end())
        for (const SDL_Keycode k : held->second) media::push_key(k, true);
    drain();  // the held-key table follows the events; no fight state answers a key-down
    const int from = game_state;
    game->update();
    trace.push_back({frames_, from, game_state});
    for (const std::string& v : watch_.check(*game, from)) ADD_FAILURE() << "frame " << frames_ << ": " << v;
    return game_state;
}

int FightTest::run_until(const std::function<bool()>& done, int limit) {
    int n = 0;
    while (n < limit) {
        frame();
        n += 1;
        // A failure recorded earlier in the test also ends the loop, so a later run stops after
        // one frame.
        if (done() || testing::Test::HasFailure()) break;
    }
    return n;
}

int FightTest::run_to_the_player(int limit) {
    return run_until([] { return game_state == DUNGEON_FIELD || game_state == DUNGEON_MESSAGE; }, limit);
}

std::vector<int> FightTest::launches() const {
    std::vector<int> out;
    for (const Step& s : trace)
        if (s.from == ENEMY_TECHNIQUE && s.to != ENEMY_TECHNIQUE) out.push_back(s.to);
    return out;
}

}  // namespace osk::test

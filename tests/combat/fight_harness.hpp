// A fight on a cave floor laid by hand: 20 by 20 open cells, the player at
// (10, 10), the log hidden. The whole game runs frame by frame; the draws of
// the random source can be decided in advance, each of a set kind; keys can
// be held on given frames; every frame is traced and checked against what
// a fight must never come to.
#pragma once

#include "combat/fight_watch.hpp"
#include "core/random.hpp"
#include "game_fixture.hpp"

#include <SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace osk {
class Dungeon;
class Enemy;
class Player;
}  // namespace osk

namespace osk::test {

class FightTest : public GameTest {
protected:
    static constexpr std::pair<int, int> HOME{10, 10};
    static constexpr int LONGEST_STATE = FightWatch::LONGEST_STATE;

    void SetUp() override;
    void TearDown() override;

    static Dungeon& dungeon();
    static Player& player();
    // An enemy standing on `cell`, on the floor and not due to act: it only
    // does what a test queues it for. Its damage roll against the player is
    // (magic - the player's 50) times a number from 0.8 to 1.
    static std::shared_ptr<Enemy> foe(std::pair<int, int> cell, double magic = 70);
    // The next draws of the random source, each of the kind given.
    static void script(std::initializer_list<Random::Draw> draws) { rng().queue(draws); }
    static Random::Draw whole(int v) { return {Random::Kind::INTEGER, static_cast<double>(v)}; }
    static Random::Draw real(double v) { return {Random::Kind::REAL, v}; }

    // `key` held on frame `at` of the fight (the first frame run is 1).
    void hold(int at, SDL_Keycode key) { keys_[at].push_back(key); }
    // One frame of the game, checked; the state it ends in.
    int frame();
    // Frames until `done` holds after one, at most `limit`; how many ran.
    int run_until(const std::function<bool()>& done, int limit = 3000);
    // Frames until the game is back with the player.
    int run_to_the_player(int limit = 3000);

    struct Step {
        int frame;
        int from, to;  // the state the frame began and ended in
    };
    std::vector<Step> trace;
    // The states the enemies' phase launched, in order: where each frame
    // that began in ENEMY_TECHNIQUE went, when it went elsewhere.
    std::vector<int> launches() const;

private:
    std::map<int, std::vector<SDL_Keycode>> keys_;
    int frames_ = 0;
    FightWatch watch_;
};

}  // namespace osk::test

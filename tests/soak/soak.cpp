// The soak: the real game played headless for a long time by a random
// player, from a set of starting points, with every frame checked against
// what the game must never come to (tests/combat/fight_watch.hpp).
//
//   oskelvane_soak FRAMES SEED [SOURCE_ZIP]
//
// The frames are played in segments of a fresh game each, one starting
// point after the other; a segment's keys and draws come from SEED and the
// segment's number, so a violation is reproduced by the seed, the segment
// and the frame printed with it. Prints the frames played, the states
// visited and every violation; ends with status 1 when it found one.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "assets/tables.hpp"
#include "combat/fight_watch.hpp"
#include "core/clock.hpp"
#include "core/defs.hpp"
#include "core/globals.hpp"
#include "core/media.hpp"
#include "core/random.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "ui/title.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace osk::soak {
namespace {

constexpr int SEGMENT = 5000;  // frames of one fresh game

enum class Start {
    TOWN,
    SHOP,
    FLOOR_1,
    FLOOR_2,
    FLOOR_3,
    HALL,
    ALTAR,
    FIGHT,
    DRAGON,
    LOW_HP,
    CONDITION,
    UNDERFOOT,
    COUNT
};
const char* const START_NAMES[] = {"town",  "shop",  "floor 1",     "floor 2",        "floor 3",   "hall",
                                   "altar", "fight", "dragon form", "low hit points", "condition", "underfoot"};
constexpr int CONDITIONS[] = {POISON, BLIND, BIND, HOST, COLD, CURSE};

bool walking(int s) { return s == FIELD || s == DUNGEON_FIELD || s == DUNGEON_MESSAGE || s == BLIND_STATE; }
bool fighting(int s) {
    return s == ENEMY_TECHNIQUE || s == ENEMY_ATTACK || s == ATTACK_ANIMATION || s == ATTACK_PREPARE ||
           s == LINEAR_ATTACK || s == AVOID || s == COUNTER || s == MAKE_ABMORMAL || s == TRIGGER || s == SET_TRAP ||
           s == ADD_BUFF || s == ADD_ABNORMAL;
}

// A player at random, weighted to the keys each state answers: arrows held
// and let go, "z" and the other keys pressed now and then.
class RandomPlayer {
public:
    explicit RandomPlayer(std::uint32_t seed) : gen_(seed) {}

    void act(const Main& game) {
        const int s = game_state;
        // Never a key that could reach the title's second entry, which ends
        // the program: on the title only the first entry is taken, and in
        // the states that go back to the title a frame's keys stop there.
        if (s == TITLE) {
            release_all();
            if (game.title->menu != Title::START) press(SDLK_UP);
            else if (chance(0.05)) press(SDLK_z);
            return;
        }
        if (s == GAME_CLEAR) {
            release_all();
            return;
        }
        if (s == GAME_OVER) {
            release_all();
            if (chance(0.05)) press(SDLK_z);
            return;
        }
        if (walking(s)) {
            if (chance(0.08)) {
                release(ARROWS);
                const int n = pick(3);
                for (int i = 0; i < n; ++i) hold(ARROWS[pick(4)]);
            }
            if (chance(0.01)) toggle(SDLK_c);
            if (chance(0.02)) toggle(SDLK_a);
            if (chance(0.02)) toggle(SDLK_LSHIFT);
            if (chance(0.06)) press(SDLK_z);
            if (chance(0.02)) press(SDLK_x);
            if (chance(0.02)) press(SDLK_SPACE);
            // Escape pauses; never where the frame may still end on the title.
            if (chance(0.001) && !game.player->moving) press(SDLK_ESCAPE);
            return;
        }
        release(ARROWS);
        if (fighting(s)) {
            if (chance(0.1)) toggle(SDLK_z);
            if (chance(0.05)) toggle(SDLK_x);
            if (s == TRIGGER && chance(0.2)) press(SDLK_z);
            return;
        }
        if (s == PAUSE) {
            if (chance(0.05)) press(chance(0.2) ? SDLK_z : SDLK_x);
            return;
        }
        // Menus, questions and messages.
        release_all();
        if (chance(0.05)) press(SDLK_UP);
        if (chance(0.05)) press(SDLK_DOWN);
        if (chance(0.12)) press(SDLK_z);
        if (chance(0.03)) press(SDLK_x);
    }

    void release_all() {
        for (SDL_Keycode k : std::vector<SDL_Keycode>(held_.begin(), held_.end())) media::push_key(k, false);
        held_.clear();
    }

private:
    static constexpr SDL_Keycode ARROWS[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT};

    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(gen_) < p; }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(gen_); }
    void press(SDL_Keycode k) {
        media::push_key(k, true);
        media::push_key(k, false);
        held_.erase(k);
    }
    void hold(SDL_Keycode k) {
        if (held_.insert(k).second) media::push_key(k, true);
    }
    void release(SDL_Keycode k) {
        if (held_.erase(k)) media::push_key(k, false);
    }
    template <std::size_t N>
    void release(const SDL_Keycode (&keys)[N]) {
        for (SDL_Keycode k : keys) release(k);
    }
    void toggle(SDL_Keycode k) { held_.count(k) ? release(k) : hold(k); }

    std::mt19937 gen_;
    std::set<SDL_Keycode> held_;
};

struct Report {
    long frames = 0;
    std::set<int> states;
    int violations = 0;
};

// What a new process starts with and a game does not set itself.
void settle() {
    for (SDL_Event e; media::poll_event(e);) {
    }
    media::release_all_keys();
    Mix_HaltChannel(-1);
    Music::free_held();
    TalkEvent::texts.clear();
}

class Segment {
public:
    Segment(const std::string& zip, std::uint32_t seed, int number, Start start, Report& report)
        : player_(seed * 7919u + static_cast<std::uint32_t>(number)), number_(number), start_(start), report_(report) {
        settle();
        open_all_sources(zip);
        game_ = std::make_unique<Main>();
        rng().seed(seed + static_cast<std::uint32_t>(number));
    }
    ~Segment() {
        game_.reset();
        settle();
        empty_registries();
    }

    void play(int frames) {
        set_up();
        for (int i = 0; i < frames && report_.violations < 20; ++i) {
            player_.act(*game_);
            tick();
        }
        player_.release_all();
    }

private:
    void tick() {
        const int from = game_state;
        game_->frame(clock_);
        ++frame_;
        ++report_.frames;
        report_.states.insert(game_state);
        auto found = watch_.check(*game_, from);
        for (const std::string& v : test::FightWatch::check_player(*game_->player)) found.push_back(v);
        for (const std::string& v : found) {
            ++report_.violations;
            std::printf("violation: segment %d (%s), frame %d: %s\n", number_, START_NAMES[static_cast<int>(start_)],
                        frame_, v.c_str());
        }
        if (!found.empty()) watch_.restart();
    }
    // Frames with "z" pressed now and then, until `done` or the limit.
    template <class Done>
    void run_until(Done done, int limit = 5000) {
        for (int i = 0; i < limit && !done(); ++i) {
            if (i % 8 == 0) {
                media::push_key(SDLK_z, true);
                media::push_key(SDLK_z, false);
            }
            tick();
        }
    }
    // Items of the catalogue in the bag, one of them worn: the dungeon's
    // menus, item uses and wards have something to act on. Every other game,
    // and always from the underfoot start, the bag is full, so that what lies
    // underfoot is exchanged.
    void fill_bag() {
        struct Pick {
            std::string kind, name;
            ItemEntry entry;
        };
        std::vector<Pick> all;
        for (const auto& [kind, entries] : Map::items)
            for (const auto& [name, e] : entries) all.push_back({kind, name, e});
        if (all.empty()) return;
        auto& bag = game_->itemcmdwnd->item_stock;
        const int n = number_ % 2 || start_ == Start::UNDERFOOT ? 10 : 8;
        for (int i = 0; i < n; ++i) {
            const Pick& p = all[static_cast<std::size_t>(rng().randint(0, static_cast<int>(all.size()) - 1))];
            bag.push_back(make_item(p.kind, p.name, p.entry, 50));
        }
        game_->player->status.equipment = bag[static_cast<std::size_t>(rng().randint(0, 7))];
    }
    void into_the_cave(const std::string& name, int roglike, std::pair<int, int> cell, int floor) {
        fill_bag();
        Dungeon& d = *game_->dungeon;
        d.begin(name, roglike, cell, *game_->player);
        d.floor = floor - 1;
        run_until([] { return game_state == DUNGEON_FIELD; }, 200);
    }

    void set_up() {
        Player& p = *game_->player;
        run_until([] { return game_state == TITLE; }, 10);
        media::push_key(SDLK_z, true);
        media::push_key(SDLK_z, false);
        run_until([] { return game_state == FIELD; });
        switch (start_) {
            case Start::TOWN: break;
            case Start::SHOP:
                p.set_pos(23, 10, UP);
                media::push_key(SDLK_z, true);
                media::push_key(SDLK_z, false);
                break;
            case Start::FLOOR_1: into_the_cave("cave", 3, {0, 0}, 1); break;
            case Start::FLOOR_2: into_the_cave("cave", 3, {0, 0}, 2); break;
            case Start::FLOOR_3:
                game_story = 5;
                into_the_cave("cave", 3, {0, 0}, 3);
                break;
            case Start::HALL:
                game_story = 5;
                into_the_cave("cave_altar", -3, {9, 13}, 1);
                break;
            case Start::ALTAR:
                // Below the altar, facing it: its story, the way home and the
                // ending are played from here.
                game_story = 5;
                into_the_cave("cave_altar", -3, {9, 13}, 1);
                p.set_pos(9, 3, UP);
                media::push_key(SDLK_UP, true);
                run_until([] { return game_state == DUNGEON_TALK; }, 300);
                media::push_key(SDLK_UP, false);
                break;
            case Start::FIGHT: {
                into_the_cave("cave", 3, {0, 0}, 1);
                // The floor's enemies gather round the player, all of them
                // on its trail and due to act.
                Dungeon& d = *game_->dungeon;
                std::size_t placed = 0;
                const auto present = d.exist_charas;
                for (const auto& c : present) {
                    auto e = std::dynamic_pointer_cast<Enemy>(c);
                    if (!e) continue;
                    e->player_find = true;
                    for (const auto& [sx, sy] : DIRECTION_STEP) {
                        const int x = p.x + sx, y = p.y + sy;
                        if (placed < 4 && d.is_movable(x, y, *e) && d.get_charas(x, y).empty()) {
                            e->set_pos(x, y, DOWN);
                            ++placed;
                            break;
                        }
                    }
                }
                break;
            }
            case Start::DRAGON:
                into_the_cave("cave", 3, {0, 0}, 1);
                p.status[FORM] = RYU;
                p.name = "dragon";
                p.status[POWER] = 300;
                break;
            case Start::LOW_HP:
                into_the_cave("cave", 3, {0, 0}, 2);
                p.status[HP] = 5;
                break;
            case Start::CONDITION: {
                into_the_cave("cave", 3, {0, 0}, 1);
                const int which = number_ / static_cast<int>(Start::COUNT) % 7;
                for (int i = 0; i < 6; ++i)
                    if (which == 6 || which == i)
                        p.condition[CONDITIONS[i]] = CONDITIONS[i] == BLIND || CONDITIONS[i] == BIND ? 5 : 1;
                break;
            }
            case Start::UNDERFOOT: {
                // A full bag, an item of the catalogue under the player's
                // feet and the underfoot menu open on its pick-up: the next
                // "z" asks which item to exchange it for.
                into_the_cave("cave", 3, {0, 0}, 1);
                const auto& bag = game_->itemcmdwnd->item_stock;
                if (bag.empty()) break;
                const auto& [kind, entries] = *Map::items.rbegin();
                if (entries.empty()) break;
                const auto item = make_item(kind, entries.begin()->first, entries.begin()->second, 50);
                item->x = p.x;
                item->y = p.y;
                item->rect.set_topleft(p.rect.topleft());
                game_->dungeon->events.push_back(item);
                for (SDL_Keycode k : {SDLK_SPACE, SDLK_DOWN, SDLK_z, SDLK_DOWN}) {
                    media::push_key(k, true);
                    media::push_key(k, false);
                    tick();
                }
                break;
            }
            case Start::COUNT: break;
        }
    }

    RandomPlayer player_;
    int number_;
    Start start_;
    Report& report_;
    std::unique_ptr<Main> game_;
    FrameClock clock_;
    test::FightWatch watch_;
    int frame_ = 0;
};

int run(long frames, std::uint32_t seed, const std::string& zip) {
    Report report;
    int number = 0;
    while (report.frames < frames && report.violations < 20) {
        const auto start = static_cast<Start>(number % static_cast<int>(Start::COUNT));
        const long left = frames - report.frames;
        Segment(zip, seed, number, start, report).play(static_cast<int>(std::min<long>(left, SEGMENT)));
        ++number;
    }
    std::printf("soak: seed %u, %ld frames in %d games, %zu of %d states visited, %d violations\n", seed, report.frames,
                number, report.states.size(), GAME_STATE_COUNT, report.violations);
    std::printf("states visited:");
    for (int s : report.states) std::printf(" %d", s);
    std::printf("\n");
    return report.violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace osk::soak

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FRAMES SEED [SOURCE_ZIP]\n", argv[0]);
        return 2;
    }
    try {
        osk::media::start_headless();
        const long frames = std::atol(argv[1]);
        const auto seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        return osk::soak::run(frames, seed, argc > 3 ? argv[3] : "source.zip");
    } catch (const std::exception& e) {
        std::printf("violation: the game threw: %s\n", e.what());
        return 1;
    }
}

// Every state a story may name to end in, on a town map and on a dungeon
// floor: the game's reader and the builder's check refuse it alike, with the
// same line, or the game, left to the keys a player presses, comes back to
// where the player acts, and nothing of the hero changes before the player
// presses a key. A story ends on the talk key (its last command a TALK) or
// at the end of a pause (its last command a WAIT); its event lies on the
// cell the player stands on, so that a state that builds the map again and
// hands the player its cell shows as a story that runs without end; and the
// game holds what play leaves behind (an item chosen in the bag and put
// back, the last blow's victim, the last special attack), so that a state
// that plays a step of another action again shows as a change by itself.
#include "core/error.hpp"
#include "core/globals.hpp"
#include "dungeon/floor_fixture.hpp"
#include "field/event.hpp"
#include "field/line_bounds.hpp"
#include "field/script_check.hpp"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace osk {
namespace {

// The states where the player acts: walks the town or a floor, chooses in a
// shop's first menu, or stands before the title or the game over, whose key
// leads to the title.
bool player_acts(int state) {
    return is_walking_state(state) || state == TITLE || state == SHOP_FIRST || state == GAME_OVER;
}

// The keys a player tries, one a frame, drawn at random: a player who
// wants out of a menu presses X more than once.
const SDL_Keycode KEYS[] = {SDLK_z, SDLK_x, SDLK_SPACE, SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_c, SDLK_ESCAPE};
constexpr int KEY_COUNT = static_cast<int>(std::size(KEYS));
// The draws of keys tried for each state and form.
constexpr int KEY_DRAWS = 6;

// The frames a story's end may take to come back to play: a map built anew
// and a pause of the story, with room to spare; and the frames after the
// end without a key, longer than any action's sequence.
constexpr int MOST_FRAMES = 600;
constexpr int QUIET_FRAMES = 120;

// How the story's event names its next state: a TALK line of the event
// file whose story ends on the talk key, or one whose story ends after a
// pause; a TALK line behind "$" of step 0 (where a new game stands); an ADD
// command of the story a TALK line starts.
enum class Form { TALK_LINE, PAUSE_LINE, GATED, ADDED };
const char* const FORM_NAMES[] = {"a TALK line", "a TALK line ending after a pause", "a TALK line behind $",
                                  "an ADD command"};

// The states tried: the 48 and a number on either side.
constexpr int FIRST = -1, LAST = GAME_STATE_COUNT;

class StoryEnd : public test::FloorTest {
protected:
    // The map of the story ending in `state`, of the form, on a floor or a
    // town: "t3a" is the town whose story ends in state 3 by an ADD.
    static std::string place(bool on_floor, int state, Form form) {
        return std::string(on_floor ? "h" : "t") + std::to_string(state) + "tpga"[static_cast<int>(form)];
    }
    // One world for every case. The town "base", where the floor cases
    // start; for each state, form and world a map whose story lies on (3,3):
    // a town of 16 x 16 open cells, or a fixed floor (a room of 5 x 5 open
    // cells, its way out on (1,1)).
    void SetUp() override {
        FloorTest::SetUp();
        MapFile hall = grid(7);
        for (int i = 0; i < 7; ++i) hall.cells[0][i] = hall.cells[6][i] = hall.cells[i][0] = hall.cells[i][6] = 1;
        std::string rows = "roguelike,0.45,0,1,10,30\n";
        add_town("base", grid(16), "");
        world.add("data", "talks.dat", "TALK,player1,1,おしまい\n");
        world.add("data", "waits.dat", "WAIT,1\n");
        for (int state = FIRST; state <= LAST; ++state) {
            const std::string s = std::to_string(state);
            world.add("data", "adds" + s + ".dat", "ADD,4,4,0,waits,-1,-1," + s + ",0,0\n");
            for (const bool on_floor : {false, true})
                for (const Form form : {Form::TALK_LINE, Form::PAUSE_LINE, Form::GATED, Form::ADDED}) {
                    const std::string walk = std::to_string(on_floor ? DUNGEON_FIELD : FIELD);
                    const std::string talk = form == Form::TALK_LINE    ? "TALK,3,3,0,talks,-1,-1," + s + ",0,0\n"
                                             : form == Form::PAUSE_LINE ? "TALK,3,3,0,waits,-1,-1," + s + ",0,0\n"
                                             : form == Form::GATED
                                                 ? "$,0,TALK,3,3,0,waits,-1,-1," + s + ",0,0\n"
                                                 : "TALK,3,3,0,adds" + s + ",-1,-1," + walk + ",0,0\n";
                    const std::string name = place(on_floor, state, form);
                    if (on_floor) {
                        add_town(name, hall, "MOVE,1,1,0,base,5,5,0,出口\n" + talk);
                        rows += name + ",0.45,0,1,10,30\n";
                    } else {
                        add_town(name, grid(16), talk);
                    }
                }
        }
        world.add("data", "dungeon.dat", rows);
        build_world("base", {3, 3});
    }
    void TearDown() override {
        watch_game_state(nullptr);
        FloorTest::TearDown();
    }
    // The game as a return to the title leaves it, with what play leaves
    // behind, then the player on (3,3) of the map, as far as the start of its
    // story: the message the map or the story is refused with, or "".
    std::string start(const std::string& map, bool on_floor) {
        TalkEvent::texts.clear();
        drain();
        media::release_all_keys();
        game->game_over_handler(nullptr, true);
        leave_play_behind();
        try {
            if (on_floor) {
                town->enter_town("base", *player, {3, 3}, DOWN);
                town->load_event();
                dungeon->begin(map, -1, {3, 3}, *player);
                for (int frame = 0; frame < Dungeon::MOST_CREATION_FRAMES && game_state == DUNGEON_CREATE; ++frame)
                    game->update();
            } else {
                town->enter_town(map, *player, {3, 3}, DOWN);
                town->load_event();
                set_game_state(FIELD);
                player->footstep(*town, *dungeon, *msgwnd);
            }
        } catch (const GameError& e) {
            return e.what();
        }
        return "";
    }
    // What play leaves in the game's objects: two items in the bag, the
    // first chosen in the list and put back; the last blow's victim, an
    // enemy gone since, its damage shown; the last special attack's form.
    void leave_play_behind() {
        const auto food = std::make_shared<Food>(std::pair{0, 0}, 0, "りんご", std::pair{STOMACH, 10.0}, "甘い", 50);
        const auto doll = std::make_shared<Doll>(std::pair{0, 0}, 0, "人形", std::pair{DEFENSE, 10.0}, "固い", 50);
        bag->item_stock = {food, doll};
        game->itemeffect->item = food;
        damage->receive = enemy({1, 1});
        damage->dmg = 0;
        game->psa->atcptn = HUMAN;
        player->status[STOMACH] = 50;  // room for what eating adds
    }
    // What of the hero and its floor may change only by the player's keys.
    std::string what_play_holds() const {
        std::ostringstream out;
        for (const int key : {STOMACH, HP, POWER, DEFENSE, MAGIC, SPEED, FORM, MONEY})
            out << key << ":" << player->status.at(key) << " ";
        for (const auto& [key, value] : player->buff) out << "buff " << key << ":" << value << " ";
        for (const auto& [key, value] : player->condition) out << "condition " << key << ":" << value << " ";
        out << "worn " << (player->status.equipment ? player->status.equipment->name : "nothing") << " bag";
        for (const auto& item : bag->item_stock) out << " " << item->name;
        out << " turn " << dungeon->tern << " on the floor " << dungeon->events.size();
        return out.str();
    }
    // What the builder says of the map, a town or a fixed floor.
    std::string builder(const std::string& map, bool on_floor) {
        try {
            if (on_floor) check_places({}, {}, {map});
            else check_places({map}, {}, {});
        } catch (const GameError& e) {
            return e.what();
        }
        return "";
    }
    // Frames, each with a key of KEYS drawn by `seed` but for QUIET_FRAMES
    // after the story's end (`ended` tells it), until the game stands where
    // the player acts: the frames taken, or -1 after `most`. What play holds
    // is the same at the end of the quiet frames as when the story began,
    // unless the game went back to the title, which starts everything anew.
    int frames_to_play(unsigned seed, int most, const bool& ended) {
        std::mt19937 draw(seed);
        const std::string before = what_play_holds();
        int quiet = 0;
        for (int frame = 0; frame < most; ++frame) {
            game->update();
            game->render(clock);
            const bool acts = player_acts(game_state);
            if (ended && quiet <= QUIET_FRAMES && (acts || quiet == QUIET_FRAMES)) {
                if (game_state != TITLE) {
                    EXPECT_EQ(what_play_holds(), before) << "changed by itself in state " << game_state;
                }
                quiet = QUIET_FRAMES + 1;
            }
            if (acts) return frame;
            if (ended && quiet < QUIET_FRAMES) {
                ++quiet;
                continue;
            }
            press(KEYS[std::uniform_int_distribution<int>(0, KEY_COUNT - 1)(draw)]);
        }
        return -1;
    }
};

TEST_F(StoryEnd, EveryStateIsRefusedAlikeOrComesBackToPlay) {
    for (const bool on_floor : {false, true})
        for (int state = FIRST; state <= LAST; ++state) {
            SCOPED_TRACE(std::string(on_floor ? "on a floor" : "on a town") + ", state " + std::to_string(state));
            const std::string wrong = wrong_next_state(state, on_floor);
            if (!wrong.empty()) {
                for (const Form form : {Form::TALK_LINE, Form::GATED, Form::ADDED}) {
                    SCOPED_TRACE(FORM_NAMES[static_cast<int>(form)]);
                    const std::string map = place(on_floor, state, form);
                    const std::string where = form == Form::ADDED ? "adds" + std::to_string(state) + ".dat line 1"
                                                                  : map + ".evt line " + (on_floor ? "2" : "1");
                    const std::string game = start(map, on_floor);
                    EXPECT_EQ(game, where + " field 7: next state " + wrong);
                    EXPECT_EQ(builder(map, on_floor), game);
                }
                continue;
            }
            for (const Form form : {Form::TALK_LINE, Form::PAUSE_LINE})
                for (unsigned seed = 1; seed <= KEY_DRAWS; ++seed) {
                    SCOPED_TRACE(std::string(FORM_NAMES[static_cast<int>(form)]) + ", keys of draw " +
                                 std::to_string(seed));
                    ASSERT_EQ(start(place(on_floor, state, form), on_floor), "");
                    bool ended = false;
                    watch_game_state([&](int, int to) { ended = ended || to == state; });
                    try {
                        EXPECT_GE(frames_to_play(seed, MOST_FRAMES, ended), 0) << "still in state " << game_state;
                    } catch (const GameError& e) {
                        ADD_FAILURE() << e.kind() << ": " << e.what();
                    }
                    watch_game_state(nullptr);
                    EXPECT_TRUE(ended) << "the story never ended";
                }
        }
}

}  // namespace
}  // namespace osk

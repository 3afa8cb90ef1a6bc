/*
 * Runs small story scripts and checks what they do to the maps, the player, the message window and
 * the game state. A test builds a world around a script and starts it through the player; commands
 * then run in a row until a text, a pause, a map change or the ending stops them. From there the
 * test stands in for the game loop: resume() carries on after a text, stwait->update() counts down
 * a pause, and both go on with the static queue TalkEvent::texts. That queue, game_story and
 * game_state are shared by all scripts, so loops over several cases reset what the next case
 * depends on.
 */
#include "actors/character.hpp"
#include "assets/lines.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "small_world.hpp"

#include <gtest/gtest.h>

namespace osk {
namespace {

// A town of open ground with an elder at (5, 5), another town "next", the
// cave's stairs back to it, the player at (2, 2), and one story script per
// test on a story event at (3, 3); a story "other" for the scripts to add.
class StoryTest : public test::SmallWorldTest {
protected:
    void SetUp() override {
        SmallWorldTest::SetUp();
        chips({1, 0});
        add_town("town", grid(10), "CHARA,elder,5,5,0,0,やあ\n");
        add_town("next", grid(10), "# nothing\n");
        world.add("data", "cave.evt", "MOVE,0,0,0,next,1,1,1,出口\n");
        world.add("data", "other.dat", "WAIT,1\n");
    }
    // May be called several times in one test: each call registers the script under the same name,
    // builds the world again and puts a fresh event on the town, so `event` belongs to the latest
    // script.
    void build(const std::string& script) {
        world.add("data", "s.dat", script);
        build_world("town", {2, 2});
        event = std::make_shared<TalkEvent>(std::pair{3, 3}, 0, "s", -1, 0, FIELD, 1, 1);
        town->events.push_back(event);
    }
    void start() { player->start_story(*event, *town, *dungeon, *msgwnd); }
    // The talk key on a shown text, as the paging handler resumes a story.
    void resume() { event->conduct_event(*left, *right, *msgwnd, *player, *town, *dungeon); }
    // Held here as well as in the town's list, so a test can still inspect the event after the
    // story has removed it from the map.
    std::shared_ptr<TalkEvent> event;
};

TEST_F(StoryTest, TalkShowsPortraitAndTextAndTheStoryAdvances) {
    build("# opening\nTALK,elder,2,ようこそ%二ページ目\nSE,pi\nTALK,player1,3,ひとりごと\n");
    start();
    EXPECT_EQ(game_story, 1);  // counted before the first command
    EXPECT_EQ(game_state, TALK);
    EXPECT_TRUE(msgwnd->is_visible);
    // The % splits the text into two pages and max_page is the index of the last one, hence 1.
    EXPECT_EQ(msgwnd->max_page, 1);
    EXPECT_EQ(msgwnd->event, event);
    EXPECT_EQ(msgwnd->next_state, TALK);
    EXPECT_FALSE(left->is_visible);
    EXPECT_TRUE(right->is_visible);
    EXPECT_EQ(right->image, CharacterWindow::images["elder"]);
    EXPECT_EQ(player->frame, 3);
    EXPECT_FALSE(town->bgm_play);
    resume();  // SE goes on at once; window 3 shows no portrait
    EXPECT_FALSE(right->is_visible);
    EXPECT_FALSE(left->is_visible);
    // The text is stored one character per entry, each a UTF-8 string, so entry 0 is the first
    // character of the second TALK.
    EXPECT_EQ(msgwnd->text[0], "ひ");
    resume();  // the queue is empty: the story ends
    EXPECT_EQ(game_state, FIELD);
    EXPECT_EQ(msgwnd->next_state, FIELD);
    EXPECT_EQ(town->get_event(3, 3), nullptr);  // it vanished
}

// A pause of n frames ends on call n + 1, but never before the second call: 5 gives 6 and 30 gives
// 31, while 0 and 1 both give 2.
TEST_F(StoryTest, WaitResumesOnTheCallThePauseGives) {
    struct Case {
        int frames, resume_call;
    };
    for (auto [frames, resume_call] : {Case{0, 2}, Case{1, 2}, Case{5, 6}, Case{30, 31}}) {
        build("WAIT," + std::to_string(frames) + "\n");
        start();
        ASSERT_EQ(game_state, STORY_WAIT) << frames;
        int call = 0;
        // The bound of 100 keeps a story that never resumes from hanging the test; the longest
        // case needs 31 calls.
        while (game_state == STORY_WAIT && call < 100) {
            ++call;
            stwait->update(*town, *dungeon);
            if (call == 1) {
                // Looked at on the first call only, because no case resumes that early; the call
                // that ends the story makes the player ready again.
                EXPECT_FALSE(player->z);
            }
        }
        EXPECT_EQ(call, resume_call) << frames;
        EXPECT_EQ(game_state, FIELD) << frames;  // the queue was empty: the story ended
        EXPECT_TRUE(player->z);
        // The counter must be back at zero, or the next pause would start partly used up.
        EXPECT_EQ(stwait->flame, 0);
        TalkEvent::texts.clear();
        game_story = 0;
    }
}

TEST_F(StoryTest, CharactersEventsAndThePlayer) {
    build(
        "SPAWN,elder,1,1,2,0,二人目\nKILL,elder\nKILL,human\nADD,4,4,0,other,-1,5,1,0,0\n"
        "WAY,6,6,0,next,1,1,0,行く？\nTURN,4\nWALK,6\nREMOVE\nSTOP\nTALK,elder,1,おわり\n");
    // One start() carries out all ten commands, since nothing before the closing TALK pauses, not
    // even WALK. The town's player and elder become three with SPAWN, and KILL,elder takes away
    // one.
    start();
    // The first elder (from the event file) is gone, the spawned one stays;
    // the player, whose sheet is "human", is never removed.
    ASSERT_EQ(town->charas.size(), 2u);
    EXPECT_EQ(town->charas[0], player);
    EXPECT_EQ(town->charas[1]->x, 1);
    // The facing 2 in the script is LEFT, as it is in field 5 of MOVE.
    EXPECT_EQ(town->charas[1]->direction, LEFT);
    EXPECT_NE(dynamic_cast<TalkEvent*>(town->get_event(4, 4).get()), nullptr);
    EXPECT_NE(dynamic_cast<MoveEvent*>(town->get_event(6, 6).get()), nullptr);
    // TURN then WALK: facing right, one step under way, not ready.
    EXPECT_EQ(player->direction, RIGHT);
    EXPECT_TRUE(player->moving);
    EXPECT_EQ(player->vx, 4);
    EXPECT_FALSE(player->z);
    // The run went on to the closing words.
    EXPECT_EQ(game_state, TALK);
    // A command leaves the queue before it acts, so the queue is already empty while the last text
    // is still on show.
    EXPECT_TRUE(TalkEvent::texts.empty());
    EXPECT_EQ(msgwnd->text[0], "お");
}

TEST_F(StoryTest, OverlaysFromVe) {
    build("VE,1,300,2\nVE,0,-5,0\nREMOVE\n");
    SpriteGroup effects;
    // Set before start(), because the first VE already runs inside it and its overlay is expected
    // in this group.
    TransEffect::containers = &effects;
    start();
    EXPECT_EQ(game_state, STORY_WAIT);
    ASSERT_EQ(effects.size(), 1u);
    uint8_t alpha = 0;
    SDL_GetSurfaceAlphaMod(TransEffect::images[1].get(), &alpha);
    EXPECT_EQ(alpha, 255);  // clamped
    // The third field of VE is a pause in frames. Its length is kept on the message window,
    // although stwait does the counting.
    EXPECT_EQ(msgwnd->max_flame, 2);
    // A pause of 2 ends on the third call; the second VE has a pause of 0, which ends on the
    // second call after that.
    stwait->update(*town, *dungeon);
    stwait->update(*town, *dungeon);
    stwait->update(*town, *dungeon);  // the second VE replaces the first
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(event->effect->image, TransEffect::images[0]);
    stwait->update(*town, *dungeon);
    stwait->update(*town, *dungeon);  // REMOVE, then the end
    EXPECT_EQ(effects.size(), 0u);
    EXPECT_EQ(event->effect, nullptr);
    // The static pointer must not outlive the local group it points to.
    TransEffect::containers = nullptr;
}

TEST_F(StoryTest, MoveTakesThePlayerToTheNextTown) {
    build("MOVE,next,7,8,0,2,1\n");
    start();
    EXPECT_EQ(game_state, FIELD_CREATE);
    // The town object stays the same and is loaded with the new map, so references to it remain
    // valid across the move.
    EXPECT_EQ(town->name, "next");
    EXPECT_EQ(town->charas.front(), player);
    EXPECT_EQ(player->x, 7);
    EXPECT_EQ(player->y, 8);
    EXPECT_EQ(player->direction, LEFT);
    EXPECT_EQ(msgwnd->event, nullptr);
    EXPECT_TRUE(TalkEvent::texts.empty());
}

TEST_F(StoryTest, MoveIntoTheDungeonAndBackWithMove2) {
    // Field 4 decides the kind of place: 3 floors here lead into a dungeon, where 0 in the test
    // above led to a town.
    build("MOVE,cave,1,1,3,0,0\n");
    start();
    EXPECT_EQ(game_state, DUNGEON_CREATE);
    EXPECT_EQ(dungeon->name, "cave");
    EXPECT_TRUE(dungeon->rogue);
    EXPECT_EQ(dungeon->floor, 0);
    // The command's 1 lies outside this range: dest_x does not come from the script.
    EXPECT_GE(dungeon->dest_x, 4);
    EXPECT_LE(dungeon->dest_x, 60);
    EXPECT_EQ(dungeon->charas.front(), player);
    // A dungeon story on the last floor goes back to the town.
    dungeon->floor = 3;
    // Lowered and poisoned on purpose, so that the recovery on returning to town shows in the
    // checks below.
    player->status[HP] = 12;
    player->condition[POISON] = 1;
    // Queued by hand, so no script file is read and the event's name "none" plays no part.
    TalkEvent::texts.push_back(TalkEvent::Command{"x.dat", 1, {"MOVE2", "next", "2", "3", "3", "6", "0"}});
    auto below = std::make_shared<TalkEvent>(std::pair{0, 0}, 0, "none", -1, -1, DUNGEON_FIELD, 0, 0);
    dungeon->events.push_back(below);
    // The map the story runs on comes first and the other one second, the reverse of resume().
    below->conduct_event(*left, *right, *msgwnd, *player, *dungeon, *town);
    EXPECT_EQ(game_state, FIELD_CREATE);
    EXPECT_EQ(town->name, "next");
    EXPECT_EQ(player->direction, DOWN);  // whatever the command says
    EXPECT_EQ(player->status.at(HP), 100);
    EXPECT_EQ(player->condition.at(POISON), 0);
    EXPECT_EQ(dungeon->floor, 0);
}

TEST_F(StoryTest, MapChangesFitThePlaceAndFacingsAreReadWhereTheyAct) {
    build("# none\n");
    struct Case {
        const char* what;
        bool in_dungeon;
        const char* line;
        const char* error;  // the start of the message, or "" to reach `state`
        int state;
    };
    // The place is checked before the fields, so MOVE2,x on a town map reports the place and not
    // the bad fields. A facing is checked only where it is used.
    const Case cases[] = {
        {"MOVE2 on a town map", false, "MOVE2,next,2,3,0,0,0", "s.dat line 4: MOVE2 in a story on a town map", 0},
        {"MOVE2 with bad fields on a town map", false, "MOVE2,x", "s.dat line 4: MOVE2 in a story on a town map", 0},
        {"MOVE out of a floor to a town", true, "MOVE,next,2,3,0,0,0", "s.dat line 4: MOVE in a story on a dungeon", 0},
        {"MOVE on a floor to more floors", true, "MOVE,cave,2,3,3,0,0", "s.dat line 4: MOVE in a story on a dungeon",
         0},
        {"MOVE with bad fields on a floor", true, "MOVE,x", "s.dat line 4: MOVE in a story on a dungeon", 0},
        {"MOVE into a town facing nowhere", false, "MOVE,next,2,3,0,9,0", "s.dat line 4 field 5", 0},
        {"MOVE into a dungeon, facing unused", false, "MOVE,cave,2,3,3,9,0", "", DUNGEON_CREATE},
        {"MOVE2 to a town, facing unused", true, "MOVE2,next,2,3,0,-4,0", "", FIELD_CREATE},
        {"SPAWN beyond a 16-frame sheet", false, "SPAWN,elder,1,1,4,0,a", "s.dat line 4 field 4", 0},
        {"SPAWN on the last row of a 32-frame sheet", false, "SPAWN,human,1,1,7,0,a", "", TALK},
    };
    // The last two cases rest on these sizes: with four frames to a row, 16 frames give facings 0
    // to 3 and 32 give 0 to 7, so 4 is refused for the elder and 7 is accepted for the human.
    ASSERT_EQ(Character::images.at("elder").size(), 16u);
    ASSERT_EQ(Character::images.at("human").size(), 32u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TalkEvent::texts.clear();
        dungeon->floor = 0;
        // The cast gives both branches the common type Map, without which the conditional would
        // not compile.
        Map& here = c.in_dungeon ? static_cast<Map&>(*dungeon) : *town;
        Map& other = c.in_dungeon ? *town : static_cast<Map&>(*dungeon);
        set_game_state(c.in_dungeon ? DUNGEON_TALK : TALK);
        // Goes straight into the queue, past the checks made when a script starts, so an error
        // here comes from the command acting. The 4 is the line number that the messages repeat.
        TalkEvent::texts.push_back(TalkEvent::Command{"s.dat", 4, split_fields(c.line)});
        auto teller = std::make_shared<TalkEvent>(std::pair{0, 0}, 0, "s", -1, -1, TALK, 0, 0);
        here.events.push_back(teller);
        try {
            teller->conduct_event(*left, *right, *msgwnd, *player, here, other);
            EXPECT_STREQ(c.error, "");
            EXPECT_EQ(game_state, c.state);
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
            // An empty prefix matches every message, so the check above would let an unexpected
            // error through; this one catches it.
            EXPECT_STRNE(c.error, "");
        }
    }
}

TEST_F(StoryTest, EndingAndBadCommands) {
    build("ENDING\n");
    start();
    EXPECT_EQ(game_state, GAME_CLEAR);
    struct Case {
        const char* script;
        const char* where;
    };
    // Each refused when the story starts, before any of it runs.
    for (const auto& c : std::vector<Case>{{"TURN,9\n", "s.dat line 1"},
                                           {"# c\nWALK,x\n", "s.dat line 2"},
                                           {"TALK,elder,1,a\n\nTALK,elder,1,b\n", "s.dat line 2: a blank line"},
                                           {"\xEF\xBB\xBFTALK,elder,1,a\n", "s.dat line 1: a byte-order mark"},
                                           {"TALK,elder,1,a\nbogus\n", "s.dat line 2: unknown command \"bogus\""},
                                           {"MOVE,next,7,8,0,2,1\nTALK,elder,1,a\n", "s.dat line 2: a command after"},
                                           {"TALK,nobody,1,a\n", "s.dat line 1: no portrait \"nobody\""},
                                           {"SE,nothing\n", "s.dat line 1: no sound \"nothing\""},
                                           {"VE,99,100,10\n", "s.dat line 1: no overlay 99"},
                                           {"TALK,elder,1,はい,いいえ\n", "s.dat line 1: TALK takes 3 field(s)"},
                                           {"SPAWN,elder,1,1,-2,0,a\n", "s.dat line 1"},
                                           {"ADD,1,1,0,n,-1,0,99,0,0\n", "s.dat line 1"},
                                           {"TALK,elder\n", "s.dat line 1"}}) {
        TalkEvent::texts.clear();
        game_story = 0;
        // The ending, or the case before, may have left another state behind.
        set_game_state(FIELD);
        build(c.script);
        try {
            start();
            if (game_state == TALK && TalkEvent::texts.size() > 0) resume();
            ADD_FAILURE() << c.script;
        } catch (const DataError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
            // A script is refused as a whole: in the "bogus" case the valid TALK ahead of the bad
            // line must not stay queued either.
            EXPECT_TRUE(TalkEvent::texts.empty()) << c.script;
        }
    }
}

}  // namespace
}  // namespace osk

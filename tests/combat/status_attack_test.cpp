// The enemies' status attacks: the wind-up, the dodge window and what lands;
// the conditions taking hold on the player or an enemy; the full-view
// overlays they and the other fights show.
#include "actors/enemy.hpp"
#include "actors/player.hpp"
#include "combat/abnormal.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_technique.hpp"
#include "combat/fight.hpp"
#include "combat/fight_harness.hpp"
#include "combat/trans_effect.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "ui/command_window.hpp"
#include "ui/message_window.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {
namespace {

// Runs enemies' status attacks through the fight one frame at a time and checks states, messages,
// sounds and overlays as they go. The usual path is cast(), which queues a caster and scripts the
// two lengths, then one frame that arms the attack, then further frames until the state leaves
// MAKE_ABMORMAL for a dodge, a hit or a cancelling item. A hit goes on to an AddAbnormal sprite,
// and it is this sprite that sets the condition. Other tests skip that path and call arm() or
// spawn the sprites and overlays directly. The tests work on the shared game and its state, so
// those that loop over cases rebuild the fixture or reset by hand what the next case reads.
class StatusAttack : public test::FightTest {
protected:
    static constexpr int WINDOW = 5, WHOLE = 12;  // window and whole attack, in frames
    // 12 - 5 = 7, so updates 0 to 6 are the wind-up and updates 7 to 11 are the window.
    static constexpr int OPENS = WHOLE - WINDOW;  // updates of the wind-up

    // The base comes first because the floor's bounds are set on the dungeon it prepares. A
    // scripted window has to lie within them, here 4 to 20, or arming throws RangeError.
    void SetUp() override {
        FightTest::SetUp();
        dungeon().teisuu.min_flame = 4;
        dungeon().teisuu.max_flame = 20;
    }
    // The one attack object of the game. It is used again for each attack, so it has to come back
    // to its resting values once an attack is resolved.
    static MakeAbnormal& attack() { return *game->mkabnml; }
    // Reads the opacity from the shared image and not from an overlay, so it also works when no
    // overlay is alive.
    static uint8_t alpha_of(int overlay) {
        uint8_t a = 0;
        SDL_GetSurfaceAlphaMod(TransEffect::images.at(overlay).get(), &a);
        return a;
    }
    static int sounding(std::initializer_list<const char*> names) {
        int n = 0;
        for (const char* name : names) n += played(name);
        return n;
    }
    // A caster next to the player whose wind-up has played: the next frame
    // arms the status attack of `condition` with a window of `window` frames
    // in an attack of `length`.
    std::shared_ptr<Enemy> cast(int condition, int window = WINDOW, int length = WHOLE) {
        const auto caster = foe({10, 9});
        // Both flags start false so that a test can see arming set them.
        caster->atk_flag = caster->move_flag = false;
        dungeon().add_abnormal[condition].push_back(caster);
        game->enemytcnq->adabnml_flag[condition] = 2;
        set_game_state(ENEMY_TECHNIQUE);
        // The order matters: arming draws the window first and the whole length second.
        script({whole(window), whole(length)});
        return caster;
    }
    // The frame the fight has come to: the next one run is now() + 1.
    int now() const { return static_cast<int>(trace.size()); }
};

// A status attack built on the game's fight, before anything is armed.
TEST_F(StatusAttack, AStatusAttackStartsOnThePoisonSheetsFirstPictureWithNothingInflicted) {
    std::vector<Surface> cells;
    // Each picture gets its own red value from 1 to 16, so a single pixel tells which one was
    // drawn, and none of them matches the black background.
    for (int i = 0; i < 16; ++i) {
        cells.push_back(blank_surface(32, 32));
        fill(cells.back().get(), Color{static_cast<uint8_t>(i + 1), 0, 0});
    }
    MakeAbnormal::images[POISON] = cells;
    MakeAbnormal fresh(*game->fight);
    EXPECT_EQ(fresh.avdflame, 16);
    EXPECT_EQ(fresh.max_flame, 20);
    EXPECT_FALSE(fresh.condition.has_value());
    SDL_Surface* screen = media::screen();
    // Cleared to black first, so the red of 1 read below can only come from draw().
    fill(screen, Color{0, 0, 0});
    fresh.draw(screen, {0, 0});
    EXPECT_EQ(get_at(screen, fresh.rect.left + 1, fresh.rect.top + 1), (Color{1, 0, 0}));
}

// Two casters queue for the same condition, and a single arming frame has to free both and empty
// the queue.
TEST_F(StatusAttack, ArmingFreesTheCastersAndDrawsTheLengths) {
    const auto caster = cast(BLIND);
    const auto second = foe({9, 9});
    second->c_tern = 1;
    dungeon().add_abnormal[BLIND].push_back(second);
    EXPECT_EQ(frame(), MAKE_ABMORMAL);
    EXPECT_EQ(shown(), "光が吸収されている");
    for (const auto& e : {caster, second}) EXPECT_TRUE(e->atk_flag && e->move_flag);
    EXPECT_TRUE(game->enemytcnq->ctn_flag);
    EXPECT_TRUE(dungeon().add_abnormal.at(BLIND).empty());
    EXPECT_EQ(game->enemytcnq->adabnml_flag.at(BLIND), 0);
    EXPECT_EQ(attack().condition, BLIND);
    EXPECT_EQ(attack().receive, game->player);
    EXPECT_EQ(attack().avdflame, WINDOW);
    EXPECT_EQ(attack().max_flame, WHOLE);
    // Compared by address: the attack shows the sheet's own surface, not a copy.
    EXPECT_EQ(attack().image.get(), MakeAbnormal::images.at(BLIND).at(0).get());
    EXPECT_EQ(game->all.size(), 0u);  // one attack for the two casters, no sprite
}

// A key held on update k is acted on by update k + 1. Either key ends the attack early, and only z
// inside the window dodges.
TEST_F(StatusAttack, TheKeysAndTheirFrameDecideTheOutcome) {
    struct Case {
        const char* what;
        int at;  // the update of the attack the keys are held on, from 0
        std::vector<SDL_Keycode> keys;
        bool dodged;
        int resolved;  // the update that resolves it
        bool window;   // the window opened, with its sound and flash
    };
    // Updates 6 and 7 are the edge: z on 6 comes too early and the attack lands before the window
    // opens, z on 7 dodges. With both keys down z wins. With no key the attack takes 14 updates: 7
    // of wind-up, 5 of window, one that finds the window over and one that hits, hence the last
    // index 13.
    const Case cases[] = {
        {"x in the wind-up", 2, {SDLK_x}, false, 3, false},
        {"z on the wind-up's last frame", OPENS - 1, {SDLK_z}, false, OPENS, false},
        {"z on the window's first frame", OPENS, {SDLK_z}, true, OPENS + 1, true},
        {"x in the window", OPENS + 2, {SDLK_x}, false, OPENS + 3, true},
        {"both keys in the window", OPENS + 1, {SDLK_z, SDLK_x}, true, OPENS + 2, true},
        {"z on the window's last frame", WHOLE - 1, {SDLK_z}, true, WHOLE, true},
        {"no key", -1, {}, false, WHOLE + 1, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case uses the fixture already set up. Each later one rebuilds it, and the
        // test's normal end tears down the last.
        if (!std::exchange(first, false)) {
            TearDown();
            SetUp();
        }
        // An image keeps the last opacity applied to it, so it starts at a known 10. If it still
        // reads 10 at the end, no flash was shown.
        SDL_SetSurfaceAlphaMod(TransEffect::images.at(0).get(), 10);
        cast(POISON);
        ASSERT_EQ(frame(), MAKE_ABMORMAL);
        // Taken after the arming frame, so update 0 of the attack is frame armed + 1. A key with
        // at = 7 is held on frame armed + 8.
        const int armed = now();
        for (const SDL_Keycode k : c.keys) hold(armed + 1 + c.at, k);
        int updates = 0;
        int window_frames = 0;  // updates that played a frame of the window
        // The limit of 100 turns an attack that never resolves into a failed check instead of an
        // endless loop.
        while (game_state == MAKE_ABMORMAL && updates < 100) {
            const int before = attack().flame;
            frame();
            // Counts an update only if the counter moved on by one from 7 or more. The steps 7 to
            // 8 up to 11 to 12 give five. The frame that finds the window over and the one that
            // resets the counter to 0 must not count.
            if (before >= OPENS && attack().flame == before + 1) window_frames += 1;
            updates += 1;
        }
        EXPECT_EQ(updates - 1, c.resolved);
        EXPECT_EQ(played("poison") > 0, c.window);
        EXPECT_EQ(alpha_of(0), c.window ? 150 : 10);
        EXPECT_EQ(game->effects.size(), 0u);  // the flash is gone with the window
        // From here to the rect, the attack has to be back at rest whatever the outcome, or the
        // next one would start with leftovers.
        EXPECT_EQ(attack().flame, 0);
        EXPECT_FALSE(attack().hit || attack().avoid);
        EXPECT_FALSE(attack().condition.has_value());
        EXPECT_EQ(attack().max_flame, 20);
        EXPECT_EQ(attack().rect.topleft(), (std::pair{0, 0}));
        if (c.dodged) {
            EXPECT_EQ(game_state, WAITING);
            // The message window joins its lines, so the poison attack's opening line comes first
            // and the dodge line follows it.
            EXPECT_EQ(shown(), "体に悪そうな匂いがする回避成功！");
            EXPECT_EQ(played("defense"), 1);
            EXPECT_EQ(played("receive"), 1);
            EXPECT_EQ(game->all.size(), 0u);
        } else {
            // A hit only hands over to the sprite here. The condition itself is checked further
            // down, once the fight has run on.
            EXPECT_EQ(game_state, ADD_ABNORMAL);
            EXPECT_EQ(played("defense"), 0);
            ASSERT_EQ(game->all.size(), 1u);
            EXPECT_NE(std::dynamic_pointer_cast<AddAbnormal>(game->all.sprites()[0]), nullptr);
        }
        // Only the case without a key plays the window to its end. In the others a key cuts it
        // short or keeps it from opening.
        if (c.at < 0) {
            EXPECT_EQ(window_frames, WINDOW);
        }
        EXPECT_LT(run_to_the_player(), 100);
        EXPECT_EQ(player().condition.at(POISON), c.dodged ? 0 : 1);
    }
}

TEST_F(StatusAttack, AWindowOfNoFramesNeitherSoundsNorFlashesAndTheAttackLands) {
    // With the usual lower bound of 4, a scripted window of 0 would be refused when arming.
    dungeon().teisuu.min_flame = 0;
    cast(HOST, 0, 6);
    ASSERT_EQ(frame(), MAKE_ABMORMAL);
    int updates = 0;
    while (game_state == MAKE_ABMORMAL && updates < 100) {
        frame();
        updates += 1;
        // Checked on each frame, so even a flash lasting a single frame would be noticed.
        EXPECT_EQ(game->effects.size(), 0u);
    }
    EXPECT_EQ(updates, 6 + 2);  // the wind-up, the frame that finds no window, the hit
    EXPECT_EQ(game_state, ADD_ABNORMAL);
    EXPECT_EQ(played("set_trap"), 0);
}

TEST_F(StatusAttack, TheWindowShowsTheConditionsFramesOverThePlayerAndStartsAgainAfterSixteen) {
    // 22 - 18 leaves a wind-up of 4 updates, and a window of 18 is long enough to run past the 16
    // pictures.
    cast(BIND, 18, 22);
    // This frame only arms the attack; the 22 recorded below are the attack's own.
    frame();
    const auto& frames = MakeAbnormal::images.at(BIND);
    std::vector<SDL_Surface*> shown_frames;
    for (int i = 0; i < 22; ++i) {
        frame();
        shown_frames.push_back(attack().image.get());
        EXPECT_EQ(attack().rect.topleft(), player().rect.topleft());
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shown_frames[i], frames.at(0).get()) << "wind-up " << i;
    // The wind-up holds picture 0 and the window starts from it again. Window frames 16 and 17
    // wrap round to pictures 0 and 1.
    for (int i = 0; i < 18; ++i) EXPECT_EQ(shown_frames[4 + i], frames.at(i % 16).get()) << "window " << i;
}

// A doll cancels its condition and stays equipped, while a food is used up and leaves both the
// hand and the bag. An item made for another condition changes nothing.
TEST_F(StatusAttack, AnEquippedItemOfTheConditionCancelsIt) {
    struct Case {
        const char* what;
        std::shared_ptr<Item> item;
        bool in_bag;
        const char* line;  // none: the condition takes hold
        const char* se;
        bool stays_equipped;
    };
    // The third case equips a food that the bag doesn't hold: it must still cancel the attack and
    // leave the rest of the bag as it was.
    const Case cases[] = {
        {"a doll", std::make_shared<Doll>(std::pair{0, 0}, 66, "人形", std::pair{COLD, 1.0}), true,
         "装備している人形のおかげで無効化", "using", true},
        {"a food", std::make_shared<Food>(std::pair{0, 0}, 53, "薬草", std::pair{COLD, 1.0}), true,
         "手元にある薬草をすぐに食べて無効化", "eating", false},
        {"a food no longer in the bag", std::make_shared<Food>(std::pair{0, 0}, 53, "薬草", std::pair{COLD, 1.0}),
         false, "手元にある薬草をすぐに食べて無効化", "eating", false},
        {"a doll of another condition", std::make_shared<Doll>(std::pair{0, 0}, 66, "人形", std::pair{BLIND, 1.0}),
         true, nullptr, nullptr, true},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!std::exchange(first, false)) {
            TearDown();
            SetUp();
        }
        auto& bag = game->itemcmdwnd->item_stock;
        // This one shares the 53 with the equipped food and stands first in the bag, so removing
        // by that value instead of by the item itself would take the wrong one.
        const auto other = std::make_shared<Food>(std::pair{0, 0}, 53, "草", std::pair{HP, 5.0});
        bag = {other};
        if (c.in_bag) bag.push_back(c.item);
        player().status.equipment = c.item;
        cast(COLD);
        // The fight starts in ENEMY_TECHNIQUE and passes through MAKE_ABMORMAL, so both are
        // excluded to stop at the first state after the attack.
        run_until([] { return game_state != MAKE_ABMORMAL && game_state != ENEMY_TECHNIQUE; });
        if (!c.line) {
            EXPECT_EQ(game_state, ADD_ABNORMAL);
            EXPECT_LT(run_to_the_player(), 100);
            EXPECT_EQ(player().condition.at(COLD), 1);
            EXPECT_EQ(player().status.equipment, c.item);
            continue;
        }
        EXPECT_EQ(game_state, ATTACK_ANIMATION);
        EXPECT_EQ(shown(), std::string("敵が咳を沢山している") + c.line);
        EXPECT_EQ(played(c.se), 1);
        EXPECT_EQ(played("receive"), 1);
        const auto sprites = game->all.sprites();
        ASSERT_EQ(sprites.size(), 1u);
        const auto over = std::dynamic_pointer_cast<AttackAnimation>(sprites[0]);
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(over->attack, game->player);
        EXPECT_EQ(player().status.equipment != nullptr, c.stays_equipped);
        const std::vector<std::shared_ptr<Item>> left = c.stays_equipped
                                                            ? std::vector<std::shared_ptr<Item>>{other, c.item}
                                                            : std::vector<std::shared_ptr<Item>>{other};
        // Shared pointers compare by address, so this checks that the same items remain, in the
        // same order.
        EXPECT_EQ(bag, left);
        // Marks the current end of the trace, so that only state changes after the cancellation
        // are examined below.
        const std::size_t before = trace.size();
        EXPECT_LT(run_to_the_player(), 100);
        EXPECT_EQ(player().condition.at(COLD), 0);
        // The animation hands back to the enemies' phase with no wait.
        for (std::size_t i = before; i < trace.size(); ++i) EXPECT_NE(trace[i].to, WAITING);
    }
}

TEST_F(StatusAttack, ACoughOrACurseNarrowsTheWindowAndNoItemWidensIt) {
    struct Case {
        const char* what;
        int condition;  // the player's: COLD, CURSE, or none
        int min_flame, max_flame;
        int lower, upper;
    };
    // The cold brings a floor minimum of 25 down to 16 and a maximum of 40 down to 20. The curse
    // has the same upper limit, but its minimum of 8 is already under 16 and stays. Without
    // either, the floor's own 8 to 30 apply.
    const Case cases[] = {
        {"a cold on a slow floor", COLD, 25, 40, 16, 20},
        {"a curse", CURSE, 8, 40, 8, 20},
        {"nothing", -1, 8, 30, 8, 30},
    };
    // A defence doll, which widens the avoid window, plays no part here.
    player().status.equipment = std::make_shared<Doll>(std::pair{0, 0}, 66, "盾", std::pair{DEFENSE, 5.0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player().clear_buffs_and_conditions();
        // -1 stands for no condition and must not be used as an index.
        if (c.condition >= 0) player().condition[c.condition] = 1;
        dungeon().teisuu.min_flame = c.min_flame;
        dungeon().teisuu.max_flame = c.max_flame;
        // Calls arm() directly, without a fight frame, so each pair of lengths can be tried at
        // once.
        const auto arm = [&](int window, int length) {
            script({whole(window), whole(length)});
            attack().arm(POISON);
        };
        arm(c.lower, c.lower + 4);
        EXPECT_EQ(attack().avdflame, c.lower);
        EXPECT_EQ(attack().max_flame, c.lower + 4);
        // The limit of 20 holds for the window only; the whole attack may be as long as 80.
        arm(c.upper, 80);
        EXPECT_EQ(attack().max_flame, 80);
        // One value is scripted because the window is refused before the length is drawn. For the
        // cold these are 15 and 21.
        for (const int outside : {c.lower - 1, c.upper + 1}) {
            script({whole(outside)});
            EXPECT_THROW(attack().arm(POISON), RangeError) << outside;
        }
        // For the cold this is 16 and 19, a wind-up of 3. The same window with a length of 20 was
        // accepted above.
        script({whole(c.lower), whole(c.lower + 3)});  // a wind-up of at least four frames
        EXPECT_THROW(attack().arm(POISON), RangeError);
    }
    // Arming sets the condition and no frame has run to clear it, so it is cleared by hand.
    attack().condition.reset();
}

// ---- a condition taking hold ----

TEST_F(StatusAttack, AConditionTakesHoldOnceWithItsLineAndSound) {
    struct Case {
        const char* what;
        bool on_player;
        int condition;
        int before, after;
        const char* line;  // none: nothing logged
        const char* se;    // none: silence
    };
    // Blindness starts at 5 on the player but at 10 on an enemy, binding at 5 on both, and the
    // others at 1. A condition already held is not renewed: blindness at 2 stays at 2 and makes no
    // sound.
    const Case cases[] = {
        {"poison", true, POISON, 0, 1, "毒が回ってきた", "damage1"},
        {"poison again", true, POISON, 1, 1, "すでに毒にかかっている", nullptr},
        {"blindness", true, BLIND, 0, 5, "何も見えなくなった", "blinded"},
        {"blindness again", true, BLIND, 2, 2, "すでに盲目である", nullptr},
        {"binding", true, BIND, 0, 5, "----------", "binded"},
        {"binding again", true, BIND, 3, 3, "----------", nullptr},
        {"possession", true, HOST, 0, 1, "敵が憑りついてきた", "blinded"},
        {"possession again", true, HOST, 1, 1, "すでに憑りつかれている", nullptr},
        {"a cold", true, COLD, 0, 1, "鼻が詰まってきた", "colded"},
        {"a cold again", true, COLD, 1, 1, "すでに風邪を引いている", nullptr},
        {"a curse", true, CURSE, 0, 1, "----------", "cursed"},
        {"a curse again", true, CURSE, 1, 1, "----------", nullptr},
        {"an enemy blinded", false, BLIND, 0, 10, nullptr, "blinded"},
        {"an enemy blind already", false, BLIND, 4, 4, "すでに盲目である", nullptr},
        {"an enemy bound", false, BIND, 0, 5, nullptr, "binded"},
        {"an enemy cursed", false, CURSE, 0, 1, nullptr, "cursed"},
        {"an enemy cursed already", false, CURSE, 1, 1, "----------", nullptr},
        {"an enemy poisoned", false, POISON, 0, 1, "毒が回ってきた", "damage1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // These cases share one fixture, so sounds, messages and conditions are reset here instead
        // of by a rebuild.
        hush();
        // Hidden first, so that the window being visible later means the sprite logged a line.
        game->msgwnd->hide();
        player().clear_buffs_and_conditions();
        const auto enemy = foe({12, 12});
        std::shared_ptr<Character> victim = c.on_player ? std::shared_ptr<Character>(game->player) : enemy;
        // A reference to the victim's own value, so the checks below see what the sprite does to
        // it.
        int& value = c.on_player ? player().condition[c.condition] : enemy->condition[c.condition];
        value = c.before;
        set_game_state(ADD_ABNORMAL);
        const auto sprite = spawn<AddAbnormal>(*game->fight, victim, c.condition, std::pair{32, 64});
        // The pair passed in is how far up and to the left of the victim the sprite sits.
        EXPECT_EQ(sprite->rect.topleft(), (std::pair{victim->rect.left - 32, victim->rect.top - 64}));
        EXPECT_EQ(value, c.before) << "set before the first frame";
        // The first update does all the work: the value, the line and the sound. The later ones
        // only play pictures.
        sprite->update();
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(game->msgwnd->is_visible, c.line != nullptr);
        if (c.line) {
            EXPECT_EQ(shown(), c.line);
        }
        if (c.se) {
            EXPECT_EQ(played(c.se), 1);
        } else {
            EXPECT_EQ(sounding({"damage1", "blinded", "binded", "colded", "cursed"}), 0);
        }
        // Update 1 has been run, so updates 2 to 16 show pictures 1 to 15. The sprite is still
        // alive after the sixteenth, and the seventeenth removes it and moves the fight to
        // WAITING.
        for (int i = 2; i <= 16; ++i) {
            sprite->update();
            EXPECT_EQ(sprite->image.get(), AddAbnormal::images.at(c.condition).at(i - 1).get());
        }
        EXPECT_EQ(game_state, ADD_ABNORMAL);
        EXPECT_TRUE(sprite->alive());
        sprite->update();
        EXPECT_EQ(game_state, WAITING);
        EXPECT_FALSE(sprite->alive());
        EXPECT_EQ(value, c.after);
        // The next case puts its own enemy on the same square.
        dungeon().remove_chara(enemy);
    }
}

// ---- the overlays ----

TEST_F(StatusAttack, OverlaysOfOneNumberShareTheOpacityAppliedLast) {
    // Opacity belongs to the image, and overlays of one number use the same image. Spawning a
    // second overlay 0 at 150 therefore changes the first one's 40 too, while number 3 keeps its
    // 90.
    const auto older = spawn<TransEffect>(OverlayName(0), 40.0);
    const auto warning = spawn<TransEffect>(OverlayName(3), 90.0);
    EXPECT_EQ(alpha_of(0), 40);
    const auto newer = spawn<TransEffect>(OverlayName(0), 150.0);
    EXPECT_EQ(alpha_of(0), 150);
    EXPECT_EQ(older->image.get(), newer->image.get());
    EXPECT_EQ(alpha_of(3), 90);
    // Applied again by the group's update, in joining order: the newer one's
    // opacity is the one shown.
    older->trans = 200.7;
    set_game_state(ATTACK_PREPARE);
    game->effects.update();
    EXPECT_EQ(alpha_of(0), 150);
    // With the newer overlay gone, nothing overwrites the older one's value on the next update,
    // and its 200.7 shows as 200.
    newer->kill();
    game->effects.update();
    EXPECT_EQ(alpha_of(0), 200);  // cut to a whole step
    // Values outside 0 to 255 are held at the nearest end: -5 gives 0 and 300 gives 255.
    older->trans = -5;
    game->effects.update();
    EXPECT_EQ(alpha_of(0), 0);
    older->trans = 300;
    game->effects.update();
    EXPECT_EQ(alpha_of(0), 255);
    older->kill();
    EXPECT_EQ(alpha_of(0), 255);  // the image keeps it after the overlay is gone
    warning->kill();
}

TEST_F(StatusAttack, BuildingAFloorRemovesEveryOverlay) {
    for (int id = 0; id < 8; ++id) spawn<TransEffect>(StoryOverlay{id}, 100.0);
    // Makes sure all eight overlays joined the group, since an empty group at the end would
    // otherwise mean nothing.
    ASSERT_EQ(game->effects.size(), 8u);
    set_game_state(DUNGEON_CREATE);
    // A single update in DUNGEON_CREATE has to be enough to clear them.
    game->update();
    EXPECT_EQ(game->effects.size(), 0u);
}

}  // namespace
}  // namespace osk

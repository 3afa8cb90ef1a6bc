// The form change and the paid revival: 33 frames under a flickering
// overlay, the result, and the world the sequence runs over.
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "game/main.hpp"
#include "game_fixture.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace osk {
namespace {

class FormChange : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        lay_floor();
        set_game_state(DUNGEON_FIELD);
        game->msgwnd->hide();
    }
    // Frames of the controller while the game stays in `state`, at most `limit`.
    static int frames_in(int state, int limit = 60) {
        int n = 0;
        while (game_state == state && n < limit) {
            game->update();
            ++n;
        }
        return n;
    }
    static int overlay_alpha() {
        Uint8 a = 0;
        SDL_GetSurfaceAlphaMod(TransEffect::images.at(7).get(), &a);
        return a;
    }
    static const std::string kGlow;
    static const std::string kRevive;
};
const std::string FormChange::kGlow = "体が光に包まれている";
const std::string FormChange::kRevive = "妖片が一気に輝きだした眩い光が消えつつある意識を甦らせる";

// The overlay shows 50 on every even count and 200 on every odd one, the
// light runs its strip twice on the cell the player stood on, and the 33rd
// frame removes the overlay and hands over.
TEST_F(FormChange, ThirtyThreeFramesUnderTheFlickeringOverlay) {
    Player& p = player();
    p.status[POWER] = 250;
    game->update();  // the player's check starts it
    ASSERT_EQ(game_state, TRANSFORM);
    EXPECT_TRUE(game->enemytcnq->pause_flag);
    const auto start = p.rect.topleft();
    std::vector<int> alphas;
    int frames = 0;
    while (game_state == TRANSFORM && frames < 60) {
        game->update();
        ++frames;
        if (game_state != TRANSFORM) break;
        ASSERT_EQ(game->effects.size(), 1u);
        alphas.push_back(overlay_alpha());
        EXPECT_EQ(game->transform->image, game->transform->images.at(static_cast<std::size_t>((frames - 1) % 16)));
        EXPECT_EQ(game->transform->rect.topleft(), start);
        EXPECT_EQ(p.name, "human");  // the old form shows until the end
    }
    EXPECT_EQ(frames, 33);
    ASSERT_EQ(alphas.size(), 32u);
    for (std::size_t i = 0; i < alphas.size(); ++i) EXPECT_EQ(alphas[i], i % 2 == 0 ? 50 : 200) << i;
    EXPECT_EQ(game_state, WAITING);
    EXPECT_TRUE(game->effects.sprites().empty());
    EXPECT_EQ(game->transform->flame, 0);
    EXPECT_EQ(game->transform->image, game->transform->images.at(0));
    EXPECT_EQ(p.status.at(FORM), RYU);
    EXPECT_EQ(p.name, "dragon");
    EXPECT_EQ(shown(), kGlow + "形態が変化した");
}

// What the sequence ends in: the other form for a form change, whatever the
// hit points; getting up again in the same form for a paid revival, which
// alone resets the hit points, the stomach, the buffs and the conditions.
TEST_F(FormChange, TheEndIsAFormChangeUnlessTheFaintWasPaid) {
    struct Case {
        const char* what;
        int form;
        double hp;
        double stomach;
        bool paid;
        int form_after;
        double hp_after;
        double stomach_after;
        std::string text;
    };
    const std::string changed = kGlow + "形態が変化した";
    const std::string revived = kRevive + "倒れそうだったが何とか持ち堪えた";
    const Case cases[] = {
        {"human to dragon", HUMAN, 80, 4, false, RYU, 80, 4, changed},
        {"dragon to human", RYU, 80, 4, false, HUMAN, 80, 4, changed},
        {"a form change at 0 hit points stays one", HUMAN, 0, 4, false, RYU, 0, 4, changed},
        {"a fallen dragon gets up a dragon", RYU, -3, 4, true, RYU, 10, 10, revived},
        {"a fallen human at 0", HUMAN, 0, 10, true, HUMAN, 10, 10, revived},
        {"a full stomach is left alone", HUMAN, -20, 55.5, true, HUMAN, 10, 55.5, revived},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lay_floor();
        Player& p = player();
        p.status[FORM] = c.form;
        p.name = c.form == RYU ? "dragon" : "human";
        p.status[HP] = c.hp;
        p.status[STOMACH] = c.stomach;
        p.status[POWER] = 180;
        p.status[MONEY] = 777;
        p.s_tern = 3;
        p.buff = {{POWER, 0.5}, {DEFENSE, 2}, {MAGIC, 1.5}, {SPEED, 0.5}};
        p.condition = {{POISON, 1}, {BLIND, 3}, {BIND, 2}, {HOST, 1}, {COLD, 1}, {CURSE, 1}};
        const auto buff = p.buff;
        const auto condition = p.condition;
        p.revival = c.paid;
        game->msgwnd->hide();
        game->effects.empty();
        set_game_state(TRANSFORM);
        EXPECT_EQ(frames_in(TRANSFORM, 60), 33);
        EXPECT_EQ(game_state, WAITING);
        EXPECT_FALSE(p.revival);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(p.status.at(FORM), c.form_after);
        EXPECT_EQ(p.name, c.form_after == RYU ? "dragon" : "human");
        EXPECT_EQ(p.status.at(HP), c.hp_after);
        EXPECT_EQ(p.status.at(STOMACH), c.stomach_after);
        EXPECT_EQ(p.status.at(POWER), 180);
        EXPECT_EQ(p.status.at(MONEY), 777);
        EXPECT_EQ(p.s_tern, 3);
        if (c.paid) {
            for (int k : {POWER, DEFENSE, MAGIC, SPEED}) EXPECT_EQ(p.buff.at(k), 1) << k;
            for (int k : {POISON, BLIND, BIND, HOST, COLD, CURSE}) EXPECT_EQ(p.condition.at(k), 0) << k;
        } else {
            EXPECT_EQ(p.buff, buff);
            EXPECT_EQ(p.condition, condition);
        }
    }
}

// A faint during the enemies' phase with 1000 to pay: the price taken, the
// sequence run, and the player up again on 10 hit points in its own form.
TEST_F(FormChange, APaidFaintRevivesAndKeepsTheForm) {
    Player& p = player();
    p.status[FORM] = RYU;
    p.name = "dragon";
    p.status[POWER] = 300;
    p.status[MONEY] = 1500;
    p.status[HP] = 0;
    set_game_state(ENEMY_TECHNIQUE);
    game->update();
    ASSERT_EQ(game_state, TRANSFORM);
    EXPECT_TRUE(p.revival);
    EXPECT_EQ(p.status.at(MONEY), 500);
    EXPECT_EQ(p.status.at(POWER), 290);
    EXPECT_EQ(frames_in(TRANSFORM), 33);
    EXPECT_EQ(game_state, WAITING);
    EXPECT_EQ(p.status.at(HP), 10);
    EXPECT_EQ(p.status.at(FORM), RYU);
    EXPECT_EQ(p.name, "dragon");
    EXPECT_FALSE(p.revival);
    EXPECT_EQ(shown(), kRevive + "倒れそうだったが何とか持ち堪えた");
}

// A form change whose hit points are gone is no revival: it ends as a form
// change, and the faint comes with the turn after it.
TEST_F(FormChange, AnUnpaidFallAfterAFormChangeIsTheFaintOfTheTurn) {
    Player& p = player();
    p.status[HP] = 0;
    p.status[MONEY] = 0;
    set_game_state(TRANSFORM);
    EXPECT_EQ(frames_in(TRANSFORM), 33);
    EXPECT_EQ(p.status.at(FORM), RYU);
    ASSERT_EQ(game_state, WAITING);
    int frames = 0;
    while (game_state != GAME_OVER && frames < 60) {
        game->update();
        ++frames;
    }
    EXPECT_EQ(game_state, GAME_OVER);
    EXPECT_EQ(p.status.at(HP), 0);
}

// On a town map the sequence runs over the town: the town's step and view,
// the floor left as it was, and the walk goes on in the town after it.
TEST_F(FormChange, OnATownMapItRunsOverTheTownAndEndsInTheField) {
    Player& p = player();
    Dungeon& d = dungeon();
    d.remove_chara(game->player);
    d.exist_charas.clear();
    game->map->charas = {game->player};
    p.set_pos(10, 10, DOWN);
    p.status[POWER] = 250;
    game->enemytcnq->pause_flag = false;
    set_game_state(FIELD);
    game->update();
    ASSERT_EQ(game_state, TRANSFORM);
    EXPECT_TRUE(p.transform_in_town);
    EXPECT_FALSE(game->enemytcnq->pause_flag);  // no enemies to hold back
    d.msg_flame = 0;
    const int tern = d.tern;
    int frames = 0;
    while (game_state == TRANSFORM && frames < 60) {
        game->update();
        ++frames;
        if (game_state != TRANSFORM) break;
        // What the frame shows is the town with its overlay, then the light.
        game->render(clock);
        SDL_Surface* town = SDL_ConvertSurface(game->screen, game->screen->format, 0);
        ASSERT_NE(town, nullptr);
        const auto offset = Main::calc_offset(p);
        {
            ClipTo clip(town, &SCR_RECT);
            game->map->draw(town, offset, game->effects);
            game->transform->draw(town, offset);
        }
        bool same = true;
        const int bytes = SCR_RECT.width * game->screen->format->BytesPerPixel;
        for (int y = SCR_RECT.top; y < SCR_RECT.bottom() && same; ++y)
            same =
                std::memcmp(static_cast<Uint8*>(game->screen->pixels) + y * game->screen->pitch,
                            static_cast<Uint8*>(town->pixels) + y * town->pitch, static_cast<std::size_t>(bytes)) == 0;
        SDL_FreeSurface(town);
        EXPECT_TRUE(same) << "frame " << frames;
    }
    EXPECT_EQ(frames, 33);
    // The lines are read, and the walk goes on.
    EXPECT_EQ(game_state, TALK);
    EXPECT_EQ(shown(), kGlow + "形態が変化した");
    press(SDLK_z);
    EXPECT_EQ(game_state, FIELD);
    EXPECT_FALSE(game->msgwnd->is_visible);
    EXPECT_FALSE(p.transform_in_town);
    EXPECT_EQ(p.status.at(FORM), RYU);
    EXPECT_EQ(p.name, "dragon");
    EXPECT_TRUE(game->effects.sprites().empty());
    EXPECT_EQ(d.msg_flame, 0);  // the floor never stepped
    EXPECT_EQ(d.tern, tern);
}

}  // namespace
}  // namespace osk

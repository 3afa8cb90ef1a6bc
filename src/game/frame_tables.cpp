// What each frame updates and draws, by game state: one row a state.
//
// A row reads left to right as the frame runs. `update`: the world's step
// (the town map's, or the dungeon floor's, which takes the camera offset of
// the player's position before anything moves), then the state's own step,
// which receives that same offset. `render`: the view (the town map or the
// dungeon floor with its figures, objects and overlays), what the state
// draws over it, and the panels (the two frames, the message window and the
// status panel). `keys`: where the state's events go, after Escape's handler
// has seen them. A new state is one row here and, where it needs them, its
// functions below.
#include "core/globals.hpp"
#include "core/media.hpp"
#include "game/main.hpp"

#include <array>

namespace osk {

namespace {

using Offset = std::pair<int, int>;

// STARTED is the world the form-change sequence was started in: the town
// map when the player's walk there started it, else the dungeon floor.
enum class World { NONE, FIELD, DUNGEON, STARTED };

struct StateFrame {
    int state;
    World step;                        // the world's step in `update`
    void (*then)(Main&, Offset);       // the state's own step after it; none: nothing more
    World view;                        // the view `render` draws first
    void (*over)(Main&, FrameClock&);  // what the state draws over the view; none: nothing
    bool panels;                       // the panels last
    // Where the state's key and window events go; none: they are dropped.
    void (*keys)(Main&, const SDL_Event&, media::Modifiers);
};

// ---- the states' own steps, after the world's ----

void title_step(Main& g, Offset) { g.title->update(); }
void effects_step(Main& g, Offset) { g.effects.update(); }
void all_step(Main& g, Offset) { g.all.update(); }
void all_and_effects_step(Main& g, Offset) {
    g.all.update();
    g.effects.update();
}
void bullets_step(Main& g, Offset) { g.bullets.update(); }
void pna_step(Main& g, Offset offset) { g.pna->update(offset); }
void psa_step(Main& g, Offset offset) { g.psa->update(offset); }
void damage_step(Main& g, Offset) { g.damage->update(); }
void enemytcnq_step(Main& g, Offset offset) { g.enemytcnq->update(offset); }
void rcvavoid_step(Main& g, Offset offset) { g.rcvavoid->update(offset); }
void trgrtrp_step(Main& g, Offset) { g.trgrtrp->update(); }
void waiting_step(Main& g, Offset) { g.waiting->update(); }
void mkabnml_step(Main& g, Offset offset) { g.mkabnml->update(offset); }
void itemeffect_step(Main& g, Offset) { g.itemeffect->update(); }
void transform_step(Main& g, Offset) {
    g.transform->update();
    g.effects.update();
}
// The story pause: the world the story runs in first, then the other one.
void town_story_wait_step(Main& g, Offset) { g.stwait->update(*g.map, *g.dungeon); }
void dungeon_story_wait_step(Main& g, Offset) { g.stwait->update(*g.dungeon, *g.map); }
// The return to the title, at once.
void game_clear_step(Main& g, Offset) { g.game_over_handler(nullptr, true); }

// ---- what the states draw over the view ----

void title_screen(Main& g, FrameClock&) {
    g.title->draw(g.screen);
    g.panels_overdrawn();
}
void field_menu(Main& g, FrameClock&) { g.cmdwnd->draw(g.screen, *g.player); }
void portraits(Main& g, FrameClock&) {
    g.chrwnd->draw(g.screen, *g.player);
    g.chrwnd2->draw(g.screen, *g.player);
}
void shop_windows(Main& g, FrameClock&) {
    g.shopcmdwnd->draw(g.screen, *g.player);
    g.slctcmdwnd->draw(g.screen, *g.player);
    g.procmdwnd->draw(g.screen, *g.player);
}
void bag_windows(Main& g, FrameClock&) {
    g.cmdwnd->draw(g.screen, *g.player);
    g.itemcmdwnd->draw(g.screen, *g.player);
}
void yes_no_window(Main& g, FrameClock&) { g.slctcmdwnd->draw(g.screen, *g.player); }
void dungeon_menus(Main& g, FrameClock&) {
    g.dgncmdwnd->draw(g.screen, *g.player);
    g.itemcmdwnd->draw(g.screen, *g.player);
    g.itemslctwnd->draw(g.screen, *g.player);
    g.footcmdwnd->draw(g.screen, *g.player);
}
void pna_picture(Main& g, FrameClock&) { g.pna->draw(g.screen, Main::calc_offset(*g.player)); }
// A full-view picture, without the camera offset.
void psa_picture(Main& g, FrameClock&) { g.psa->draw(g.screen); }
void damage_and_bullets(Main& g, FrameClock&) {
    g.damage->draw(g.screen, Main::calc_offset(*g.player));
    g.bullets.draw(g.screen);
}
void animations_and_bullets(Main& g, FrameClock&) {
    g.all.draw(g.screen);
    g.bullets.draw(g.screen);
}
void bullets(Main& g, FrameClock&) { g.bullets.draw(g.screen); }
void rcvavoid_and_bullets(Main& g, FrameClock&) {
    g.rcvavoid->draw(g.screen, Main::calc_offset(*g.player));
    g.bullets.draw(g.screen);
}
void trgrtrp_picture(Main& g, FrameClock&) { g.trgrtrp->draw(g.screen, Main::calc_offset(*g.player)); }
void mkabnml_picture(Main& g, FrameClock&) { g.mkabnml->draw(g.screen, Main::calc_offset(*g.player)); }
void itemeffect_picture(Main& g, FrameClock&) { g.itemeffect->draw(g.screen, Main::calc_offset(*g.player)); }
void transform_picture(Main& g, FrameClock&) { g.transform->draw(g.screen, Main::calc_offset(*g.player)); }
// The play view black, the two frames, the status panel and the two lines;
// not the message window.
void pause_screen(Main& g, FrameClock& clock) {
    fill_rect(g.screen, Color{0, 0, 0}, SCR_RECT);
    g.draw_panels(clock);
    g.msg_engine->draw_string(g.screen, {208, 229}, "一時停止");
    g.msg_engine->draw_string(g.screen, {32, 512}, "zキーでタイトルへ戻る\u3000x/Escキーで一時停止解除");
    g.panels_overdrawn();  // the second line stands on the message panel
}

// ---- the states' keys: where each event goes after Escape's handler ----

void title_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.title_handler(e); }
void field_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.field_handler(e); }
void command_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.cmd_handler(e); }
void talk_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.talk_handler(e); }
void shop_first_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.shop_first_handler(e); }
void products_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.products_handler(e); }
void shop_second_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.shop_second_handler(e); }
void shop_third_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.shop_third_handler(e); }
void move_select_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.move_select_handler(e); }
void dungeon_move_select_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.dgn_mv_slct_handler(e); }
void dungeon_field_keys(Main& g, const SDL_Event& e, media::Modifiers mods) { g.dungeon_field_handler(e, mods); }
void blind_state_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.blind_state_handler(e); }
void dungeon_command_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.dungeon_cmd_handler(e); }
void field_bag_keys(Main& g, const SDL_Event& e, media::Modifiers) {
    g.item_cmd_handler(e, Main::BagOpener::FIELD_MENU);
}
void dungeon_bag_keys(Main& g, const SDL_Event& e, media::Modifiers) {
    g.item_cmd_handler(e, Main::BagOpener::DUNGEON_MENU);
}
void shop_bag_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.item_cmd_handler(e, Main::BagOpener::SHOP); }
void item_select_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.item_select_handler(e); }
void field_equip_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.field_equip_handler(e); }
void foot_command_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.foot_cmd_handler(e); }
void exchange_item_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.exchange_item_handler(e); }
void trigger_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.trigger_handler(e); }
void pause_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.pause_handler(e); }
void game_over_keys(Main& g, const SDL_Event& e, media::Modifiers) { g.game_over_handler(&e); }

constexpr World NONE = World::NONE, TOWN = World::FIELD, FLOOR = World::DUNGEON, STARTED = World::STARTED;
constexpr bool PANELS = true, ALONE = false;

// clang-format off
constexpr std::array<StateFrame, GAME_STATE_COUNT> FRAMES{{
    // state               step   then                     view   over                    panels  keys
    {TITLE,                NONE,  title_step,              NONE,  title_screen,           ALONE,  title_keys},
    {FIELD,                TOWN,  nullptr,                 TOWN,  field_menu,             PANELS, field_keys},
    {DUNGEON_FIELD,        FLOOR, nullptr,                 FLOOR, dungeon_menus,          PANELS, dungeon_field_keys},
    {TALK,                 NONE,  nullptr,                 TOWN,  portraits,              PANELS, talk_keys},
    {DUNGEON_TALK,         NONE,  nullptr,                 FLOOR, portraits,              PANELS, talk_keys},
    {COMMAND,              NONE,  nullptr,                 TOWN,  field_menu,             PANELS, command_keys},
    {DUNGEON_COMMAND,      NONE,  nullptr,                 FLOOR, dungeon_menus,          PANELS, dungeon_command_keys},
    {MOVE_SELECT,          NONE,  nullptr,                 TOWN,  yes_no_window,          PANELS, move_select_keys},
    {DUNGEON_MOVE_SELECT,  NONE,  nullptr,                 FLOOR, yes_no_window,          PANELS, dungeon_move_select_keys},
    {FIELD_CREATE,         TOWN,  nullptr,                 TOWN,  field_menu,             PANELS, nullptr},
    {DUNGEON_CREATE,       FLOOR, effects_step,            FLOOR, portraits,              PANELS, nullptr},
    {STORY_WAIT,           NONE,  town_story_wait_step,    TOWN,  portraits,              PANELS, nullptr},
    {DUNGEON_STORY_WAIT,   NONE,  dungeon_story_wait_step, FLOOR, portraits,              PANELS, nullptr},
    {DUNGEON_MESSAGE,      FLOOR, nullptr,                 FLOOR, dungeon_menus,          PANELS, dungeon_field_keys},
    {BLIND_STATE,          FLOOR, nullptr,                 FLOOR, portraits,              PANELS, blind_state_keys},
    {PLAYER_ATTACK,        FLOOR, pna_step,                FLOOR, pna_picture,            PANELS, nullptr},
    {MISS,                 FLOOR, all_step,                FLOOR, animations_and_bullets, PANELS, nullptr},
    {ENEMY_ATTACK,         FLOOR, all_step,                FLOOR, portraits,              PANELS, nullptr},
    {DUNGEON_DAMAGE,       FLOOR, damage_step,             FLOOR, damage_and_bullets,     PANELS, nullptr},
    {ITEM_COMMAND,         NONE,  nullptr,                 FLOOR, dungeon_menus,          PANELS, dungeon_bag_keys},
    {ITEM_SELECT,          NONE,  nullptr,                 FLOOR, dungeon_menus,          PANELS, item_select_keys},
    {ITEM_EFFECT,          FLOOR, itemeffect_step,         FLOOR, itemeffect_picture,     PANELS, nullptr},
    {FOOT_COMMAND,         NONE,  nullptr,                 FLOOR, dungeon_menus,          PANELS, foot_command_keys},
    {EXCHANGE_ITEM,        NONE,  nullptr,                 FLOOR, dungeon_menus,          PANELS, exchange_item_keys},
    {ENEMY_TECHNIQUE,      FLOOR, enemytcnq_step,          FLOOR, bullets,                PANELS, nullptr},
    {ATTACK_PREPARE,       FLOOR, all_and_effects_step,    FLOOR, animations_and_bullets, PANELS, nullptr},
    {AVOID,                FLOOR, rcvavoid_step,           FLOOR, rcvavoid_and_bullets,   PANELS, nullptr},
    {COUNTER,              FLOOR, all_step,                FLOOR, animations_and_bullets, PANELS, nullptr},
    {SET_TRAP,             FLOOR, all_step,                FLOOR, animations_and_bullets, PANELS, nullptr},
    {TRIGGER,              FLOOR, trgrtrp_step,            FLOOR, trgrtrp_picture,        PANELS, trigger_keys},
    {WAITING,              FLOOR, waiting_step,            FLOOR, bullets,                PANELS, nullptr},
    {ATTACK_ANIMATION,     FLOOR, all_step,                FLOOR, animations_and_bullets, PANELS, nullptr},
    {LINEAR_ATTACK,        FLOOR, bullets_step,            FLOOR, bullets,                PANELS, nullptr},
    {ADD_BUFF,             FLOOR, all_step,                FLOOR, animations_and_bullets, PANELS, nullptr},
    {MAKE_ABMORMAL,        FLOOR, mkabnml_step,            FLOOR, mkabnml_picture,        PANELS, nullptr},
    {ADD_ABNORMAL,         FLOOR, all_step,                FLOOR, animations_and_bullets, PANELS, nullptr},
    {SPECIAL_ATTACK,       FLOOR, psa_step,                FLOOR, psa_picture,            PANELS, nullptr},
    {TRANSFORM,            STARTED, transform_step,        STARTED, transform_picture,    PANELS, nullptr},
    {SHOP_FIRST,           NONE,  nullptr,                 TOWN,  shop_windows,           PANELS, shop_first_keys},
    {SHOP_PRODUCTS,        NONE,  nullptr,                 TOWN,  shop_windows,           PANELS, products_keys},
    {SHOP_SECOND,          NONE,  nullptr,                 TOWN,  shop_windows,           PANELS, shop_second_keys},
    {SELL_ITEMS,           NONE,  nullptr,                 TOWN,  bag_windows,            PANELS, shop_bag_keys},
    {SHOP_THIRD,           NONE,  nullptr,                 TOWN,  shop_windows,           PANELS, shop_third_keys},
    {ITEM_STOCK,           NONE,  nullptr,                 TOWN,  bag_windows,            PANELS, field_bag_keys},
    {FIELD_EQUIP,          NONE,  nullptr,                 TOWN,  yes_no_window,          PANELS, field_equip_keys},
    {GAME_OVER,            FLOOR, nullptr,                 FLOOR, portraits,              PANELS, game_over_keys},
    {GAME_CLEAR,           NONE,  game_clear_step,         NONE,  nullptr,                ALONE,  nullptr},
    {PAUSE,                NONE,  nullptr,                 NONE,  pause_screen,           ALONE,  pause_keys},
}};
// clang-format on

constexpr bool every_state_in_its_row() {
    for (std::size_t i = 0; i < FRAMES.size(); ++i)
        if (FRAMES[i].state != static_cast<int>(i)) return false;
    return true;
}
// A state without its row moves the rows after it out of place, or leaves
// an empty last row (of state 0): either stops the build here.
static_assert(FRAMES.size() == GAME_STATE_COUNT && every_state_in_its_row(),
              "one row in FRAMES for each of the GAME_STATE_COUNT game states, in order");

// The row of a state; none for a number that is no state.
const StateFrame* row_of(int state) {
    return is_game_state(state) ? &FRAMES[static_cast<std::size_t>(state)] : nullptr;
}

// The world a row names, with STARTED settled by the running sequence.
World world_of(const Main& g, World w) {
    if (w != World::STARTED) return w;
    return g.player->transform_in_town ? World::FIELD : World::DUNGEON;
}

}  // namespace

void Main::update() {
    const StateFrame* row = row_of(game_state);
    if (!row) return;
    Offset offset{0, 0};
    const World step = world_of(*this, row->step);
    if (step == World::FIELD) {
        map->update(*dungeon, *msgwnd, *damage, *enemytcnq);
    } else if (step == World::DUNGEON) {
        offset = calc_offset(*player);
        dungeon->update(*map, wnd, *msgwnd, *damage, *enemytcnq, offset);
    }
    if (row->then) row->then(*this, offset);
}

void Main::handle_event(const SDL_Event& event, media::Modifiers mods) {
    if (const StateFrame* row = row_of(game_state); row && row->keys) row->keys(*this, event, mods);
}

void Main::render(FrameClock& clock) {
    const StateFrame* row = row_of(game_state);
    if (!row) return;  // no state at all: nothing is drawn
    // The title and the pause draw the whole screen themselves. Every other
    // state draws the play view and then the panels over the rest: while
    // both panels are shown, the play view is kept to its own area, so that
    // the panels' areas keep what the panels left there.
    const bool play = game_state != TITLE && game_state != PAUSE;
    const bool panels_shown = wnd.is_visible && wnd2.is_visible;
    ClipTo clip(screen, play && panels_shown ? &SCR_RECT : nullptr);
    if (play && !panels_shown) panels_overdrawn();
    const World view = world_of(*this, row->view);
    if (view == World::FIELD) map->draw(screen, calc_offset(*player), effects);
    else if (view == World::DUNGEON) dungeon->draw(screen, calc_offset(*player), effects);
    if (row->over) row->over(*this, clock);
    clip.release();
    if (row->panels) draw_outwnd(clock);
}

}  // namespace osk

// The event dispatch, the three ways the program ends, Escape, the title
// menu, the pause keys, the trap-dodge key and the return to the title.
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"

#include <SDL_mixer.h>

namespace osk {

void Main::check_event() {
    const media::Modifiers mods = media::modifiers();
    // The events pending now; those that arrive meanwhile wait for the next frame.
    std::vector<SDL_Event> batch;
    SDL_PumpEvents();
    for (SDL_Event e; media::poll_event(e);) batch.push_back(e);
    // The window's close wins over the keys pressed before it in the batch.
    for (const SDL_Event& event : batch)
        if (event.type == SDL_QUIT) end_program();
    for (const SDL_Event& event : batch) {
        if (key_down(event, SDLK_ESCAPE)) escape_handler();
        handle_event(event, mods);
    }
}

void Main::escape_handler() {
    if (game_state == TITLE) end_program();
    if (is_walking_state(game_state) && !player->moving) {
        sound("pi").play();
        before_state = game_state;
        set_game_state(PAUSE);
    } else if (game_state == PAUSE) {
        sound("pi").play();
        set_game_state(before_state);
    }
}

void Main::title_handler(const SDL_Event& event) {
    move_cursor(event, title->menu, Title::EXIT);
    if (confirm_key(event)) {
        sound("pi").play();
        if (title->menu == Title::START) {
            map->enter_town(START_TOWN, *player);
        } else if (title->menu == Title::EXIT) {
            end_program();
        }
    }
}

void Main::pause_handler(const SDL_Event& event) {
    if (key_down(event, SDLK_z)) {
        sound("pi").play();
        set_game_state(GAME_CLEAR);
    } else if (key_down(event, SDLK_x)) {
        sound("pi").play();
        set_game_state(before_state);
    }
}

void Main::trigger_handler(const SDL_Event& event) {
    if (key_down(event, SDLK_z)) trgrtrp->avoid = true;
}

void Main::game_over_handler(const SDL_Event* event, bool clear) {
    if (!clear && !(event && key_down(*event, SDLK_z))) return;
    // Nothing of this game reaches into the next: every object of the run is
    // reset in place to what it was when made, so that every holder of a
    // reference keeps a valid object and a new game starts as in a new
    // process.
    Music::stop();
    msgwnd->reset();  // closed, and the last game's pages forgotten
    if (dungeon->effect) dungeon->effect->kill();
    player->reset("human", START_CELL, DOWN, *map, *itemcmdwnd, *chrwnd, *chrwnd2);
    // Emptied before "field" is read again, which may stock it as when made.
    procmdwnd->reset();
    map->reset("field", *procmdwnd);
    dungeon->reset("roguelike");
    all.empty();
    bullets.empty();
    effects.empty();
    itemcmdwnd->reset();  // a new, empty bag
    // The menus closed with their cursors on the first entry, the portraits
    // hidden; the panel frames are never hidden.
    for (CommandWindow* menu :
         {cmdwnd.get(), dgncmdwnd.get(), itemslctwnd.get(), slctcmdwnd.get(), shopcmdwnd.get(), footcmdwnd.get()})
        menu->reset();
    chrwnd->reset();
    chrwnd2->reset();
    // No fight, effect, wait or story pause under way.
    fight->reset();
    stwait->reset();
    title->reset();
    // Story commands left over from the run before must not run in the next.
    TalkEvent::texts.clear();
    before_state = 0;
    set_game_state(TITLE);
    game_story = 0;
}

}  // namespace osk

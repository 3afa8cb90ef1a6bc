// The game controller: it owns every long-lived object of the game, runs the
// frame loop at 60 frames a second and dispatches each frame's update,
// drawing and input on the game state.
#pragma once

#include "actors/player.hpp"
#include "combat/fight.hpp"
#include "core/clock.hpp"
#include "core/media.hpp"
#include "core/sprite.hpp"
#include "dungeon/dungeon.hpp"
#include "field/map.hpp"
#include "field/story_waiting.hpp"
#include "ui/command_window.hpp"
#include "ui/message_engine.hpp"
#include "ui/message_window.hpp"
#include "ui/title.hpp"
#include "ui/window.hpp"

#include <functional>
#include <memory>

namespace osk {

class Main {
public:
    // Starts the media layer, opens the window, loads everything and builds
    // every object; the game then stands on the title screen. `mainloop`
    // runs it.
    Main();
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;

    // Where a new game puts the player: a town and a cell of its grid.
    static constexpr const char* START_TOWN = "field1";
    static constexpr std::pair<int, int> START_CELL{14, 10};

    // The endless frame loop.
    [[noreturn]] void mainloop();
    // One pass of the loop after the clock's tick: update, render, present,
    // then the pending events.
    void frame(FrameClock& clock);

    void update();
    void render(FrameClock& clock);
    void check_event();
    // An event handed to the key handler of the state's row in the frame
    // table, if it has one.
    void handle_event(const SDL_Event& event, media::Modifiers mods);
    void escape_handler();
    void title_handler(const SDL_Event& event);
    void pause_handler(const SDL_Event& event);
    void trigger_handler(const SDL_Event& event);
    // The return to the title, with every object of the run reset to what it
    // was when made: on a key-down of "z", or at once when `clear`.
    void game_over_handler(const SDL_Event* event, bool clear = false);

    // The keys of the field, the dungeon, the menus and the shops.
    void field_handler(const SDL_Event& event);
    void cmd_handler(const SDL_Event& event);
    void talk_handler(const SDL_Event& event);
    void shop_first_handler(const SDL_Event& event);
    void products_handler(const SDL_Event& event);
    void shop_second_handler(const SDL_Event& event);
    void shop_third_handler(const SDL_Event& event);
    void move_select_handler(const SDL_Event& event);
    void dgn_mv_slct_handler(const SDL_Event& event);
    void dungeon_field_handler(const SDL_Event& event, media::Modifiers mods);
    void blind_state_handler(const SDL_Event& event);
    void dungeon_cmd_handler(const SDL_Event& event);
    // Who opened the bag: what choosing an item does (the equip question,
    // the item's actions, the sale) and where "もどる" goes back to.
    enum class BagOpener { FIELD_MENU, DUNGEON_MENU, SHOP };
    void item_cmd_handler(const SDL_Event& event, BagOpener opener);
    void item_select_handler(const SDL_Event& event);
    void field_equip_handler(const SDL_Event& event);
    void foot_cmd_handler(const SDL_Event& event);
    void exchange_item_handler(const SDL_Event& event);

    // The camera offset: the player's pixel position less 224 on each axis.
    static std::pair<int, int> calc_offset(const Player& player);
    // One text of the status panel, where and how it is drawn.
    struct StatusLine {
        int x = 0, y = 0;
        std::string text;
        Color color{255, 255, 255};
        bool operator==(const StatusLine&) const = default;
    };
    // The status panel's texts but the frame rate, in drawing order.
    std::vector<StatusLine> status_lines() const;
    // The status texts and the frame rate, drawn on the screen.
    void show_info(FrameClock& clock);
    // The two panel frames and the status texts: composed again only when
    // what they show changes, and copied to the screen only where it no
    // longer holds them (the screen keeps what was drawn on it from one
    // frame to the next, and while both panels are shown the play view is
    // clipped to its own area); the frame rate is drawn on them anew.
    void draw_panels(FrameClock& clock);
    void draw_outwnd(FrameClock& clock);
    // Something other than the panels was drawn on their areas.
    void panels_overdrawn();
    // The frame rate as the status panel writes it: "59.88", "60.0".
    static std::string fps_text(double rate);

    SDL_Surface* screen = nullptr;
    SpriteGroup all, bullets, effects;
    Window wnd, wnd2;
    std::unique_ptr<CharacterWindow> chrwnd, chrwnd2;
    std::unique_ptr<MessageEngine> msg_engine;
    std::unique_ptr<MessageWindow> msgwnd;
    std::unique_ptr<CommandWindow> cmdwnd, dgncmdwnd;
    std::unique_ptr<ItemCommandWindow> itemcmdwnd;
    std::unique_ptr<CommandWindow> itemslctwnd, slctcmdwnd, shopcmdwnd;
    std::unique_ptr<ItemCommandWindow> procmdwnd;
    std::unique_ptr<CommandWindow> footcmdwnd;
    std::unique_ptr<Map> map;
    std::unique_ptr<Dungeon> dungeon;
    std::shared_ptr<Player> player;
    // The fight on the dungeon floor: it owns the combat objects, which the
    // members after it name.
    std::unique_ptr<Fight> fight;
    Damage* damage = nullptr;
    ReceiveAvoid* rcvavoid = nullptr;
    TriggerTrap* trgrtrp = nullptr;
    MakeAbnormal* mkabnml = nullptr;
    EnemyTechnique* enemytcnq = nullptr;
    Waiting* waiting = nullptr;
    PlayerNomalAttack* pna = nullptr;
    PlayerSpecialAttack* psa = nullptr;
    ItemEffect* itemeffect = nullptr;
    Transform* transform = nullptr;
    std::unique_ptr<StoryWaiting> stwait;
    std::unique_ptr<Title> title;

private:
    // What the panels were last composed from, and the composition: a
    // surface of the screen's size, of which the panels' areas are copied.
    struct PanelView {
        bool danger = false;
        bool wnd_visible = false, wnd2_visible = false;
        Rectangle wnd_rect, wnd2_rect;
        std::vector<StatusLine> lines;
        bool operator==(const PanelView&) const = default;
    };
    PanelView panel_view_;
    Surface panels_;
    // Whether each panel's area of `panels_screen_` still holds the
    // composition as copied (the side panel's with the frame rate on it).
    SDL_Surface* panels_screen_ = nullptr;
    bool wnd_shown_ = false, wnd2_shown_ = false;

    // Builds the members in their order, before the loop starts.
    void construct();
    // How a yes/no question stands after one event.
    enum class Answer { NONE, YES, NO };
    // The step every yes/no question takes on one event, in the town and in
    // the dungeon: shows the window `slctcmdwnd` first when `opens` and it
    // is hidden, moves its cursor (Up, Down, silent) and reads the answer
    // (Space or Z the row under the cursor, X no). A yes with nothing in
    // question counts as no. Once answered, the window is hidden.
    Answer question_step(const SDL_Event& event, bool in_question, bool opens = true);
    // One event on an item list, the bag or the shop's goods: the cursor, X
    // back, the hovered item explained, the confirmed item stored in
    // `itemeffect` and returned; otherwise none.
    std::shared_ptr<Item> choose_from(ItemCommandWindow& list, const SDL_Event& event,
                                      const std::function<void()>& back);
};

// Ends the process on the player's request, with exit status 0.
[[noreturn]] void end_program();

// Whether the event is a press of the key `k`.
inline bool key_down(const SDL_Event& e, SDL_Keycode k) { return e.type == SDL_KEYDOWN && e.key.keysym.sym == k; }
// Space and Z choose the row under the cursor.
inline bool confirm_key(const SDL_Event& e) { return key_down(e, SDLK_SPACE) || key_down(e, SDLK_z); }
// Up and Down move a menu cursor over the rows 0 to `last`, wrapping at
// both ends. Silent.
inline void move_cursor(const SDL_Event& e, int& command, int last) {
    if (key_down(e, SDLK_UP)) {
        command -= 1;
        if (command < 0) command = last;
    } else if (key_down(e, SDLK_DOWN)) {
        command += 1;
        if (command > last) command = 0;
    }
}

}  // namespace osk

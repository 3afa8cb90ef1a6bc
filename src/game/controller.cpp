#include "assets/archive.hpp"
#include "assets/image.hpp"
#include "assets/read_ahead.hpp"
#include "assets/tables.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"

#include <SDL_mixer.h>

namespace osk {

namespace {

const Rectangle kMessagePanel(0, 480, 480, 120);

// What the construction below reads, in its order, planned on the
// read-ahead: the icon, the world's tables and what they name, the font,
// the menus' cursors, the town's map and event file, the sheets of the
// fight's objects and the title's pictures.
void plan_start_up(ReadAhead& ahead) {
    using Kind = ReadAhead::Kind;
    ahead.open_archives({"mapchip", "data", "se", "charachip", "charaimage", "effect", "animation"});
    ahead.plan(Kind::picture, "mapchip", "money.png");
    plan_world(ahead);
    ahead.plan(Kind::bytes, "data", "ipag.ttf");
    for (int menu = 0; menu < 8; ++menu) ahead.plan(Kind::picture, "data", "cursor2.png");
    ahead.plan(Kind::bytes, "data", "field.map");
    ahead.plan(Kind::bytes, "data", "field.evt");
    for (const char* sheet : {"damage.png", "magic_receive.png", "magic_receive.png", "punch.png", "bite.png",
                              "special_attack.png", "special_attack2.png", "item_attack.png", "magic_attack.png",
                              "magic_attack.png", "magic_receive.png", "magic_attack.png"})
        ahead.plan(Kind::picture, "animation", sheet);
    for (const char* picture : {"title.png", "oskelvane.png", "cursor2.png"})
        ahead.plan(Kind::picture, "data", picture);
}

}  // namespace

Main::Main() : wnd(kMessagePanel), wnd2(Rectangle(480, 0, 270, 600)) { construct(); }

// The window opens first; what follows is mostly pictures, decoded ahead on
// worker threads and taken one after another, each followed by a look for a
// close of the window, which ends the game then and there
// (`media::quit_if_pending`), as in a frame.
void Main::construct() {
    media::start();
    screen = media::open_window(ALLSCR_SIZE.first, ALLSCR_SIZE.second, "Oskelvane");
    ReadAhead ahead;
    plan_start_up(ahead);
    media::set_icon(load_image("mapchip", "money.png"));
    load_world();

    wnd.show();
    wnd2.show();
    chrwnd = std::make_unique<CharacterWindow>(Rectangle(10, 346, 128, 128));
    chrwnd2 = std::make_unique<CharacterWindow>(Rectangle(342, 346, 128, 128));
    msg_engine = std::make_unique<MessageEngine>();
    const MessageEngine* e = msg_engine.get();
    msgwnd = std::make_unique<MessageWindow>(kMessagePanel, e);
    cmdwnd =
        std::make_unique<CommandWindow>(Rectangle(16, 16, 120, 88), std::vector<std::string>{"もちもの", "とじる"}, e);
    dgncmdwnd = std::make_unique<CommandWindow>(Rectangle(16, 16, 120, 125),
                                                std::vector<std::string>{"もちもの", "あしもと", "とじる"}, e);
    itemcmdwnd = std::make_unique<ItemCommandWindow>(Rectangle(140, 16, 168, 370), e);
    itemslctwnd = std::make_unique<CommandWindow>(Rectangle(312, 16, 120, 148),
                                                  std::vector<std::string>{"使う", "装備", "置く", "とじる"}, e);
    slctcmdwnd =
        std::make_unique<CommandWindow>(Rectangle(16, 32, 120, 88), std::vector<std::string>{"はい", "いいえ"}, e);
    shopcmdwnd = std::make_unique<CommandWindow>(Rectangle(16, 32, 120, 125),
                                                 std::vector<std::string>{"買い物", "売却", "とじる"}, e);
    procmdwnd = std::make_unique<ItemCommandWindow>(Rectangle(140, 16, 168, 450), e, false);
    footcmdwnd = std::make_unique<CommandWindow>(Rectangle(16, 32, 120, 125),
                                                 std::vector<std::string>{"使う", "拾う", "とじる"}, e);

    map = std::make_unique<Map>("field", *procmdwnd);
    dungeon = std::make_unique<Dungeon>("roguelike");
    player = std::make_shared<Player>("human", START_CELL, DOWN, *map, *itemcmdwnd, *chrwnd, *chrwnd2);
    fight = std::make_unique<Fight>(*dungeon, *player, *msgwnd, all, bullets, effects);
    damage = &fight->damage;
    rcvavoid = &fight->rcvavoid;
    trgrtrp = &fight->trgrtrp;
    mkabnml = &fight->mkabnml;
    enemytcnq = &fight->enemytcnq;
    waiting = &fight->waiting;
    pna = &fight->pna;
    psa = &fight->psa;
    itemeffect = &fight->itemeffect;
    transform = &fight->transform;
    stwait = std::make_unique<StoryWaiting>(*player, *msgwnd);
    title = std::make_unique<Title>(e);

    set_game_state(TITLE);
    game_story = 0;
    before_state = 0;
}

void Main::mainloop() {
    FrameClock clock;
    // The first title frame is shown at once; every later one waits its turn.
    for (;;) {
        frame(clock);
        clock.wait_frame(60);
    }
}

void Main::frame(FrameClock& clock) {
    // A close asked for during the wait ends the game before another frame's
    // work, however heavy that frame would be.
    if (media::quit_pending()) end_program();
    update();
    render(clock);
    media::present();
    check_event();
}

void end_program() { media::quit(); }

}  // namespace osk

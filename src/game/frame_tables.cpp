// What each frame updates and draws, by game state.
#include "core/globals.hpp"
#include "game/main.hpp"

namespace osk {

void Main::dungeon_step() {
    const auto offset = calc_offset(*player);
    dungeon->update(*map, wnd, *msgwnd, *damage, *enemytcnq, offset);
}

void Main::field_view() { map->draw(screen, calc_offset(*player), effects); }

void Main::dungeon_view() { dungeon->draw(screen, calc_offset(*player), effects); }

void Main::update() {
    switch (game_state) {
        case TITLE: title->update(); break;
        case FIELD:
        case FIELD_CREATE: map->update(*dungeon, *msgwnd, *damage, *enemytcnq); break;
        case DUNGEON_CREATE:
            dungeon_step();
            effects.update();
            break;
        case DUNGEON_FIELD:
        case BLIND_STATE:
        case GAME_OVER:
        case DUNGEON_MESSAGE: dungeon_step(); break;
        case PLAYER_ATTACK:
            dungeon_step();
            pna->update(calc_offset(*player));
            break;
        case SPECIAL_ATTACK:
            dungeon_step();
            psa->update(calc_offset(*player));
            break;
        case DUNGEON_DAMAGE:
            dungeon_step();
            damage->update(*dungeon, wnd, *msgwnd);
            break;
        case ENEMY_TECHNIQUE:
            dungeon_step();
            enemytcnq->update(calc_offset(*player));
            break;
        case ATTACK_PREPARE:
            dungeon_step();
            all.update();
            effects.update();
            break;
        case COUNTER:
        case SET_TRAP:
        case ENEMY_ATTACK:
        case ATTACK_ANIMATION:
        case MISS:
        case ADD_BUFF:
        case ADD_ABNORMAL:
            dungeon_step();
            all.update();
            break;
        case LINEAR_ATTACK:
            dungeon_step();
            bullets.update();
            break;
        case AVOID:
            dungeon_step();
            rcvavoid->update(*damage, *msgwnd, *dungeon, calc_offset(*player));
            break;
        case TRIGGER:
            dungeon_step();
            trgrtrp->update(*damage, *msgwnd);
            break;
        case WAITING:
            dungeon_step();
            waiting->update();
            break;
        case MAKE_ABMORMAL:
            dungeon_step();
            mkabnml->update(calc_offset(*player));
            break;
        case ITEM_EFFECT:
            dungeon_step();
            itemeffect->update();
            break;
        case TRANSFORM:
            dungeon_step();
            transform->update();
            effects.update();
            break;
        case STORY_WAIT: stwait->update(*map, *dungeon); break;
        case DUNGEON_STORY_WAIT: stwait->update(*dungeon, *map); break;
        case GAME_CLEAR: game_over_handler(nullptr, true); break;
        default: break;  // menus, talk, shops and the pause freeze the world
    }
}

void Main::render(FrameClock& clock) {
    const Player& p = *player;
    // The title and the pause draw the whole screen themselves. Every other
    // state draws the play view and then the panels over the rest: while
    // both panels are shown, the play view is kept to its own area, so that
    // the panels' areas keep what the panels left there.
    const bool play = game_state != TITLE && game_state != PAUSE;
    const bool panels_shown = wnd.is_visible && wnd2.is_visible;
    ClipTo clip(screen, play && panels_shown ? &SCR_RECT : nullptr);
    if (play && !panels_shown) panels_overdrawn();
    switch (game_state) {
        case TITLE:
            title->draw(screen);
            panels_overdrawn();
            return;
        case FIELD:
        case COMMAND:
        case FIELD_CREATE:
            field_view();
            cmdwnd->draw(screen, p);
            break;
        case TALK:
        case STORY_WAIT:
            field_view();
            chrwnd->draw(screen, p);
            chrwnd2->draw(screen, p);
            break;
        case DUNGEON_TALK:
        case DUNGEON_CREATE:
        case BLIND_STATE:
        case ENEMY_ATTACK:
        case DUNGEON_STORY_WAIT:
        case GAME_OVER:
            dungeon_view();
            chrwnd->draw(screen, p);
            chrwnd2->draw(screen, p);
            break;
        case SHOP_FIRST:
        case SHOP_PRODUCTS:
        case SHOP_SECOND:
        case SHOP_THIRD:
            field_view();
            shopcmdwnd->draw(screen, p);
            slctcmdwnd->draw(screen, p);
            procmdwnd->draw(screen, p);
            break;
        case ITEM_STOCK:
        case SELL_ITEMS:
            field_view();
            cmdwnd->draw(screen, p);
            itemcmdwnd->draw(screen, p);
            break;
        case MOVE_SELECT:
        case FIELD_EQUIP:
            field_view();
            slctcmdwnd->draw(screen, p);
            break;
        case DUNGEON_MOVE_SELECT:
            dungeon_view();
            slctcmdwnd->draw(screen, p);
            break;
        case DUNGEON_FIELD:
        case DUNGEON_COMMAND:
        case DUNGEON_MESSAGE:
        case ITEM_COMMAND:
        case ITEM_SELECT:
        case FOOT_COMMAND:
        case EXCHANGE_ITEM:
            dungeon_view();
            dgncmdwnd->draw(screen, p);
            itemcmdwnd->draw(screen, p);
            itemslctwnd->draw(screen, p);
            footcmdwnd->draw(screen, p);
            break;
        case PLAYER_ATTACK:
            dungeon_view();
            pna->draw(screen, calc_offset(p));
            break;
        case SPECIAL_ATTACK:
            dungeon_view();
            psa->draw(screen);
            break;
        case DUNGEON_DAMAGE:
            dungeon_view();
            damage->draw(screen, calc_offset(p));
            bullets.draw(screen);
            break;
        case ATTACK_PREPARE:
        case COUNTER:
        case SET_TRAP:
        case ATTACK_ANIMATION:
        case MISS:
        case ADD_BUFF:
        case ADD_ABNORMAL:
            dungeon_view();
            all.draw(screen);
            bullets.draw(screen);
            break;
        case LINEAR_ATTACK:
        case ENEMY_TECHNIQUE:
        case WAITING:
            dungeon_view();
            bullets.draw(screen);
            break;
        case AVOID:
            dungeon_view();
            rcvavoid->draw(screen, calc_offset(p));
            bullets.draw(screen);
            break;
        case TRIGGER:
            dungeon_view();
            trgrtrp->draw(screen, calc_offset(p));
            break;
        case MAKE_ABMORMAL:
            dungeon_view();
            mkabnml->draw(screen, calc_offset(p));
            break;
        case ITEM_EFFECT:
            dungeon_view();
            itemeffect->draw(screen, calc_offset(p));
            break;
        case TRANSFORM:
            dungeon_view();
            transform->draw(screen, calc_offset(p));
            break;
        case PAUSE:
            fill_rect(screen, Color{0, 0, 0}, SCR_RECT);
            draw_panels(clock);
            msg_engine->draw_string(screen, {208, 229}, "一時停止");
            msg_engine->draw_string(screen, {32, 512}, "zキーでタイトルへ戻る\u3000x/Escキーで一時停止解除");
            panels_overdrawn();  // the second line stands on the message panel
            return;
        default: return;  // GAME_CLEAR, or no state at all: nothing is drawn
    }
    clip.release();
    draw_outwnd(clock);
}

}  // namespace osk

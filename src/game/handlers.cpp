// The keys of the field, the dungeon, the menus and the shops.
#include "combat/trans_effect.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

namespace osk {

namespace {

// The name of the equipped item, or none.
const std::string* equipped_name(const Player& player) {
    // The pointer aims into the worn item's own name, so it must not be used after the slot
    // changes; null stands for an empty slot.
    return player.status.equipment ? &player.status.equipment->name : nullptr;
}

// What choosing an item of the bag for the slot does: equips it into an
// empty slot, puts it away when an item of its name is worn (any item of
// that name counts as the one worn), or swaps it for the one worn.
enum class Equip { ON, AWAY, SWAP };
// Decides without changing anything, which lets item_cmd_handler word its question with the same
// test that equip later acts on. With an item named A worn, choosing a second object named A gives
// AWAY, and choosing B gives SWAP.
Equip equip_change(const Player& player, const Item& item) {
    const std::string* worn = equipped_name(player);
    return !worn ? Equip::ON : *worn == item.name ? Equip::AWAY : Equip::SWAP;
}

// Equips, puts away or swaps, and says which.
std::string equip(Player& player, const std::shared_ptr<Item>& item) {
    // A reference, so the assignments below change what the player wears. The bag is not touched:
    // an item can be worn and listed in the bag at once, and code that takes it out of the bag has
    // to deal with the slot itself.
    auto& slot = player.status.equipment;
    switch (equip_change(player, *item)) {
        case Equip::ON: slot = item; return item->name + "を装備した";
        case Equip::AWAY: slot = nullptr; return item->name + "をしまった";
        case Equip::SWAP: break;
    }
    // Only SWAP gets this far, so the slot is filled and can be read. The old name is copied first
    // because the next line may release the last hold on that item.
    const std::string pre_item = slot->name;
    slot = item;
    return pre_item + "をしまって" + item->name + "を装備した";
}

// An action on the floor spends the player's turn on the floor's counter
// itself, and its text gets the message's whole time.
void spend_turn(Dungeon& dungeon) {
    // Where an action is to cost no turn, as with a pick-up, the handler resets this counter alone
    // instead of calling spend_turn.
    dungeon.msg_flame = 0;
    dungeon.tern += 1;
}

// The underfoot text.
std::string lying_underfoot(const Item& item) { return "足元に" + item.name + "がある"; }

// Lays an item on the player's cell, after whatever already lies there.
void lay_down(Dungeon& dungeon, const Player& player, const std::shared_ptr<Item>& item) {
    // An item from the bag still carries its earlier position, so cell and rectangle both take the
    // player's before the floor lists it. Nothing is removed from the bag here; the callers follow
    // up with take_out.
    item->x = player.x;
    item->y = player.y;
    item->rect.set_topleft(player.rect.topleft());
    dungeon.events.push_back(item);
}
// Putting an item down takes off whatever of its name is worn.
void unequip_by_name(Player& player, const Item& item) {
    // The match is by name, not by object: laying down one of two items named A bares the slot
    // even if the other one was worn. Using or selling an item compares the objects instead.
    if (const std::string* worn = equipped_name(player); worn && *worn == item.name) player.status.equipment = nullptr;
}

}  // namespace

// ---- the town map ----

void Main::field_handler(const SDL_Event& event) {
    if (key_down(event, SDLK_SPACE)) {
        if (!player->z) return;
        sound("pi").play();
        cmdwnd->show();
        set_game_state(COMMAND);
        return;
    }
    if (!key_down(event, SDLK_z) || !player->z) return;
    // Each kind of thing ahead either fills in the text and the state to follow it, or returns
    // early with no sound and the state still FIELD.
    const Occupant ahead = player->talk(*map);
    std::string text;
    int next = FIELD;
    std::shared_ptr<Event> about;
    if (const auto* chara = std::get_if<std::shared_ptr<Character>>(&ahead)) {
        // A character without a message still leads to TALK, with an empty text.
        text = (*chara)->message.value_or("");
    } else if (const auto* found = std::get_if<std::shared_ptr<Event>>(&ahead)) {
        const std::shared_ptr<Event>& thing = *found;
        if (const auto* shop = dynamic_cast<const Shop*>(thing.get())) {
            text = shop->message;
            next = SHOP_FIRST;
        } else if (const auto* way = dynamic_cast<const MoveEvent*>(thing.get())) {
            text = way->message;
            next = MOVE_SELECT;
            // A way travels along with its message, because move_select_handler looks for its
            // destination in msgwnd->event once the text has been read.
            about = thing;
        } else if (auto* story = dynamic_cast<TalkEvent*>(thing.get())) {
            // A story on a blocking chip starts by talking; one on open
            // ground starts when the player steps on it.
            const auto chip = static_cast<std::size_t>(story->mapchip);
            // The cast turns a negative chip into a huge number, so this one bound check rejects
            // both ends before the table is indexed.
            if (chip < Map::movable_type.size() && Map::movable_type[chip] == 0)
                player->start_story(*story, *map, *dungeon, *msgwnd);
            // Reached whether or not the story started, so the message and the switch to TALK
            // below are skipped for stories; start_story handles what follows.
            return;
        } else if (const auto* sign = dynamic_cast<const Signboard*>(thing.get())) {
            text = sign->message;
        } else {
            return;  // objects and anything else without words
        }
    } else {
        return;  // nothing ahead
    }
    msgwnd->set(text, next, about);
    sound("pi").play();
    set_game_state(TALK);
}

void Main::cmd_handler(const SDL_Event& event) {
    move_cursor(event, cmdwnd->command, 1);
    if (confirm_key(event)) {
        sound("pi").play();
        if (cmdwnd->command == 0) {
            // The command menu is left shown, since ITEM_STOCK draws it together with the bag.
            // That is why backing out of the bag needs no more than a return to COMMAND.
            itemcmdwnd->show();
            set_game_state(ITEM_STOCK);
        } else {
            cmdwnd->hide();
            set_game_state(FIELD);
        }
    } else if (key_down(event, SDLK_x)) {
        sound("pi").play();
        cmdwnd->hide();
        set_game_state(FIELD);
    }
}

// ---- messages and story steps ----

void Main::talk_handler(const SDL_Event& event) {
    if (!(key_down(event, SDLK_SPACE) || key_down(event, SDLK_z) || key_down(event, SDLK_x))) return;
    // Until the last page is reached, any of the three keys turns one page and nothing else. Story
    // steps and the change of state wait for the last page.
    if (msgwnd->cur_page != msgwnd->max_page) {
        sound("pi").play();
        msgwnd->next();
        return;
    }
    // The cast gives null for no event and for other kinds, such as a way. Those skip the story
    // part and leave through next_state, with the event still held for the handler of that state.
    if (const auto story = std::dynamic_pointer_cast<TalkEvent>(msgwnd->event)) {
        // The state is the one sign of where the story runs, so it has to be read before
        // set_game_state below. It also decides which map is passed as the story's own and which
        // as the other.
        const bool town = game_state != DUNGEON_TALK;
        Map& world = town ? static_cast<Map&>(*map) : static_cast<Map&>(*dungeon);
        Map& other = town ? static_cast<Map&>(*dungeon) : static_cast<Map&>(*map);
        // While steps remain, conduct_event runs and the handler returns, so a story passes
        // through here repeatedly before it reaches its end below.
        if (!TalkEvent::texts.empty()) {
            story->conduct_event(*chrwnd, *chrwnd2, *msgwnd, *player, world, other);
            sound("pi").play();
            return;
        }
        // The story is over: its event and the passed steps' events go, and
        // the message ends into the state the event names.
        story->finish_deal(*msgwnd, world);
        msgwnd->next_state = story->next_state;
    }
    set_game_state(msgwnd->next_state);
    // Tests the state just entered, not the one left. A message that leads to a question,
    // MOVE_SELECT for example, keeps its text up while the player answers.
    if (game_state == FIELD || game_state == DUNGEON_FIELD) msgwnd->hide();
    chrwnd->hide();
    chrwnd2->hide();
    // Has to come after next_state was used above; set any earlier, it would send the shop and
    // travel messages back to the field.
    msgwnd->next_state = FIELD;
    sound("pi").play();
}

// ---- the shop ----

void Main::shop_first_handler(const SDL_Event& event) {
    // This state can be entered with the menu hidden: from the field, after a purchase that filled
    // the bag, or after the last item was sold. The first event to arrive then shows it, and the
    // same event goes on to the cursor.
    if (!shopcmdwnd->is_visible) shopcmdwnd->show();
    move_cursor(event, shopcmdwnd->command, 2);
    const auto leave = [this] {
        sound("pi").play();
        shopcmdwnd->hide();
        msgwnd->hide();
        set_game_state(FIELD);
    };
    if (confirm_key(event)) {
        const auto& bag = itemcmdwnd->item_stock;
        switch (shopcmdwnd->command) {
            case 0:
                sound("pi").play();
                // This test protects the whole purchase. shop_second_handler adds to the bag
                // without checking first, and it offers more goods after a sale only while room is
                // left.
                if (itemcmdwnd->has_room()) {
                    shopcmdwnd->hide();
                    msgwnd->set("何を買いますか？", SHOP_PRODUCTS);
                    // Shown ahead of time: TALK does not draw this window, so the goods appear
                    // when the message ends into SHOP_PRODUCTS.
                    procmdwnd->show();
                    set_game_state(TALK);
                } else {
                    // No state is set, so the menu remains in SHOP_FIRST under the new text and
                    // takes the next key directly.
                    msgwnd->set("これ以上道具を持てません/他に何をしますか？");
                }
                break;
            case 1:
                sound("pi").play();
                if (bag.empty()) {
                    msgwnd->set("何も持っていません/他に何をしますか？");
                } else {
                    shopcmdwnd->hide();
                    msgwnd->set("何を売りますか？", SELL_ITEMS);
                    itemcmdwnd->show();
                    set_game_state(TALK);
                }
                break;
            default: leave(); break;
        }
    } else if (key_down(event, SDLK_x)) {
        leave();
    }
}

// The yes-no step shared by travel, shop and equipping. It returns NONE until the player decides,
// then hides the window and leaves the state to the caller. `in_question` says whether the caller
// has something to act on; without it a yes comes back as NO, so callers may use their item or way
// on YES without testing it. `opens` is false for the shop states, whose window was shown before
// their message.
Main::Answer Main::question_step(const SDL_Event& event, bool in_question, bool opens) {
    if (opens && !slctcmdwnd->is_visible) slctcmdwnd->show();
    move_cursor(event, slctcmdwnd->command, 1);
    Answer answer = Answer::NONE;
    if (confirm_key(event)) answer = slctcmdwnd->command == 0 ? Answer::YES : Answer::NO;
    else if (key_down(event, SDLK_x)) answer = Answer::NO;
    if (answer == Answer::YES && !in_question) answer = Answer::NO;  // nothing in question: decline
    if (answer != Answer::NONE) slctcmdwnd->hide();
    return answer;
}

// Returns null for cursor moves, for going back and for a bare look at an item, and the item
// itself only on confirm. Callers therefore just return on null, as `back` has already made any
// change of state. With a max_command of 3 and three items, rows 0 to 2 are items and row 3 goes
// back.
std::shared_ptr<Item> Main::choose_from(ItemCommandWindow& list, const SDL_Event& event,
                                        const std::function<void()>& back) {
    // Up and Down move over the items and the back row; X goes back at once.
    // The back row (or a cursor past the list) hides the explanation and
    // goes back on confirm; an item row explains its item on every event and,
    // on confirm, becomes the selected item.
    move_cursor(event, list.command, list.max_command);
    if (key_down(event, SDLK_x)) {
        back();
        return nullptr;
    }
    const auto row = static_cast<std::size_t>(list.command);
    if (list.command == list.max_command || row >= list.item_stock.size()) {
        msgwnd->hide();
        if (confirm_key(event)) back();
        return nullptr;
    }
    // A shared hold rather than a reference into the list, so callers can take the entry out of
    // the list and still use the item.
    const std::shared_ptr<Item> item = list.item_stock[row];
    msgwnd->set(item->explain);
    if (!confirm_key(event)) return nullptr;
    sound("pi").play();
    // Carries the choice over to the next state: the handlers that sell, equip, use or put the
    // item down read it back from here.
    itemeffect->item = item;
    return item;
}

void Main::products_handler(const SDL_Event& event) {
    ItemCommandWindow& list = *procmdwnd;
    const auto back_to_menu = [this] {
        sound("pi").play();
        procmdwnd->hide();
        shopcmdwnd->show();
        msgwnd->set("他に何をしますか？");
        set_game_state(SHOP_FIRST);
    };
    const std::shared_ptr<Item> product = choose_from(list, event, back_to_menu);
    if (!product) return;
    msgwnd->set(std::to_string(product->price) + "片の妖片が必要です/" + product->name + "を買いますか？", SHOP_SECOND);
    list.hide();
    // Shown now so that it is ready in SHOP_SECOND; that handler passes false to question_step and
    // will not open it itself.
    slctcmdwnd->show();
    set_game_state(TALK);
}

void Main::shop_second_handler(const SDL_Event& event) {
    // A hold of its own, so the product stays usable after itemeffect->item is cleared further
    // down.
    const std::shared_ptr<Item> product = itemeffect->item;
    const Answer answer = question_step(event, product != nullptr, false);
    if (answer == Answer::YES) {
        auto& bag = itemcmdwnd->item_stock;
        double& money = player->status[MONEY];
        // Having exactly the price is enough: 100 against a price of 100 buys the product and
        // leaves 0.
        if (money >= product->price) {
            sound("pickup").play();
            money -= product->price;
            // The bag gets a copy of its own, sold back at 50.
            bag.push_back(make_item(dynamic_cast<const Food*>(product.get()) ? "FOOD" : "DOLL", product->name,
                                    ItemEntry{product->mapchip, product->status, product->explain}, 50));
            // Tested after the purchase was added. If it took the last place, the talk leads to
            // SHOP_FIRST instead of the goods, which keeps the rule that SHOP_PRODUCTS is entered
            // with room in the bag.
            if (itemcmdwnd->has_room()) {
                msgwnd->set(product->name + "を手に入れた%他に何を買いますか？", SHOP_PRODUCTS);
                procmdwnd->show();
            } else {
                msgwnd->set(product->name + "を手に入れた%他に何をしますか？", SHOP_FIRST);
            }
        } else {
            sound("pi").play();
            msgwnd->set("妖片が足りません%他に何を買いますか？", SHOP_PRODUCTS);
            procmdwnd->show();
        }
        itemeffect->item = nullptr;
        set_game_state(TALK);
    } else if (answer == Answer::NO) {
        sound("pi").play();
        itemeffect->item = nullptr;
        // A refusal goes straight back without a message. The next event there makes choose_from
        // replace the question with an explanation or hide it.
        procmdwnd->show();
        set_game_state(SHOP_PRODUCTS);
    }
}

void Main::shop_third_handler(const SDL_Event& event) {
    const std::shared_ptr<Item> sold = itemeffect->item;
    const Answer answer = question_step(event, sold != nullptr, false);
    if (answer == Answer::YES) {
        sound("pickup").play();
        auto& bag = itemcmdwnd->item_stock;
        take_out(bag, sold);
        // Only that very object leaves the slot; another of its name stays on.
        if (player->status.equipment == sold) player->status.equipment = nullptr;
        // The item's own price is paid. One bought here for 200 was put in the bag at 50, so
        // buying and selling it back costs 150.
        player->status[MONEY] += sold->price;
        const std::string paid = std::to_string(sold->price) + "片の妖片を手に入れた%";
        // SELL_ITEMS needs something to sell, as in shop_first_handler, so an emptied bag leads
        // back to the shop's first menu.
        if (!bag.empty()) {
            msgwnd->set(paid + "他に何を売りますか？", SELL_ITEMS);
            itemcmdwnd->show();
        } else {
            msgwnd->set(paid + "他に何をしますか？", SHOP_FIRST);
        }
        itemeffect->item = nullptr;
        set_game_state(TALK);
    } else if (answer == Answer::NO) {
        sound("pi").play();
        itemeffect->item = nullptr;
        msgwnd->set("何を売りますか？");
        itemcmdwnd->show();
        set_game_state(SELL_ITEMS);
    }
}

// ---- travel ----

void Main::move_select_handler(const SDL_Event& event) {
    // Keeps the way alive after msgwnd->event is cleared below. If the event is missing or is not
    // a way this is null, and question_step then cannot answer YES, so the travel branch may use
    // it untested.
    const auto way = std::dynamic_pointer_cast<MoveEvent>(msgwnd->event);
    const Answer answer = question_step(event, way != nullptr);  // no destination recorded: a yes stays
    if (answer == Answer::NONE) return;
    msgwnd->event = nullptr;
    msgwnd->hide();
    if (answer == Answer::YES) {
        sound("step").play();
        // The move names the line that made it in whatever goes wrong.
        if (way->roglike != 0) {
            dungeon->begin(way->dest_map, way->roglike, {way->dest_x, way->dest_y}, *player, way->where);
            map->bgm_file = HeldTune{};
        } else {
            map->enter_town(way->dest_map, *player, {way->dest_x, way->dest_y}, DOWN, way->where);
        }
    } else {
        sound("pi").play();
        set_game_state(FIELD);
    }
}

void Main::dgn_mv_slct_handler(const SDL_Event& event) {
    const auto way = std::dynamic_pointer_cast<MoveEvent>(msgwnd->event);
    const Answer answer = question_step(event, way != nullptr);
    if (answer == Answer::NONE) return;
    msgwnd->event = nullptr;
    msgwnd->hide();
    if (answer == Answer::YES) {
        sound("step").play();
        // The size of roglike is the number of the last floor, and its sign says what lies beyond.
        // With -3, floors 1 and 2 lead down, and floor 3 begins another dungeon. With 3, floor 3
        // leads out to a town instead.
        if (dungeon->floor < std::abs(way->roglike)) {
            dungeon->next_floor(*player, way->where);  // down to the next floor of the same dungeon
        } else if (way->roglike < 0) {
            dungeon->begin(way->dest_map, way->roglike, {way->dest_x, way->dest_y}, *player, way->where);
        } else {
            // Out to a town: the player comes back rested and cured.
            dungeon->return_to_town(*map, *player, way->dest_map, way->dest_x, way->dest_y, way->where);
        }
    } else {
        sound("pi").play();
        wnd.show();
        set_game_state(DUNGEON_FIELD);
    }
}

// ---- the dungeon's keys ----

void Main::dungeon_field_handler(const SDL_Event& event, media::Modifiers mods) {
    // The first row whose key matches is the only one tried; a press that
    // fails its row's test is dropped.
    if (event.type != SDL_KEYDOWN) return;
    // Being bound blocks the menu and both attacks but not C. The attacks also need a_tern at 0,
    // which the menu does not ask for.
    const bool bound = player->condition.at(BIND) != 0;
    const bool ready = player->z && player->a_tern == 0 && !bound;
    switch (event.key.keysym.sym) {
        case SDLK_c: set_game_state(BLIND_STATE); break;
        case SDLK_SPACE:
            if (!player->z || bound) return;
            sound("pi").play();
            dgncmdwnd->show();
            msgwnd->hide();
            set_game_state(DUNGEON_COMMAND);
            break;
        case SDLK_z:
            if (ready) set_game_state(PLAYER_ATTACK);
            break;
        case SDLK_x:
            if (!mods.shift || !ready) return;
            // The pattern is taken from the player's form before the state changes, because the
            // frames of SPECIAL_ATTACK start updating psa right away.
            psa->atcptn = static_cast<int>(player->status.at(FORM));
            set_game_state(SPECIAL_ATTACK);
            break;
        default: break;
    }
}

// The state to return to is read off the message window: if a message is still up, play resumes in
// DUNGEON_MESSAGE, otherwise in DUNGEON_FIELD.
void Main::blind_state_handler(const SDL_Event& event) {
    // Seeing again on the release of C; the swing needs only a standing player.
    if (event.type == SDL_KEYUP && event.key.keysym.sym == SDLK_c)
        set_game_state(msgwnd->is_visible ? DUNGEON_MESSAGE : DUNGEON_FIELD);
    else if (key_down(event, SDLK_z) && player->z) set_game_state(PLAYER_ATTACK);
}

void Main::dungeon_cmd_handler(const SDL_Event& event) {
    move_cursor(event, dgncmdwnd->command, 2);
    const bool confirm = confirm_key(event);
    if (confirm && dgncmdwnd->command == 0) {
        // The dungeon menu stays shown behind the bag, so leaving the bag needs only the change
        // back to DUNGEON_COMMAND.
        itemcmdwnd->show();
        sound("pi").play();
        set_game_state(ITEM_COMMAND);
    } else if (confirm && dgncmdwnd->command == 1) {
        sound("pi").play();
        dgncmdwnd->hide();
        // An empty cell and a cell with something other than an item both give null here and take
        // the other branch.
        if (auto item = std::dynamic_pointer_cast<Item>(dungeon->get_event(player->x, player->y))) {
            itemeffect->item = item;
            msgwnd->set(lying_underfoot(*item));
            footcmdwnd->show();
            set_game_state(FOOT_COMMAND);
        } else {
            // Anything else on the cell acts as on arriving there.
            player->footstep(*dungeon, *map, *msgwnd);
            // footstep's effect is judged by the state: if it is still DUNGEON_COMMAND, nothing on
            // the cell took over and the player is told so. Setting a state before this test would
            // break it.
            if (game_state == DUNGEON_COMMAND) {
                msgwnd->set("足元には何もない");
                set_game_state(DUNGEON_MESSAGE);
            }
        }
        dungeon->msg_flame = 0;
    } else if (confirm || key_down(event, SDLK_x)) {
        sound("pi").play();
        dgncmdwnd->hide();
        set_game_state(msgwnd->is_visible ? DUNGEON_MESSAGE : DUNGEON_FIELD);
    }
}

// ---- the bag ----

void Main::item_cmd_handler(const SDL_Event& event, BagOpener opener) {
    ItemCommandWindow& list = *itemcmdwnd;
    const auto back_to_opener = [this, opener] {
        sound("pi").play();
        itemcmdwnd->hide();
        msgwnd->hide();
        switch (opener) {
            case BagOpener::DUNGEON_MENU: set_game_state(DUNGEON_COMMAND); break;
            case BagOpener::FIELD_MENU: set_game_state(COMMAND); break;
            case BagOpener::SHOP:
                shopcmdwnd->show();
                msgwnd->set("他に何をしますか？");
                set_game_state(SHOP_FIRST);
                break;
        }
    };
    const std::shared_ptr<Item> item = choose_from(list, event, back_to_opener);
    if (!item) return;
    if (opener == BagOpener::DUNGEON_MENU) {
        itemslctwnd->show(1);
        set_game_state(ITEM_SELECT);
    } else if (opener == BagOpener::FIELD_MENU) {
        std::string question;
        // This only words the question; the slot changes in field_equip_handler after a yes. The
        // dungeon's menu equips without asking.
        switch (equip_change(*player, *item)) {
            case Equip::ON: question = item->name + "を装備しますか？"; break;
            case Equip::AWAY: question = item->name + "をしまいますか？"; break;
            case Equip::SWAP: {
                // SWAP means an item is worn, so the name is there to read, and the reference
                // holds because the slot is not changed while the question is built.
                const std::string& pre_item = *equipped_name(*player);
                question = "すでに" + pre_item + "を装備しています。" + pre_item + "をしまって" + item->name +
                           "を装備しますか？";
                break;
            }
        }
        msgwnd->set(question, FIELD_EQUIP);
        // Both windows give way to the question, and field_equip_handler shows them again on
        // either answer.
        cmdwnd->hide();
        list.hide();
        slctcmdwnd->show();
        set_game_state(TALK);
    } else {
        msgwnd->set(std::to_string(item->price) + "片の妖片と交換できます/" + item->name + "を売りますか？",
                    SHOP_THIRD);
        list.hide();
        slctcmdwnd->show();
        set_game_state(TALK);
    }
}

void Main::item_select_handler(const SDL_Event& event) {
    move_cursor(event, itemslctwnd->command, 3);
    const auto back_to_bag = [this] {
        sound("pi").play();
        itemslctwnd->hide();
        set_game_state(ITEM_COMMAND);
    };
    if (key_down(event, SDLK_x)) {
        back_to_bag();
        return;
    }
    if (!confirm_key(event)) return;
    // A hold of its own: the item leaves the bag below, and for rows 1 and 2 itemeffect lets go of
    // it too. Row 0 uses it, 1 equips or puts it away, 2 lays it down and 3 goes back.
    const std::shared_ptr<Item> item = itemeffect->item;
    if (itemslctwnd->command == 3 || !item) {
        back_to_bag();
        return;
    }
    // Each action closes the menus and spends the player's turn.
    const auto close_menus = [this] {
        dgncmdwnd->hide();
        itemcmdwnd->hide();
        itemslctwnd->hide();
    };
    auto& bag = itemcmdwnd->item_stock;
    if (itemslctwnd->command == 0) {
        sound("pi").play();
        close_menus();
        take_out(bag, item);
        auto& slot = player->status.equipment;
        if (slot == item) slot = nullptr;  // only that very object was worn
        spend_turn(*dungeon);
        set_game_state(ITEM_EFFECT);  // the effect reads the item where it is
        return;
    }
    sound("put").play();
    close_menus();
    if (itemslctwnd->command == 1) {
        msgwnd->set(equip(*player, item));
    } else {
        msgwnd->set("あしもとに" + item->name + "を置いた");
        unequip_by_name(*player, *item);
        lay_down(*dungeon, *player, item);
        take_out(bag, item);
    }
    // Cleared for equipping and putting down, which are finished by now. Using an item returned
    // earlier with this still set, since ITEM_EFFECT needs it.
    itemeffect->item = nullptr;
    spend_turn(*dungeon);
    // Goes with the turn just spent. The pick-up in foot_cmd_handler also enters WAITING, but
    // spends no turn and leaves this flag alone.
    waiting->waitflag = true;
    set_game_state(WAITING);
}

void Main::field_equip_handler(const SDL_Event& event) {
    const std::shared_ptr<Item> item = itemeffect->item;
    const Answer answer = question_step(event, item != nullptr);
    if (answer == Answer::YES) {
        sound("put").play();
        cmdwnd->show();
        itemcmdwnd->show();
        // equip makes the change and returns its text, so the swap is done before the message is
        // set. The talk then ends in the bag, whose windows were shown again above.
        msgwnd->set(equip(*player, item) + "/他に何をしますか？", ITEM_STOCK);
        itemeffect->item = nullptr;
        set_game_state(TALK);
    } else if (answer == Answer::NO) {
        sound("pi").play();
        msgwnd->hide();
        cmdwnd->show();
        itemcmdwnd->show();
        set_game_state(ITEM_STOCK);
    }
}

void Main::foot_cmd_handler(const SDL_Event& event) {
    if (!footcmdwnd->is_visible) footcmdwnd->show();
    move_cursor(event, footcmdwnd->command, 2);
    const bool confirm = confirm_key(event);
    const std::shared_ptr<Item> item = itemeffect->item;
    auto& bag = itemcmdwnd->item_stock;
    if (confirm && item && footcmdwnd->command == 0) {
        // Used where it lies: off the floor, never out of the bag.
        sound("pi").play();
        footcmdwnd->hide();
        dungeon->remove_event(item);
        spend_turn(*dungeon);
        set_game_state(ITEM_EFFECT);
    } else if (confirm && item && footcmdwnd->command == 1) {
        if (itemcmdwnd->has_room()) {
            // A pick-up passes no turn.
            dungeon->remove_event(item);
            // The very object from the floor moves into the bag, with no copy made; it was taken
            // off the floor first so that it is not in both places.
            bag.push_back(item);
            msgwnd->set(item->name + "を拾った");
            sound("pickup").play();
            dungeon->msg_flame = 0;
            footcmdwnd->hide();
            set_game_state(WAITING);
        } else {
            msgwnd->set("もちものがいっぱいなので、持っている道具のどれかと交換します。交換したい道具を選んで下さい");
            sound("pi").play();
            // itemeffect->item keeps the item on the floor, which exchange_item_handler needs. The
            // foot menu also stays shown, ready for a return without an exchange.
            itemcmdwnd->show();
            set_game_state(EXCHANGE_ITEM);
        }
    } else if (confirm || key_down(event, SDLK_x)) {
        // Row 2 and X end here, and so does a confirm on any row when no item is recorded.
        sound("pi").play();
        itemeffect->item = nullptr;
        footcmdwnd->hide();
        msgwnd->hide();
        dgncmdwnd->show();
        set_game_state(DUNGEON_COMMAND);
    }
}

void Main::exchange_item_handler(const SDL_Event& event) {
    ItemCommandWindow& list = *itemcmdwnd;
    move_cursor(event, list.command, list.max_command);
    const std::shared_ptr<Item> taken = itemeffect->item;
    const bool confirm = confirm_key(event);
    const auto row = static_cast<std::size_t>(list.command);
    // The back row and a cursor past the list both count as no item, so a confirm there backs out
    // instead of indexing the bag.
    const bool on_item = list.command != list.max_command && row < list.item_stock.size();
    if (confirm && on_item && taken) {
        sound("put").play();
        // Copied out of the list, because take_out below removes the entry it came from.
        const std::shared_ptr<Item> given = list.item_stock[row];
        unequip_by_name(*player, *given);
        sound("pickup").play();
        dungeon->remove_event(taken);
        lay_down(*dungeon, *player, given);
        // Taken out before the new item goes in, so a full bag of n holds n-1 for a moment and n
        // again, never n+1. The item picked up lands at the end of the list, not in the row given
        // away.
        take_out(list.item_stock, given);
        list.item_stock.push_back(taken);
        msgwnd->set(given->name + "を置いて、" + taken->name + "を拾った");
        itemeffect->item = nullptr;
        spend_turn(*dungeon);
        waiting->waitflag = true;
        footcmdwnd->hide();
        list.hide();
        set_game_state(WAITING);
    } else if (confirm || key_down(event, SDLK_x)) {
        sound("pi").play();
        list.hide();
        // Backing out puts the underfoot text back over the exchange prompt. itemeffect->item is
        // kept, so the foot menu can still use or pick up the same item.
        if (taken) msgwnd->set(lying_underfoot(*taken));
        set_game_state(FOOT_COMMAND);
    }
}

}  // namespace osk

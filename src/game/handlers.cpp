// The keys of the field, the dungeon, the menus and the shops.
#include "game/main.hpp"

namespace osk {

void Main::field_handler(const SDL_Event&) {}
void Main::cmd_handler(const SDL_Event&) {}
void Main::talk_handler(const SDL_Event&) {}
void Main::shop_first_handler(const SDL_Event&) {}
void Main::products_handler(const SDL_Event&) {}
void Main::shop_second_handler(const SDL_Event&) {}
void Main::shop_third_handler(const SDL_Event&) {}
void Main::move_select_handler(const SDL_Event&) {}
void Main::dgn_mv_slct_handler(const SDL_Event&) {}
void Main::dungeon_field_handler(const SDL_Event&, media::Modifiers) {}
void Main::blind_state_handler(const SDL_Event&) {}
void Main::dungeon_cmd_handler(const SDL_Event&) {}
void Main::item_cmd_handler(const SDL_Event&) {}
void Main::item_select_handler(const SDL_Event&) {}
void Main::field_equip_handler(const SDL_Event&) {}
void Main::foot_cmd_handler(const SDL_Event&) {}
void Main::exchange_item_handler(const SDL_Event&) {}

}  // namespace osk

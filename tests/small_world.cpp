/*
 * Fills a fixture archive with the tables, pictures and sounds a game needs, then starts a game on
 * it. SetUp, chips and add_town only write members into the archive's tree; nothing is packed
 * until build_world opens it. A test can therefore add towns or replace the chips between the two,
 * since a later member of the same name overwrites the earlier one. The game, its windows and its
 * maps exist only after build_world.
 */
#include "small_world.hpp"

#include "assets/archive.hpp"
#include "core/globals.hpp"

namespace osk::test {

namespace {

// The game's own font, read once from the sample world.
const std::vector<unsigned char>& game_font() {
    // The static makes the sample world open only on the first call. The font is kept as a copy,
    // so later tests can have other sources open.
    static const std::vector<unsigned char> font = [] {
        open_all_sources(OSK_SOURCE_ZIP);
        const Bytes bytes = read_member("data", "ipag.ttf");
        return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }();
    return font;
}

}  // namespace

void SmallWorldTest::SetUp() {
    settle_the_process();
    const auto picture = png(32, 32, [](int, int) { return SDL_Color{255, 0, 255, 255}; });
    std::string sound_table;
    for (const GameSound& s : GAME_SOUNDS) {
        // The table row and the member must agree: a sound "hit" gives the row "hit,hit.wav" and
        // the member hit.wav.
        sound_table += std::string(s.name) + "," + s.name + ".wav\n";
        world.add("se", std::string(s.name) + ".wav", wav());
    }
    world.add("data", "sound.dat", sound_table);
    world.add("data", "charachip.dat", "1,elder\n");
    for (const char* sheet : {"human", "dragon", "elder"}) world.add("charachip", std::string(sheet) + ".png", picture);
    chips({1, 0});
    world.add("mapchip", "money.png", picture);
    world.add("data", "dungeon.dat", "roguelike,0.45,0,1,10,30\ncave,0.45,0,1,10,30\n");
    world.add("data", "item.dat", std::string());
    world.add("data", "charaimages.dat", "player1\nelder\n");
    for (const char* portrait : {"player1", "elder"}) world.add("charaimage", std::string(portrait) + ".png", picture);
    // The overlays the game draws, dark and light by turns.
    std::string overlays;
    for (int i = 0; i < 8; ++i) overlays += std::to_string(i) + (i % 2 == 0 ? ",dark\n" : ",light\n");
    world.add("data", "effect.dat", overlays);
    for (const char* overlay : {"dark", "light"}) world.add("effect", std::string(overlay) + ".png", picture);
    for (const char* file : {"bullet.png", "cursor2.png", "title.png", "oskelvane.png"})
        world.add("data", file, picture);
    world.add("data", "ipag.ttf", game_font());
    for (const char* sheet : {"poison",          "blind",      "bind",          "host",   "cold",   "curse",
                              "poisoned",        "blinded",    "magic_receive", "hosted", "colded", "cursed",
                              "magic_attack",    "damage",     "miss",          "punch",  "bite",   "special_attack",
                              "special_attack2", "item_attack"})
        world.add("animation", std::string(sheet) + ".png", picture);
    add_town("field", grid(4), "# where a new controller starts\n");
}

void SmallWorldTest::chips(const std::vector<int>& movable) {
    std::string table;
    // The index is the chip number, and all rows share one picture: {1, 0} gives "0,chip,1,0" and
    // "1,chip,0,0".
    for (std::size_t i = 0; i < movable.size(); ++i)
        table += std::to_string(i) + ",chip," + std::to_string(movable[i]) + ",0\n";
    world.add("data", "mapchip.dat", table);
    world.add("mapchip", "chip.png", png(32, 32, [](int, int) { return SDL_Color{0, 120, 0, 255}; }));
}

MapFile SmallWorldTest::grid(int size) {
    return MapFile{size, size, 1, std::vector<std::vector<int>>(size, std::vector<int>(size, 0))};
}

void SmallWorldTest::add_town(const std::string& name, const MapFile& cells, const std::string& events) {
    world.add("data", name + ".map", encode_map_file(cells));
    world.add("data", name + ".evt", events);
}

void SmallWorldTest::build_world(const std::string& town_name, std::pair<int, int> cell) {
    // The old game goes before its sources are replaced; assignment alone would build the new one
    // while the old still lived.
    game.reset();
    world.open();
    game = std::make_unique<Main>();
    // Borrowed pointers into the new game: the next build_world destroys their targets, so a test
    // must not keep copies across it.
    shop = game->procmdwnd.get();
    bag = game->itemcmdwnd.get();
    left = game->chrwnd.get();
    right = game->chrwnd2.get();
    msgwnd = game->msgwnd.get();
    player = game->player;
    town = game->map.get();
    dungeon = game->dungeon.get();
    damage = game->damage;
    enemytcnq = game->enemytcnq;
    stwait = game->stwait.get();
    // load_event is given no town name, so the town has to be entered first.
    town->enter_town(town_name, *player, cell, DOWN);
    town->load_event();
    set_game_state(FIELD);
}

}  // namespace osk::test

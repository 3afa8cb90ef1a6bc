// Start-up's reads done ahead on worker threads: the game holds what it
// holds reading every member itself, reads each member once, reads nothing
// its plan left out, and fails where and as it fails without them.
#include "assets/read_ahead.hpp"

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/image.hpp"
#include "assets/tables.hpp"
#include "combat/abnormal.hpp"
#include "combat/add_buff.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/item_effect.hpp"
#include "combat/player_attack.hpp"
#include "combat/trans_effect.hpp"
#include "combat/transform.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "field/line_bounds.hpp"
#include "field/map.hpp"
#include "field/map_file.hpp"
#include "game_fixture.hpp"
#include "support.hpp"
#include "ui/message_engine.hpp"
#include "ui/title.hpp"
#include "ui/window.hpp"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string_view>

namespace osk {
namespace {

// What a surface shows as the game draws it: its size and format, its colour
// key, blend mode, opacity and run-length flag, and every pixel.
std::string fingerprint(SDL_Surface* s) {
    if (!s) return "none";
    std::string out =
        std::to_string(s->w) + "x" + std::to_string(s->h) + " " + SDL_GetPixelFormatName(s->format->format);
    Uint32 key = 0;
    out += SDL_GetColorKey(s, &key) == 0 ? " key " + std::to_string(key) : " no key";
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 alpha = 0;
    SDL_GetSurfaceBlendMode(s, &blend);
    SDL_GetSurfaceAlphaMod(s, &alpha);
    out += " blend " + std::to_string(blend) + " alpha " + std::to_string(alpha) + " rle " +
           std::to_string(SDL_HasSurfaceRLE(s));
    SDL_LockSurface(s);
    std::string pixels;
    for (int y = 0; y < s->h; ++y)
        pixels.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                      static_cast<std::size_t>(s->w * s->format->BytesPerPixel));
    SDL_UnlockSurface(s);
    return out + " pixels " + std::to_string(std::hash<std::string_view>{}(pixels));
}

std::vector<std::string> fingerprints(const std::vector<Surface>& cells) {
    std::vector<std::string> out;
    for (const Surface& c : cells) out.push_back(fingerprint(c.get()));
    return out;
}

// Every picture `load_world` leaves in the registries, by where it lies, and
// every sound with its volume.
std::map<std::string, std::vector<std::string>> world_held() {
    std::map<std::string, std::vector<std::string>> held;
    for (const auto& [name, cells] : Character::images) held["chara " + name] = fingerprints(cells);
    held["map chips"] = fingerprints(Map::images);
    for (const auto& [name, portrait] : CharacterWindow::images)
        held["portrait " + name] = {fingerprint(portrait.get())};
    held["overlays"] = fingerprints(TransEffect::images);
    for (const auto& [key, cells] : MakeAbnormal::images) held["casting " + std::to_string(key)] = fingerprints(cells);
    for (const auto& [key, cells] : AddAbnormal::images) held["taking " + std::to_string(key)] = fingerprints(cells);
    held["bullet"] = fingerprints(LinearAttack::images);
    held["attack animation"] = fingerprints(AttackAnimation::images);
    held["attack motion"] = fingerprints(AttackMotion::images);
    held["trap"] = fingerprints(SetTrap::images);
    held["counter"] = fingerprints(Counter::images);
    held["enemy avoid"] = fingerprints(EnemyAvoid::images);
    held["buff"] = fingerprints(AddBuff::images);
    for (const auto& [name, sound] : sounds()) held["sound " + name] = {std::to_string(sound->volume())};
    return held;
}

class StartUpReads : public test::GameTest {};

// The whole start-up of the sample world: each member read and decoded once
// however often it is loaded, nothing read that its plan left out, every
// planned load taken; and every picture and sound as a load of the world
// without a read-ahead leaves it, the objects' sheets too, each load with
// cells of its own.
TEST_F(StartUpReads, EachMemberIsReadOnceAndTheGameHoldsWhatItHoldsReadingAlone) {
    const ReadAhead::Account account = ReadAhead::last_account();
    for (const auto& r : account.unplanned) ADD_FAILURE() << "read unplanned: " << r.key << ": " << r.member;
    EXPECT_EQ(account.untaken, 0u);
    std::set<std::tuple<ReadAhead::Kind, std::string, std::string>> once;
    for (const auto& r : account.planned) EXPECT_TRUE(once.insert({r.kind, r.key, r.member}).second) << r.member;
    EXPECT_GT(account.taken, account.planned.size() + 10) << "the cursor and the shared sheets were read once";
    EXPECT_NE(AttackAnimation::images.at(0), AttackMotion::images.at(0));
    EXPECT_NE(ItemEffect::images.at(ItemEffect::USING).at(0), ItemEffect::images.at(ItemEffect::EATING).at(0));

    const auto world = world_held();
    const auto objects = std::map<std::string, std::vector<std::string>>{
        {"special attack", fingerprints(PlayerSpecialAttack::images.at(HUMAN))},
        {"dragon's special attack", fingerprints(PlayerSpecialAttack::images.at(RYU))},
        {"item effect", fingerprints(ItemEffect::images.at(ItemEffect::ACTING))},
        {"form change", fingerprints(game->transform->images)},
        {"title", {fingerprint(game->title->title_img.get()), fingerprint(game->title->cursor_img.get())}},
    };
    empty_registries();
    load_world();  // no read-ahead: each member read and decoded by itself
    EXPECT_EQ(world_held(), world);
    const auto sheet = [](const char* file, ColorKey key, int side, int cell) {
        return fingerprints(load_split_image("animation", file, key, side, side, cell));
    };
    EXPECT_EQ(objects, (std::map<std::string, std::vector<std::string>>{
                           {"special attack", sheet("special_attack.png", ColorKey::none(), 1920, 480)},
                           {"dragon's special attack", sheet("special_attack2.png", ColorKey::top_left(), 1920, 480)},
                           {"item effect", sheet("magic_receive.png", ColorKey::none(), 128, GS)},
                           {"form change", sheet("magic_attack.png", ColorKey::none(), 128, GS)},
                           {"title",
                            {fingerprint(load_image("data", "title.png").get()),
                             fingerprint(load_image("data", "cursor2.png", ColorKey::top_left()).get())}},
                       }));
}

// A member that fails fails where and as it fails without a read-ahead,
// whether its read was planned (its worker failed) or not (the main thread
// read it while the workers ran): the same words, the libraries' among them,
// and the same line on standard output. What follows is still loaded. A
// picture or a sound whose worker failed is decoded again by its taker; the
// bytes of a table, a map file, an event file or the font whose seal does
// not open are no bytes at all, never an empty file.
TEST(ReadAhead, AFailingMemberFailsAsItDoesWithoutOne) {
    test::FixtureArchive world;
    const auto dot = test::png(4, 4, [](int x, int) { return SDL_Color{uint8_t(60 * x), 20, 30, 255}; });
    world.add("data", "dot.png", dot);
    world.add("data", "cut.png", std::vector<unsigned char>(dot.begin(), dot.begin() + 60));
    world.add("data", "empty.png", std::vector<unsigned char>{});
    world.add("data", "sound.dat", "pi,noise.wav\n");
    world.add("se", "noise.wav", std::string(64, 'x'));
    world.add("data", "item.dat", "FOOD,21,姫りんご,0,15,おなかが少しだけ回復する\n");
    world.add("data", "town.map", encode_map_file(MapFile{2, 2, 0, {{0, 0}, {0, 0}}}));
    world.add("data", "town.evt", "# nothing here\n");
    world.add("data", "ipag.ttf", std::string(256, 'f'));
    for (const char* member : {"item.dat", "town.map", "town.evt", "ipag.ttf"}) world.damage("data", member);
    world.open();
    // The error's words and what was printed on standard output.
    const auto failure = [](const std::function<void()>& load) {
        testing::internal::CaptureStdout();
        std::string words = "no error";
        try {
            load();
        } catch (const GameError& e) {
            words = e.kind() + ": " + e.what();
        }
        return words + " | " + testing::internal::GetCapturedStdout();
    };
    using Kind = ReadAhead::Kind;
    struct Case {
        const char* what;
        Kind kind;
        std::string key, member;
        std::function<void()> load;
    };
    const std::vector<Case> cases = {
        {"a cut picture", Kind::picture, "data", "cut.png", [] { load_image("data", "cut.png"); }},
        {"an empty picture", Kind::picture, "data", "empty.png", [] { load_image("data", "empty.png"); }},
        {"a missing picture", Kind::picture, "data", "gone.png", [] { load_image("data", "gone.png"); }},
        {"a sound that is none", Kind::sound, "se", "noise.wav",
         [] { load_sounds_from(read_member("data", "sound.dat")); }},
        {"a damaged table", Kind::bytes, "data", "item.dat", [] { load_items(*open_inner("data")); }},
        {"a damaged map file", Kind::bytes, "data", "town.map",
         [] { decode_map_file(read_member("data", "town.map"), "town.map"); }},
        {"a damaged event file", Kind::bytes, "data", "town.evt",
         [] { event_file_lines(read_member("data", "town.evt"), "town.evt"); }},
        {"a damaged font", Kind::bytes, "data", "ipag.ttf", [] { MessageEngine engine; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string alone = failure(c.load);
        EXPECT_NE(alone.find(c.member), std::string::npos) << alone;
        for (const bool planned : {true, false}) {
            SCOPED_TRACE(planned ? "planned" : "not planned");
            ReadAhead ahead;
            ahead.plan(Kind::picture, "data", "dot.png");
            if (planned) ahead.plan(c.kind, c.key, c.member);
            ahead.plan(Kind::picture, "data", "dot.png");
            EXPECT_NE(load_image("data", "dot.png"), nullptr);
            EXPECT_EQ(failure(c.load), alone);
            EXPECT_EQ(fingerprint(load_image("data", "dot.png").get()),
                      fingerprint(load_image("data", "dot.png").get()));
        }
    }
    empty_registries();
}

}  // namespace
}  // namespace osk

#include "assets/tables.hpp"

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/image.hpp"
#include "assets/lines.hpp"
#include "assets/read_ahead.hpp"
#include "combat/abnormal.hpp"
#include "combat/add_buff.hpp"
#include "combat/animation.hpp"
#include "combat/enemy_attack.hpp"
#include "combat/item_effect.hpp"
#include "combat/player_attack.hpp"
#include "combat/trans_effect.hpp"
#include "combat/trigger_trap.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/media.hpp"
#include "dungeon/dungeon.hpp"
#include "field/map.hpp"
#include "ui/window.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>

namespace osk {

namespace {

// The members a table's rows name in a field, each with `suffix`. Rows too
// short to name one are left to their loader, which reports them.
std::vector<std::string> members_of(const std::vector<Row>& rows, std::size_t field, const char* suffix) {
    std::vector<std::string> out;
    for (const Row& r : rows)
        if (r.fields.size() > field) out.push_back(r.fields[field] + suffix);
    return out;
}

// What each loader reads besides its table, in its order, as the table's
// rows name it: the loader and the start-up's plan of reads share them.
std::vector<std::string> sound_members(const std::vector<Row>& rows) { return members_of(rows, 1, ""); }

std::vector<std::string> charachip_sheets(const std::vector<Row>& rows) {
    auto sheets = members_of(rows, 1, ".png");
    sheets.insert(sheets.end(), {"human.png", "dragon.png"});
    return sheets;
}

std::vector<std::string> mapchip_pictures(const std::vector<Row>& rows) { return members_of(rows, 1, ".png"); }

std::vector<std::string> portrait_pictures(const std::vector<std::string>& lines) {
    std::vector<std::string> pictures;
    for (const std::string& name : lines) pictures.push_back(name + ".png");
    return pictures;
}

std::vector<std::string> overlay_pictures(const std::vector<Row>& rows) { return members_of(rows, 1, ".png"); }

// The condition sheets: each condition's casting and its taking hold.
struct ConditionSheets {
    int key;
    const char* make;
    const char* add;
};
const ConditionSheets kConditionSheets[] = {
    {POISON, "poison.png", "poisoned.png"},  {BLIND, "blind.png", "blinded.png"},
    {BIND, "bind.png", "magic_receive.png"}, {HOST, "host.png", "hosted.png"},
    {COLD, "cold.png", "colded.png"},        {CURSE, "curse.png", "cursed.png"},
};

std::vector<std::string> condition_sheets() {
    std::vector<std::string> members;
    for (const auto& s : kConditionSheets) members.insert(members.end(), {s.make, s.add});
    return members;
}

// The sheets `load_world` cuts for the animations after the condition
// sheets, in its order.
const std::vector<std::string> kAnimationSheets = {"magic_attack.png", "magic_attack.png", "magic_attack.png",
                                                   "damage.png",       "miss.png",         "magic_receive.png"};

const std::vector<std::string> kTables = {"sound.dat", "charachip.dat",   "mapchip.dat", "dungeon.dat",
                                          "item.dat",  "charaimages.dat", "effect.dat"};

}  // namespace

void load_sounds(const ArchiveReader& dir_rd) { load_sounds_from(dir_rd.read("sound.dat")); }

void load_sounds_from(const Bytes& table) {
    const auto rows = table_rows(table, "sound.dat", 2);
    const auto se = open_inner("se");
    se->derive_ahead(sound_members(rows));
    for (const Row& row : rows) {
        const std::string& name = row.text(0);
        const std::string& member = row.text(1);
        std::shared_ptr<Sound> sound = read_ahead::sound("se", member);
        try {
            if (!sound) sound = std::make_shared<Sound>(se->read(member));
        } catch (const MediaError& e) {
            throw MediaError(row.where(), ": se.zip: " + member + ": " + e.what());
        }
        sounds()[name] = sound;
        sound->set_volume(0.2);
        media::quit_if_pending();
    }
    // Every sound the game's code plays, so that none is missed in play.
    for (const GameSound& s : GAME_SOUNDS)
        if (!sounds().count(s.name))
            throw DataError(std::string("sound.dat: no sound \"") + s.name + "\", which the game plays for " + s.use);
}

void load_charachips(const ArchiveReader& dir_rd) { load_charachips_from(dir_rd.read("charachip.dat")); }

void load_charachips_from(const Bytes& table) {
    const auto rows = table_rows(table, "charachip.dat", 2);
    const auto chips = open_inner("charachip");
    chips->derive_ahead(charachip_sheets(rows));
    for (const Row& row : rows) {
        row.integer(0);  // must be a number; its value is not used
        const std::string& name = row.text(1);
        Character::images[name] =
            load_split_image("charachip", name + ".png", ColorKey::none(), 128, 128, GS, chips.get());
    }
    for (const std::string name : {"human", "dragon"})
        Character::images[name] =
            load_split_image("charachip", name + ".png", ColorKey::none(), 256, 128, GS, chips.get());
}

void load_mapchips(const ArchiveReader& dir_rd) { load_mapchips_from(dir_rd.read("mapchip.dat")); }

void load_mapchips_from(const Bytes& table) {
    const auto rows = table_rows(table, "mapchip.dat", 4);
    const auto chips = open_inner("mapchip");
    chips->derive_ahead(mapchip_pictures(rows));
    for (const Row& row : rows) {
        row.integer(0);  // the chip number is the line's position
        const std::string& name = row.text(1);
        const int movable = row.integer(2);
        const int transparent = row.integer(3);
        Map::images.push_back(load_image("mapchip", name + ".png",
                                         transparent == 0 ? ColorKey::none() : ColorKey::top_left(), chips.get()));
        Map::movable_type.push_back(movable);
    }
}

void load_items(const ArchiveReader& dir_rd) { load_items_from(dir_rd.read("item.dat")); }

namespace {

// A second row of one name would silently replace the first: `seen` keeps
// the line of each name met so far.
void refuse_second(const Row& row, std::size_t i, const std::string& what, std::map<std::string, int>& seen) {
    const auto [first, fresh] = seen.emplace(row.text(i), row.line);
    if (!fresh)
        throw DataError(row.where(), " field " + std::to_string(i) + ": a second " + what + " \"" + row.text(i) +
                                         "\" (the first is line " + std::to_string(first->second) + ")");
}

// A bound as a message shows it: "100", "0.5".
std::string format_real(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The map chip of field i: one with a picture in mapchip.dat, read before.
int mapchip_field(const Row& row, std::size_t i) {
    const int chip = row.integer(i);
    if (chip < 0 || static_cast<std::size_t>(chip) >= Map::images.size())
        throw DataError(row.where(), " field " + std::to_string(i) + ": map chip " + row.text(i) +
                                         " has no picture (there are " + std::to_string(Map::images.size()) +
                                         " in mapchip.dat)");
    return chip;
}

// The amounts an item's status key may carry, and why.
struct AmountBounds {
    double least, most;
    const char* use;
};

// A food's amount is added to the stomach or hit points (capped at 100) or
// to a buff (capped at 2), or set as the speed buff; a doll's multiplies the
// hunger or lengthens the avoid window by that many frames. Any other key
// reads no amount: it stays from 0 to 1 as the shipped items have it.
AmountBounds amount_bounds(bool food, int key) {
    if (food) {
        if (key == STOMACH || key == HP) return {0, 100, "what eating adds, capped at 100"};
        if (key == POWER || key == DEFENSE || key == MAGIC) return {0, 1, "what eating adds to a buff, capped at 2"};
        if (key == SPEED) return {1, 4, "the steps a turn while the speed buff lasts"};
    } else {
        if (key == STOMACH) return {0, 4, "the hunger's factor while the doll is worn"};
        if (key == DEFENSE) return {0, 60, "the frames the doll adds to the avoid window"};
    }
    return {0, 1, "an amount nothing reads"};
}

// An item row's status key and amount: a food's key is one eating acts on,
// 0 to 5 or 9 to 14; a doll's any status key, 0 to 14; the amount finite and
// within the bounds of its key, so that nothing it is added to, multiplied
// with or turned into frames can run away.
void check_item_status(const Row& row, bool food) {
    const int key = row.integer(3);
    if (food) {
        const bool acts = (key >= STOMACH && key <= SPEED) || (key >= POISON && key <= CURSE);
        if (!acts)
            throw DataError(row.where(),
                            " field 3: a food of status key " + row.text(3) + ", which eating does nothing with");
    } else if (key < STOMACH || key > CURSE) {
        throw DataError(row.where(), " field 3: a doll of status key " + row.text(3) + ", which is not from " +
                                         std::to_string(STOMACH) + " to " + std::to_string(CURSE));
    }
    const double amount = row.real(4);
    const AmountBounds b = amount_bounds(food, key);
    if (!(amount >= b.least && amount <= b.most))
        throw DataError(row.where(), " field 4: amount " + row.text(4) + " is not from " + format_real(b.least) +
                                         " to " + format_real(b.most) + " (" + b.use + ")");
}

}  // namespace

void load_items_from(const Bytes& table) {
    std::map<std::string, std::map<std::string, int>> seen;  // kind -> name -> line
    for (const Row& row : table_rows(table, "item.dat", 6)) {
        const std::string& kind = row.text(0);
        auto catalogue = Map::items.find(kind);
        if (catalogue == Map::items.end())
            throw DataError(row.where(), ": kind \"" + kind + "\" is neither FOOD nor DOLL");
        ItemEntry entry;
        // The picture where the item lies.
        entry.mapchip = mapchip_field(row, 1);
        const std::string& name = row.text(2);
        check_item_status(row, kind == "FOOD");
        entry.status = {row.integer(3), row.real(4)};
        entry.explain = row.text(5);
        // A name is looked up by kind: one name may be a food and a doll.
        refuse_second(row, 2, kind + " named", seen[kind]);
        catalogue->second[name] = entry;
    }
}

void load_dungeon(const ArchiveReader& dir_rd) { load_dungeon_from(dir_rd.read("dungeon.dat")); }

void load_dungeon_from(const Bytes& table) {
    std::map<std::string, int> seen;
    for (const Row& row : table_rows(table, "dungeon.dat", 6)) {
        const std::string& name = row.text(0);
        DungeonConsts c;
        c.turing = row.real(1);
        // The cave generator grows caves only with a far-ring weight in this band.
        if (!(c.turing >= 0.42 && c.turing <= 0.48))
            throw DataError(row.where(), " field 1: weight " + row.text(1) + " is not from 0.42 to 0.48");
        // Mapchip.dat is read before: the floor's open cells are walkable
        // and its walls are not.
        c.floor = mapchip_field(row, 2);
        if (Map::movable_type[static_cast<std::size_t>(c.floor)] == 0)
            throw DataError(row.where(), " field 2: floor chip " + row.text(2) + " is not walkable");
        c.wall = mapchip_field(row, 3);
        if (Map::movable_type[static_cast<std::size_t>(c.wall)] != 0)
            throw DataError(row.where(), " field 3: wall chip " + row.text(3) + " is walkable");
        // The avoid window is drawn between the two, opens by frame 20 and
        // runs on one sheet of 76 frames at most, at least 10 frames wide.
        c.min_flame = row.integer(4);
        c.max_flame = row.integer(5);
        if (c.min_flame < 0) throw DataError(row.where(), " field 4: min_flame " + row.text(4) + " is below 0");
        if (c.min_flame > 20) throw DataError(row.where(), " field 4: min_flame " + row.text(4) + " is above 20");
        if (c.max_flame > 76) throw DataError(row.where(), " field 5: max_flame " + row.text(5) + " is above 76");
        if (c.max_flame - c.min_flame < 10)
            throw DataError(row.where(),
                            " field 5: a window of " + std::to_string(c.max_flame - c.min_flame) + " frames, under 10");
        refuse_second(row, 0, "row of", seen);
        Dungeon::consts[name] = c;
    }
}

void load_charaimages(const ArchiveReader& dir_rd) { load_charaimages_from(dir_rd.read("charaimages.dat")); }

void load_charaimages_from(const Bytes& table) {
    // The whole line is the portrait's name. A comma in it would make a
    // name no story can show, since a story's fields end at a comma.
    const auto lines = text_lines(table, "charaimages.dat");
    for (std::size_t i = 0; i < lines.size(); ++i)
        check_most_fields(Row{"charaimages.dat", static_cast<int>(i) + 1, split_fields(lines[i])}, "a row", 0, 1);
    const auto portraits = open_inner("charaimage");
    portraits->derive_ahead(portrait_pictures(lines));
    for (const std::string& name : lines)
        CharacterWindow::images[name] = load_image("charaimage", name + ".png", ColorKey::top_left(), portraits.get());
}

void load_effects(const ArchiveReader& dir_rd) { load_effects_from(dir_rd.read("effect.dat")); }

void load_effects_from(const Bytes& table) {
    const auto rows = table_rows(table, "effect.dat", 2);
    const auto effects = open_inner("effect");
    effects->derive_ahead(overlay_pictures(rows));
    for (const Row& row : rows) {
        row.integer(0);  // the overlay's number is the line's position
        TransEffect::images.push_back(load_image("effect", row.text(1) + ".png", ColorKey::none(), effects.get()));
    }
    // Every overlay the game's code draws, so that none is missed in play.
    const std::size_t count = TransEffect::images.size();
    for (const GameOverlay& o : GAME_OVERLAYS)
        if (static_cast<std::size_t>(o.last) >= count)
            throw DataError("effect.dat: no overlay " + std::to_string(std::max(o.first, static_cast<int>(count))) +
                            " (it has " + std::to_string(count) + "), which the game draws for " + o.use);
}

void load_map_files(const ArchiveReader& dir_rd) {
    const std::string suffix = ".map";
    for (const std::string& member : dir_rd.names()) {
        Map::data_files.insert(member);
        if (member.size() > suffix.size() && member.compare(member.size() - suffix.size(), suffix.size(), suffix) == 0)
            Map::map_files.insert(member.substr(0, member.size() - suffix.size()));
    }
}

void load_abnormal(const ArchiveReader* anime_rd) {
    if (anime_rd) anime_rd->derive_ahead(condition_sheets());
    for (const auto& s : kConditionSheets) {
        MakeAbnormal::images[s.key] = load_split_image("animation", s.make, ColorKey::none(), 128, 128, GS, anime_rd);
        AddAbnormal::images[s.key] = load_split_image("animation", s.add, ColorKey::none(), 128, 128, GS, anime_rd);
    }
}

void empty_registries() {
    sounds().clear();
    Character::images.clear();
    Map::images.clear();
    Map::movable_type.clear();
    Map::items = ItemCatalogue{{"FOOD", {}}, {"DOLL", {}}};
    Dungeon::consts.clear();
    Map::map_files.clear();
    Map::data_files.clear();
    CharacterWindow::images.clear();
    TransEffect::images.clear();
    MakeAbnormal::images = empty_condition_sheets();
    AddAbnormal::images = empty_condition_sheets();
    LinearAttack::images.clear();
    for (auto* cells : {&AttackAnimation::images, &AttackMotion::images, &SetTrap::images, &Counter::images,
                        &EnemyAvoid::images, &AddBuff::images})
        cells->clear();
    // Filled by the attack and item-effect objects as they are built; the
    // keys stay.
    for (auto& [form, cells] : PlayerNomalAttack::images) cells.clear();
    for (auto& [form, cells] : PlayerSpecialAttack::images) cells.clear();
    for (auto& [kind, cells] : ItemEffect::images) cells.clear();
}

void load_world() {
    empty_registries();
    {
        const auto data = open_inner("data");
        auto members = kTables;
        members.push_back("bullet.png");
        data->derive_ahead(members);
        // A close is heard between the loaders, as within them after each
        // picture and sound.
        for (const auto load : {load_sounds, load_charachips, load_mapchips, load_dungeon, load_items, load_charaimages,
                                load_effects, load_map_files}) {
            load(*data);
            media::quit_if_pending();
        }
        LinearAttack::images.push_back(load_image("data", "bullet.png", ColorKey::none(), data.get()));
    }
    const auto anime = open_inner("animation");
    anime->derive_ahead(kAnimationSheets);
    load_abnormal(anime.get());
    media::quit_if_pending();
    auto cells = [&](const char* file) {
        return load_split_image("animation", file, ColorKey::none(), 128, 128, GS, anime.get());
    };
    // Three separate cuts of one sheet.
    AttackAnimation::images = cells("magic_attack.png");
    AttackMotion::images = cells("magic_attack.png");
    SetTrap::images = cells("magic_attack.png");
    Counter::images = cells("damage.png");
    EnemyAvoid::images = cells("miss.png");
    AddBuff::images = cells("magic_receive.png");
}

void plan_world(ReadAhead& ahead) {
    using Kind = ReadAhead::Kind;
    for (const std::string& table : kTables) ahead.plan(Kind::bytes, "data", table);
    // A table that does not read plans nothing more: its loader says why.
    const auto rows = [&](const std::string& table, std::size_t most_fields) -> std::vector<Row> {
        const auto bytes = ahead.peek("data", table);
        try {
            return bytes ? table_rows(*bytes, table, most_fields) : std::vector<Row>{};
        } catch (const GameError&) {
            return {};
        }
    };
    const auto plan = [&](Kind kind, const char* key, const std::vector<std::string>& members) {
        for (const std::string& member : members) ahead.plan(kind, key, member);
    };
    plan(Kind::sound, "se", sound_members(rows("sound.dat", 2)));
    plan(Kind::picture, "charachip", charachip_sheets(rows("charachip.dat", 2)));
    plan(Kind::picture, "mapchip", mapchip_pictures(rows("mapchip.dat", 4)));
    if (const auto portraits = ahead.peek("data", "charaimages.dat")) {
        try {
            plan(Kind::picture, "charaimage", portrait_pictures(text_lines(*portraits, "charaimages.dat")));
        } catch (const GameError&) {
        }
    }
    plan(Kind::picture, "effect", overlay_pictures(rows("effect.dat", 2)));
    ahead.plan(Kind::picture, "data", "bullet.png");
    plan(Kind::picture, "animation", condition_sheets());
    plan(Kind::picture, "animation", kAnimationSheets);
}

}  // namespace osk

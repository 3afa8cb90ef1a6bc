// A field map: a town laid out on a grid of cells, with its characters and
// map objects.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/media.hpp"

namespace osk {

class Character;
class Damage;
class Dungeon;
class EnemyTechnique;
class Event;
class ItemCommandWindow;
class MessageWindow;
class SpriteGroup;

// One row of the item catalogue.
struct ItemEntry {
    int mapchip = 0;                      // the picture where it lies on a map
    std::pair<int, double> status{0, 0};  // effect: status key and amount
    std::string explain;                  // shown for the item under the cursor
};

// Item kind ("FOOD" or "DOLL") -> item name -> its row.
using ItemCatalogue = std::map<std::string, std::map<std::string, ItemEntry>>;

class Map {
public:
    // Chip number -> tile picture and walk type (0 blocked, 1 ground, other: hungry ground).
    static inline std::vector<Surface> images;
    static inline std::vector<int> movable_type;
    static inline ItemCatalogue items{{"FOOD", {}}, {"DOLL", {}}};

    Map(const std::string& name, ItemCommandWindow& procmdwnd);
    virtual ~Map() = default;
    // The constructor's initialisation, run again on this object.
    void reset(const std::string& name, ItemCommandWindow& procmdwnd);

    // Makes this object the map `dest_map`.
    void create(const std::string& dest_map);
    void add_chara(const std::shared_ptr<Character>& chara);
    // One creation step in FIELD_CREATE, else one frame of every character.
    void update(Dungeon& next_world, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq);
    virtual void draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects);
    virtual bool is_movable(int x, int y, const Character& chara, bool transit = false) const;
    std::shared_ptr<Character> get_chara(int x, int y) const;
    std::shared_ptr<Event> get_event(int x, int y) const;
    // Removes that very object; one no longer on the map is left alone.
    void remove_event(const std::shared_ptr<Event>& event);

    std::string name;
    int row = -1;
    int col = -1;
    int default_chip = 0;
    std::vector<std::vector<int>> map;
    std::vector<std::shared_ptr<Character>> charas;
    std::vector<std::shared_ptr<Event>> events;
    ItemCommandWindow* procmdwnd = nullptr;
    bool bgm_play = true;

    // Step counter while the map is being built.
    int num = 0;

protected:
    Map() = default;  // the dungeon sets up its members itself
};

}  // namespace osk

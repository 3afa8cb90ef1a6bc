// A field map: a town laid out on a grid of cells, with its characters and
// map objects, read from its map file and its event file.
#pragma once

#include "core/error.hpp"
#include "core/media.hpp"
#include "field/ways.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace osk {

class Character;
class Damage;
class Dungeon;
class EnemyTechnique;
class Event;
class Item;
class ItemCommandWindow;
class MessageWindow;
class SpriteGroup;
struct MapFile;
struct Row;
struct Ground;

// One row of the item catalogue.
struct ItemEntry {
    int mapchip = 0;                      // the picture where it lies on a map
    std::pair<int, double> status{0, 0};  // effect: status key and amount
    std::string explain;                  // shown for the item under the cursor
};

// Item kind ("FOOD" or "DOLL") -> item name -> its row.
using ItemCatalogue = std::map<std::string, std::map<std::string, ItemEntry>>;

// A food ("FOOD") or a doll ("DOLL") of the catalogue's row `entry`, lying
// on no cell: a shop's goods, an item in the bag.
std::shared_ptr<Item> make_item(const std::string& kind, const std::string& name, const ItemEntry& entry, int price);

// No cell of the floor qualifies for something placed at random. On a
// generated floor the dungeon builds the floor again; anywhere else it ends
// the program like any other content error.
struct NoFreeCell : DataError {
    NoFreeCell(const std::string& line, const std::string& rest) : DataError(line, rest) {}
};

// The tune a map holds: its member name in "bgm.zip" and its whole content.
struct HeldTune {
    std::string name;
    std::shared_ptr<const Bytes> bytes;
};

class Map {
public:
    // Chip number -> tile picture and walk type (0 blocked, 1 ground, other: hungry ground).
    static inline std::vector<Surface> images;
    static inline std::vector<int> movable_type;
    static inline ItemCatalogue items{{"FOOD", {}}, {"DOLL", {}}};
    // The names of the map files of data.zip: NAME for each "NAME.map".
    static inline std::set<std::string> map_files;
    // The names of every member of data.zip ("NAME.evt", "NAME.dat", ...):
    // what a line asks the archive for is looked up here when the line is
    // read, without reading the member.
    static inline std::set<std::string> data_files;

    // Reads the map file and the event file of `name` at once.
    Map(const std::string& name, ItemCommandWindow& procmdwnd);
    virtual ~Map() = default;
    // The constructor's initialisation, run again on this object.
    void reset(const std::string& name, ItemCommandWindow& procmdwnd);

    // Makes this object the map `dest_map`: empties it and reads its map
    // file; the event file follows during the creation sequence.
    void create(const std::string& dest_map);
    void add_chara(const std::shared_ptr<Character>& chara);
    // The move into a town that the line `asked_by` ("file line N", or none)
    // asked for: makes this object the map `dest_map` with the player as its
    // first character, standing on `cell` facing `dir`, and starts the
    // creation sequence (FIELD_CREATE). The map file is read and the cell
    // held to its grid and chips before anything of the map left goes; the
    // objects on the cell are looked at once the event file is read
    // (`check_arrival`). Each refusal names that line.
    void enter_town(const std::string& dest_map, Character& player, std::pair<int, int> cell, int dir,
                    const std::string& asked_by = {});
    // The same with the player left where it stands (a new game's start).
    void enter_town(const std::string& dest_map, Character& player);
    // The player's cell, as it arrives on a town whose event file is read:
    // no map object whose chip blocks lies on it. A refusal names the line
    // that asked for the move (`arrival_line`).
    void check_arrival() const;
    // The place has a way on for the player who came onto it at `arrival`
    // (none: a cell drawn for it) at this story step, as `find_way_on` finds
    // ways, its event file's lines being `rows`, made at `steps` (from
    // `event_file_rows`); else a DataError saying what keeps the player in.
    // The stories it asks about are read from the data archive.
    void check_way_on(const std::vector<Row>& rows, const std::vector<std::optional<int>>& steps,
                      std::optional<std::pair<int, int>> arrival) const;
    // One creation step in FIELD_CREATE, else one frame of every character.
    void update(Dungeon& next_world, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq);
    virtual void draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects);
    virtual bool is_movable(int x, int y, const Character& chara, bool transit = false) const;
    // What the cell (x, y) holds for a step into it, `figures` the
    // characters that keep a walker off their cells.
    CellHolds holds(int x, int y, const std::vector<std::shared_ptr<Character>>& figures) const;
    std::shared_ptr<Character> get_chara(int x, int y) const;
    std::shared_ptr<Event> get_event(int x, int y) const;
    // Removes that very object; one no longer on the map is left alone.
    void remove_event(const std::shared_ptr<Event>& event);

    // The map file of `name`.
    void load();
    // The grid of the map file of `name` as the game plays it: its chips
    // have pictures, and a fixed floor's (`fixed_floor`) is walled all round.
    static MapFile read_grid(const std::string& name, bool fixed_floor);
    // Takes `grid` as this map's grid, size and outside chip.
    void take_grid(MapFile&& grid);
    // The event file of `name`: characters, map objects, shop stock, tune.
    void load_event();
    // The same from the event file's bytes.
    void load_event(const Bytes& bytes);
    // With a BGM line: notes its tune. Without: starts the held tune when
    // the start flag is set.
    void play_bgm(const std::vector<std::string>* data = nullptr);

    // The creators of the event-file lines.
    void create_chara(const Row& data);
    void create_enemy(const Row& data);
    void create_enemy2(const Row& data);
    virtual void create_move(const Row& data);
    void create_talk(const Row& data);
    void create_signboard(const Row& data);
    void create_shop(const Row& data);
    void create_obj(const Row& data);
    void create_food(const Row& data);
    void create_doll(const Row& data);
    void create_goods(const std::string& kind, const Row& data);
    void create_special(const Row& data);

    // A town map is a map of this class itself, not the dungeon.
    bool is_town() const;
    // What the cells and next states of the lines read on this map are held
    // to: the grid of a town map or a fixed floor, none on a generated floor.
    Ground ground() const;
    // The chip of a cell, or the outside chip beyond the grid.
    int chip_at(int x, int y) const;
    // Whether a character could stand on the cell's chip.
    bool walkable_chip(int x, int y) const;
    // Whether a character could stand on the chip `chip`: one of mapchip.dat
    // whose walk type is not 0 (a number without a row is never walkable).
    static bool chip_walkable(int chip);
    // A cell for something placed at random that passes `ok`: up to
    // CELL_DRAWS draws of x in [4, col - 4], then y in [4, row - 4]; then
    // that range row by row; then the whole grid. None when no cell passes.
    std::optional<std::pair<int, int>> random_cell(const std::function<bool(int, int)>& ok) const;
    // The same within the columns `xs` and the rows `ys` (closed ranges):
    // up to CELL_DRAWS draws of x, then y; then the box row by row.
    static std::optional<std::pair<int, int>> random_cell(std::pair<int, int> xs, std::pair<int, int> ys,
                                                          const std::function<bool(int, int)>& ok);
    // The first cell of the box, row by row, that passes `ok`.
    static std::optional<std::pair<int, int>> first_cell(std::pair<int, int> xs, std::pair<int, int> ys,
                                                         const std::function<bool(int, int)>& ok);
    static constexpr int CELL_DRAWS = 10000;

    std::string name;
    int row = -1;
    int col = -1;
    int default_chip = 0;
    std::vector<std::vector<int>> map;
    std::vector<std::shared_ptr<Character>> charas;
    std::vector<std::shared_ptr<Event>> events;
    ItemCommandWindow* procmdwnd = nullptr;
    HeldTune bgm_file;
    bool bgm_play = true;

    // Step counter while the map is being built.
    int num = 0;
    // The highest story step a line of its event file names, -1 for none
    // (`highest_named_step`).
    int highest_step = -1;
    // The line whose move is being taken into this map ("file line N"):
    // what goes wrong with its arrival is told as that line's fault. Empty
    // when no line asked for it.
    std::string arrival_line;

protected:
    Map() = default;  // the dungeon sets up its members itself
    // `create` with the map file's grid already read.
    void create(const std::string& dest_map, MapFile&& grid);
    // The cells seen from the camera offset, the outside chip beyond the grid.
    void draw_terrain(SDL_Surface* screen, std::pair<int, int> offset) const;
    // Acts on one event-file line (also the inner line of a "$" line).
    void event_line(const Row& data, bool special);
    // Tunes already read for the next event file, in the order of its BGM
    // lines: a BGM line takes the first when it names that tune, and reads
    // its tune itself otherwise.
    std::vector<HeldTune> tunes_read_ahead;
};

}  // namespace osk

// The dungeon: generated floors or a fixed dungeon map, played in turns.
#pragma once

#include "field/map.hpp"
#include "field/map_file.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace osk {

class ArchiveReader;
class Character;
class Enemy;
class Player;
class TransEffect;
class Window;

// One row of the dungeon table.
struct DungeonConsts {
    double turing = 0;  // weight of the far ring of a cell's neighbourhood
    int floor = 0;      // chip of an open cell
    int wall = 0;       // chip of a solid cell
    int min_flame = 0;  // bounds of the avoid and dodge windows, in frames
    int max_flame = 0;
};

class Dungeon : public Map {
public:
    static inline std::map<std::string, DungeonConsts> consts;

    using EnemyQueue = std::vector<std::shared_ptr<Enemy>>;

    explicit Dungeon(const std::string& name);
    // The constructor's initialisation, run again on this object.
    void reset(const std::string& name);

    // Sets the dungeon up for a destination: its name, a 64 by 64 grid,
    // the arrival cell, empty lists and queues and that dungeon's row of
    // the table.
    void prepare(const std::string& dest_map, int dest_x, int dest_y);

    // One frame: a creation step while the floor is built, else the
    // characters, the enemy-near overlay, respawning, the message timer and
    // the hand-over of queued techniques.
    void update(Map& next_world, Window& wnd, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq,
                std::pair<int, int> offset);
    // One creation step of the floor being built.
    void create_things(Map& next_world, Window& wnd, MessageWindow& msgwnd);
    // The creation step after the grid's: the floor's event file, from its
    // bytes, taken as a whole (check_floor_file, and check_way_on at the
    // current story step from the arrival cell) and then line by line.
    void read_floor_events(const Bytes& bytes);
    // The creation steps a floor takes at most: every build of a generated
    // floor (after the last, a floor with no room for its contents ends the
    // game), or the steps of a fixed one.
    static const int MOST_CREATION_FRAMES;
    // The value of `num` at the creation step that reads the event file.
    static const int EVENT_FILE_STEP;
    void update_charas(Map& next_world, Window& wnd, MessageWindow& msgwnd, Damage& damage, EnemyTechnique& enemytcnq);
    void update_effect();
    void spawn_charas();
    void display_msgwnd(Window& wnd, MessageWindow& msgwnd);
    void unleash_technique(EnemyTechnique& enemytcnq);
    void draw(SDL_Surface* screen, std::pair<int, int> offset, SpriteGroup& effects) override;

    // The floor's characters on a cell, present or not (empty: none).
    std::vector<std::shared_ptr<Character>> get_charas(int x, int y) const;
    // Takes a character off the floor's present characters.
    void remove_chara(const std::shared_ptr<Character>& chara);
    bool is_movable(int x, int y, const Character& chara, bool transit = false) const override;
    // One stage of the generation of a floor's terrain, chosen by `num`.
    void make_map();
    void create_move(const Row& data) override;

    // The player: the floor's first character.
    Player& player() const;

    // The moves in and out of the dungeon, as the travel questions and the
    // stories make them, each asked for by a line (`asked_by`, "file line
    // N", or none), whose fault is everything that goes wrong with its
    // arrival.
    // Enters the dungeon `dest_map` afresh: generated floors (roglike above
    // 0) from a random arrival cell, a fixed map (below 0) from `cell`. A
    // fixed map's file is read, and the cell held to its grid and chips,
    // before anything of the floor left goes; the objects on the cell are
    // looked at once the floor's event file is read, and a cell refused
    // there is never replaced by a drawn one.
    void begin(const std::string& dest_map, int roglike, std::pair<int, int> cell, Player& player,
               const std::string& asked_by = {});
    // The next floor of the same dungeon, from a drawn arrival cell.
    void next_floor(Player& player, const std::string& asked_by = {});
    // Leaves the dungeon for the town `dest_map`: the dungeon forgets its
    // tune, floors and overlay, the player comes back rested and cured, and
    // the town is built with the player at (x, y) facing down.
    void return_to_town(Map& town, Player& player, const std::string& dest_map, int x, int y,
                        const std::string& asked_by = {});
    // A random arrival cell, four cells clear of the edges: a generated floor
    // is 64 by 64; a fixed map built again keeps its own size (all of it when
    // it is narrower than 8 cells).
    std::pair<int, int> arrival_cell(bool generated) const;

    DungeonConsts teisuu;
    std::vector<std::shared_ptr<Character>> exist_charas;  // present now, the player first
    std::vector<std::pair<int, int>> chara_nextpos;        // cells claimed by stepping characters

    // The technique queues: enemies waiting for their technique to run.
    EnemyQueue attack, nomal_attack, quick_attack, linear_attack, etrap;
    std::vector<std::shared_ptr<Event>> trigger;  // traps stepped on, waiting to spring
    std::map<int, EnemyQueue> add_buff;           // POWER, DEFENSE, MAGIC, SPEED
    std::map<int, EnemyQueue> add_abnormal;       // POISON, BLIND, BIND, HOST, COLD, CURSE

    int tern = 0;                         // the floor's turn counter
    int leave_list_tern = 0;              // frames since the claims were emptied
    int msg_flame = 0;                    // frames the dungeon message has been up
    int genflame = 0;                     // the player's steps, for respawning
    int floor = 0;                        // number of the floor in this visit
    bool rogue = true;                    // floors generated, else read from the map file
    std::shared_ptr<TransEffect> effect;  // the enemy-near overlay
    int most_r = 0;                       // the largest chase radius of this frame
    int find_chara = 0;                   // enemies chasing the player this frame
    int dest_x = 0, dest_y = 0;           // the arrival cell

private:
    // The player, or none before the first floor.
    const Player* floor_player() const;
    // The player on the floor is blind: the blind state, or turns of blindness left.
    bool player_blind() const;
    // The creation steps after the grid: placing the floor's contents, and
    // the end of a fixed floor's creation.
    void place_contents();
    void finish_fixed_floor(Map& next_world, MessageWindow& msgwnd);
    // A generated floor with no cell for what must be placed (`why`): forgets
    // what this attempt built and starts the floor again from its first
    // stage; after the last build allowed, a DataError naming the dungeon's
    // row of the table and `why`.
    void build_again(const std::string& why);
    // Empties the characters, claims, events and technique queues, and takes
    // the row of the table for `name`.
    void empty_floor();
    // Walls in every open pocket that the player could not walk to from the
    // largest open region.
    void fill_pockets();

    // The reads of the event step, made ahead in the last grid steps, which
    // do little: the event file, then the keys of the archive of tunes, that
    // archive opened, then the tunes its BGM lines name, one part in each frame. A read that fails
    // here is left to the event step, which reports it as it always does.
    void read_ahead();
    void forget_read_ahead();

    HeldTune tune_before_event_file_;  // the tune as it was before this floor's event file
    std::optional<Bytes> event_file_ahead_;
    std::shared_ptr<ArchiveReader> tunes_archive_ahead_;
    bool play_before_event_file_ = true;
    int builds_ = 0;  // the builds of this floor that found no room
    // The arrival cell is the one a move or story names, not one drawn.
    bool arrival_named_ = false;
    // A fixed map's grid, read as the move into it was taken.
    std::optional<MapFile> grid_ahead_;
};

}  // namespace osk

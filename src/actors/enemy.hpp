// An enemy of the dungeon floors: it keeps its own turns against the
// player's, wanders or chases, queues its techniques, falls and drops loot.
#pragma once

#include "actors/character.hpp"
#include "actors/status.hpp"

#include <array>
#include <map>
#include <string>
#include <utility>

namespace osk {

class Dungeon;
class Map;
class MessageWindow;
class Player;

class Enemy : public Character {
public:
    // Images of the idle loop, each shown for `animcycle` frames.
    static constexpr int IDLE_IMAGES = 16;

    // `status` holds STOMACH, HP, POWER, DEFENSE, MAGIC, SPEED and MONEY;
    // `atcptns` the four attack-pattern codes; drop 1: it may leave money or food.
    Enemy(const std::string& name, std::pair<int, int> pos, int dir, int movetype, Map& map, Status status,
          std::array<int, 4> atcptns, int drop = 1);

    using Character::update;
    // One frame of the enemy on its floor, against the player: catching up
    // with the floor's turn, fainting, acting, and the idle loop.
    virtual void update(Player& player, MessageWindow& msgwnd);
    // The slide speed from the speed status and buff: 4 pixels a frame per
    // point, at least 4.
    void set_animespeed();

    // Turns. Spends one action (flag: a technique was queued, so the enemy
    // waits for it); ages the speed buff, blindness and binding.
    void count_tern(bool flag = false);
    void undo_tern();

    // Movement. (dx, dy) is the player's cell less the enemy's.
    void move(Player& player, int dx, int dy);
    void nomalmove(Player& player, int dir, int idx, int idy);
    void set_randmove(Player& player);
    void randmove(Player& player, int idx, int idy);
    // Beside the player: shifts along the player's facing, or follows it.
    void set_nbrmove(Player& player);
    void nbrmove(Player& player, int dir, int idx, int idy);

    // The frame's decision: a technique, a lost turn while bound, or movement.
    void select_act(Player& player);
    // Reports the chase radius to the floor.
    void most_radius(int dx, int dy);

    // The techniques: each queues the enemy on the floor when it fits.
    void nomal_attack(Player& player, int dx, int dy);
    void quick_attack(Player& player, int dx, int dy);
    void linear_attack(Player& player, int dx, int dy);
    void attack(Player& player, int dx, int dy);
    void set_trap(Player& player, int dx, int dy);
    void add_buff(Player& player, int dx, int dy, int atcptn);
    void add_abnormal(Player& player, int dx, int dy, int atcptn);
    // The damage of one of its hits on `receive`: magic against magic.
    double dmg_calculate(const Player& receive, double times = 1) const;

    // The faint: restored, off the floor, its drop left behind, and eaten by
    // a dragon.
    void unconscious(MessageWindow& msgwnd);

    // Seen only while chasing and in sight of the player.
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const override;

    Map* map = nullptr;
    Status status;
    std::array<int, 4> atcptns{};
    int drop = 1;
    int tern = 0, c_tern = 0, s_tern = 0;
    bool player_find = false;
    bool atk_flag = true;
    bool move_flag = true;
    std::map<int, double> buff;
    std::map<int, int> condition;  // flags (0 or 1) and actions left

    // The cell of the last step; (0, 0) until the first step starts.
    std::pair<int, int> next_pos{0, 0};

private:
    // The floor the enemy stands on; an enemy elsewhere is an error.
    Dungeon& dungeon() const;
    // Queues the enemy and spends its action.
    void register_in(std::vector<std::shared_ptr<Enemy>>& queue);
    // Starts a step of (idx, idy) when the cell is free and unclaimed.
    bool try_step(int idx, int idy);
    void start_slide(int idx, int idy);
    // The floor's turn less one, for an enemy that passed a gate.
    void catch_up();
};

}  // namespace osk

// The dispatcher of the enemies' queued techniques.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace osk {

class Enemy;
class Fight;

// Holds nothing on the class; its one object is rebuilt in place on the
// return to the title.
class EnemyTechnique {
public:
    explicit EnemyTechnique(Fight& fight);
    // The constructor's initialisation, run again on this object.
    void reset();
    void update(std::pair<int, int> offset);
    // The two visits of a buff technique of the status key `status`, and of
    // a condition technique of the key `condition`: the wind-up over the
    // casters, then the effect, which answers whether a caster was left on
    // the floor to cast it.
    void add_buff1(std::pair<int, int> offset, int status);
    bool add_buff2(std::pair<int, int> offset, int status);
    void add_abnormal1(std::pair<int, int> offset, int condition);
    bool add_abnormal2(std::pair<int, int> offset, int condition);

    Fight& fight;
    // The techniques pending, raised by the dungeon's hand-over. The staged
    // ones count 0 nothing, 1 first stage due, 2 second stage due.
    bool attack_flag = false;         // magic attack
    bool nmlatck_flag = false;        // melee attack
    int qickatck_flag = 0;            // quick attack: wind-up, then strike
    int lnr_flag = 0;                 // projectiles: wind-up, then launch
    bool bllt_flag = false;           // a bullet hit while others of its volley fly on
    bool etrap_flag = false;          // laying a trap
    bool trgr_flag = false;           // traps stepped on, waiting to spring
    std::map<int, int> adbf_flag;     // buff techniques by status key
    std::map<int, int> adabnml_flag;  // condition techniques by condition key
    bool ctn_flag = false;            // an enemy that just acted has actions left this turn
    bool pause_flag = false;          // the next update only clears this
    // The quick attackers whose tell has played: the window after their
    // lunge counters them, and no window before it.
    std::vector<std::shared_ptr<Enemy>> told;

private:
    using Queue = std::vector<std::shared_ptr<Enemy>>;
    bool dispatch(std::pair<int, int> offset);
    bool spring_trap();
    bool set_trap(std::pair<int, int> offset);
    bool melee();
    bool quick_tell(std::pair<int, int> offset);
    bool quick_lunge();
    bool linear_tell(std::pair<int, int> offset);
    bool linear_fire(std::pair<int, int> offset);
    bool magic(std::pair<int, int> offset);
    // Whether a buff or condition wind-up has a caster left on the floor;
    // if not, its flag is lowered and its queue emptied.
    bool casters_left(Queue& queue, int& flag);
    // The enemies of a queue still on the floor; with none, the flag is
    // lowered and the queue emptied.
    template <class Flag>
    Queue still_here(Queue& queue, Flag& flag);
    void release(Queue& queue);
    void prepare_window();
    std::size_t bullets_in_flight() const;
};

}  // namespace osk

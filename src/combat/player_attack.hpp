// The player's attacks: the normal swing and the special attack.
#pragma once

#include "actors/character.hpp"
#include "core/defs.hpp"
#include "core/media.hpp"
#include "core/rect.hpp"

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace osk {

class Enemy;
class EnemyAvoid;
class Fight;

// Attack frames by the form (or item) they belong to.
using AttackSheets = std::map<int, std::vector<Surface>>;

class PlayerNomalAttack {
public:
    explicit PlayerNomalAttack(Fight& fight);
    // No swing under way, the punch's first frame, as when made.
    void reset();
    void update(std::pair<int, int> offset);
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;
    // Whether the dragon faces a wall it can break: a blocked cell four
    // cells or more inside the floor's edges.
    void is_wall();
    // Opens the wall in front when there is one to break.
    void break_wall();
    // The hit on the enemy in front, through the damage display.
    void deal_damage();
    // The enemy the swing is aimed at; none for a swing at nothing.
    std::shared_ptr<Enemy> target() const;

    Fight& fight;
    Surface image;
    Rectangle rect;

    // HUMAN: the punch, RYU: the bite; one table for the class, filled when
    // the attack object is made.
    static inline AttackSheets images{{HUMAN, {}}, {RYU, {}}};

    int flame = 0;        // frame counter of the swing
    Occupant chara;       // what stood in front when the swing began
    bool iswall = false;  // the dragon's swing faces a breakable wall

private:
    // The first frame: what is in front, and the lunge toward it.
    void begin(std::pair<int, int> offset);
    // The last frame: a hit, a miss, or a swing at nothing.
    void resolve(std::pair<int, int> offset);
};

class PlayerSpecialAttack {
public:
    explicit PlayerSpecialAttack(Fight& fight);
    // No attack under way, the human form's first frame, as when made.
    void reset();
    void update(std::pair<int, int> offset);
    void draw(SDL_Surface* screen) const;
    // The opening line and sound of the pattern.
    void se_message() const;
    // Strikes one enemy: a condition for the blinding, binding and cursing
    // items, else a counter blow.
    void attack_ojbect(const std::shared_ptr<Enemy>& chara, std::pair<int, int> offset);

    Fight& fight;
    Surface image;

    // HUMAN and RYU: the special attack of each form; EQUIPMENT: the attack
    // of a used item. One table for the class, filled when the attack object is made.
    static inline AttackSheets images{{HUMAN, {}}, {RYU, {}}, {EQUIPMENT, {}}};

    int flame = 0;
    bool receive = false;                             // an enemy has been engaged
    bool struck = false;                              // an engaged enemy was struck, not only missed
    std::vector<std::shared_ptr<EnemyAvoid>> misses;  // the dodges of this attack
    std::optional<int> atcptn;                        // the form, or the used item's status key

private:
    // Idle again, ready for the next attack.
    void rest();
};

}  // namespace osk

// The map objects: things lying on one cell of a town map or a dungeon
// floor. They are plain objects, told apart by their class.
#pragma once

#include "assets/lines.hpp"
#include "core/media.hpp"
#include "core/rect.hpp"

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace osk {

class CharacterWindow;
class MessageWindow;
class Map;
class Player;
class TransEffect;
struct StoryCommand;

class Event : public std::enable_shared_from_this<Event> {
public:
    Event(std::pair<int, int> pos, int mapchip);
    virtual ~Event() = default;

    // Its picture at its rectangle less the camera offset.
    void draw(SDL_Surface* screen, std::pair<int, int> offset) const;

    int x = 0, y = 0;
    int mapchip = 0;
    Surface image;
    Rectangle rect;
    // The line that made it ("file line N": an event-file line, a story's
    // ADD or WAY), named by the errors it causes; empty for what play lays.
    std::string where;
};

// A transfer spot leading to another map, a dungeon or a floor. A move taken
// from it is told, in every error, as the fault of its line (`where`).
class MoveEvent : public Event {
public:
    MoveEvent(std::pair<int, int> pos, int mapchip, std::string dest_map, std::pair<int, int> dest_pos, int roglike,
              std::string message);

    std::string dest_map;
    int dest_x = 0, dest_y = 0;
    int roglike = 0;  // 0 a town, above 0 generated floors, below 0 a fixed dungeon map
    std::string message;
};

// A story event that runs a story script.
class TalkEvent : public Event {
public:
    // One command: the comma-separated fields of a script line, the keyword
    // first, with the script and line it came from for errors.
    using Command = Row;

    // The one queue of script commands that every story event reads and feeds.
    static inline std::deque<Command> texts;

    TalkEvent(std::pair<int, int> pos, int mapchip, std::string name, int dir, int story, int next_state, int count,
              int vanish);

    // The direction field 4 of a SPAWN command, whose first frame must lie
    // on the sheet of the character named in field 1.
    static int spawn_direction(const Command& text);

    // Appends the commands of this event's script to the queue, each held
    // to its bounds on `where`, the map the story runs on (the commands
    // behind a map change to the bounds of any map).
    void load_texts(const Map& where);
    // The same from the script's bytes.
    void load_texts(const Map& where, const Bytes& bytes);
    // One step of the run: commands that go on at once follow each other
    // until one waits, the queue is empty or a keyword is unknown.
    void conduct_event(CharacterWindow& chrwnd, CharacterWindow& chrwnd2, MessageWindow& msgwnd, Player& player,
                       Map& map_or_dungeon, Map& next_world);
    // Ends this event's story: removes it when it vanishes and every story
    // event of a passed step, then enters its next state.
    void finish_deal(MessageWindow& msgwnd, Map& map_or_dungeon);

    // The commands.
    // Performs one command; true when the run goes on at once.
    bool perform(const StoryCommand& command, const Command& text, CharacterWindow& chrwnd, CharacterWindow& chrwnd2,
                 MessageWindow& msgwnd, Player& player, Map& map_or_dungeon, Map& next_world);
    void story_talk(const Command& text, CharacterWindow& chrwnd, CharacterWindow& chrwnd2, MessageWindow& msgwnd,
                    Player& player);
    // Plays the tune a story names, at once.
    static void story_bgm(const Command& text);
    void story_ve(const Command& text, MessageWindow& msgwnd, Map& map_or_dungeon);
    void story_spawn(const Command& text, Map& map_or_dungeon);
    void story_kill(const Command& text, Map& map_or_dungeon);
    void story_add(const Command& text, Map& map_or_dungeon);
    void story_way(const Command& text, Map& map_or_dungeon);
    void story_turn(const Command& text, Player& player);
    void story_walk(const Command& text, Player& player);
    void story_wait(const Command& text, MessageWindow& msgwnd, Map& map_or_dungeon);
    void story_move(const Command& text, MessageWindow& msgwnd, Player& player, Map& map_or_dungeon, Map& next_world);
    void story_move2(const Command& text, MessageWindow& msgwnd, Player& player, Map& map_or_dungeon, Map& next_world);

    std::string name;
    int direction = -1;
    int story = 0;
    int next_state = 0;
    int count = 0;
    int vanish = 0;
    // The overlay this event's script started; none until it starts one.
    std::shared_ptr<TransEffect> effect;
};

// A sign that shows a message.
class Signboard : public Event {
public:
    Signboard(std::pair<int, int> pos, int mapchip, std::string message);
    std::string message;
};

// A shop counter, always on chip 3.
class Shop : public Event {
public:
    static constexpr int CHIP = 3;
    Shop(std::pair<int, int> pos, const std::string& name);
    std::string message;
};

// A trap laid by an enemy.
class Trap : public Event {
public:
    Trap(std::pair<int, int> pos, int mapchip, int atcdmg = 10);
    int atcdmg = 10;
};

// A plain object: position and chip only.
class Object : public Event {
public:
    // A shop's counter: the talk key reaches across it to the cell beyond.
    static constexpr int COUNTER_CHIP = 41;
    Object(std::pair<int, int> pos, int mapchip);
};

// An item, lying on a cell or carried.
class Item : public Event {
public:
    Item(std::pair<int, int> pos, int mapchip, std::string name, std::pair<int, double> status,
         std::string explain = "", int price = 10);

    std::string name;  // as the game shows it
    std::pair<int, double> status{0, 0};
    std::string explain;
    int price = 10;
};

// An edible item.
class Food : public Item {
public:
    Food(std::pair<int, int> pos, int mapchip, std::string name, std::pair<int, double> status,
         std::string explain = "", int price = 50);
};

// An equippable item.
class Doll : public Item {
public:
    Doll(std::pair<int, int> pos, int mapchip, std::string name, std::pair<int, double> status,
         std::string explain = "", int price = 50);
};

// Shards lying on a cell, always on chip 7.
class Money : public Event {
public:
    static constexpr int CHIP = 7;
    Money(std::pair<int, int> pos, int amount);
    int amount = 0;
};

}  // namespace osk

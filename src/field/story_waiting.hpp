// A story script's timed pause.
#pragma once

namespace osk {

class Map;
class MessageWindow;
class Player;

class StoryWaiting {
public:
    StoryWaiting(Player& player, MessageWindow& msgwnd);
    // No pause under way, as when made.
    void reset();
    // `map` is the world the story runs in, `next_world` the other one.
    void update(Map& map, Map& next_world);

    Player* player = nullptr;
    MessageWindow* msgwnd = nullptr;

    int flame = 0;
};

}  // namespace osk

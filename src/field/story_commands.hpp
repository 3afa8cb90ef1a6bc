// The commands of a story script: each line starts with one of these
// keywords and has exactly its number of fields, the keyword included. The
// story run and the builder's script check both read them from here.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace osk {

// A new command's key goes before COUNT, which counts the keys: the table
// below wants a row for each, and the switches over a key (the story run,
// the check of a command's fields) want a case for each.
enum class StoryKey {
    TALK,
    BGM,
    STOP,
    SE,
    VE,
    REMOVE,
    SPAWN,
    KILL,
    ADD,
    WAY,
    TURN,
    WALK,
    WAIT,
    MOVE,
    MOVE2,
    ENDING,
    COUNT
};
inline constexpr std::size_t STORY_KEY_COUNT = static_cast<std::size_t>(StoryKey::COUNT);

struct StoryCommand {
    std::string_view keyword;
    StoryKey key;
    std::size_t fields;
};

// One row a key, in the order of the keys.
inline constexpr std::array<StoryCommand, STORY_KEY_COUNT> STORY_COMMANDS{{
    {"TALK", StoryKey::TALK, 4},
    {"BGM", StoryKey::BGM, 2},
    {"STOP", StoryKey::STOP, 1},
    {"SE", StoryKey::SE, 2},
    {"VE", StoryKey::VE, 4},
    {"REMOVE", StoryKey::REMOVE, 1},
    {"SPAWN", StoryKey::SPAWN, 7},
    {"KILL", StoryKey::KILL, 2},
    {"ADD", StoryKey::ADD, 10},
    {"WAY", StoryKey::WAY, 9},
    {"TURN", StoryKey::TURN, 2},
    {"WALK", StoryKey::WALK, 2},
    {"WAIT", StoryKey::WAIT, 2},
    {"MOVE", StoryKey::MOVE, 7},
    {"MOVE2", StoryKey::MOVE2, 7},
    {"ENDING", StoryKey::ENDING, 1},
}};

constexpr bool every_story_key_in_its_row() {
    for (std::size_t i = 0; i < STORY_COMMANDS.size(); ++i)
        if (STORY_COMMANDS[i].key != static_cast<StoryKey>(i) || STORY_COMMANDS[i].keyword.empty() ||
            STORY_COMMANDS[i].fields == 0)
            return false;
    return true;
}
static_assert(every_story_key_in_its_row(), "one row in STORY_COMMANDS for each StoryKey, in order");

// The command of a keyword; none for a word that is not one.
inline const StoryCommand* find_story_command(std::string_view keyword) {
    for (const StoryCommand& c : STORY_COMMANDS)
        if (c.keyword == keyword) return &c;
    return nullptr;
}

// MOVE leaves a town map and MOVE2 a dungeon floor: each reads the other
// world as the one it leaves. The other use is an error whatever the fields
// hold; this gives its message, or nothing when the command fits the place.
inline std::string misplaced_move(StoryKey key, bool in_dungeon) {
    if (key == StoryKey::MOVE && in_dungeon) return "MOVE in a story on a dungeon floor (MOVE2 leaves a floor)";
    if (key == StoryKey::MOVE2 && !in_dungeon) return "MOVE2 in a story on a town map (MOVE leaves a town)";
    return {};
}

}  // namespace osk

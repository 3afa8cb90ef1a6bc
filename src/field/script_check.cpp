#include "field/script_check.hpp"

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "field/map.hpp"
#include "field/story_commands.hpp"
#include "ui/window.hpp"

namespace osk {

void check_script(const std::string& name, std::set<std::string>& checked) {
    if (!checked.insert(name).second) return;
    const std::string file = name + ".dat";
    const Bytes bytes = read_member("data", file);
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        throw DataError(file + " line 1: a byte-order mark");
    int number = 0;
    bool moved = false;
    std::set<std::string> more;
    for (const std::string& line : text_lines(bytes, file)) {
        ++number;
        const std::string where = file + " line " + std::to_string(number);
        if (!line.empty() && line[0] == '#') continue;
        if (line.empty()) throw DataError(where + ": a blank line (it would stop the story)");
        if (moved) throw DataError(where + ": a command after MOVE or MOVE2 (it would run in the next story)");
        const Row r{file, number, split_fields(line)};
        const std::string& key = r.fields[0];
        const StoryCommand* command = find_story_command(key);
        if (!command) throw DataError(where + ": unknown command \"" + key + "\"");
        if (r.fields.size() != command->fields)
            throw DataError(where + ": " + key + " takes " + std::to_string(command->fields - 1) + " field(s), found " +
                            std::to_string(r.fields.size() - 1) + " (a comma inside a text?)");
        const StoryKey k = command->key;
        if (k == StoryKey::TALK) {
            if (!CharacterWindow::images.count(r.text(1))) throw DataError(where + ": no portrait \"" + r.text(1) + "\"");
            r.integer(2);
        } else if (k == StoryKey::BGM) {
            read_member("bgm", r.text(1) + ".mp3");
        } else if (k == StoryKey::SE) {
            if (!sounds().count(r.text(1))) throw DataError(where + ": no sound \"" + r.text(1) + "\"");
        } else if (k == StoryKey::VE) {
            const int id = r.integer(1);
            if (id < 0 || static_cast<std::size_t>(id) >= TransEffect::images.size())
                throw DataError(where + ": no overlay " + std::to_string(id));
            r.integer(2);
            r.integer(3);
        } else if (k == StoryKey::SPAWN) {
            if (!Character::images.count(r.text(1))) throw DataError(where + ": no character sheet \"" + r.text(1) + "\"");
            r.integer(2);
            r.integer(3);
            r.direction(4);
            r.integer(5);
        } else if (k == StoryKey::ADD) {
            for (std::size_t i : {1, 2, 3, 6, 8, 9}) r.integer(i);
            r.direction(5, true);
            if (!is_game_state(r.integer(7))) throw DataError(where + " field 7: not a game state");
            more.insert(r.text(4));
        } else if (k == StoryKey::WAY) {
            for (std::size_t i : {1, 2, 3, 5, 6, 7}) r.integer(i);
        } else if (k == StoryKey::TURN || k == StoryKey::WALK) {
            r.direction(1);
        } else if (k == StoryKey::WAIT) {
            r.integer(1);
        } else if (k == StoryKey::MOVE || k == StoryKey::MOVE2) {
            for (std::size_t i : {2, 3, 4, 6}) r.integer(i);
            r.direction(5);
            moved = true;
        }
    }
    for (const auto& next : more) check_script(next, checked);
}

}  // namespace osk

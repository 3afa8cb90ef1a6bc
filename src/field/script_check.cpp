#include "field/script_check.hpp"

#include <map>

#include "actors/character.hpp"
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "field/map.hpp"
#include "ui/window.hpp"

namespace osk {

namespace {

const std::map<std::string, std::size_t>& field_counts() {
    static const std::map<std::string, std::size_t> counts = {
        {"TALK", 4}, {"BGM", 2},   {"STOP", 1}, {"SE", 2},   {"VE", 4},   {"REMOVE", 1},
        {"SPAWN", 7}, {"KILL", 2}, {"ADD", 10}, {"WAY", 9},  {"TURN", 2}, {"WALK", 2},
        {"WAIT", 2}, {"MOVE", 7},  {"MOVE2", 7}, {"ENDING", 1}};
    return counts;
}

void direction(const Row& r, std::size_t i, bool negative_allowed = false) {
    const int d = r.integer(i);
    if (d > DOWNRIGHT || (d < 0 && !negative_allowed))
        throw DataError(r.where() + " field " + std::to_string(i) + ": direction " + std::to_string(d) +
                        " is not one of 0 to 7");
}

}  // namespace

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
        auto it = field_counts().find(key);
        if (it == field_counts().end()) throw DataError(where + ": unknown command \"" + key + "\"");
        if (r.fields.size() != it->second)
            throw DataError(where + ": " + key + " takes " + std::to_string(it->second - 1) + " field(s), found " +
                            std::to_string(r.fields.size() - 1) + " (a comma inside a text?)");
        if (key == "TALK") {
            if (!CharacterWindow::images.count(r.text(1))) throw DataError(where + ": no portrait \"" + r.text(1) + "\"");
            r.integer(2);
        } else if (key == "BGM") {
            read_member("bgm", r.text(1) + ".mp3");
        } else if (key == "SE") {
            if (!sounds().count(r.text(1))) throw DataError(where + ": no sound \"" + r.text(1) + "\"");
        } else if (key == "VE") {
            const int id = r.integer(1);
            if (id < 0 || static_cast<std::size_t>(id) >= TransEffect::images.size())
                throw DataError(where + ": no overlay " + std::to_string(id));
            r.integer(2);
            r.integer(3);
        } else if (key == "SPAWN") {
            if (!Character::images.count(r.text(1))) throw DataError(where + ": no character sheet \"" + r.text(1) + "\"");
            r.integer(2);
            r.integer(3);
            direction(r, 4);
            r.integer(5);
        } else if (key == "ADD") {
            for (std::size_t i : {1, 2, 3, 6, 8, 9}) r.integer(i);
            direction(r, 5, true);
            if (!is_game_state(r.integer(7))) throw DataError(where + " field 7: not a game state");
            more.insert(r.text(4));
        } else if (key == "WAY") {
            for (std::size_t i : {1, 2, 3, 5, 6, 7}) r.integer(i);
        } else if (key == "TURN" || key == "WALK") {
            direction(r, 1);
        } else if (key == "WAIT") {
            r.integer(1);
        } else if (key == "MOVE" || key == "MOVE2") {
            for (std::size_t i : {2, 3, 4, 6}) r.integer(i);
            direction(r, 5);
            moved = true;
        }
    }
    for (const auto& next : more) check_script(next, checked);
}

}  // namespace osk

// Story scripts: loading, the run of commands, the pauses and the end.
#include "actors/player.hpp"
#include "assets/archive.hpp"
#include "combat/trans_effect.hpp"
#include "core/globals.hpp"
#include "core/lookup.hpp"
#include "dungeon/dungeon.hpp"
#include "field/event.hpp"
#include "field/line_bounds.hpp"
#include "field/map.hpp"
#include "field/story_commands.hpp"
#include "field/story_waiting.hpp"
#include "field/ways.hpp"
#include "ui/message_window.hpp"
#include "ui/window.hpp"

#include <algorithm>

namespace osk {

namespace {

bool on_town(const Map& m) { return m.is_town(); }

}  // namespace

// Finds the script by the event's own name, so an event named "gate" reads "gate.dat" from the
// "data" archive. The bytes then go through the overload below, which does the checking and
// queuing.
void TalkEvent::load_texts(const Map& where) { load_texts(where, read_member("data", name + ".dat")); }

void TalkEvent::load_texts(const Map& where, const Bytes& bytes) {
    // Checked whole before any of it is queued: a story that starts runs on
    // to its end.
    const Ground here = where.ground();
    // `here` is the grid of the map the story starts on, so cells in the script are held to this
    // map and not just to a map of its kind. If a line is refused, the throw comes before `texts`
    // is touched and the queue stays as it was.
    const std::vector<Command> commands = story_rows(bytes, name + ".dat", !where.is_town(), &here);
    // Appended, not assigned: commands already waiting in the queue still run first.
    texts.insert(texts.end(), commands.begin(), commands.end());
}

// Runs queued commands in order until `perform` returns false or the queue is empty. With SE,
// TURN, WAIT queued, one call does all three and returns at WAIT; `StoryWaiting::update` calls in
// again when the pause is over and the run picks up behind it. An empty queue is the one way to
// `finish_deal`.
void TalkEvent::conduct_event(CharacterWindow& chrwnd, CharacterWindow& chrwnd2, MessageWindow& msgwnd, Player& player,
                              Map& map_or_dungeon, Map& next_world) {
    // Commands that go on at once are run in a loop, not by recursion.
    for (;;) {
        // Hidden before each command, not only before a TALK, so that a portrait of the last
        // message does not stay up through a pause, and a TALK without a portrait does not inherit
        // one.
        msgwnd.hide();
        chrwnd.hide();
        chrwnd2.hide();
        if (texts.empty()) {
            finish_deal(msgwnd, map_or_dungeon);
            return;
        }
        // Copied and popped before it runs: popping destroys the queued line, and a command that
        // pauses must not be found at the front again when the run resumes.
        const Command text = texts.front();
        texts.pop_front();
        const StoryCommand* command = find_story_command(text.fields[0]);
        // Every queued line was read as a known command.
        if (!command) throw DataError(text.where(), ": unknown command \"" + text.fields[0] + "\"");
        if (!perform(*command, text, chrwnd, chrwnd2, msgwnd, player, map_or_dungeon, next_world)) return;
    }
}

// Returns true when the next command may run in the same call, and false when the run has to stop
// here: for a message, a timed pause or a change of map. A new command that waits for something
// must return false, or the loop in `conduct_event` runs straight over it.
bool TalkEvent::perform(const StoryCommand& command, const Command& text, CharacterWindow& chrwnd,
                        CharacterWindow& chrwnd2, MessageWindow& msgwnd, Player& player, Map& map_or_dungeon,
                        Map& next_world) {
    // A name or number the tables and archives lack, and whatever goes wrong
    // in a map change it asks for, is told as the fault of this line.
    return as_fault_of(text.where(), [&] {
        switch (command.key) {
            case StoryKey::TALK: story_talk(text, chrwnd, chrwnd2, msgwnd, player); return false;
            case StoryKey::BGM: story_bgm(text); return true;
            case StoryKey::STOP: Music::stop(); return true;
            case StoryKey::SE: sound_named(text.text(1)).play(); return true;
            case StoryKey::VE: story_ve(text, msgwnd, map_or_dungeon); return false;
            // The pointer is cleared along with the kill, so that a later VE or REMOVE does not
            // kill the same overlay twice. With no overlay up, REMOVE does nothing.
            case StoryKey::REMOVE:
                if (effect) effect->kill();
                effect = nullptr;
                return true;
            case StoryKey::SPAWN: story_spawn(text, map_or_dungeon); return true;
            case StoryKey::KILL: story_kill(text, map_or_dungeon); return true;
            case StoryKey::ADD: story_add(text, map_or_dungeon); return true;
            case StoryKey::WAY: story_way(text, map_or_dungeon); return true;
            case StoryKey::TURN: story_turn(text, player); return true;
            case StoryKey::WALK: story_walk(text, player); return true;
            case StoryKey::WAIT: story_wait(text, msgwnd, map_or_dungeon); return false;
            case StoryKey::MOVE: story_move(text, msgwnd, player, map_or_dungeon, next_world); return false;
            case StoryKey::MOVE2: story_move2(text, msgwnd, player, map_or_dungeon, next_world); return false;
            // Only noted here. `finish_deal` puts the state into force once the queue is empty, so
            // commands behind ENDING still run.
            case StoryKey::ENDING: next_state = GAME_CLEAR; return true;
            case StoryKey::COUNT: break;  // the number of keys, no command's
        }
        return true;
    });
}

// Ends the story: takes this event off the map when it is to vanish, clears out the story events
// whose step has passed, and only then hands play over to `next_state`. At `game_story` 3, events
// of steps 0, 1 and 2 go, while step 3 and the negative steps, which belong to no single step,
// stay.
void TalkEvent::finish_deal(MessageWindow& msgwnd, Map& map_or_dungeon) {
    // Kept alive while it removes itself from the map.
    const auto self = shared_from_this();
    if (vanish == 1) map_or_dungeon.remove_event(self);
    // The loop walks a copy because removing an event changes the map's own list, which would
    // invalidate the iteration.
    const auto copy = map_or_dungeon.events;
    for (const auto& e : copy)
        if (auto* t = dynamic_cast<TalkEvent*>(e.get()); t && t->story >= 0 && t->story < game_story)
            map_or_dungeon.remove_event(e);
    set_game_state(next_state);
    msgwnd.next_state = FIELD;
}

void TalkEvent::story_talk(const Command& text, CharacterWindow& chrwnd, CharacterWindow& chrwnd2,
                           MessageWindow& msgwnd, Player& player) {
    const std::string& portrait = text.text(1);
    const int window = text.integer(2);
    const std::string& message = text.text(3);
    player.show_standing();
    // Window 1 or 2 picks which of the two portrait windows is used. With any other number the
    // message comes without a portrait, and the portrait name is not even looked up.
    if (window == 1 || window == 2) {
        CharacterWindow& w = window == 1 ? chrwnd : chrwnd2;
        w.image = lookup(CharacterWindow::images, portrait, "portrait");
        w.show();
    }
    msgwnd.set(message, game_state, shared_from_this());
}

void TalkEvent::story_bgm(const Command& text) {
    // The field holds the name without its ending: "theme" reads "theme.mp3". The bytes are handed
    // over in a shared pointer, so they can outlive this call while the tune plays.
    Music::play_held(std::make_shared<const Bytes>(read_member("bgm", text.text(1) + ".mp3")));
}

void TalkEvent::story_ve(const Command& text, MessageWindow& msgwnd, Map& map_or_dungeon) {
    const int id = text.integer(1);
    // An opacity outside the range is brought to its nearest end instead of being refused: 300
    // becomes 255 and -5 becomes 0.
    const double alpha = std::clamp(text.integer(2), 0, 255);
    const int frames = pause_field(text, 3);
    // The event holds a single overlay, so a second VE replaces the first. The fields are read
    // before this point; a bad one throws with the old overlay still in place.
    if (effect) effect->kill();
    effect = spawn<TransEffect>(StoryOverlay{id}, alpha);
    // These settings work together: `StoryWaiting::update` counts up to `max_flame`, tells from
    // the state whether to go back to TALK or DUNGEON_TALK, and resumes the story through
    // `msgwnd.event`. Leave one out and the pause has the wrong length, or the story does not go
    // on.
    msgwnd.max_flame = frames;
    set_game_state(on_town(map_or_dungeon) ? STORY_WAIT : DUNGEON_STORY_WAIT);
    msgwnd.event = shared_from_this();
}

void TalkEvent::story_spawn(const Command& text, Map& map_or_dungeon) {
    const std::string& chara = text.text(1);
    const Ground ground = map_or_dungeon.ground();
    const auto [x, y] = cell_field(text, 2, &ground);
    const int dir = spawn_direction(text);
    const int movetype = text.integer(5);
    auto c = std::make_shared<Character>(chara, std::pair{x, y}, dir, movetype, text.text(6));
    c->show_standing();
    map_or_dungeon.charas.push_back(c);
}

// A sheet has four frames a direction, so direction d starts at frame 4d. With 8 frames, direction
// 1 starts at 4 and passes, while direction 2 starts at 8 and is refused. `story_spawn` asks
// before it makes the character, so nothing is put on the map when the sheet is too short.
int TalkEvent::spawn_direction(const Command& text) {
    const std::string& chara = text.text(1);
    const int dir = text.direction(4);
    const std::size_t frames = lookup(Character::images, chara, "character sheet").size();
    if (static_cast<std::size_t>(dir) * 4 >= frames)
        throw DataError(text.where(), " field 4: direction " + std::to_string(dir) + " starts at frame " +
                                          std::to_string(dir * 4) + ", beyond the " + std::to_string(frames) +
                                          " frames of \"" + chara + "\"");
    return dir;
}

// Takes away the first character of that name only; others that share it stay, and a name nobody
// bears is passed over without an error.
void TalkEvent::story_kill(const Command& text, Map& map_or_dungeon) {
    const std::string& who = text.text(1);
    const auto copy = map_or_dungeon.charas;
    for (const auto& c : copy) {
        if (c->name != who || dynamic_cast<Player*>(c.get())) continue;  // never the player
        auto& list = map_or_dungeon.charas;
        list.erase(std::find(list.begin(), list.end(), c));
        return;
    }
}

void TalkEvent::story_add(const Command& text, Map& map_or_dungeon) {
    // Held again to the map it runs on: a command behind a map change was
    // read before that map was known.
    const Ground ground = map_or_dungeon.ground();
    const auto [x, y] = cell_field(text, 1, &ground);
    const int chip = chip_field(text, 3);
    const std::string& script = text.text(4);
    const int dir = text.direction(5, true);
    const int step = text.integer(6), state = next_state_field(text, 7, &ground);
    const int c = text.integer(8), v = text.integer(9);
    const auto added = std::make_shared<TalkEvent>(std::pair{x, y}, chip, script, dir, step, state, c, v);
    // The new event carries the file and line of the ADD command as its own. It goes to the end of
    // the list, behind any event already on the same cell.
    added->where = text.where();
    map_or_dungeon.events.push_back(added);
}

void TalkEvent::story_way(const Command& text, Map& map_or_dungeon) {
    const Ground ground = map_or_dungeon.ground();
    const auto [x, y] = cell_field(text, 1, &ground);
    const int chip = chip_field(text, 3);
    const std::string& dest = text.text(4);
    const int dx = text.integer(5), dy = text.integer(6), kind = text.integer(7);
    const auto way = std::make_shared<MoveEvent>(std::pair{x, y}, chip, dest, std::pair{dx, dy}, kind, text.text(8));
    way->where = text.where();
    map_or_dungeon.events.push_back(way);
}

void TalkEvent::story_turn(const Command& text, Player& player) {
    player.direction = text.direction(1);
    player.show_standing();
}

void TalkEvent::story_walk(const Command& text, Player& player) {
    player.direction = text.direction(1);
    player.attack_action(0);
    player.z = false;
}

void TalkEvent::story_wait(const Command& text, MessageWindow& msgwnd, Map& map_or_dungeon) {
    msgwnd.max_flame = pause_field(text, 1);
    set_game_state(on_town(map_or_dungeon) ? STORY_WAIT : DUNGEON_STORY_WAIT);
    msgwnd.event = shared_from_this();
}

void TalkEvent::story_move(const Command& text, MessageWindow& msgwnd, Player& player, Map& map_or_dungeon,
                           Map& next_world) {
    // Checked before anything else, because the cast below relies on it: only for a story on a
    // town is `next_world` the dungeon.
    if (const std::string wrong = misplaced_move(StoryKey::MOVE, !on_town(map_or_dungeon)); !wrong.empty())
        throw DataError(text.where(), ": " + wrong);
    const std::string& dest = text.text(1);
    const int dx = text.integer(2), dy = text.integer(3), kind = text.integer(4);
    const int dir = kind == 0 ? text.direction(5) : DOWN;  // the facing counts only on the town entered
    const int se = text.integer(6);
    // Told before the move is made. A story may start right on arrival, and `StoryChain::start`
    // drops the chain when its last link has no move, so a later call would hide an endless round.
    player.story_chain->moved(text.where());
    if (se == 1) sound("step").play();
    if (kind != 0) {
        dynamic_cast<Dungeon&>(next_world).begin(dest, kind, {dx, dy}, player, text.where());
        map_or_dungeon.bgm_file = HeldTune{};
    } else {
        map_or_dungeon.enter_town(dest, player, {dx, dy}, dir, text.where());
    }
    msgwnd.event = nullptr;
}

void TalkEvent::story_move2(const Command& text, MessageWindow& msgwnd, Player& player, Map& map_or_dungeon,
                            Map& next_world) {
    if (const std::string wrong = misplaced_move(StoryKey::MOVE2, !on_town(map_or_dungeon)); !wrong.empty())
        throw DataError(text.where(), ": " + wrong);
    auto& dungeon = dynamic_cast<Dungeon&>(map_or_dungeon);
    const std::string& dest = text.text(1);
    const int dx = text.integer(2), dy = text.integer(3), kind = text.integer(4);
    const int se = text.integer(6);  // field 5, the facing, has no effect: the town is entered facing down
    player.story_chain->moved(text.where());
    if (se == 1) sound("step").play();
    // The size of `kind` is the floor at which this move stops leading deeper. With kind 5, floor
    // 4 goes on to the next floor and floor 5 returns to the town `dest`. With kind -1, floor 1 is
    // already the last, and the sign sends the player to another dungeon instead.
    if (dungeon.floor < std::abs(kind)) {
        dungeon.next_floor(player, text.where());
    } else if (kind < 0) {
        dungeon.begin(dest, kind, {dx, dy}, player, text.where());
    } else {
        dungeon.return_to_town(next_world, player, dest, dx, dy, text.where());
    }
    msgwnd.event = nullptr;
}

// Counts one for each call and resumes the story on the call after the count is full. With
// `max_flame` 3, three calls bring `flame` to 1, 2 and 3, and the fourth goes on; 0 and 1 both
// take two calls, as the first always sets `flame` to 1.
void StoryWaiting::update(Map& map_or_dungeon, Map& next_world) {
    if (flame == 0) {
        player->z = false;
        flame = 1;
    } else if (flame < msgwnd->max_flame) {
        flame += 1;
    } else {
        flame = 0;
        player->z = true;
        // Has to come before `conduct_event`: a TALK passes the current state on to the message
        // window, and a further WAIT or VE sets the waiting state again, which a later assignment
        // here would overwrite.
        set_game_state(game_state == STORY_WAIT ? TALK : DUNGEON_TALK);
        if (auto* ev = dynamic_cast<TalkEvent*>(msgwnd->event.get()))
            ev->conduct_event(*player->chrwnd, *player->chrwnd2, *msgwnd, *player, map_or_dungeon, next_world);
    }
}

}  // namespace osk

/*
 * Builds a new controller over the sample world for each test, feeds it synthetic key events and
 * reads back its pixels, message text and sound counts. Keys travel through the process-wide event
 * queue, which is emptied both before the game is built and after it is dropped. Sound counts are
 * differences against the marks kept in `hushed`.
 */
#include "game_fixture.hpp"

#include "assets/archive.hpp"
#include "assets/tables.hpp"
#include "core/globals.hpp"
#include "field/event.hpp"
#include "laid_floor.hpp"

#include <SDL_mixer.h>

namespace osk::test {

void GameTest::settle_the_process() {
    drain();
    media::release_all_keys();
    Mix_HaltChannel(-1);
    hushed.clear();
    Music::free_held();
    TalkEvent::texts.clear();
}

void GameTest::SetUp() {
    settle_the_process();
    open_all_sources(OSK_SOURCE_ZIP);
    game = std::make_unique<Main>();
}

void GameTest::TearDown() {
    // The game is dropped first, so its destructor runs while the registries are still filled.
    game.reset();
    settle_the_process();
    empty_registries();
}

void GameTest::drain() {
    SDL_Event e;
    while (media::poll_event(e)) {
    }
}

void GameTest::key(SDL_Keycode k) {
    media::push_key(k, true);
    media::push_key(k, false);
}

void GameTest::press(SDL_Keycode k) {
    key(k);
    game->check_event();
}

void GameTest::down(SDL_Keycode k) {
    media::push_key(k, true);
    game->check_event();
}

void GameTest::up(SDL_Keycode k) {
    media::push_key(k, false);
    game->check_event();
}

bool GameTest::shows(const Rectangle& area, Color c) {
    for (int y = area.top; y < area.bottom(); ++y)
        for (int x = area.left; x < area.right(); ++x)
            if (get_at(game->screen, x, y) == c) return true;
    return false;
}

bool GameTest::all_black(const Rectangle& area) {
    for (int y = area.top; y < area.bottom(); ++y)
        for (int x = area.left; x < area.right(); ++x)
            if (get_at(game->screen, x, y) != Color{0, 0, 0}) return false;
    return true;
}

void GameTest::lay_floor(int size, std::pair<int, int> cell) { lay_cave_floor(*game, size, cell); }

int GameTest::played(const char* name) {
    const long long now = sound_named(name).plays();  // an unknown name is an error
    const auto mark = hushed.find(name);
    // A mark holds only while its sound is the very object now registered: hushed at 5 plays and
    // now at 7 gives 2, while a sound loaded again under the same name gives its full count.
    if (mark == hushed.end() || mark->second.sound.lock() != sounds().at(name)) return static_cast<int>(now);
    return static_cast<int>(now - mark->second.plays);
}

void GameTest::hush() {
    Mix_HaltChannel(-1);
    for (const auto& [name, s] : sounds())
        if (s) hushed[name] = Mark{s, s->plays()};
}

bool GameTest::silent(const std::string& cell) { return cell == MessageWindow::BLANK || cell == "/" || cell == "%"; }

std::string GameTest::shown() {
    std::string s;
    for (const std::string& cell : game->msgwnd->text)
        if (!silent(cell)) s += cell;
    return s;
}

}  // namespace osk::test

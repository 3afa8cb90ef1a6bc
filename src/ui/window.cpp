/*
 * Paints a framed window as two filled rectangles, the interior over the frame so that the edge
 * stays visible; CharacterWindow does the same in fixed colours and lays a portrait on top.
 */
#include "ui/window.hpp"

#include "actors/player.hpp"
#include "core/lookup.hpp"

namespace osk {

Window::Window(const Rectangle& r) : rect(r), inner_rect(r.inflated(-2 * EDGE_WIDTH, -2 * EDGE_WIDTH)) {}

// Health of 29 is danger and 30 is not.
bool Window::danger(const Player& player) { return player.status.at(HP) < 30 || player.status.at(STOMACH) <= 0; }

void Window::draw(SDL_Surface* screen, const Player& player) {
    if (!is_visible) return;
    fill_rect(screen, danger(player) ? DANGER : FRAME, rect);
    fill_rect(screen, Color{0, 0, 0}, inner_rect);
}

namespace {

// The hero's portrait, which charaimages.dat must list.
Surface hero_portrait() {
    // The images must be loaded before a CharacterWindow is made or reset, since both come through
    // here and throw without this entry.
    const auto it = CharacterWindow::images.find("player1");
    if (it == CharacterWindow::images.end()) throw DataError("charaimages.dat: no portrait named \"player1\"");
    return it->second;
}

}  // namespace

CharacterWindow::CharacterWindow(const Rectangle& r) : Window(r) { reset(); }

void CharacterWindow::reset() {
    hide();
    image = hero_portrait();
}

void CharacterWindow::draw(SDL_Surface* screen, const Player&) {
    if (!is_visible) return;
    fill_rect(screen, FRAME, rect);
    fill_rect(screen, INTERIOR, inner_rect);
    if (image) blit(screen, image.get(), rect.left + EDGE_WIDTH, rect.top + EDGE_WIDTH);
}

}  // namespace osk

/*
 * Loads the title screen's pictures once, at construction, and repaints the whole screen on every
 * draw, from the black ground up to the cursor.
 */
#include "ui/title.hpp"

#include "assets/image.hpp"
#include "ui/message_engine.hpp"

namespace osk {

Title::Title(const MessageEngine* engine)
    : msg_engine(engine),
      title_img(load_image("data", "title.png")),
      title_name_img(load_image("data", "oskelvane.png", ColorKey::top_left())),
      cursor_img(load_image("data", "cursor2.png", ColorKey::top_left())) {
    reset();
}

void Title::draw(SDL_Surface* screen) const {
    fill(screen, Color{0, 0, 0});
    blit(screen, title_img.get(), 0, 0);
    blit(screen, title_name_img.get(), 120, 50);
    msg_engine->draw_string(screen, {260, 240}, START_TEXT);
    msg_engine->draw_string(screen, {260, 280}, EXIT_TEXT);
    // The cursor shares the y of its entry's text; a menu value other than these two draws no
    // cursor.
    if (menu == START) blit(screen, cursor_img.get(), 240, 240);
    else if (menu == EXIT) blit(screen, cursor_img.get(), 240, 280);
}

}  // namespace osk

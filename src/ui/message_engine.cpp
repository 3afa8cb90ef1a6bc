#include "ui/message_engine.hpp"

#include "assets/archive.hpp"

namespace osk {

MessageEngine::MessageEngine() : myfont(load_font(FONT_WIDTH)) {}

std::unique_ptr<Font> MessageEngine::load_font(int size) {
    auto bytes = std::make_shared<const Bytes>(read_member("data", "ipag.ttf"));
    return std::make_unique<Font>(bytes, size);
}

void MessageEngine::draw_string(SDL_Surface* screen, std::pair<int, int> pos, const std::string& str,
                                Color color) const {
    Surface text = myfont->render(str, color);
    if (text) blit(screen, text.get(), pos.first, pos.second);
}

}  // namespace osk

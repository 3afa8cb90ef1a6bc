#include "ui/message_engine.hpp"

#include "assets/archive.hpp"
#include "core/error.hpp"

namespace osk {

MessageEngine::MessageEngine() : myfont(load_font(FONT_WIDTH)) {}

std::unique_ptr<Font> MessageEngine::load_font(int size) {
    auto bytes = std::make_shared<const Bytes>(read_member("data", "ipag.ttf"));
    try {
        return std::make_unique<Font>(bytes, size);
    } catch (const MediaError& e) {
        throw MediaError(std::string("data.zip: ipag.ttf: ") + e.what());
    }
}

void MessageEngine::draw_string(SDL_Surface* screen, std::pair<int, int> pos, const std::string& str,
                                Color color) const {
    if (str.empty()) return;
    Slot& slot = slots_[pos];
    if (!slot.surface || slot.text != str || slot.color != color) slot = Slot{str, color, myfont->render(str, color)};
    blit(screen, slot.surface.get(), pos.first, pos.second);
}

}  // namespace osk

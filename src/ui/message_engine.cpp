/*
 * Draws strings through two caches. A call first checks what its position last showed, then looks
 * among the texts rasterised lately for the whole screen, and a miss in both goes to the font.
 * Both caches are mutable, so the const drawing calls still change them.
 */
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
    if (!slot.surface || slot.text != str || slot.color != color) slot = Slot{str, color, rendered(str, color)};
    blit(screen, slot.surface.get(), pos.first, pos.second);
}

Surface MessageEngine::rendered(const std::string& str, Color color) const {
    for (auto it = recent_.rbegin(); it != recent_.rend(); ++it)
        if (it->text == str && it->color == color) return it->surface;
    // A hit does not move its entry to the back, so the 65th text drops the one rasterised first,
    // however lately that was drawn.
    if (recent_.size() == RECENT) recent_.erase(recent_.begin());
    recent_.push_back(Slot{str, color, myfont->render(str, color)});
    return recent_.back().surface;
}

}  // namespace osk

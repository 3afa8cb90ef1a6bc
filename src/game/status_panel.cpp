// The camera offset, the panel frames and the status panel.
#include <charconv>
#include <cmath>

#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"

namespace osk {

namespace {

std::string truncated(double v) { return std::to_string(static_cast<long long>(std::trunc(v))); }

Color hp_colour(double hp) {
    if (hp <= 0) return {255, 0, 0};
    if (hp < 1) return {255, 150, 50};
    if (hp < 30) return {255, 220, 170};
    return {170, 255, 220};
}

}  // namespace

std::pair<int, int> Main::calc_offset(const Player& p) {
    return {p.rect.left - (SCR_RECT.width - GS) / 2, p.rect.top - (SCR_RECT.height - GS) / 2};
}

std::string Main::fps_text(double rate) {
    const double rounded = std::round(rate * 100.0) / 100.0;
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded);
    std::string text(buf, ec == std::errc() ? end : buf);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

void Main::show_info(FrameClock& clock) {
    const Player& p = *player;
    auto draw = [&](int x, int y, const std::string& text, Color c = Color{255, 255, 255}) {
        msg_engine->draw_string(screen, {x, y}, text, c);
    };
    draw(500, 100, "おなか:" + truncated(p.status.at(STOMACH)));
    draw(500, 130, "体力:" + truncated(p.status.at(HP)), hp_colour(p.status.at(HP)));
    draw(500, 160, "攻撃力:" + truncated(p.status.at(POWER)));
    draw(500, 190, "妖片:" + truncated(p.status.at(MONEY)) + "片");
    draw(500, 220, "装備品:" + (p.status.equipment ? p.status.equipment->name : std::string("なし")));
    draw(500, 10, "zorurari" + truncated(dungeon->floor) + "階");
    draw(680, 576, fps_text(clock.frame_rate()) + "fps");
    draw(500, 370, "----------状態異常----------");
    for (int key = POISON; key <= CURSE; ++key) {
        if (p.condition.at(key) == 0) continue;
        draw(524 + 96 * ((key - POISON) % 2), 400 + 30 * ((key - POISON) / 2), p.cdt_name.at(key));
    }
}

void Main::draw_outwnd(FrameClock& clock) {
    wnd.draw(screen, *player);
    wnd2.draw(screen, *player);
    msgwnd->draw(screen, *player);
    show_info(clock);
}

}  // namespace osk

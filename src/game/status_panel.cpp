// The camera offset, the panel frames and the status panel.
#include "core/globals.hpp"
#include "field/event.hpp"
#include "game/main.hpp"

#include <charconv>
#include <cmath>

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

std::vector<Main::StatusLine> Main::status_lines() const {
    const Player& p = *player;
    std::vector<StatusLine> lines{
        {500, 100, "おなか:" + truncated(p.status.at(STOMACH))},
        {500, 130, "体力:" + truncated(p.status.at(HP)), hp_colour(p.status.at(HP))},
        {500, 160, "攻撃力:" + truncated(p.status.at(POWER))},
        {500, 190, "妖片:" + truncated(p.status.at(MONEY)) + "片"},
        {500, 220, "装備品:" + (p.status.equipment ? p.status.equipment->name : std::string("なし"))},
        {500, 10, "zorurari" + truncated(dungeon->floor) + "階"},
        {500, 370, "----------状態異常----------"},
    };
    for (int key = POISON; key <= CURSE; ++key) {
        if (p.condition.at(key) == 0) continue;
        lines.push_back({524 + 96 * ((key - POISON) % 2), 400 + 30 * ((key - POISON) / 2), p.cdt_name.at(key)});
    }
    return lines;
}

namespace {
// The frame rate's text stands apart from every other status text, so it is
// drawn last, on top of the rest. Whatever its length, it covers no more than
// the area from its place to the screen's bottom right corner.
constexpr std::pair<int, int> kFrameRateAt{680, 576};
constexpr Rectangle kFrameRateArea(680, 576, ALLSCR_SIZE.first - 680, ALLSCR_SIZE.second - 576);
}  // namespace

void Main::show_info(FrameClock& clock) {
    for (const StatusLine& l : status_lines()) msg_engine->draw_string(screen, {l.x, l.y}, l.text, l.color);
    msg_engine->draw_string(screen, kFrameRateAt, fps_text(clock.frame_rate()) + "fps");
}

void Main::draw_panels(FrameClock& clock) {
    // The status texts all lie inside the side panel: composed with it while
    // it is shown, drawn on the screen when it is not.
    PanelView view{Window::danger(*player), wnd.is_visible, wnd2.is_visible, wnd.rect, wnd2.rect, {}};
    if (wnd2.is_visible) view.lines = status_lines();
    if (screen != panels_screen_) {
        panels_screen_ = screen;
        wnd_shown_ = wnd2_shown_ = false;
    }
    if (!panels_ || !(view == panel_view_)) {
        if (!panels_) panels_ = blank_surface(screen->w, screen->h);
        wnd.draw(panels_.get(), *player);
        wnd2.draw(panels_.get(), *player);
        for (const StatusLine& l : view.lines) msg_engine->draw_string(panels_.get(), {l.x, l.y}, l.text, l.color);
        panel_view_ = std::move(view);
        wnd_shown_ = wnd2_shown_ = false;
    }
    if (wnd.is_visible && !wnd_shown_) blit(screen, panels_.get(), wnd.rect.left, wnd.rect.top, wnd.rect);
    wnd_shown_ = wnd.is_visible;
    if (wnd2.is_visible) {
        const Rectangle& r = wnd2_shown_ ? kFrameRateArea : wnd2.rect;  // the last frame rate, or all
        blit(screen, panels_.get(), r.left, r.top, r);
        msg_engine->draw_string(screen, kFrameRateAt, fps_text(clock.frame_rate()) + "fps");
    } else {
        show_info(clock);
    }
    wnd2_shown_ = wnd2.is_visible;
}

void Main::panels_overdrawn() { wnd_shown_ = wnd2_shown_ = false; }

void Main::draw_outwnd(FrameClock& clock) {
    draw_panels(clock);
    msgwnd->draw(screen, *player);
    if (msgwnd->is_visible) wnd_shown_ = false;  // it stands on the message panel
}

}  // namespace osk

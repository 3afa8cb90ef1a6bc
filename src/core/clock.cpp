#include "core/clock.hpp"

#include <SDL.h>

namespace osk {

namespace {
constexpr std::size_t kAveraged = 10;
}

FrameClock::FrameClock() : last_(SDL_GetPerformanceCounter()) {}

void FrameClock::wait_frame(int fps) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double target = fps > 0 ? 1.0 / fps : 0.0;
    auto elapsed = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq; };
    double e = elapsed();
    // Sleep most of the way, then spin the last millisecond for precision.
    if (target - e > 0.002) SDL_Delay(static_cast<uint32_t>((target - e - 0.001) * 1000.0));
    while ((e = elapsed()) < target) {
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    lengths_.push_back(static_cast<double>(now - last_) / freq);
    if (lengths_.size() > kAveraged) lengths_.pop_front();
    last_ = now;
}

double FrameClock::frame_rate() const {
    if (lengths_.empty()) return 0.0;
    double sum = 0;
    for (double l : lengths_) sum += l;
    return sum > 0 ? static_cast<double>(lengths_.size()) / sum : 0.0;
}

}  // namespace osk

#include "core/clock.hpp"

#include <SDL.h>

namespace osk {

namespace {
constexpr std::size_t kAveraged = 10;
}

FrameClock::FrameClock() : last_(SDL_GetPerformanceCounter()) {}

void FrameClock::wait_frame(int fps) {
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = fps > 0 ? freq / static_cast<uint64_t>(fps) : 0;
    const uint64_t start = last_;
    // Frames are timed from the previous frame's due time, so the small
    // oversleeps of SDL_Delay do not add up; a frame that ran late by more
    // than a whole period starts the count afresh (no catch-up).
    const uint64_t due = start + period;
    // Sleep, never spin: the processor stays idle between frames.
    for (uint64_t now = SDL_GetPerformanceCounter(); now < due; now = SDL_GetPerformanceCounter()) {
        const double left_ms = static_cast<double>(due - now) * 1000.0 / static_cast<double>(freq);
        SDL_Delay(left_ms >= 2.0 ? static_cast<uint32_t>(left_ms) : 1u);
    }
    const uint64_t now = SDL_GetPerformanceCounter();
    last_ = now - due < period ? due : now;
    lengths_.push_back(static_cast<double>(now - previous_) / static_cast<double>(freq));
    if (previous_ == 0) lengths_.pop_back();
    if (lengths_.size() > kAveraged) lengths_.pop_front();
    previous_ = now;
}

double FrameClock::frame_rate() const {
    if (lengths_.empty()) return 0.0;
    double sum = 0;
    for (double l : lengths_) sum += l;
    return sum > 0 ? static_cast<double>(lengths_.size()) / sum : 0.0;
}

}  // namespace osk

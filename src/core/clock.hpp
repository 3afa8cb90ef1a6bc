// Keeps the frame loop at no more than a given number of frames a second and
// measures the rate it actually runs at.
#pragma once

#include <cstdint>
#include <deque>

namespace osk {

class FrameClock {
public:
    FrameClock();
    // Waits until 1/fps seconds have passed since the previous frame.
    void wait_frame(int fps);
    // Frames per second over the last few frames (0 before the second frame).
    double frame_rate() const;

private:
    uint64_t last_ = 0;           // the previous frame's due time, in performance-counter ticks
    uint64_t previous_ = 0;       // when the previous frame ended
    std::deque<double> lengths_;  // seconds
};

}  // namespace osk

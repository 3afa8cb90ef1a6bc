// The chip synthesiser that turns a score into a looping stereo tune.
// Pulse voices are band-limited (PolyBLEP) so high leads stay clean, the
// bass is a triangle, the drums come from a 15-bit noise register. Nothing
// is random and nothing depends on the clock: one score, one set of bytes.
#pragma once
#include "score.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace music {

constexpr int kRate = 44100;

struct Stereo {
    std::vector<float> left, right;
    size_t frames() const { return left.size(); }
};

// Frequency of a MIDI note number (69 is A4, 440 Hz).
double frequency(double midi);

// One pass of the loop, exactly score.seconds() long. The whole mix is
// scaled so its loudest sample sits at `peak` (linear), rises from silence
// over the first `fade_in_ms` and falls to silence over the last
// `fade_out_ms`, so the seam between two passes never clicks. A `peak` of
// zero leaves the mix at the voices' own levels (for balancing them).
Stereo render(const Score& score, double peak = 0.7071, double fade_in_ms = 10.0, double fade_out_ms = 30.0);

// 16-bit PCM stereo RIFF WAVE bytes.
std::vector<uint8_t> wav_bytes(const Stereo& mix);

}  // namespace music

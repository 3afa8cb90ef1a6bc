// A small chip-style synthesiser for the game's sound effects: square,
// triangle, saw, sine and noise voices driven by pitch and volume curves,
// a few filters, and a plain RIFF WAV writer. Everything is deterministic:
// the only randomness is a seeded generator, so the same program writes the
// same bytes every time.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sfx {

constexpr int kRate = 22050;  // samples per second of every effect

using Samples = std::vector<double>;

// A value over time, t in seconds from the start of a note (or of a buffer
// for filter settings): a pitch in Hz, a volume from 0 to 1, a cutoff.
using Curve = std::function<double(double)>;

// Deterministic random numbers (xorshift64*), one stream per seed.
class Rng {
public:
    explicit Rng(uint64_t seed);
    uint64_t next();
    double real();     // [0, 1)
    double bipolar();  // [-1, 1)
private:
    uint64_t state_;
};

// Seed derived from a text, so every effect draws its own noise.
uint64_t seed_of(const std::string& text);

// Frequency of a MIDI note number (69 is A4, 440 Hz).
double note(double midi);

// --- curves -----------------------------------------------------------------

Curve hold(double v);
// Straight lines through (time, value) points; flat before the first and after the last.
Curve lines(std::initializer_list<std::pair<double, double>> points);
// Exponential glide from f0 to f1 over dur seconds, then f1 (right for pitch).
Curve glide(double f0, double f1, double dur);
// Linear attack to 1, then an exponential fall that reaches about -60 dB after `decay` seconds.
Curve perc(double attack, double decay);
// The base curve wobbled by a sine of `depth` semitones at `rate` Hz.
Curve vibrato(Curve base, double depth, double rate);
// The base curve multiplied by a tremolo between 1 - depth and 1 at `rate` Hz.
Curve tremolo(Curve base, double depth, double rate);

// --- voices -----------------------------------------------------------------

enum class Wave { Square, Triangle, Saw, Sine, Noise };

// One sounding note. For Noise the pitch is the rate at which the generator
// draws a new value (low rates give the grainy rumble of old consoles); a rate
// at or above kRate is plain white noise.
struct Voice {
    Wave wave = Wave::Square;
    double duty = 0.5;  // share of the period the square spends high
    Curve pitch = hold(440);
    Curve amp = hold(1);
    double gain = 1;
    uint64_t seed = 1;  // Noise only
};

// A buffer of silence `seconds` long.
Samples silence(double seconds);
double seconds_of(const Samples& s);

// Adds `v` to `out` from `start` for `dur` seconds; the note fades in and out
// over a couple of milliseconds so its edges never click.
void play(Samples& out, double start, double dur, const Voice& v);

// Plays `v` once per frequency, one after another, each `step` seconds apart
// and `len` seconds long, starting at `start`.
void arpeggio(Samples& out, double start, double step, double len, std::vector<double> freqs, Voice v);

// Adds `src` scaled by `gain` into `dst` from `at` seconds; what overruns `dst` is dropped.
void mix(Samples& dst, const Samples& src, double at = 0, double gain = 1);

// --- filters and effects ----------------------------------------------------

enum class Pass { Low, High, Band };

// Two-pole state-variable filter; `cutoff` in Hz over the buffer's time, q from 0.5 (soft) up.
void filter(Samples& s, Pass pass, const Curve& cutoff, double q = 0.7);
// Feedback echo: each repeat `delay` seconds later and `feedback` times as loud.
void echo(Samples& s, double delay, double feedback);
// Soft saturation for grit: tanh(drive * x) / tanh(drive).
void drive(Samples& s, double amount);

// --- finishing and output ---------------------------------------------------

// Removes any DC offset, fades the very edges, and scales the peak to `peak_db` dBFS.
void finish(Samples& s, double peak_db);

double peak_db(const Samples& s);
double rms_db(const Samples& s);

// 16-bit PCM mono RIFF WAV at kRate, values clamped to the 16-bit range.
std::vector<uint8_t> wav_bytes(const Samples& s);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sfx

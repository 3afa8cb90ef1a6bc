/*
 * Builds sounds as buffers of doubles at kRate samples a second and turns them into WAV files.
 * Curves give a pitch, loudness or cutoff for a time in seconds; play() adds a voice steered by
 * such curves to a buffer, and mix(), filter(), echo() and drive() rework buffers in place without
 * changing their length. Levels are free until finish() scales the peak, so it belongs after all
 * effects and before wav_bytes(), which clips. All randomness comes from seeded Rng objects, so
 * equal input gives equal samples.
 */
#include "synth.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace sfx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Rounds to the nearest sample, because a time such as 0.1 has no exact double and truncation
// could land one sample early.
int to_index(double seconds) { return int(std::lround(seconds * kRate)); }

// Band-limiting correction for a jump of the waveform at phase 0 (PolyBLEP),
// which keeps high square and saw notes from sounding like broken glass.
double blep(double t, double dt) {
    // t is the phase from 0 to 1 and dt its step per sample. Just after an upward jump, t = 0
    // gives -1, pulling a square's +1 to the midpoint 0; the correction fades to nothing one step
    // away on either side.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

// --- random numbers -----------------------------------------------------------

Rng::Rng(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

// Xorshift with a multiplied output. A zero state would stay zero for good, which is why the
// constructor swaps out a seed of 0.
uint64_t Rng::next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
}

// Keeps the top 53 bits, as many as a double holds, and scales by 2^-53, so the result can be 0
// but never 1.
double Rng::real() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

double Rng::bipolar() { return real() * 2 - 1; }

uint64_t seed_of(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    // Unsigned, so that bytes above 127 hash the same whether or not plain char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

// 69 gives 440 Hz and each 12 steps double it, so 81 gives 880.
double note(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// --- curves -------------------------------------------------------------------

Curve hold(double v) {
    return [v](double) { return v; };
}

Curve lines(std::initializer_list<std::pair<double, double>> points) {
    // Copied because the initializer list's storage does not outlive the call, while the curve
    // does. Times must ascend; outside them the end values hold. With {0.1, 1} and {0.28, 0.55}, t
    // = 0.19 gives 0.775.
    std::vector<std::pair<double, double>> p(points);
    if (p.empty()) throw std::invalid_argument("lines: no points");
    return [p](double t) {
        if (t <= p.front().first) return p.front().second;
        for (size_t i = 1; i < p.size(); ++i) {
            if (t < p[i].first) {
                const auto& [t0, v0] = p[i - 1];
                const auto& [t1, v1] = p[i];
                return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
            }
        }
        return p.back().second;
    };
}

// Moves by equal ratios, so it is heard as an even slide: 400 to 1600 Hz passes 800 halfway. Both
// ends must be above zero.
Curve glide(double f0, double f1, double dur) {
    return [f0, f1, dur](double t) {
        if (t >= dur) return f1;
        return f0 * std::pow(f1 / f0, std::max(0.0, t) / dur);
    };
}

// Since e^-6.9 is about 0.001, the level is down 60 dB once `decay` seconds have passed after the
// attack.
Curve perc(double attack, double decay) {
    return [attack, decay](double t) {
        if (t < attack) return t / attack;
        return std::exp(-6.9 * (t - attack) / decay);
    };
}

// Depth is in semitones each way and rate in Hz.
Curve vibrato(Curve base, double depth, double rate) {
    return
        [base, depth, rate](double t) { return base(t) * std::pow(2.0, depth * std::sin(2 * kPi * rate * t) / 12.0); };
}

// Swings between the base and (1 - depth) times the base, starting at the base.
Curve tremolo(Curve base, double depth, double rate) {
    return [base, depth, rate](double t) { return base(t) * (1 - depth * 0.5 * (1 - std::cos(2 * kPi * rate * t))); };
}

// --- voices -------------------------------------------------------------------

Samples silence(double seconds) { return Samples(size_t(std::max(0, to_index(seconds))), 0.0); }

double seconds_of(const Samples& s) { return double(s.size()) / kRate; }

void play(Samples& out, double start, double dur, const Voice& v) {
    const int first = to_index(start);
    const int count = to_index(dur);
    // Fades of 44 and 88 samples prevent clicks. Halving count for very short voices keeps them
    // from overlapping, and with a count of 0 or 1 neither fade runs, so nothing divides by zero.
    const int fade_in = std::min(count / 2, kRate * 2 / 1000);
    const int fade_out = std::min(count / 2, kRate * 4 / 1000);
    Rng rng(v.seed);
    double phase = 0;
    double held = rng.bipolar();
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (at < 0) continue;
        if (size_t(at) >= out.size()) break;
        const double t = double(i) / kRate;
        // The 1 Hz floor keeps the phase moving, and the cap below stops it at half the sample
        // rate.
        const double f = std::max(1.0, v.pitch(t));
        const double dt = std::min(0.5, f / kRate);
        double x = 0;
        switch (v.wave) {
            case Wave::Square:
                x = phase < v.duty ? 1.0 : -1.0;
                x += blep(phase, dt);
                // The square's downward jump lies at phase = duty; shifting the phase brings it to
                // 0, and the sign is flipped.
                x -= blep(std::fmod(phase + 1 - v.duty, 1.0), dt);
                break;
            case Wave::Triangle: {
                // Sixteen steps a half period, like the triangle channel of old consoles.
                const double tri = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
                // Maps -1..1 to the whole numbers 0..15 and back, so tri = 0 becomes 8 / 7.5 - 1,
                // about 0.067.
                x = std::round(tri * 7.5 + 7.5) / 7.5 - 1;
                break;
            }
            case Wave::Saw:
                x = 2 * phase - 1;
                x -= blep(phase, dt);
                break;
            case Wave::Sine: x = std::sin(2 * kPi * phase); break;
            case Wave::Noise: x = held; break;
        }
        phase += dt;
        if (phase >= 1) {
            phase -= std::floor(phase);
            if (v.wave == Wave::Noise) held = rng.bipolar();
        }
        // The capped step wraps only every second sample, so full-rate noise needs its own draw
        // here.
        if (v.wave == Wave::Noise && f >= kRate) held = rng.bipolar();
        double a = v.amp(t) * v.gain;
        if (i < fade_in) a *= double(i) / fade_in;
        if (i >= count - fade_out) a *= double(count - 1 - i) / fade_out;
        out[size_t(at)] += x * a;
    }
}

// v is a copy, so the caller's voice is unchanged. The seed moves on with each note to give noise
// voices new patterns.
void arpeggio(Samples& out, double start, double step, double len, std::vector<double> freqs, Voice v) {
    for (size_t i = 0; i < freqs.size(); ++i) {
        v.pitch = hold(freqs[i]);
        v.seed += 1;
        play(out, start + double(i) * step, len, v);
    }
}

// Adds to dst; parts of src that fall before its start or past its end are dropped.
void mix(Samples& dst, const Samples& src, double at, double gain) {
    const int first = to_index(at);
    for (size_t i = 0; i < src.size(); ++i) {
        const long j = long(first) + long(i);
        if (j < 0) continue;
        if (size_t(j) >= dst.size()) break;
        dst[size_t(j)] += src[i] * gain;
    }
}

// --- filters and effects ------------------------------------------------------

void filter(Samples& s, Pass pass, const Curve& cutoff, double q) {
    // Trapezoidal state-variable filter: stable while the cutoff moves.
    const double k = 1 / std::max(0.3, q);
    double ic1 = 0, ic2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        // tan() grows without bound towards half the sample rate, so the cutoff stops at 0.45 of
        // it.
        const double fc = std::clamp(cutoff(double(i) / kRate), 10.0, 0.45 * kRate);
        const double g = std::tan(kPi * fc / kRate);
        const double a1 = 1 / (1 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double x = s[i];
        const double v3 = x - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (pass) {
            case Pass::Low: s[i] = v2; break;
            case Pass::Band: s[i] = v1; break;
            case Pass::High: s[i] = x - k * v1 - v2; break;
        }
    }
}

// Works forwards and reads samples that already hold echoes, so repeats follow: feedback 0.3 gives
// 0.3, then 0.09. Feedback below 1 lets them die away, and the delay of at least one sample keeps
// s[i] from reading itself.
void echo(Samples& s, double delay, double feedback) {
    const size_t d = size_t(std::max(1, to_index(delay)));
    for (size_t i = d; i < s.size(); ++i) s[i] += s[i - d] * feedback;
}

// Dividing by tanh(amount) keeps an input of 1 at 1, while 0.5 at amount 2 rises to about 0.79.
// The amount must not be 0.
void drive(Samples& s, double amount) {
    const double norm = std::tanh(amount);
    for (double& x : s) x = std::tanh(amount * x) / norm;
}

// --- finishing and output -----------------------------------------------------

void finish(Samples& s, double target_db) {
    double x1 = 0, y1 = 0;
    for (double& x : s) {  // DC blocker, corner about 15 Hz
        const double y = x - x1 + 0.996 * y1;
        x1 = x;
        y1 = y;
        x = y;
    }
    const size_t fade_in = std::min(s.size() / 2, size_t(kRate * 2 / 1000));
    const size_t fade_out = std::min(s.size() / 2, size_t(kRate * 8 / 1000));
    for (size_t i = 0; i < fade_in; ++i) s[i] *= double(i) / double(fade_in);
    for (size_t i = 0; i < fade_out; ++i) s[s.size() - 1 - i] *= double(i) / double(fade_out);
    // Measured only now, because the DC blocker and the fades both change the peak. An empty or
    // all-zero buffer throws, as no scale could lift it.
    double peak = 0;
    for (double x : s) peak = std::max(peak, std::fabs(x));
    if (peak <= 0) throw std::runtime_error("silent sound");
    const double scale = std::pow(10.0, target_db / 20.0) / peak;
    for (double& x : s) x *= scale;
}

// The floor turns silence into -240 dB instead of minus infinity; rms_db() has the same floor in
// squared form.
double peak_db(const Samples& s) {
    double peak = 0;
    for (double x : s) peak = std::max(peak, std::fabs(x));
    return 20 * std::log10(std::max(peak, 1e-12));
}

double rms_db(const Samples& s) {
    double sum = 0;
    for (double x : s) sum += x * x;
    return 10 * std::log10(std::max(sum / double(std::max<size_t>(1, s.size())), 1e-24));
}

std::vector<uint8_t> wav_bytes(const Samples& s) {
    std::vector<uint8_t> b;
    b.reserve(44 + s.size() * 2);
    auto u32 = [&b](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&b](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    auto tag = [&b](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
    };
    // The RIFF size counts all but the first 8 bytes, hence 36 of the 44 header bytes plus the
    // data. Multi-byte values go out low byte first on any machine.
    const uint32_t data_size = uint32_t(s.size() * 2);
    tag("RIFF");
    u32(36 + data_size);
    tag("WAVE");
    tag("fmt ");
    u32(16);         // format chunk size
    u16(1);          // PCM
    u16(1);          // mono
    u32(kRate);      // sample rate
    u32(kRate * 2);  // bytes per second
    u16(2);          // bytes per frame
    u16(16);         // bits per sample
    tag("data");
    u32(data_size);
    for (double x : s) {
        // 1.0 becomes 32767; louder samples are clipped, since the narrowing cast would wrap them
        // round.
        const long v = std::clamp(std::lround(x * 32767.0), -32768L, 32767L);
        u16(uint16_t(int16_t(v)));
    }
    return b;
}

// Replaces an existing file, and throws if opening or writing fails.
void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + path);
}

}  // namespace sfx

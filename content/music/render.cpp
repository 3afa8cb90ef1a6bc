// Rendering a score: every note is drawn on its own with an envelope that
// starts and ends at zero, so notes never click against one another; the
// voices are panned, summed, scaled to the wanted peak and faded at both ends.
#include "render.hpp"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Correction for a unit step of a naive waveform at phase 0 (PolyBLEP).
double blep(double t, double dt) {
    // Just after a rising step the correction runs from -1 at t = 0 up to 0 at t = dt, so the
    // naive +1 at the step itself becomes 0, halfway between the two levels.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the step it grows from 0 to nearly +1, lifting the naive -1 towards the same
    // midpoint.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double duty_of(Wave w) {
    switch (w) {
        case Wave::Pulse12: return 0.125;
        case Wave::Pulse25: return 0.25;
        // Pulse50 lands here. So does Triangle, for which add_tone computes the duty but does not
        // use it.
        default: return 0.5;
    }
}

// Attack, decay to the sustain level, and a linear release that starts at
// `gate` samples and reaches exactly zero `release` samples later.
class Envelope {
public:
    // Times are turned from milliseconds into samples and held to at least one, since held() and
    // the release both divide by them. At 44100 Hz, 10 ms is 441 samples.
    Envelope(const Voice& v, long gate)
        : attack_(std::max(1.0, v.attack_ms * kRate / 1000.0)),
          decay_(std::max(1.0, v.decay_ms * kRate / 1000.0)),
          sustain_(v.sustain),
          gate_(gate),
          release_(std::max(1L, std::lround(v.release_ms * kRate / 1000.0))) {
        // Done in the body because held() reads the attack, decay and sustain members, which must
        // be set first. A gate of 100 samples inside an attack of 441 gives about 0.23, and the
        // release then falls from there without a jump.
        at_gate_ = held(static_cast<double>(gate_));
    }
    long length() const { return gate_ + release_; }
    double operator()(long n) const {
        if (n < gate_) return held(static_cast<double>(n));
        const long r = n - gate_;
        if (r >= release_) return 0.0;
        return at_gate_ * (1.0 - static_cast<double>(r) / static_cast<double>(release_));
    }

private:
    // A linear rise to 1, then an exponential fall towards sustain. The two meet at n = attack_,
    // where the exponential is 1, and after one decay_ about 37% of the gap to sustain is left.
    double held(double n) const {
        if (n < attack_) return n / attack_;
        return sustain_ + (1.0 - sustain_) * std::exp(-(n - attack_) / decay_);
    }
    double attack_, decay_, sustain_;
    long gate_, release_;
    double at_gate_ = 0.0;
};

// The 15-bit noise register of the percussion: long mode hisses, short mode
// (tap 6) rings metallic.
class Noise {
public:
    Noise(double clock_hz, bool short_mode) : step_(clock_hz / kRate), short_(short_mode) {}
    // Advances the register by as many clocks as fit in one output sample and holds the last bit
    // in between. At 9000 Hz the step is about 0.2, so a value lasts four or five samples.
    double next() {
        acc_ += step_;
        while (acc_ >= 1.0) {
            acc_ -= 1.0;
            // The new top bit is the lowest bit XORed with one tap; moving the tap changes how
            // long the pattern runs before it repeats.
            const unsigned bit = (reg_ ^ (reg_ >> (short_ ? 6 : 1))) & 1u;
            reg_ = (reg_ >> 1) | (bit << 14);
        }
        return (reg_ & 1u) ? 1.0 : -1.0;
    }

private:
    double step_;
    bool short_;
    double acc_ = 0.0;
    // Must start nonzero: from zero the feedback would yield zeros for good and the output would
    // stick at -1.
    unsigned reg_ = 1;
};

// Adds one note into the voice's buffer. It adds and does not overwrite, because a release may run
// on past `length` into the next note.
void add_tone(std::vector<float>& out, const Voice& v, const Event& e, long start, long length) {
    // The gate is the held part of the note: 22050 samples at a gate of 0.9 are held for 19845,
    // and the release follows. At least one sample is held, however short the note.
    const long gate = std::max(1L, std::lround(length * v.gate));
    const Envelope env(v, gate);
    const double duty = duty_of(v.wave);
    const bool tri = v.wave == Wave::Triangle;
    const double vib_delay = v.vib_delay_ms / 1000.0;
    const double amp = e.accent;
    double phase = 0.0;
    // A release that would pass the end of the tune is cut here, not wrapped to the start; the
    // closing fade in render covers the cut.
    const long end = std::min<long>(start + env.length(), static_cast<long>(out.size()));
    for (long i = start; i < end; ++i) {
        const long n = i - start;
        const double t = static_cast<double>(n) / kRate;
        // Needs at least one pitch, which parse_token guarantees for a note.
        int pitch = e.pitches[0];
        if (e.pitches.size() > 1) {
            // A chord is played as an arpeggio, one pitch at a time in written order. At 50 Hz the
            // pitch changes every 20 ms, and since t starts from zero, each note begins on its
            // first pitch.
            const long step = static_cast<long>(std::floor(t * v.arp_hz));
            pitch = e.pitches[static_cast<size_t>(step) % e.pitches.size()];
        }
        double f = frequency(pitch);
        if (v.vib_cents > 0.0 && t > vib_delay) {
            // Vibrato depth grows over 0.15 s and its sine starts at zero when the delay ends, so
            // the pitch leaves the plain note without a jump.
            const double ramp = std::min(1.0, (t - vib_delay) / 0.15);
            f *= std::pow(2.0, v.vib_cents * ramp * std::sin(2.0 * kPi * v.vib_hz * (t - vib_delay)) / 1200.0);
        }
        const double dt = f / kRate;
        double s;
        if (tri) {
            // Runs from -1 at phase 0 up to 1 at phase 0.5 and back, with no steps, so it needs no
            // blep.
            s = 1.0 - 4.0 * std::fabs(phase - 0.5);
        } else {
            // The pulse steps up at phase 0 and down at phase `duty`. The first blep smooths the
            // upward step; the second uses the phase measured from the downward step and is
            // subtracted because that step has the opposite sign.
            s = phase < duty ? 1.0 : -1.0;
            s += blep(phase, dt);
            double down = phase - duty;
            if (down < 0.0) down += 1.0;
            s -= blep(down, dt);
            s -= 2.0 * duty - 1.0;  // keep the wave centred whatever its duty
        }
        out[static_cast<size_t>(i)] += static_cast<float>(s * env(n) * amp);
        // Phase is accumulated from the current frequency, so vibrato and arpeggio changes bend
        // the wave without breaking it.
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
    }
}

// A drum has a fixed length of its own, so the event's ticks do not shorten or stretch it. Volume,
// pan and echo are applied later in render, as for tones.
void add_hit(std::vector<float>& out, const Event& e, long start) {
    const long size = static_cast<long>(out.size());
    const double amp = e.accent;
    // Drops samples past the end of the tune, so the drum loops need no bounds check of their own.
    const auto put = [&](long n, double s) {
        if (start + n < size) out[static_cast<size_t>(start + n)] += static_cast<float>(s * amp);
    };
    // A millisecond of rise keeps the first sample of every hit at zero.
    const auto rise = [](long n) { return std::min(1.0, static_cast<double>(n) / (kRate / 1000.0)); };
    switch (e.drum) {
        case Drum::Kick: {
            const long len = kRate * 22 / 100;
            // A fresh register for each hit makes equal hits sample for sample the same.
            Noise click(9000.0, false);
            double phase = 0.0;
            for (long n = 0; n < len; ++n) {
                const double t = static_cast<double>(n) / kRate;
                // The pitch drops from 168 Hz towards 48 Hz. As it changes all the time, the phase
                // is summed step by step below.
                const double f = 48.0 + 120.0 * std::exp(-t / 0.028);
                const double body = std::sin(2.0 * kPi * phase) * std::exp(-t / 0.085);
                // At 0.22 s the body's decay still stands at about 7%; this linear factor brings
                // it down to almost zero so the end makes no click.
                const double tail = 1.0 - static_cast<double>(n) / len;
                const double s = (body + 0.25 * click.next() * std::exp(-t / 0.004)) * rise(n) * tail;
                put(n, s);
                phase += f / kRate;
                if (phase >= 1.0) phase -= 1.0;
            }
            break;
        }
        case Drum::Snare: {
            const long len = kRate * 20 / 100;
            Noise hiss(14000.0, false);
            double phase = 0.0;
            for (long n = 0; n < len; ++n) {
                const double t = static_cast<double>(n) / kRate;
                // A short triangle that slides from 240 Hz towards 180 Hz gives the snare its
                // pitch under the longer hiss.
                const double tone = (1.0 - 4.0 * std::fabs(phase - 0.5)) * std::exp(-t / 0.025);
                const double tail = 1.0 - static_cast<double>(n) / len;
                const double s = (0.55 * hiss.next() * std::exp(-t / 0.06) + 0.5 * tone) * rise(n) * tail;
                put(n, s);
                phase += (180.0 + 60.0 * std::exp(-t / 0.01)) / kRate;
                if (phase >= 1.0) phase -= 1.0;
            }
            break;
        }
        case Drum::HatClosed:
        case Drum::HatOpen: {
            const bool open = e.drum == Drum::HatOpen;
            // Integer arithmetic gives 12348 samples for the open hat and 3087 for the closed one.
            const long len = kRate * (open ? 28 : 7) / 100;
            const double decay = open ? 0.09 : 0.018;
            Noise metal(open ? 30000.0 : 36000.0, true);
            double prev = 0.0;
            for (long n = 0; n < len; ++n) {
                const double t = static_cast<double>(n) / kRate;
                const double x = metal.next();
                // After the first sample the difference is 0 while the noise bit holds and 2 or -2
                // when it flips, hence the small factor of 0.22 below.
                const double hp = x - prev;  // thin the low end off the hat
                prev = x;
                const double tail = 1.0 - static_cast<double>(n) / len;
                put(n, 0.22 * hp * std::exp(-t / decay) * rise(n) * tail);
            }
            break;
        }
    }
}

// Feedback echo on a voice: returns only the delayed (wet) signal.
std::vector<float> echo_of(const std::vector<float>& dry, const Voice& v) {
    std::vector<float> wet(dry.size(), 0.0f);
    const size_t d = static_cast<size_t>(std::lround(v.echo_ms * kRate / 1000.0));
    // Must run upwards, because each sample reads an earlier wet one. With a delay of 250 ms
    // (11025 samples) and feedback 0.5, a dry pulse of 1 at sample 0 returns as 1 at 11025, 0.5 at
    // 22050 and 0.25 at 33075. A tune shorter than the delay gets no echo.
    for (size_t i = d; i < dry.size(); ++i) wet[i] = static_cast<float>(dry[i - d] + v.echo_feedback * wet[i - d]);
    return wet;
}

}  // namespace

// Twelve semitones double the frequency, so note 57 gives 220 Hz.
double frequency(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Draws each voice into its own dry buffer, pans that and its echo into the mix, then sets level
// and fades in one last pass.
Stereo render(const Score& score, double peak, double fade_in_ms, double fade_out_ms) {
    const double samples_per_tick = score.seconds_per_tick() * kRate;
    // Rounds the absolute position of a tick, not each length, so rounding errors do not add up
    // over the tune and a note ends on the very sample where its neighbour starts.
    const auto at = [&](int tick) { return std::lround(tick * samples_per_tick); };
    const size_t frames = static_cast<size_t>(at(score.total_ticks));
    Stereo mix;
    mix.left.assign(frames, 0.0f);
    mix.right.assign(frames, 0.0f);

    for (size_t vi = 0; vi < score.voices.size(); ++vi) {
        const Voice& v = score.voices[vi];
        std::vector<float> dry(frames, 0.0f);
        for (const Event& e : score.tracks[vi]) {
            const long start = at(e.start);
            const long length = at(e.start + e.ticks) - start;
            if (e.hit) add_hit(dry, e, start);
            else add_tone(dry, v, e, start, length);
        }
        // Constant-power panning; the echo answers from the other side.
        const auto gains = [](double pan) {
            // Maps pan -1..1 to an angle of 0..90 degrees. Hard left gives gains 1 and 0, the
            // centre about 0.707 each; the squares sum to 1.
            const double a = (pan + 1.0) * kPi / 4.0;
            return std::pair{std::cos(a), std::sin(a)};
        };
        const auto [dl, dr] = gains(v.pan);
        for (size_t i = 0; i < frames; ++i) {
            mix.left[i] += static_cast<float>(dry[i] * v.vol * dl);
            mix.right[i] += static_cast<float>(dry[i] * v.vol * dr);
        }
        if (v.echo_mix > 0.0) {
            // Needs the finished dry buffer, so the echo is made once per voice after its last
            // event. A centred voice has its echo in the centre too.
            const auto wet = echo_of(dry, v);
            const auto [wl, wr] = gains(-v.pan);
            for (size_t i = 0; i < frames; ++i) {
                mix.left[i] += static_cast<float>(wet[i] * v.vol * v.echo_mix * wl);
                mix.right[i] += static_cast<float>(wet[i] * v.vol * v.echo_mix * wr);
            }
        }
    }

    float loudest = 0.0f;
    for (size_t i = 0; i < frames; ++i) loudest = std::max({loudest, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    // A silent mix gets a scale of 0, which avoids dividing by zero. The peak is measured before
    // the fades, so a loudest sample inside a fade ends up lower.
    const double scale = peak <= 0.0 ? 1.0 : loudest > 0.0f ? peak / loudest : 0.0;
    const size_t in = static_cast<size_t>(std::lround(fade_in_ms * kRate / 1000.0));
    const size_t out = static_cast<size_t>(std::lround(fade_out_ms * kRate / 1000.0));
    for (size_t i = 0; i < frames; ++i) {
        double g = scale;
        if (i < in) g *= static_cast<double>(i) / in;
        // Written as a sum because frames - out would wrap round for a tune shorter than the fade.
        // The gain reaches exactly 0 on the last frame, and with a fade of zero samples the test
        // fails before the division.
        if (i + out >= frames) g *= static_cast<double>(frames - 1 - i) / out;
        mix.left[i] = static_cast<float>(mix.left[i] * g);
        mix.right[i] = static_cast<float>(mix.right[i] * g);
    }
    return mix;
}

// Writes a 44-byte header, then the frames with left before right, four bytes per frame.
std::vector<uint8_t> wav_bytes(const Stereo& mix) {
    const uint32_t frames = static_cast<uint32_t>(mix.frames());
    const uint32_t data = frames * 4;
    std::vector<uint8_t> b;
    b.reserve(44 + data);
    // Bytes go out lowest first, as RIFF demands, whatever the byte order of the machine.
    const auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(s[i]));
    };
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 + data - 8.
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    // The format chunk: 16 bytes long, plain PCM, two channels, sample rate, bytes per second,
    // bytes per frame, bits per sample. Their order and widths are fixed by the format.
    u32(16);
    u16(1);
    u16(2);
    u32(kRate);
    u32(kRate * 4);
    u16(4);
    u16(16);
    tag("data");
    u32(data);
    // Clamps before narrowing, since a mix rendered with a peak of zero may exceed 1 and would
    // otherwise wrap to the opposite sign. A sample of 0.7071 becomes about 23170.
    const auto pcm = [](float x) {
        const long v = std::lround(static_cast<double>(x) * 32767.0);
        return static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768L, 32767L)));
    };
    for (uint32_t i = 0; i < frames; ++i) {
        u16(pcm(mix.left[i]));
        u16(pcm(mix.right[i]));
    }
    return b;
}

}  // namespace music

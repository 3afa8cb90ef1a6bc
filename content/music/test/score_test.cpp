// Tests of the music scores and their renderer.
#include "../score.hpp"

#include "../render.hpp"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

using music::kWhole;
using music::parse_score;
using music::ScoreError;

// 192 / 4 gives 48 ticks, the unit behind the bare numbers below: an eighth is 24 ticks, a dotted
// quarter 72 and a 4/4 bar 192.
constexpr int kQuarter = kWhole / 4;

// Only ScoreError is caught, so an exception of another type escapes and fails the calling test.
// When nothing is thrown, the failure is recorded without stopping the test and an empty string
// comes back, which then fails the caller's substring check too.
std::string expect_error(const std::string& text) {
    try {
        parse_score(text, "t.txt");
    } catch (const ScoreError& e) {
        return e.what();
    }
    ADD_FAILURE() << "no error for:\n" << text;
    return {};
}

const std::string kHead =
    "tempo 120\n"
    "meter 4/4\n"
    "voice lead pulse50\n"
    "voice bass triangle octave=-1\n"
    "voice drums noise\n";

// The number is 12 * (octave + 1) plus the semitone of the letter, then one up or down for the
// accidental. The octave belongs to the written letter, not to the resulting pitch: b#3 is 48 + 11
// + 1 = 60, the same as c4, and cb4 is 60 - 1 = 59.
TEST(MusicPitch, NamesMapToMidiNumbers) {
    const struct {
        const char* text;
        int midi;
    } ok[] = {
        {"c4", 60},  {"a4", 69},  {"f#3", 54}, {"bb2", 46}, {"b3", 59},
        {"eb5", 75}, {"b#3", 60}, {"cb4", 59}, {"g0", 19},  {"a8", 117},
    };
    for (const auto& c : ok) {
        const auto p = music::parse_pitch(c.text);
        ASSERT_TRUE(p.has_value()) << c.text;
        EXPECT_EQ(*p, c.midi) << c.text;
    }
    // Each entry breaks one rule: a letter outside a to g, no octave, an octave above 8, a second
    // digit, a capital, an accidental after the octave or without a letter. "bb" reads as a flat b
    // that lacks its octave.
    for (const char* bad : {"h4", "c", "c#", "c9", "c44", "C4", "c4#", "#4", "bb"})
        EXPECT_FALSE(music::parse_pitch(bad).has_value()) << bad;
    // Twelve semitones down halve the frequency, so 57 must give half of the 440 Hz at 69.
    EXPECT_NEAR(music::frequency(69), 440.0, 1e-9);
    EXPECT_NEAR(music::frequency(57), 220.0, 1e-9);
}

// A dot multiplies the plain length by 3/2 and a triplet by 2/3: /16. is 12 * 3 / 2 = 18 ticks and
// /8t is 24 * 2 / 3 = 16. Rests and ties take the same suffixes as notes.
TEST(MusicToken, LengthsDotsTripletsAndCarriedLength) {
    const struct {
        const char* text;
        int ticks;
    } cases[] = {
        {"c4/1", kWhole},
        {"c4/2", kWhole / 2},
        {"c4/4", kQuarter},
        {"c4/8", kQuarter / 2},
        {"c4/4.", kQuarter * 3 / 2},
        {"c4/2.", kWhole * 3 / 4},
        {"c4/16.", 18},
        {"c4/8t", 16},
        {"c4/32", 6},
        {"c4/32t", 4},
        {"r/8", 24},
        {"-/2", 96},
    };
    for (const auto& c : cases) {
        // Reset for every case so that no length leaks from the previous one. The call in the next
        // line changes it by reference, and the check after that reads the result.
        int carried = kQuarter;
        EXPECT_EQ(music::parse_token(c.text, false, carried).ticks, c.ticks) << c.text;
        EXPECT_EQ(carried, c.ticks) << c.text << " sets the length the next notes take";
    }
    int carried = kQuarter;
    music::parse_token("e5/16", false, carried);
    // No suffix here, so the 12 ticks left behind by e5/16 apply instead of the initial 48.
    EXPECT_EQ(music::parse_token("g5", false, carried).ticks, 12);
    for (const char* bad : {"c4/3", "c4/64", "c4/", "c4/4..", "c4/x"}) {
        int t = kQuarter;
        EXPECT_THROW(music::parse_token(bad, false, t), ScoreError) << bad;
    }
}

TEST(MusicToken, ChordsDrumsAndMarks) {
    // Shared by all the calls below, so order matters: the chord leaves 24 in it and the snare 12,
    // which is what the bare "o" then takes. The calls that must throw come last.
    int t = kQuarter;
    const auto chord = music::parse_token("c4+e4+g4/8!", false, t);
    EXPECT_EQ(chord.pitches, (std::vector<int>{60, 64, 67}));
    EXPECT_GT(chord.accent, 1.0);
    EXPECT_EQ(chord.ticks, 24);
    const auto ghost = music::parse_token("s/16?", true, t);
    EXPECT_EQ(ghost.kind, music::Token::Kind::Hit);
    EXPECT_EQ(ghost.drum, music::Drum::Snare);
    EXPECT_LT(ghost.accent, 1.0);
    EXPECT_EQ(music::parse_token("o", true, t).drum, music::Drum::HatOpen);
    EXPECT_THROW(music::parse_token("c4", true, t), ScoreError);  // noise voices play no pitches
    EXPECT_THROW(music::parse_token("k", false, t), ScoreError);  // nor tone voices drums
    EXPECT_THROW(music::parse_token("c4+", false, t), ScoreError);
}

// Section a has two bars and b has one, so playing a b a gives 2 + 1 + 2 = 5 bars, or 960 ticks.
// The second pass of a starts at bar 3, counted from 0, and must repeat the events of the first
// with that offset.
TEST(MusicScore, SectionsFollowThePlayOrderAndTiesJoinNotes) {
    const auto s = parse_score(kHead +
                                   "section a\n"
                                   "lead: c5/2 -/4 r | -/2 e5/4 -   # the tie after the rest adds nothing\n"
                                   "bass: c3/1 | -/1\n"
                                   "section b\n"
                                   "lead: f#5/4 r/2.\n"
                                   "drums: k/8 h s h k k s h\n"
                                   "play a b a\n",
                               "t.txt");
    const int bar = kWhole;
    EXPECT_EQ(s.total_ticks, 5 * bar);
    // 960 ticks at 60 / 120 / 48 seconds each.
    EXPECT_DOUBLE_EQ(s.seconds(), 10.0);  // five 4/4 bars at 120
    EXPECT_EQ(s.order, (std::vector<std::string>{"a", "b", "a"}));
    struct Want {
        int start, ticks, pitch;
    };
    // An ASSERT inside the lambda returns from the lambda only, so a wrong count on one voice
    // skips its element checks, which would otherwise index past the end, while the other voice is
    // still checked.
    const auto check = [&](size_t voice, const std::vector<Want>& want) {
        const auto& track = s.tracks[voice];
        ASSERT_EQ(track.size(), want.size()) << s.voices[voice].name;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(track[i].start, want[i].start) << s.voices[voice].name << " " << i;
            EXPECT_EQ(track[i].ticks, want[i].ticks) << s.voices[voice].name << " " << i;
            EXPECT_EQ(track[i].pitches, std::vector<int>{want[i].pitch}) << s.voices[voice].name << " " << i;
        }
    };
    // c5 lasts 96 + 48 = 144 ticks with its tie. The rest after it runs through the tie into the
    // next bar and leaves no event, so e5 starts at 192 + 96 = 288. Its own tie has no suffix,
    // takes the carried 48 and makes it 96 long.
    check(0, {{0, 144, 72}, {288, 96, 76}, {2 * bar, 48, 78}, {3 * bar, 144, 72}, {3 * bar + 288, 96, 76}});
    // The tie crosses the bar line and merges both bars into one event of 384 ticks. c3 is 48, and
    // the octave shift lowers it to 36.
    check(1, {{0, 2 * bar, 36}, {3 * bar, 2 * bar, 36}});  // octave=-1; silent in b
    ASSERT_EQ(s.tracks[2].size(), 8u);
    EXPECT_EQ(s.tracks[2][0].start, 2 * bar);
    EXPECT_TRUE(s.tracks[2][0].hit);
    EXPECT_EQ(s.tracks[2][2].drum, music::Drum::Snare);
    EXPECT_EQ(s.tracks[2][7].start, 2 * bar + 7 * 24);
}

TEST(MusicScore, MeterSetsTheBarAndSectionsDefaultToFileOrder) {
    const auto s = parse_score(
        "tempo 90\nmeter 6/8\nvoice v pulse25\n"
        "section x\nv: c5/4. e5/4.\n"
        "section y\nv: g5/2.\n",
        "t.txt");
    // 6 * (192 / 8) = 144, which two dotted quarters of 72 fill exactly. That is also where
    // section y begins, as the last check shows.
    EXPECT_EQ(s.bar_ticks(), 144);
    EXPECT_EQ(s.order, (std::vector<std::string>{"x", "y"}));
    ASSERT_EQ(s.tracks[0].size(), 3u);
    EXPECT_EQ(s.tracks[0][2].start, 144);
}

// Expected texts are fragments of the message, and several leave out the position. In the first
// case three quarters give 144 of the 192 ticks a bar needs; the second shows that bars are
// counted from 1. The short texts at the end are not complete scores, so their bad line has to be
// reported ahead of anything missing from the whole.
TEST(MusicScore, MistakesAreReportedWithFileAndLine) {
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {kHead + "section a\nlead: c5/4 c5 c5\n", "t.txt:7: bar 1 of lead in section a lasts 144"},
        {kHead + "section a\nlead: c5/1 | c5/2 c5/4\n", "t.txt:7: bar 2 of lead"},
        {kHead + "section a\nlead: c5/1 | c5/1\nbass: c3/1\n", "section a"},
        {kHead + "section a\nharp: c5/1\n", "t.txt:7: unknown voice \"harp\""},
        {kHead + "section a\nlead: c5/1\nplay a c\n", "unknown section \"c\""},
        {kHead + "section a\nlead: -/1\n", "opens the tune with a tie"},
        {kHead + "section a\ndrums: c4/1\n", "t.txt:7: a noise voice"},
        {kHead + "lead: c5/1\n", "after a section line"},
        {kHead + "section a\nsection a\n", "appears twice"},
        {kHead + "section a\n", "no bars"},
        {"meter 4/4\nvoice v pulse50\nsection a\nv: c5/1\n", "no tempo"},
        {"tempo 120\nvoice v sawtooth\n", "t.txt:2: unknown wave"},
        {"tempo 120\nvoice v pulse50 vol=2\n", "vol must lie between"},
        {"tempo 120\nvoice v pulse50 vib=10,5\n", "vib takes 3 numbers"},
        {"tempo 120\nvoice v pulse50 loud=1\n", "unknown voice setting"},
        {"tempo 120\nmeter 5/3\n", "unsupported meter"},
        {"tempo fast\n", "bad number"},
    };
    for (const auto& c : cases) {
        const std::string msg = expect_error(c.text);
        EXPECT_NE(msg.find(c.says), std::string::npos) << "got: " << msg << "\nwanted: " << c.says;
    }
}

TEST(MusicScore, HashInsideAWordIsASharpNotAComment) {
    const auto s = parse_score(
        "tempo 120 # allegro\nvoice v pulse50\nsection a\n"
        "v: f#5/2 c#5/2 # the # here starts a comment: c9 x/3\n",
        "t.txt");
    // The trailing comment holds c9 and x/3, which would be errors if they were read as notes.
    // Without a meter line the default 4/4 applies, and the two halves fill its bar.
    ASSERT_EQ(s.tracks[0].size(), 2u);
    EXPECT_EQ(s.tracks[0][0].pitches[0], 78);
    EXPECT_EQ(s.tracks[0][1].pitches[0], 73);
}

// A one-voice score of the given bars at 120 quarter notes per minute.
music::Score one_voice(const std::string& voice, const std::string& bars) {
    // No meter is given, so each bar passed in must add up to 192 ticks in 4/4. The voice argument
    // is the wave followed by any settings, all on one line.
    return parse_score("tempo 120\nvoice v " + voice + "\nsection a\nv: " + bars + "\n", "t.txt");
}

TEST(MusicRender, LengthPeakAndSilentSeam) {
    const auto score = parse_score(kHead +
                                       "section a\n"
                                       "lead: c5/8 e5 g5 c6 g5 e5 c5 g4 | c5/1\n"
                                       "bass: c3/2 g3 | c3/1\n"
                                       "drums: k/8 h s h k h s h | k/8 h s h k h s o\n",
                                   "t.txt");
    const auto mix = music::render(score, 0.7071, 10.0, 30.0);
    ASSERT_EQ(mix.frames(), static_cast<size_t>(4 * music::kRate));  // two bars at 120
    ASSERT_EQ(mix.right.size(), mix.frames());
    float loudest = 0.0f;
    for (size_t i = 0; i < mix.frames(); ++i)
        loudest = std::max({loudest, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    // The peak is taken over both channels together, so one of them may stay below the requested
    // level.
    EXPECT_NEAR(loudest, 0.7071, 1e-4);
    // The loop seam: silence at both ends and a ramp no steeper than the fades.
    const size_t in = 441, out = 1323;
    // The fade of 10 ms is 441 frames at 44100 Hz. A sample cannot exceed the peak times its share
    // of the ramp: at frame 220 that is 0.7071 * 220 / 441, about 0.353. The small addend absorbs
    // float rounding.
    for (size_t i = 0; i < in; ++i) {
        const double limit = 0.7071 * static_cast<double>(i) / in + 1e-6;
        ASSERT_LE(std::fabs(mix.left[i]), limit) << i;
        ASSERT_LE(std::fabs(mix.right[i]), limit) << i;
    }
    // Counts backwards from the last frame, where the limit is practically zero, over the 30 ms or
    // 1323 frames of the fade-out.
    for (size_t k = 0; k < out; ++k) {
        const size_t i = mix.frames() - 1 - k;
        const double limit = 0.7071 * static_cast<double>(k) / out + 1e-6;
        ASSERT_LE(std::fabs(mix.left[i]), limit) << i;
        ASSERT_LE(std::fabs(mix.right[i]), limit) << i;
    }
    // Same score, same samples.
    const auto again = music::render(score, 0.7071, 10.0, 30.0);
    // Exact equality, not a tolerance: the noise voice has to produce the same sequence on every
    // render.
    EXPECT_TRUE(again.left == mix.left && again.right == mix.right);
}

TEST(MusicRender, PitchTempoAndPan) {
    // A4 on the triangle for one whole note at 120: 2 s of 440 Hz.
    const auto mix = music::render(one_voice("triangle gate=1 release=1 pan=-1", "a4/1"), 0.5, 1.0, 1.0);
    ASSERT_EQ(mix.frames(), static_cast<size_t>(2 * music::kRate));
    // Each cycle crosses zero upwards once, so 2 s at 440 Hz should count 880. The full gate and
    // the 1 ms release keep the note sounding to the end, and the tolerance covers the edges.
    int rising = 0;
    for (size_t i = 1; i < mix.frames(); ++i)
        if (mix.left[i - 1] < 0.0f && mix.left[i] >= 0.0f) ++rising;
    EXPECT_NEAR(rising, 880, 2);
    float right = 0.0f;
    for (float x : mix.right) right = std::max(right, std::fabs(x));
    EXPECT_LT(right, 1e-6f) << "pan=-1 sends nothing to the right";

    // A chord on one voice alternates its notes; the pulse lead is band-limited
    // so its first partial, not aliasing, carries the tone.
    const auto arp = music::render(one_voice("pulse50 gate=1 arp=10 pan=1", "a4+a5/1"), 0.5, 1.0, 1.0);
    // At 10 steps per second each chord note lasts 0.1 s, so the first window should hold 44
    // cycles of a4 and the second 88 of a5. The second loop starts one sample late so that no pair
    // straddles the change of note.
    int low = 0, high = 0;
    for (size_t i = 1; i < static_cast<size_t>(music::kRate / 10); ++i)
        if (arp.right[i - 1] < 0.0f && arp.right[i] >= 0.0f) ++low;
    for (size_t i = music::kRate / 10 + 1; i < static_cast<size_t>(music::kRate / 5); ++i)
        if (arp.right[i - 1] < 0.0f && arp.right[i] >= 0.0f) ++high;
    EXPECT_NEAR(low, 44, 2);
    EXPECT_NEAR(high, 88, 2);
}

TEST(MusicRender, WavHeaderDescribesStereo16Bit) {
    const auto mix = music::render(one_voice("pulse25", "c5/4 e5 g5 c6"), 0.7071, 10.0, 30.0);
    const auto b = music::wav_bytes(mix);
    // 44 header bytes, then 4 per frame: two channels of two bytes each.
    ASSERT_EQ(b.size(), 44 + mix.frames() * 4);
    const auto u32 = [&](size_t at) {
        // Little-endian. The top byte is widened to unsigned before the shift, since a value of
        // 128 or more moved up 24 bits would not fit a signed int.
        return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    };
    const auto u16 = [&](size_t at) { return b[at] | b[at + 1] << 8; };
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself.
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(u16(20), 1);       // PCM
    EXPECT_EQ(u16(22), 2);       // channels
    EXPECT_EQ(u32(24), 44100u);  // rate
    EXPECT_EQ(u32(28), 44100u * 4);
    EXPECT_EQ(u16(34), 16);  // bits
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    EXPECT_EQ(u32(40), mix.frames() * 4);
    EXPECT_EQ(u16(44), 0);  // the first frame is silent
    int16_t loudest = 0;
    // Steps through the samples of both channels. The cast to int16_t restores the sign that u16
    // loses: 0xFFFF becomes -1 rather than 65535.
    for (size_t at = 44; at < b.size(); at += 2)
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(static_cast<int16_t>(u16(at)))));
    // 0.7071 * 32767 is about 23169.5.
    EXPECT_NEAR(loudest, 23170, 2);  // -3 dBFS
}

TEST(MusicScore, TheWorldsTunesParseWithTheirLengths) {
    // Goes up from the test directory to the one holding the tunes, so the source tree has to be
    // reachable at the compiled-in path when the test runs.
    const auto dir = std::filesystem::path(__FILE__).parent_path().parent_path();
    const struct {
        const char* tune;
        double min_s, max_s;
    } tunes[] = {
        {"town", 40, 60},
        {"village", 30, 50},
        {"dungeon", 30, 50},
    };
    for (const auto& t : tunes) {
        std::ifstream in(dir / (std::string(t.tune) + ".txt"), std::ios::binary);
        ASSERT_TRUE(in) << t.tune;
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto s = parse_score(text, t.tune);
        EXPECT_GE(s.seconds(), t.min_s) << t.tune;
        EXPECT_LE(s.seconds(), t.max_s) << t.tune;
        // Gathered over all voices of a tune, which must use at least one of each family; any of
        // the three duty cycles counts as a pulse.
        bool pulse = false, triangle = false, noise = false;
        for (const auto& v : s.voices) {
            pulse |= v.wave == music::Wave::Pulse12 || v.wave == music::Wave::Pulse25 || v.wave == music::Wave::Pulse50;
            triangle |= v.wave == music::Wave::Triangle;
            noise |= v.wave == music::Wave::Noise;
        }
        EXPECT_TRUE(pulse && triangle && noise) << t.tune;
    }
}

}  // namespace

#include "core/media.hpp"

#include "core/clock.hpp"
#include "core/error.hpp"
#include "core/random.hpp"
#include "support.hpp"

#include <SDL_mixer.h>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>

namespace osk {
namespace {

void drain() {
    SDL_Event e;
    while (media::poll_event(e)) {
    }
}

TEST(Input, HeldKeysFollowEventsAndRepeatsAreDropped) {
    drain();
    media::release_all_keys();
    media::push_key(SDLK_z, true);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_z;
    repeat.key.repeat = 1;
    media::push_event(repeat);
    media::push_key(SDLK_LCTRL, true);
    std::vector<SDL_Keycode> downs;
    SDL_Event e;
    while (media::poll_event(e))
        if (e.type == SDL_KEYDOWN) downs.push_back(e.key.keysym.sym);
    EXPECT_EQ(downs, (std::vector<SDL_Keycode>{SDLK_z, SDLK_LCTRL}));
    EXPECT_TRUE(media::key_held(SDLK_z));
    EXPECT_TRUE(media::ctrl_held());
    EXPECT_FALSE(media::shift_held());
    media::push_key(SDLK_z, false);
    media::push_key(SDLK_RSHIFT, true);
    drain();
    EXPECT_FALSE(media::key_held(SDLK_z));
    EXPECT_TRUE(media::shift_held());
    media::release_all_keys();
}

// A close asked for is seen behind the keys before it, and left on the
// queue, in its place, for the event loop that ends the game.
TEST(Input, AClosePendingIsSeenAndStaysQueued) {
    drain();
    media::push_key(SDLK_z, true);
    EXPECT_FALSE(media::quit_pending());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    media::push_event(quit);
    EXPECT_TRUE(media::quit_pending());
    EXPECT_TRUE(media::quit_pending());
    std::vector<Uint32> types;
    SDL_Event e;
    while (media::poll_event(e)) types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<Uint32>{SDL_KEYDOWN, SDL_QUIT}));
    EXPECT_FALSE(media::quit_pending());
    media::release_all_keys();
}

// A run without a window has no close: SIGINT and SIGTERM end it as they
// end any program, not as a close would, with status 0.
TEST(Input, HeadlessASignalEndsTheRunAsItEndsAnyProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        // A signal the tests were started with ignored (SIGINT in a job a
        // script put in the background) ends nothing; SDL leaves it so.
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        if (now.sa_handler == SIG_IGN) continue;
        EXPECT_EXIT(
            {
                std::raise(sig);
                std::_Exit(3);
            },
            ::testing::KilledBySignal(sig), "");
    }
}

TEST(Surfaces, AlphaIsClampedAndBlitsHonourKeyAndAlphaTogether) {
    Surface dst = blank_surface(4, 1);
    Surface src = blank_surface(4, 1);
    fill(src.get(), Color{200, 100, 0});
    fill_rect(src.get(), Color{0, 0, 0}, Rectangle(0, 0, 1, 1));
    set_colorkey(src.get(), Color{0, 0, 0});
    fill(dst.get(), Color{0, 0, 200});
    set_alpha(src.get(), 127.6);  // real alphas are cut to a whole step
    uint8_t cut = 0;
    SDL_GetSurfaceAlphaMod(src.get(), &cut);
    EXPECT_EQ(cut, 127);
    blit(dst.get(), src.get(), 0, 0);
    EXPECT_EQ(get_at(dst.get(), 0, 0), (Color{0, 0, 200}));  // keyed
    Color half = get_at(dst.get(), 1, 0);
    EXPECT_NEAR(half.r, 100, 2);
    EXPECT_NEAR(half.b, 100, 2);
    uint8_t a = 0;
    set_alpha(src.get(), 900);
    SDL_GetSurfaceAlphaMod(src.get(), &a);
    EXPECT_EQ(a, 255);
    set_alpha(src.get(), -3);
    SDL_GetSurfaceAlphaMod(src.get(), &a);
    EXPECT_EQ(a, 0);
    EXPECT_THROW(get_at(dst.get(), 4, 0), RangeError);
}

TEST(Sound, PlaysOnTheDummyDeviceAndCountsItsPlaysAndItsChannels) {
    ASSERT_TRUE(media::audio_open());
    Mix_HaltChannel(-1);
    Sound s(test::wav(8192));  // long enough to still play when counted
    s.set_volume(0.2);
    EXPECT_DOUBLE_EQ(s.volume(), 0.2);
    EXPECT_EQ(s.playing_channels(), 0);
    EXPECT_EQ(s.plays(), 0);
    s.play();
    s.play();
    EXPECT_EQ(s.playing_channels(), 2);
    EXPECT_EQ(s.plays(), 2);
    // With every channel taken a play is not heard, yet counted.
    const int channels = Mix_AllocateChannels(-1);
    for (int i = 0; i < channels; ++i) s.play();
    EXPECT_EQ(s.playing_channels(), channels);
    EXPECT_EQ(s.plays(), channels + 2);
    Mix_HaltChannel(-1);
    EXPECT_EQ(s.playing_channels(), 0);
    EXPECT_EQ(s.plays(), channels + 2);
    EXPECT_THROW(Sound(std::vector<uint8_t>{1, 2, 3}), MediaError);
}

TEST(Random, RangesAndSeeds) {
    Random a(42), b(42);
    for (int i = 0; i < 200; ++i) {
        int v = a.randint(-2, 3);
        EXPECT_EQ(v, b.randint(-2, 3));
        EXPECT_GE(v, -2);
        EXPECT_LE(v, 3);
        double r = a.random();
        b.random();
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
        double u = a.uniform(4.0, 6.0);
        b.uniform(4.0, 6.0);
        EXPECT_GE(u, 4.0);
        EXPECT_LT(u, 6.0);
    }
    EXPECT_EQ(a.randint(5, 5), 5);
    EXPECT_THROW(a.randint(3, 2), RangeError);
}

TEST(Random, DecidedDrawsKeepTheirKindAndOrder) {
    Random r(3);
    r.queue({Random::Draw{Random::Kind::INTEGER, 4}, Random::Draw{Random::Kind::REAL, 0.25}});
    EXPECT_EQ(r.queued(), 2u);
    EXPECT_EQ(r.randint(1, 6), 4);
    EXPECT_EQ(r.uniform(2, 6), 3.0);
    EXPECT_EQ(r.queued(), 0u);
    // A draw of the other kind is refused.
    r.queue({Random::Draw{Random::Kind::INTEGER, 4}});
    EXPECT_THROW(r.random(), RangeError);
    r.queue({Random::Draw{Random::Kind::REAL, 0.5}});
    EXPECT_THROW(r.randint(0, 9), RangeError);
}

TEST(FrameClock, HoldsTheLoopToTheRateAndSleepsBetweenFrames) {
    // Frames are due from the clock's making: the time is taken before it,
    // so that a pause between the two on a busy machine counts too.
    const uint64_t start = SDL_GetTicks64();
    FrameClock clock;
    const std::clock_t cpu = std::clock();
    for (int i = 0; i < 12; ++i) clock.wait_frame(60);
    const double cpu_ms = 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC;
    EXPECT_GE(SDL_GetTicks64() - start, 190u);  // twelve frames of 16.7 ms
    EXPECT_GT(clock.frame_rate(), 30.0);        // loose: a busy machine may sleep long
    EXPECT_LT(clock.frame_rate(), 62.0);
    EXPECT_LT(cpu_ms, 50.0) << "the wait must sleep, not spin";
}

}  // namespace
}  // namespace osk

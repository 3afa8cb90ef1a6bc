// The shipped program, started as a player would start it.
#include "support.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace osk {
namespace {

const std::vector<std::string> kHeadless = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

TEST(Program, WithoutAnArchiveItEndsAtOnceWithOneLine) {
    test::TempDir empty;
    auto r = test::run({OSK_GAME_BINARY}, empty.path(), kHeadless);
    EXPECT_EQ(r.status, 1);
    auto lines = test::lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("source.zip"), std::string::npos) << lines[0];
    EXPECT_EQ(r.out, "");
}

TEST(Program, ADamagedArchiveEndsTheSameWay) {
    test::TempDir dir;
    // The first half of the sample archive: its directory is gone.
    auto sample = packer::read_file(OSK_SOURCE_ZIP);
    sample.resize(sample.size() / 2);
    dir.write("source.zip", sample);
    auto r = test::run({OSK_GAME_BINARY}, dir.path(), kHeadless);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::lines_of(r.err).size(), 1u) << r.err;
    dir.write("source.zip", std::string("plain text"));
    r = test::run({OSK_GAME_BINARY}, dir.path(), kHeadless);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(test::lines_of(r.err).size(), 1u) << r.err;
}

// Where no display answers, SDL comes up on its windowless "offscreen"
// driver; the game, not asked for it, refuses to run unseen and says why on
// one line, with a Wayland client's folder of sockets or without one (where
// Wayland's library would say on a line of its own that it has none). The
// game's own world lies beside it.
TEST(Program, WithoutADisplayItSaysHowToGiveOneAndEndsWithStatusOne) {
    const auto world = std::filesystem::path(OSK_SOURCE_ZIP).parent_path();
    test::TempDir runtime;  // a folder of sockets, with none
    for (const std::string& sockets : {"XDG_RUNTIME_DIR=" + runtime.path().string(), std::string("XDG_RUNTIME_DIR")})
        for (const char* display : {"DISPLAY", "DISPLAY=:64999"}) {
            SCOPED_TRACE(sockets + ", " + display);
            const auto r = test::run(
                {OSK_GAME_BINARY}, world,
                {display, "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "SDL_AUDIODRIVER=dummy", sockets},
                test::Output::Kept, 60);
            EXPECT_FALSE(r.closed) << "it ran without a display";
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(
                test::lines_of(r.err),
                std::vector<std::string>{"MediaError: no display to show the game on: start it on a desktop, or set "
                                         "DISPLAY to a running X server (SDL found none and came up on its "
                                         "\"offscreen\" driver, which shows no window)"});
            EXPECT_EQ(r.out, "");
        }
}

// A pipe whose reader has gone takes what the game and its libraries write,
// and the game goes on, or ends for its own reasons. SDL's disk audio driver
// writes two lines on standard error as it opens; "offscreen", asked for,
// runs without a display.
TEST(Program, AClosedPipeForItsOutputNeverEndsIt) {
    test::TempDir empty;
    auto r = test::run({OSK_GAME_BINARY}, empty.path(), kHeadless, test::Output::ClosedPipe);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 1) << "without source.zip";

    test::TempDir sound;
    r = test::run({OSK_GAME_BINARY}, std::filesystem::path(OSK_SOURCE_ZIP).parent_path(),
                  {"SDL_VIDEODRIVER=offscreen", "DISPLAY", "SDL_AUDIODRIVER=disk",
                   "SDL_DISKAUDIOFILE=" + (sound / "out.raw").string()},
                  test::Output::ClosedPipe, 3);
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(r.closed) << "it ended by itself with status " << r.status;
    EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace osk

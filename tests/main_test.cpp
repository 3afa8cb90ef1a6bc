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

}  // namespace
}  // namespace osk

#include "assets/archive.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/passwords.hpp"
#include "core/error.hpp"
#include "support.hpp"

namespace osk {
namespace {

std::vector<unsigned char> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.add("data", "hello.txt", "こんにちは、オスケルヴェイン\n");
        world.add("data", "second.txt", "two");
        world.add("se", "blip.wav", std::string(300, '\x7f'));
        world.open();
    }
    test::FixtureArchive world;
};

TEST_F(ArchiveTest, NestedMembersReadBack) {
    EXPECT_EQ(read_member("data", "hello.txt"), bytes_of("こんにちは、オスケルヴェイン\n"));
    EXPECT_EQ(read_member("se", "blip.wav"), bytes_of(std::string(300, '\x7f')));
    // Twice in a row gives the same bytes.
    EXPECT_EQ(read_member("data", "second.txt"), read_member("data", "second.txt"));
}

TEST_F(ArchiveTest, ReadersOfOneArchiveOpenAtOnce) {
    auto a = open_inner("data");
    auto b = open_inner("data");
    auto se = open_inner("se");
    EXPECT_EQ(a->read("second.txt"), bytes_of("two"));
    EXPECT_EQ(b->read("hello.txt"), read_member("data", "hello.txt", a.get()));
    EXPECT_EQ(se->read("blip.wav").size(), 300u);
    // Empty inner archives exist too.
    EXPECT_THROW(open_inner("bgm")->read("town.mp3"), ArchiveError);
}

TEST_F(ArchiveTest, FailuresEndWithAnError) {
    auto data = open_inner("data");
    // Another key's password is rejected.
    EXPECT_THROW(data->read("hello.txt", member_password("se")), ArchiveError);
    EXPECT_THROW(all_sources().read("data.zip", member_password("data")), ArchiveError);
    // Missing members and archives; case counts.
    EXPECT_THROW(read_member("data", "missing.txt"), ArchiveError);
    EXPECT_THROW(read_member("data", "HELLO.TXT"), ArchiveError);
    EXPECT_THROW(read_member("music", "a.mp3"), ArchiveError);
    EXPECT_THROW(open_inner("source"), ArchiveError);
    // A reader of one archive handed over for another.
    EXPECT_THROW(read_member("se", "blip.wav", data.get()), ArchiveError);
}

TEST(ArchiveDamage, EveryFlippedByteOfAMemberIsCaught) {
    test::TempDir dir;
    const std::string content = "A small member: flip any of its stored bytes and reading must fail.";
    const auto path = dir / "inner.zip";
    packer::write_archive(path, {{"m.txt", bytes_of(content)}}, member_password("data"));
    const auto zip = packer::read_file(path);
    ASSERT_GT(zip.size(), 30u);
    ASSERT_EQ(std::memcmp(zip.data(), "PK\3\4", 4), 0);
    auto u16 = [&](std::size_t at) { return std::size_t(zip[at]) | std::size_t(zip[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_EQ(u16(8), 99u);  // the AES method marker: members are encrypted
    const std::size_t start = 30 + u16(26) + u16(28);
    const std::size_t stored = u32(18);
    ASSERT_GE(stored, content.size() + 16 + 2 + 10);  // salt, check value, data, code
    ASSERT_LE(start + stored, zip.size());

    EXPECT_EQ(ArchiveReader::open_memory(zip, "inner.zip", "data")->read("m.txt"), bytes_of(content));
    for (std::size_t i = start; i < start + stored; ++i) {
        auto damaged = zip;
        damaged[i] ^= 0x01;
        EXPECT_THROW(ArchiveReader::open_memory(damaged, "inner.zip", "data")->read("m.txt"), ArchiveError)
            << "byte " << i - start << " of the stored data";
    }
}

TEST(ArchiveOpen, NotAnArchive) {
    test::TempDir dir;
    dir.write("source.zip", "this is not a zip archive at all");
    EXPECT_THROW(ArchiveReader::open_file((dir / "source.zip").string(), "source"), ArchiveError);
    EXPECT_THROW(ArchiveReader::open_file((dir / "absent.zip").string(), "source"), ArchiveError);
    EXPECT_THROW(ArchiveReader::open_memory(bytes_of("PK nonsense"), "x.zip", "data"), ArchiveError);
}

}  // namespace
}  // namespace osk

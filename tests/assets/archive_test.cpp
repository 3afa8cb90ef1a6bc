#include "assets/archive.hpp"

#include "assets/passwords.hpp"
#include "assets/winzip_aes.hpp"
#include "core/error.hpp"
#include "support.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sys/resource.h>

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

// Start-up derives the keys of a loader's members several at once: each
// reading then takes the keys derived for it, once, and reads the same bytes;
// what could not be derived ahead is left to its reading.
TEST_F(ArchiveTest, KeysDerivedAheadServeOneReadingEach) {
    const auto keys = [] { return winzip_aes::tally().keys; };
    auto data = open_inner("data");
    const std::size_t k0 = keys();
    data->derive_ahead({"hello.txt", "second.txt", "missing.txt", "second.txt"});
    EXPECT_EQ(keys() - k0, 3u);
    // Another password finds no keys of its own and is refused as ever.
    EXPECT_THROW(data->read("hello.txt", member_password("se")), ArchiveError);
    EXPECT_EQ(keys() - k0, 4u);
    EXPECT_EQ(data->read("hello.txt"), bytes_of("こんにちは、オスケルヴェイン\n"));
    EXPECT_EQ(data->read("second.txt"), bytes_of("two"));
    EXPECT_EQ(data->read("second.txt"), bytes_of("two"));
    EXPECT_EQ(keys() - k0, 4u) << "the readings took the keys derived ahead";
    EXPECT_EQ(data->read("second.txt"), bytes_of("two"));
    EXPECT_EQ(keys() - k0, 5u) << "a further reading derives its own";
    try {
        data->read("missing.txt");
        ADD_FAILURE() << "a missing member was read";
    } catch (const ArchiveError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.txt: no such member"), std::string::npos) << e.what();
    }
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

// Members made by the game's packer and by an independent archiver.
struct Member {
    // "packer", "packer-ae1" (its seal relabelled AE-1, which keeps the
    // checksum the packer writes anyway), "7z-store" or "7z-deflate"
    std::string maker;
    std::string what;
    Bytes content;
};

Bytes text_of_size(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>("オスケルの町へようこそ。\n"[i % 37]);
    return b;
}

Bytes noise_of_size(std::size_t n) {
    Bytes b(n);
    uint32_t x = 2463534242u;
    for (auto& v : b) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        v = static_cast<uint8_t>(x);
    }
    return b;
}

// An archive of one member "m.bin" sealed with the password of "data".
Bytes archive_of(const Member& m, const test::TempDir& dir) {
    const auto path = dir / (m.maker + ".zip");
    if (m.maker.starts_with("packer")) {
        packer::write_archive(path, {{"m.bin", m.content}}, member_password("data"));
        Bytes zip = packer::read_file(path);
        if (m.maker == "packer-ae1")
            for (std::size_t at = 0; at + 5 <= zip.size(); ++at)
                if (zip[at] == 0x01 && zip[at + 1] == 0x99 && zip[at + 2] == 7 && zip[at + 3] == 0 && zip[at + 4] == 2)
                    zip[at + 4] = 1;
        return zip;
    } else {
        dir.write("in/m.bin", m.content);
        const auto r = test::run({"/usr/bin/7z", "a", "-tzip", "-mem=AES256", "-p" + member_password("data"),
                                  m.maker == "7z-deflate" ? "-mm=Deflate" : "-mm=Copy", path.string(), "m.bin"},
                                 dir / "in");
        if (r.status != 0) throw std::runtime_error("7z failed: " + r.out + r.err);
    }
    return packer::read_file(path);
}

struct LocalHeader {
    std::size_t method = 0, aes_version = 0, aes_method = 0, data_start = 0, stored = 0;
};

// The first member's local header, with its WinZip AES field.
LocalHeader local_header(const Bytes& zip) {
    auto u16 = [&](std::size_t at) { return std::size_t(zip.at(at)) | std::size_t(zip.at(at + 1)) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    LocalHeader h;
    h.method = u16(8);
    h.stored = u32(18);
    const std::size_t extra = 30 + u16(26), extra_end = extra + u16(28);
    for (std::size_t at = extra; at + 4 <= extra_end; at += 4 + u16(at + 2))
        if (u16(at) == 0x9901) {
            h.aes_version = u16(at + 4);
            h.aes_method = u16(at + 9);
        }
    h.data_start = extra_end;
    return h;
}

// Where the first member's central directory entry starts.
std::size_t central_entry(const Bytes& zip) {
    for (std::size_t at = 0; at + 4 <= zip.size(); ++at)
        if (std::memcmp(zip.data() + at, "PK\1\2", 4) == 0) return at;
    return zip.size();
}

// Flipping any one stored byte of the first member makes reading it fail.
void expect_every_flip_refused(const Bytes& zip, const std::string& member, uint8_t flip) {
    const LocalHeader h = local_header(zip);
    ASSERT_LE(h.data_start + h.stored, zip.size());
    for (std::size_t i = h.data_start; i < h.data_start + h.stored; ++i) {
        auto damaged = zip;
        damaged[i] ^= flip;
        EXPECT_THROW(ArchiveReader::open_memory(damaged, "m.zip", "data")->read(member), ArchiveError)
            << "byte " << i - h.data_start << " of the stored data";
    }
}

TEST(ArchiveDamage, EveryFlippedByteOfAMemberIsCaught) {
    test::TempDir dir;
    const std::string content = "A small member: flip any of its stored bytes and reading must fail.";
    const auto path = dir / "inner.zip";
    packer::write_archive(path, {{"m.txt", bytes_of(content)}}, member_password("data"));
    const auto zip = packer::read_file(path);
    ASSERT_GT(zip.size(), 30u);
    ASSERT_EQ(std::memcmp(zip.data(), "PK\3\4", 4), 0);
    const LocalHeader h = local_header(zip);
    ASSERT_EQ(h.method, 99u);                           // the AES method marker: members are encrypted
    ASSERT_GE(h.stored, content.size() + 16 + 2 + 10);  // salt, check value, data, code

    EXPECT_EQ(ArchiveReader::open_memory(zip, "inner.zip", "data")->read("m.txt"), bytes_of(content));
    expect_every_flip_refused(zip, "m.txt", 0x01);
}

TEST(ArchiveMembers, EveryKindOfSealedMemberReadsBackByteForByte) {
    const std::vector<Member> members = {
        {"packer", "empty", {}},
        {"packer", "one byte", {0x41}},
        {"packer", "text", text_of_size(5000)},
        {"packer", "1 MiB", noise_of_size(1 << 20)},
        {"packer-ae1", "text", text_of_size(5000)},
        {"7z-store", "empty", {}},
        {"7z-store", "one byte", {0x41}},
        {"7z-store", "1 MiB", noise_of_size(1 << 20)},
        {"7z-deflate", "one byte", {0x41}},
        {"7z-deflate", "text", text_of_size(5000)},
        {"7z-deflate", "1 MiB of text", text_of_size(1 << 20)},
    };
    std::set<std::size_t> versions, methods;
    for (const auto& m : members) {
        SCOPED_TRACE(m.maker + ", " + m.what);
        test::TempDir dir;
        const Bytes zip = archive_of(m, dir);
        const LocalHeader h = local_header(zip);
        ASSERT_EQ(h.method, 99u) << "not sealed with WinZip AES";
        versions.insert(h.aes_version);
        if (!m.content.empty()) methods.insert(h.aes_method);
        EXPECT_EQ(ArchiveReader::open_memory(zip, "m.zip", "data")->read("m.bin"), m.content);
    }
    // Both versions of the seal and both methods under it were among them.
    EXPECT_EQ(versions, (std::set<std::size_t>{1, 2}));
    EXPECT_EQ(methods, (std::set<std::size_t>{0, 8}));
}

TEST(ArchiveMembers, EveryFlippedByteOfADeflatedMemberIsCaught) {
    test::TempDir dir;
    const Bytes zip = archive_of({"7z-deflate", "text", text_of_size(400)}, dir);
    ASSERT_EQ(local_header(zip).aes_method, 8u);
    expect_every_flip_refused(zip, "m.bin", 0x20);
}

TEST(ArchiveMembers, CutOrMislabelledMembersAreErrors) {
    test::TempDir dir;
    const Bytes zip = archive_of({"packer-ae1", "text", text_of_size(300)}, dir);
    const LocalHeader h = local_header(zip);
    // The central directory's entry: its stored size is what the reader trusts.
    const std::size_t central = central_entry(zip);
    ASSERT_LT(central, zip.size());
    auto with_field = [&](std::size_t offset, std::size_t n) {
        Bytes z = zip;
        for (int k = 0; k < 4; ++k) z[central + offset + k] = static_cast<uint8_t>(n >> (8 * k));
        return z;
    };
    auto with_stored_size = [&](std::size_t n) { return with_field(20, n); };
    const std::string password = member_password("data");
    const struct {
        const char* what;
        Bytes zip;
        std::string password;
        const char* message;
    } cases[] = {
        {"one byte short", with_stored_size(h.stored - 1), password, "damaged"},
        {"shorter than its seal", with_stored_size(20), password, "shorter than its seal"},
        {"wrong password", zip, member_password("se"), "wrong password"},
        {"wrong checksum", with_field(16, 0x12345678), password, "wrong checksum"},
        // Flags of a strongly encrypted member and no method: a seal no
        // reader knows.
        {"sealed by an unknown method", with_field(8, 0x0041), password, "Encryption method not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ArchiveReader::open_memory(c.zip, "m.zip", "data")->read("m.bin", c.password);
            ADD_FAILURE() << "read without an error";
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find("m.zip: m.bin"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ArchiveMembers, ASizeClaimedBeyondTheStoredBytesIsRefusedWithoutThatMuchMemory) {
    // A directory entry claiming nearly 4 GiB: the reader must find the bytes
    // missing (an error naming the member), not make room for them first.
    auto put = [](Bytes& z, std::size_t at, uint32_t v, int n) {
        for (int k = 0; k < n; ++k) z[at + static_cast<std::size_t>(k)] = static_cast<uint8_t>(v >> (8 * k));
    };
    test::TempDir dir;
    // Unsealed and stored: libzip reads it as it stands.
    Bytes plain = archive_of({"packer", "text", text_of_size(300)}, dir);
    const std::size_t plain_entry = central_entry(plain);
    ASSERT_LT(plain_entry, plain.size());
    put(plain, plain_entry + 8, 0, 2);   // no encryption flag
    put(plain, plain_entry + 10, 0, 2);  // stored
    put(plain, plain_entry + 24, 0xFFFFFF00u, 4);
    // Sealed and deflated: the size it would inflate to.
    Bytes deflated = archive_of({"7z-deflate", "text", text_of_size(300)}, dir);
    const std::size_t deflated_entry = central_entry(deflated);
    ASSERT_LT(deflated_entry, deflated.size());
    put(deflated, deflated_entry + 24, 0xFFFFFF00u, 4);
    auto peak_kib = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    for (const auto& [what, zip] : {std::pair{"plain", plain}, std::pair{"deflated", deflated}}) {
        SCOPED_TRACE(what);
        const long before = peak_kib();
        try {
            ArchiveReader::open_memory(zip, "m.zip", "data")->read("m.bin");
            ADD_FAILURE() << "read without an error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("m.zip: m.bin: ", 0), 0u) << e.what();
        }
        EXPECT_LT(peak_kib() - before, 256 * 1024) << "KiB more at the peak";
    }
}

TEST(ArchiveMembers, AnAE2MemberRestsOnItsAuthenticationCodeAlone) {
    // The packer's AE-2 seal keeps a checksum field; a reader of AE-2 does
    // not look at it, so a wrong one in the directory changes nothing.
    test::TempDir dir;
    const Bytes content = text_of_size(300);
    Bytes zip = archive_of({"packer", "text", content}, dir);
    ASSERT_EQ(local_header(zip).aes_version, 2u);
    const std::size_t central = central_entry(zip);
    ASSERT_LT(central, zip.size());
    zip[central + 16] ^= 0xff;
    EXPECT_EQ(ArchiveReader::open_memory(zip, "m.zip", "data")->read("m.bin"), content);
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

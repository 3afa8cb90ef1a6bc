/*
 * Follows a member password through its derivation: hash_material gives numbers for a key,
 * make_hash spells them as text, and load_hash reads that text in pairs through
 * substitution_table. The early tests pin each step on small input, and the last one runs the
 * chain for all nine keys.
 */
#include "assets/passwords.hpp"

#include "core/error.hpp"

#include <gtest/gtest.h>
#include <set>

namespace osk {
namespace {

TEST(MakeHash, DerivationCases) {
    struct Case {
        std::vector<uint64_t> pins;
        std::string text;
    };
    const uint64_t eight16 = uint64_t(1) << 48;  // 8^16: seventeen octal digits
    // A pin is padded to sixteen octal digits and each pair picks a character, so 0 gives eight
    // times "a". Pins join in order.
    const std::vector<Case> cases = {
        {{}, ""},
        {{0}, "aaaaaaaa"},
        {{8}, "aaaaaaai"},        // last pair 10 = 8
        {{eight16}, "iaaaaaaa"},  // 1 and sixteen zeros; the odd 17th digit is dropped
        {{0, 8}, "aaaaaaaaaaaaaaai"},
    };
    for (const auto& c : cases) EXPECT_EQ(make_hash(c.pins), c.text) << c.text;
}

// Two octal digits reach 63 but the alphabet ends at 61, leaving two values without a character.
TEST(MakeHash, PairPastTheAlphabetFails) {
    EXPECT_THROW(make_hash({63}), ArchiveError);  // last pair 77 = 63
    EXPECT_THROW(make_hash({62}), ArchiveError);  // 76 = 62
    EXPECT_NO_THROW(make_hash({61}));             // 75 = 61, the digit 9
}

TEST(LoadHash, DerivationCases) {
    const auto& table = substitution_table();
    ASSERT_EQ(table.size(), 32u);
    // Keys come from the table itself, so the expectations follow its contents.
    const auto [k1, e1] = *table.begin();
    const auto [k2, e2] = *std::next(table.begin());
    EXPECT_EQ(load_hash(""), "");
    // The first character of a pair picks the entry, the digit after it the position within.
    EXPECT_EQ(load_hash(std::string{k1, '3'}), std::string(1, e1[3]));
    EXPECT_EQ(load_hash(std::string{k1, '0', k2, '9'}), (std::string{e1[0], e2[9]}));
    // An odd length: the last character belongs to no pair.
    EXPECT_EQ(load_hash(std::string{k1, '0', k2}), std::string(1, e1[0]));
    EXPECT_THROW(load_hash(std::string{k1, 'x'}), ArchiveError);  // letter at an odd position
    char missing = 'a';
    while (table.count(missing)) ++missing;
    EXPECT_THROW(load_hash(std::string{missing, '0'}), ArchiveError);
}

TEST(Passwords, EveryKeyGivesADistinctPrintablePassword) {
    const std::vector<std::string> keys = {"source", "animation", "bgm",     "charachip", "charaimage",
                                           "data",   "effect",    "mapchip", "se"};
    ASSERT_EQ(hashes().size(), keys.size());
    std::set<std::string> seen;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(hashes()[i].first, keys[i]);
        const auto& material = hash_material(keys[i]);
        ASSERT_EQ(material.size(), 10u) << keys[i];
        // Below 2^48 a number fits sixteen octal digits, so no digit is dropped.
        for (uint64_t v : material) EXPECT_LT(v, uint64_t(1) << 48) << keys[i];
        const std::string pw = member_password(keys[i]);
        EXPECT_EQ(pw, load_hash(make_hash(material)));
        // Ten numbers give 80 characters, which make 40 pairs.
        EXPECT_EQ(pw.size(), 40u) << keys[i];
        for (char c : pw) EXPECT_TRUE(c > ' ' && c < 127) << keys[i];
        seen.insert(pw);
    }
    EXPECT_EQ(seen.size(), keys.size());
    EXPECT_THROW(hash_material("music"), ArchiveError);
}

}  // namespace
}  // namespace osk

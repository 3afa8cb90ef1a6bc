/*
 * Turns an archive key's integers into a password in two steps, each of which splits its input by
 * even and odd position and joins the halves again pair by pair. The first step reads pairs of
 * octal digits as places in an alphabet. Its text feeds the second, where one character selects a
 * table entry and the digit after it a character of that entry.
 */
#include "assets/passwords.hpp"

#include "core/error.hpp"

#include <deque>

namespace osk {

namespace {

// A character's place is its value in `make_hash`: 'a' is 0, 'A' 26 and '0' 52, so reordering
// these changes the passwords.
const std::string& alphabet() {
    static const std::string a = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    return a;
}

std::string octal16(uint64_t v) {
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + (v & 7)));
        v >>= 3;
    } while (v != 0);
    // Leading zeros keep the next integer's pairs aligned: 8 becomes fourteen zeros and then 10.
    if (digits.size() < 16) digits.insert(0, 16 - digits.size(), '0');
    return digits;
}

}  // namespace

std::string make_hash(const std::vector<uint64_t>& pin_list) {
    const std::string& chars = alphabet();
    std::string octal;
    for (uint64_t v : pin_list) octal += octal16(v);
    std::deque<int> even, odd;
    for (std::size_t i = 0; i < octal.size(); ++i) (i % 2 == 0 ? even : odd).push_back(octal[i] - '0');
    std::string result;
    for (std::size_t k = 0; k < octal.size() / 2; ++k) {
        // Digits 6 and 4 give 52, the character '0'; 7 and 6 give 62, one past the end.
        int value = 8 * even.front() + odd.front();
        even.pop_front();
        odd.pop_front();
        if (value >= static_cast<int>(chars.size()))
            throw ArchiveError("password material gives the digit pair " + std::to_string(value / 8) +
                               std::to_string(value % 8) + ", which lies past the alphabet");
        result += chars[static_cast<std::size_t>(value)];
    }
    return result;
}

std::string load_hash(const std::string& pin_text) {
    const auto table = substitution_table();  // a fresh copy each time
    std::deque<char> keys;
    std::deque<int> indices;
    for (std::size_t i = 0; i < pin_text.size(); ++i) {
        char c = pin_text[i];
        if (i % 2 == 0) {
            keys.push_back(c);
        } else {
            // Material must therefore yield a table key and a digit in turn: "a0" passes and gives
            // '+', "ab" throws.
            if (c < '0' || c > '9')
                throw ArchiveError("password text has a non-digit at position " + std::to_string(i));
            indices.push_back(c - '0');
        }
    }
    std::string password;
    for (std::size_t k = 0; k < pin_text.size() / 2; ++k) {
        auto it = table.find(keys.front());
        if (it == table.end()) throw ArchiveError("password text has a character the table lacks");
        const std::string& entry = it->second;
        std::size_t index = static_cast<std::size_t>(indices.front());
        if (index >= entry.size()) throw ArchiveError("password table entry is too short");
        password += entry[index];
        keys.pop_front();
        indices.pop_front();
    }
    return password;
}

const std::vector<uint64_t>& hash_material(const std::string& key) {
    for (const auto& [k, material] : hashes())
        if (k == key) return material;
    throw ArchiveError("no archive \"" + key + "\"");
}

std::string member_password(const std::string& key) { return load_hash(make_hash(hash_material(key))); }

}  // namespace osk

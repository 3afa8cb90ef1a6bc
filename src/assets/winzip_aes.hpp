// Members sealed with WinZip AES (AE-1 and AE-2): the stored data is a salt,
// a two-byte password check, the ciphertext (AES in counter mode) and a
// ten-byte HMAC-SHA1 over the ciphertext. Keys come from the password by
// PBKDF2-HMAC-SHA1, 1000 rounds.
#pragma once

#include "core/media.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace osk::winzip_aes {

// How many bytes the salt and the password check take before the ciphertext.
std::size_t head_size(int strength);

// Opens one member's stored data, given as its head (salt and password check)
// and its body (ciphertext and code), decrypting the body in place;
// `strength` is 1, 2 or 3 for AES-128, -192 or -256. The password check and then the authentication code over all of
// the ciphertext come before any decryption. A wrong password, a damaged or
// cut member each throw an ArchiveError naming `where`.
Bytes open(const Bytes& head, Bytes body, int strength, const std::string& password, const std::string& where);
// The same with the keys of this opening derived beforehand by `derive`.
Bytes open(const Bytes& head, Bytes body, int strength, std::vector<uint8_t> keys, const std::string& where);
// How many bytes of keys an opening derives; `derive` writes that many into
// `keys` from the salt at the start of `head`. It allocates nothing and
// throws nothing, so that several may run at once.
std::size_t keys_size(int strength);
void derive(const uint8_t* head, int strength, const std::string& password, uint8_t* keys);

// What the openings of this process have cost so far: the keys derived, and
// the bytes whose code was checked and that were decrypted. The benchmark
// weighs start-up against it.
struct Tally {
    std::size_t keys = 0;
    std::size_t bytes = 0;
};
Tally tally();

}  // namespace osk::winzip_aes

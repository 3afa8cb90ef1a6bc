// Member passwords of the archives, derived at run time from each archive
// key's material: load_hash(make_hash(material)).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace osk {

// Archive key -> ten integers, in the order "source", "animation", "bgm",
// "charachip", "charaimage", "data", "effect", "mapchip", "se".
const std::vector<std::pair<std::string, std::vector<uint64_t>>>& hashes();
// 32 single-character keys, ten characters each.
const std::map<char, std::string>& substitution_table();

// The integers in base 8, 16 digits each, read two digits at a time as
// positions in the alphabet a-z, A-Z, 0-9.
std::string make_hash(const std::vector<uint64_t>& pin_list);
// Pairs of (table key, digit) looked up in the substitution table.
std::string load_hash(const std::string& pin_text);

// The material of an archive key; an unknown key is an error.
const std::vector<uint64_t>& hash_material(const std::string& key);
// The password of the members that archive key serves.
std::string member_password(const std::string& key);

}  // namespace osk

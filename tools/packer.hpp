// Packing the game's archives: one inner archive per key from folder trees,
// each member sealed with its key's password, all stored uncompressed.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace osk::packer {

using Members = std::map<std::string, std::vector<unsigned char>>;

// Writes an archive of `members` to `path`, each member stored uncompressed
// and sealed with AES-256 under `password`.
void write_archive(const std::filesystem::path& path, const Members& members, const std::string& password);

// Builds the outer archive `out`: for every archive key, the files of
// ROOT/<key>/ from every root (a later root's file of the same name wins)
// become the members of <key>.zip.
void pack_tree(const std::filesystem::path& out, const std::vector<std::filesystem::path>& roots);

std::vector<unsigned char> read_file(const std::filesystem::path& p);

// Writes every member of every inner archive of the outer archive open now
// (`open_all_sources`) to ROOT/<key>/<member>: the tree pack_tree packs
// again, for a world made from another.
void unpack_tree(const std::filesystem::path& root);

}  // namespace osk::packer

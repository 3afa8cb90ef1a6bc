// Reading the game's two-level encrypted archives. "source.zip" holds one
// inner archive per kind of content; each member of an archive is sealed with
// the password of the archive key that serves it.
#pragma once

#include "core/media.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct zip zip_t;
struct zip_stat;
typedef struct zip_stat zip_stat_t;

namespace osk {

class ArchiveReader {
public:
    // An archive in a file, whose members open with the password of `key`.
    static std::shared_ptr<ArchiveReader> open_file(const std::string& path, const std::string& key);
    // An archive held in memory (an inner archive read from its outer member).
    static std::shared_ptr<ArchiveReader> open_memory(Bytes bytes, const std::string& name, const std::string& key);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    // A member read whole, with the password derived afresh for this opening.
    // Missing members, rejected passwords and failed integrity checks throw.
    Bytes read(const std::string& member) const;
    // The same with an explicit password (the builder's checks use this).
    Bytes read(const std::string& member, const std::string& password) const;
    // Derives the keys of the next reading of each of these members (a name
    // twice: of the next two readings), several at once, joined before it
    // returns; each reading with the archive's own password then takes its
    // keys instead of deriving them. Members it cannot find or open are
    // left to their readings, which report them.
    void derive_ahead(const std::vector<std::string>& members) const;
    // How many threads `derive_ahead` derives on at most, its own among them.
    static constexpr unsigned deriving_threads = 4;

    const std::string& name() const { return name_; }
    // The names of its members, as its directory lists them.
    std::vector<std::string> names() const;

    // Bytes of the archive itself from an offset; fewer where it ends.
    Bytes bytes_at(uint64_t offset, std::size_t n) const;
    // A member sealed with WinZip AES, as the central directory has it.
    struct Sealed {
        int version = 0;  // 1 (AE-1, checksum kept) or 2 (AE-2)
        uint64_t header_offset = 0;
    };
    const std::string& key() const { return key_; }

    // A sealed member's bytes as the archive stores them, with what its
    // opening checks them against: taken out by its reader, then opened
    // anywhere, on any thread, as it touches no reader.
    struct Stored {
        std::string where;  // "archive: member", as its errors name it
        Bytes head, body;   // the salt and password check; the ciphertext and its code
        int strength = 0;
        uint64_t size = 0;  // of the plain bytes, as the directory says
        int method = 0;     // the compression under the seal
        std::optional<uint32_t> crc;
    };
    // A member sealed with WinZip AES taken out for opening elsewhere, or
    // nothing where there is no such member or another seal (its reading
    // says what of it); one whose bytes are cut throws.
    std::optional<Stored> stored(const std::string& member) const;
    // Its plain bytes, with the archive's password or the keys derived
    // for it beforehand; every check of a reading is made.
    static Bytes open(Stored m, const std::string& password);
    static Bytes open(Stored m, std::vector<uint8_t> keys);

private:
    Stored stored(uint64_t index, const zip_stat_t& st, int strength, const std::string& member_name,
                  const std::string& where) const;
    // The member's plain bytes, checked, from what the seal opened to.
    static Bytes unsealed(const Stored& m, Bytes plain);
    Bytes read_plain(uint64_t index, const zip_stat_t& st, const std::string& password, const std::string& where) const;
    // A member's bytes as the archive stores them, still sealed: the first
    // `head_size` of them, and the rest.
    std::pair<Bytes, Bytes> read_stored(uint64_t index, const zip_stat_t& st, const std::string& member,
                                        std::size_t head_size, const std::string& where) const;
    ArchiveReader(zip_t* za, std::shared_ptr<const void> owner, const uint8_t* data, std::size_t size, std::string name,
                  std::string key);
    // An archive over bytes that `owner` keeps alive (a mapped file or a buffer).
    static std::shared_ptr<ArchiveReader> open_bytes(std::shared_ptr<const void> owner, const uint8_t* data,
                                                     std::size_t size, const std::string& name, const std::string& key);
    zip_t* za_;
    std::shared_ptr<const void> owner_;
    const uint8_t* data_;
    std::size_t size_;
    std::map<std::string, Sealed> sealed_;
    std::string name_;
    std::string key_;
    // Keys derived ahead, by member, in the order of their readings.
    mutable std::multimap<std::string, std::vector<uint8_t>> ahead_;
};

// The outer archive, opened once at start-up in the working folder.
void open_all_sources(const std::string& path = "source.zip");
ArchiveReader& all_sources();
bool all_sources_open();

// Opens the inner archive of a key ("data", "mapchip", ...).
std::shared_ptr<ArchiveReader> open_inner(const std::string& key);
// A member of the inner archive of `key`, read through `dir_rd` when given,
// else through the inner archive opened for this call only.
Bytes read_member(const std::string& key, const std::string& name, const ArchiveReader* dir_rd = nullptr);

}  // namespace osk

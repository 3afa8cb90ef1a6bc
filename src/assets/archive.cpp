/*
 * Opens zip archives, from a mapped file or from memory, and returns their members decompressed
 * and checked. Members under AES encryption take a path of their own: their raw bytes are fetched,
 * decrypted, inflated and compared with the directory's size and checksum, while other members are
 * left to libzip. Keys can be derived beforehand on several threads and wait in the reader until
 * the member is read. The free functions at the end keep one outer archive, which must be opened
 * first, as the inner archives are members of it and are opened from memory.
 */
#include "assets/archive.hpp"

#include "assets/passwords.hpp"
#include "assets/read_ahead.hpp"
#include "assets/winzip_aes.hpp"
#include "core/error.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

namespace osk {

namespace {

// Owned here for the whole program; all_sources hands out a plain reference, which holds only
// until another archive takes its place.
std::shared_ptr<ArchiveReader> g_all_sources;

// Reads up to `size` bytes, fewer where the member ends; a read error throws.
// The buffer grows as the bytes come: the size is the directory's claim, and
// a damaged claim must not be taken for that much memory.
Bytes read_up_to(zip_file_t* f, std::size_t size, const std::string& where) {
    Bytes into;
    while (into.size() < size) {
        const std::size_t at = into.size();
        // Each round asks for as much as is already there, at least 64 KiB and at most what is
        // left: a member of 200000 bytes comes in rounds of 65536, 65536 and 68928.
        const std::size_t chunk = std::min(size - at, std::max<std::size_t>(at, std::size_t{1} << 16));
        into.resize(at + chunk);
        const zip_int64_t n = zip_fread(f, into.data() + at, chunk);
        if (n < 0) {
            // The text is copied first because closing f frees it. Only this failing path closes
            // f; after a normal return that is the caller's task.
            std::string text = zip_file_strerror(f);
            zip_fclose(f);
            throw ArchiveError(where + ": cannot read: " + text);
        }
        into.resize(at + static_cast<std::size_t>(n));
        // An early end is no error here: the callers compare the length with what they asked for.
        if (n == 0) break;
    }
    return into;
}

// Inflates a raw deflate stream that must give exactly `size` bytes.
Bytes inflate_raw(const Bytes& in, std::size_t size, const std::string& where) {
    // zlib counts its input and output in unsigned int, so larger lengths would be cut off in the
    // casts below.
    if (in.size() > UINT_MAX || size > UINT_MAX) throw ArchiveError(where + ": too large to inflate");
    // Deflate gives at most 1032 bytes for each of its own: a larger size is
    // a damaged claim, refused before anything of that size is made.
    if (size > in.size() * 1032 + 1032)
        throw ArchiveError(where + ": damaged: its compressed data does not inflate to its size");
    Bytes out(size);
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and trailer, which is how
    // zip stores it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) throw ArchiveError(where + ": cannot start inflating");
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    // For an empty member the vector may have no address, and zlib refuses a null output. One
    // spare byte stands in; data that does fill it gives a length of 1 instead of 0 and fails
    // below.
    unsigned char probe = 0;
    z.next_out = size ? out.data() : &probe;
    z.avail_out = size ? static_cast<uInt>(size) : 1;
    // One call must finish the stream, as all input and the whole output space are there. Data
    // that would give more than size does not reach Z_STREAM_END, and data that gives less fails
    // on produced.
    const int rc = inflate(&z, Z_FINISH);
    const uLong produced = z.total_out;
    inflateEnd(&z);
    if (rc != Z_STREAM_END || produced != size)
        throw ArchiveError(where + ": damaged: its compressed data does not inflate to its size");
    return out;
}

// The numbers are the strength codes of the WinZip AES format. Callers also use 0 as the answer
// that a member is not AES encrypted.
int aes_strength(const zip_stat_t& st) {
    switch (st.encryption_method) {
        case ZIP_EM_AES_128: return 1;
        case ZIP_EM_AES_192: return 2;
        case ZIP_EM_AES_256: return 3;
        default: return 0;
    }
}

// Reads a little-endian number of up to 4 bytes, from the last byte down: 34 12 in hex gives
// 0x1234. The caller must have made sure that the bytes are there.
uint32_t le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The sealed members of the central directory, with what libzip keeps to
// itself: the version of the seal and where the member's local header lies.
// A directory it cannot follow (a ZIP64 one, say) gives none.
std::map<std::string, ArchiveReader::Sealed> sealed_members(const ArchiveReader& archive, uint64_t size) {
    std::map<std::string, ArchiveReader::Sealed> sealed;
    // The end record has 22 fixed bytes and a comment of at most 65535 after it, so it must begin
    // within the last 65557 bytes of the archive.
    constexpr std::size_t kEndRecord = 22, kLongestComment = 65535;
    const uint64_t tail_start = size > kEndRecord + kLongestComment ? size - kEndRecord - kLongestComment : 0;
    const Bytes tail = archive.bytes_at(tail_start, static_cast<std::size_t>(size - tail_start));
    std::size_t end = tail.size();
    // Searches backwards for the signature, starting at the last place where a whole record fits.
    // The index is lowered before each pass: a tail of 100 bytes starts at 79 and tests 78 first.
    // A tail shorter than the record is not searched at all.
    for (std::size_t at = tail.size() >= kEndRecord ? tail.size() - kEndRecord + 1 : 0; at-- > 0;)
        if (le(&tail[at], 4) == 0x06054b50) {
            end = at;
            break;
        }
    if (end == tail.size()) return sealed;
    const uint32_t dir_size = le(&tail[end + 12], 4), dir_offset = le(&tail[end + 16], 4);
    // All ones in the offset is the ZIP64 mark for a value kept elsewhere. The sum is made in 64
    // bits, so that two large 32-bit fields cannot wrap round and pass the test.
    if (dir_offset == 0xffffffffu || uint64_t(dir_offset) + dir_size > size) return sealed;
    const Bytes dir = archive.bytes_at(dir_offset, dir_size);
    // Each entry has 46 fixed bytes, followed by its name, extra fields and comment, whose three
    // lengths lead to the next entry.
    for (std::size_t at = 0; at + 46 <= dir.size() && le(&dir[at], 4) == 0x02014b50;) {
        const std::size_t name_size = le(&dir[at + 28], 2), extra_size = le(&dir[at + 30], 2),
                          comment_size = le(&dir[at + 32], 2);
        const std::size_t extra = at + 46 + name_size, next = extra + extra_size + comment_size;
        // An entry that claims to run past the directory ends the walk; the members found before
        // it are kept.
        if (next > dir.size()) break;
        // An extra field is a 2-byte id, a 2-byte length and its data. Id 0x9901 marks AES, and
        // its data starts with the version of the seal. The offset of the local header comes from
        // the entry itself, at byte 42.
        for (std::size_t f = extra; f + 4 <= extra + extra_size;) {
            const std::size_t id = le(&dir[f], 2), len = le(&dir[f + 2], 2);
            if (id == 0x9901 && len >= 2 && f + 4 + len <= extra + extra_size)
                sealed[std::string(reinterpret_cast<const char*>(&dir[at + 46]), name_size)] = {
                    static_cast<int>(le(&dir[f + 4], 2)), le(&dir[at + 42], 4)};
            f += 4 + len;
        }
        at = next;
    }
    return sealed;
}

}  // namespace

// Takes over za, which the destructor discards. owner keeps the memory behind data alive, since
// libzip and bytes_at read it in place.
ArchiveReader::ArchiveReader(zip_t* za, std::shared_ptr<const void> owner, const uint8_t* data, std::size_t size,
                             std::string name, std::string key)
    : za_(za), owner_(std::move(owner)), data_(data), size_(size), name_(std::move(name)), key_(std::move(key)) {
    // Reads through bytes_at, so data_ and size_ have to be set by now.
    sealed_ = sealed_members(*this, size_);
}

// Keys that were derived but not used are wiped before their memory goes. The archive is discarded
// in the body, while owner_ still holds the bytes it reads from.
ArchiveReader::~ArchiveReader() {
    for (auto& [member, keys] : ahead_) OPENSSL_cleanse(keys.data(), keys.size());
    if (za_) zip_discard(za_);
}

// Collects the heads of the AES members first, derives their keys in parallel, and leaves them in
// ahead_ for read. Although const, it changes ahead_ without a lock, so calls on one reader must
// not overlap.
void ArchiveReader::derive_ahead(const std::vector<std::string>& members) const {
    struct Job {
        std::string member;
        Bytes head;
        int strength;
        std::vector<uint8_t> keys;
    };
    std::vector<Job> jobs;
    for (const std::string& member : members) {
        if (read_ahead::serves(key_, member)) continue;  // its bytes are read already
        const zip_int64_t found = zip_name_locate(za_, member.c_str(), 0);
        zip_stat_t st;
        zip_stat_init(&st);
        if (found < 0 || zip_stat_index(za_, static_cast<zip_uint64_t>(found), 0, &st) != 0) continue;
        const int strength = aes_strength(st);
        if (strength == 0 || !(st.valid & ZIP_STAT_COMP_SIZE)) continue;
        // A member that cannot be fetched is left out here without a word; it gets no keys, and
        // its own read reports the error.
        try {
            auto [head, body] =
                read_stored(static_cast<zip_uint64_t>(found), st, member, winzip_aes::head_size(strength), member);
            if (body.size() < 10) continue;  // too short for its seal: its reading says so
            jobs.push_back({member, std::move(head), strength, std::vector<uint8_t>(winzip_aes::keys_size(strength))});
        } catch (const ArchiveError&) {
        }
    }
    const std::string password = member_password(key_);
    // The shared counter gives each job to exactly one thread. The threads write only to the keys
    // of their own job, so no further lock is needed.
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next++) < jobs.size();)
            winzip_aes::derive(jobs[i].head.data(), jobs[i].strength, password, jobs[i].keys.data());
    };
    std::vector<std::thread> threads;
    // This thread works too, hence one helper fewer: 10 jobs and 4 deriving_threads make 3
    // helpers, and no jobs make none. The subtraction needs deriving_threads to be at least 1.
    const std::size_t helpers = std::min<std::size_t>(jobs.size(), deriving_threads) - (jobs.empty() ? 0 : 1);
    threads.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: this one derives what the others would have.
    }
    work();
    // All helpers must have ended before the keys are moved out below, and before jobs and next go
    // out of scope.
    for (std::thread& t : threads) t.join();
    // emplace leaves keys that are already waiting for a member as they are, so a name listed
    // twice does no harm.
    for (Job& j : jobs) ahead_.emplace(j.member, std::move(j.keys));
}

// Cuts the range to the archive instead of failing: with 100 bytes, an offset of 90 and n of 30
// give 10 bytes, and an offset past the end gives none. Callers have to check the length they got.
Bytes ArchiveReader::bytes_at(uint64_t offset, std::size_t n) const {
    const std::size_t from = static_cast<std::size_t>(std::min<uint64_t>(offset, size_));
    return Bytes(data_ + from, data_ + from + std::min(n, size_ - from));
}

std::shared_ptr<ArchiveReader> ArchiveReader::open_bytes(std::shared_ptr<const void> owner, const uint8_t* data,
                                                         std::size_t size, const std::string& name,
                                                         const std::string& key) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the data. It makes no copy either, so the bytes must stay in
    // place as long as the reader.
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &error);
    if (!src) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError(name + ": cannot read archive: " + text);
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY, &error);
    if (!za) {
        // A failed open does not take the source over, so it is freed here; after a successful one
        // it belongs to za.
        zip_source_free(src);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError(name + ": not a readable archive: " + text);
    }
    zip_error_fini(&error);
    return std::shared_ptr<ArchiveReader>(new ArchiveReader(za, std::move(owner), data, size, name, key));
}

// The file is mapped, not read: its members are copied straight out of the
// page cache, and only the parts the game reads are ever brought in.
std::shared_ptr<ArchiveReader> ArchiveReader::open_file(const std::string& path, const std::string& key) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw ArchiveError(path + ": cannot open archive: " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ArchiveError(path + ": cannot open archive: not a file");
    }
    const auto size = static_cast<std::size_t>(st.st_size);
    // mmap refuses a length of 0, so an empty file is passed on as a null pointer with no bytes.
    // The mapping stays valid after the descriptor is closed.
    void* map = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    ::close(fd);
    if (map == MAP_FAILED) throw ArchiveError(path + ": cannot open archive: " + std::strerror(errno));
    // The mapping is released with the last copy of owner, which the reader holds; the size is
    // captured because munmap needs it again.
    std::shared_ptr<const void> owner(map, [size](const void* m) {
        if (m) ::munmap(const_cast<void*>(m), size);
    });
    return open_bytes(std::move(owner), static_cast<const uint8_t*>(map), size, path, key);
}

std::shared_ptr<ArchiveReader> ArchiveReader::open_memory(Bytes bytes, const std::string& name,
                                                          const std::string& key) {
    auto buffer = std::make_shared<const Bytes>(std::move(bytes));
    // Address and length are taken before buffer is moved away. They stay right, as the move
    // passes on the pointer and not the bytes themselves.
    const uint8_t* data = buffer->data();
    const std::size_t size = buffer->size();
    return open_bytes(std::move(buffer), data, size, name, key);
}

std::vector<std::string> ArchiveReader::names() const {
    std::vector<std::string> found;
    const zip_int64_t n = zip_get_num_entries(za_, 0);
    // An entry whose name libzip cannot give is left out, so the list can be shorter than the
    // number of entries.
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(za_, static_cast<zip_uint64_t>(i), 0)) found.emplace_back(name);
    return found;
}

// Tries the cheapest way first: bytes read ahead, then keys derived ahead, and last the password
// of this reader's key, from which the keys must still be derived.
Bytes ArchiveReader::read(const std::string& member) const {
    if (auto ahead = read_ahead::bytes(key_, member)) return std::move(*ahead);
    const auto ahead = ahead_.find(member);
    if (ahead == ahead_.end()) return read(member, member_password(key_));
    // The keys are taken out of ahead_ and their entry is erased, so they serve one read; a second
    // read of the same member goes by the password.
    std::vector<uint8_t> keys = std::move(ahead->second);
    ahead_.erase(ahead);
    const std::string where = name_ + ": " + member;
    const zip_int64_t found = zip_name_locate(za_, member.c_str(), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    if (found < 0 || zip_stat_index(za_, static_cast<zip_uint64_t>(found), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || aes_strength(st) == 0) {
        // The keys are wiped and the member is read the ordinary way, which also raises the
        // fitting error if it is missing.
        OPENSSL_cleanse(keys.data(), keys.size());
        return read(member, member_password(key_));
    }
    return open(stored(static_cast<zip_uint64_t>(found), st, aes_strength(st), member, where), std::move(keys));
}

Bytes ArchiveReader::read(const std::string& member, const std::string& password) const {
    const std::string where = name_ + ": " + member;
    const zip_int64_t found = zip_name_locate(za_, member.c_str(), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    // The uncompressed size must be known too, since the later checks compare against it; without
    // it the member counts as missing.
    if (found < 0 || zip_stat_index(za_, static_cast<zip_uint64_t>(found), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        throw ArchiveError(where + ": no such member");
    const auto index = static_cast<zip_uint64_t>(found);
    if (const int strength = aes_strength(st)) return open(stored(index, st, strength, member, where), password);
    // Refused before libzip opens it: its own refusal of such a member keeps
    // what it built for the read.
    if (!zip_encryption_method_supported(st.encryption_method, 1))
        throw ArchiveError(where + ": cannot open: Encryption method not supported");
    return read_plain(index, st, password, where);
}

// An empty result means the member is missing, has no known size or is not AES encrypted. Damage
// found while its bytes are fetched still throws.
std::optional<ArchiveReader::Stored> ArchiveReader::stored(const std::string& member) const {
    const zip_int64_t found = zip_name_locate(za_, member.c_str(), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    if (found < 0 || zip_stat_index(za_, static_cast<zip_uint64_t>(found), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || aes_strength(st) == 0)
        return std::nullopt;
    return stored(static_cast<zip_uint64_t>(found), st, aes_strength(st), member, name_ + ": " + member);
}

// Returns the stored bytes in two parts, still encrypted: the first head_size bytes, which the key
// derivation needs, and all the rest.
std::pair<Bytes, Bytes> ArchiveReader::read_stored(zip_uint64_t index, const zip_stat_t& st, const std::string& member,
                                                   std::size_t head_size, const std::string& where) const {
    if (!(st.valid & ZIP_STAT_COMP_SIZE)) throw ArchiveError(where + ": its stored size is unknown");
    const auto size = static_cast<std::size_t>(st.comp_size);
    // Without this test size - head_size below would wrap round to a huge number.
    if (size < head_size) throw ArchiveError(where + ": damaged: shorter than its seal");
    const auto sealed = sealed_.find(member);
    if (sealed != sealed_.end()) {
        // Straight from the archive's bytes, behind the member's local header:
        // libzip would run a checksum over the ciphertext on the way.
        const uint64_t at = sealed->second.header_offset;
        const Bytes header = bytes_at(at, 30);
        if (header.size() < 30 || le(header.data(), 4) != 0x04034b50)
            throw ArchiveError(where + ": damaged: its local header is missing");
        // The data begins after the 30 fixed bytes, the name and the extra field. Their lengths
        // come from the local header because its extra field may differ from the directory's. A
        // header at 1000 with a name of 8 and an extra field of 11 puts the data at 1049.
        const uint64_t data = at + 30 + le(&header[26], 2) + le(&header[28], 2);
        std::pair<Bytes, Bytes> stored{bytes_at(data, head_size), bytes_at(data + head_size, size - head_size)};
        // bytes_at returns less where the archive ends, so the sum of both parts shows a member
        // that was cut off.
        if (stored.first.size() + stored.second.size() < size) throw ArchiveError(where + ": damaged: ends early");
        return stored;
    }
    // The way for a member that sealed_ does not list. The flag makes libzip return the bytes as
    // stored, neither decrypted nor inflated.
    zip_file_t* f = zip_fopen_index(za_, index, ZIP_FL_ENCRYPTED);
    if (!f) throw ArchiveError(where + ": cannot open: " + zip_strerror(za_));
    Bytes body = read_up_to(f, size, where);
    zip_fclose(f);
    if (body.size() < size) throw ArchiveError(where + ": damaged: ends early");
    Bytes head(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(head_size));
    body.erase(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(head_size));
    return {std::move(head), std::move(body)};
}

// The raw stored bytes are checked and decrypted here rather than by libzip,
// whose own reader does this one block at a time, does not look at the
// authentication code of deflated members and takes the empty checksum of
// other archivers' AE-2 members for a damaged one.
ArchiveReader::Stored ArchiveReader::stored(zip_uint64_t index, const zip_stat_t& st, int strength,
                                            const std::string& member_name, const std::string& where) const {
    auto [head, body] = read_stored(index, st, member_name, winzip_aes::head_size(strength), where);
    Stored m;
    m.where = where;
    m.head = std::move(head);
    m.body = std::move(body);
    m.strength = strength;
    m.size = st.size;
    // libzip reports the method that lies under the encryption.
    m.method = (st.valid & ZIP_STAT_COMP_METHOD) ? st.comp_method : ZIP_CM_STORE;
    // AE-1 members keep their checksum; AE-2 members rest on the
    // authentication code alone, whatever their checksum field holds. A seal
    // of unknown version is checked where its field is not empty.
    const auto sealed = sealed_.find(member_name);
    const bool has_crc = sealed != sealed_.end() ? sealed->second.version == 1 : st.crc != 0;
    // Left unset, crc tells unsealed to compare no checksum.
    if ((st.valid & ZIP_STAT_CRC) && has_crc) m.crc = st.crc;
    return m;
}

// Only the body is moved out of m; unsealed still needs its size, method, checksum and name for
// messages.
Bytes ArchiveReader::open(Stored m, const std::string& password) {
    Bytes plain = winzip_aes::open(m.head, std::move(m.body), m.strength, password, m.where);
    return unsealed(m, std::move(plain));
}

// The same with keys derived beforehand, which spares the slow derivation from the password.
Bytes ArchiveReader::open(Stored m, std::vector<uint8_t> keys) {
    Bytes plain = winzip_aes::open(m.head, std::move(m.body), m.strength, std::move(keys), m.where);
    return unsealed(m, std::move(plain));
}

// Takes the decrypted bytes, which are still compressed. Size and checksum describe the
// uncompressed member, so both are tested after inflating; for a member stored without compression
// the size test here is the only one.
Bytes ArchiveReader::unsealed(const Stored& m, Bytes plain) {
    switch (m.method) {
        case ZIP_CM_STORE: break;
        case ZIP_CM_DEFLATE: plain = inflate_raw(plain, static_cast<std::size_t>(m.size), m.where); break;
        default: throw ArchiveError(m.where + ": unsupported compression method " + std::to_string(m.method));
    }
    if (plain.size() != m.size) throw ArchiveError(m.where + ": damaged: not the size its directory entry says");
    if (m.crc && crc32_z(crc32(0, nullptr, 0), plain.data(), plain.size()) != *m.crc)
        throw ArchiveError(m.where + ": damaged: wrong checksum");
    return plain;
}

Bytes ArchiveReader::read_plain(zip_uint64_t index, const zip_stat_t& st, const std::string& password,
                                const std::string& where) const {
    // The password is given in any case; libzip uses it only for a member that is encrypted.
    zip_file_t* f = zip_fopen_index_encrypted(za_, index, 0, password.c_str());
    if (!f) throw ArchiveError(where + ": cannot open: " + zip_strerror(za_));
    const auto size = static_cast<std::size_t>(st.size);
    Bytes bytes = read_up_to(f, size, where);
    // The read past the end is where a failed checksum shows.
    unsigned char extra = 0;
    const zip_int64_t more = zip_fread(f, &extra, 1);
    // Copied before the close, which frees the text. Closing comes before the tests, so that f is
    // closed on each path that throws below.
    const std::string text = zip_file_strerror(f);
    const int closed = zip_fclose(f);
    if (bytes.size() < size) throw ArchiveError(where + ": damaged: ends early");
    if (more < 0 || closed != 0) throw ArchiveError(where + ": damaged: " + text);
    if (more > 0) throw ArchiveError(where + ": longer than its directory entry says");
    return bytes;
}

// If the open throws, the assignment does not happen and an archive opened earlier stays in use.
void open_all_sources(const std::string& path) { g_all_sources = ArchiveReader::open_file(path, "source"); }

ArchiveReader& all_sources() {
    if (!g_all_sources) throw ArchiveError("source.zip is not open");
    return *g_all_sources;
}

bool all_sources_open() { return g_all_sources != nullptr; }

// Inner archives lie in the outer one as key + ".zip": the outer reader decrypts that member with
// its own key, and the new reader gets key for the members inside.
std::shared_ptr<ArchiveReader> open_inner(const std::string& key) {
    hash_material(key);  // an unknown key is an error before anything is read
    if (key == "source") throw ArchiveError("\"source\" names the outer archive, not an inner one");
    if (auto ahead = read_ahead::archive(key)) return ahead;
    const std::string member = key + ".zip";
    return ArchiveReader::open_memory(all_sources().read(member), all_sources().name() + ": " + member, key);
}

// A reader passed in saves opening the inner archive again for each member. Its key must match,
// because a reader takes its password from its own key and not from the one named here.
Bytes read_member(const std::string& key, const std::string& name, const ArchiveReader* dir_rd) {
    if (dir_rd) {
        if (dir_rd->key() != key)
            throw ArchiveError("reader of \"" + dir_rd->key() + "\" given for a member of \"" + key + "\"");
        return dir_rd->read(name);
    }
    return open_inner(key)->read(name);
}

}  // namespace osk

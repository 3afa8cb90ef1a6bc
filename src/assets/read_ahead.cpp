/*
 * Opens and decodes archive members on worker threads and hands the results to the main thread
 * through one object reached by a global pointer. Planning fetches the sealed bytes, records an
 * entry with a use count and queues a task that fills that entry. Taking waits for the task,
 * passes the result out and drops the entry at its last use. A read without an entry, or whose
 * work failed or was dropped, comes back empty for the caller to do itself.
 */
#include "assets/read_ahead.hpp"

#include "assets/archive.hpp"
#include "assets/passwords.hpp"
#include "core/error.hpp"

#include <algorithm>
#include <cstring>

namespace osk {

namespace {

ReadAhead* g_in_force = nullptr;
ReadAhead::Account g_last_account;

// How long the main thread waits for a worker between two looks for a close.
constexpr std::chrono::microseconds kListen{1000};

}  // namespace

// The pool is declared before the sink, so it exists when the sink gets its callback and outlives
// it. A second object throws before it touches the pointer, and the first stays in force.
ReadAhead::ReadAhead() : pool_(ArchiveReader::deriving_threads, held_at_once), sink_([this] { pool_.end(); }) {
    if (g_in_force) throw GameError("ReadAheadError", "a second read-ahead while one is in force");
    g_in_force = this;
}

// The work is ended before the entries are counted and the account moved out. An entry planned
// three times and taken once adds 2 to `untaken`.
ReadAhead::~ReadAhead() {
    end();
    for (const auto& [id, e] : entries_) account_.untaken += static_cast<std::size_t>(e.uses);
    g_last_account = std::move(account_);
    g_in_force = nullptr;
}

void ReadAhead::end() { sink_.end(); }

std::size_t ReadAhead::picture_size(const Bytes& png) {
    static const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Width and height are the big-endian words at 16 and 20, right after the header chunk's type,
    // hence the 24 bytes needed.
    if (png.size() < 24 || std::memcmp(png.data(), signature, sizeof signature) != 0 ||
        std::memcmp(png.data() + 12, "IHDR", 4) != 0)
        return 0;
    const auto side = [&](std::size_t at) {
        const uint64_t v =
            uint64_t{png[at]} << 24 | uint64_t{png[at + 1]} << 16 | uint64_t{png[at + 2]} << 8 | uint64_t{png[at + 3]};
        // Capping each side at 65536 keeps the product within 2^34, whatever the header claims. A
        // picture of 640 by 480 gives 1228800.
        return std::min<uint64_t>(v, 1u << 16);
    };
    return static_cast<std::size_t>(side(16) * side(20) * 4);
}

ReadAhead::Account ReadAhead::last_account() { return g_last_account; }

void ReadAhead::open_archives(const std::vector<std::string>& keys) {
    std::vector<std::string> members;
    for (const std::string& key : keys) members.push_back(key + ".zip");
    all_sources().derive_ahead(members);
}

std::shared_ptr<ArchiveReader> ReadAhead::archive_of(const std::string& key) {
    // A failed opening is remembered too, as a null reader, so later plans for that archive stop
    // here without trying again.
    if (const auto open = archives_.find(key); open != archives_.end()) return open->second;
    std::shared_ptr<ArchiveReader> opened;
    // While this is set, lookups made by the opening itself are not recorded as unplanned reads.
    planning_ = true;
    try {
        opened = open_inner(key);
    } catch (const GameError&) {
        // Its opener meets why, when the game opens it.
    }
    planning_ = false;
    archives_[key] = opened;
    passwords_[key] = member_password(key);
    media::quit_if_pending();
    return opened;
}

void ReadAhead::plan(Kind kind, const std::string& key, const std::string& member) {
    if (pool_.ended()) return;
    const auto id = std::tuple{kind, key, member};
    if (const auto planned = entries_.find(id); planned != entries_.end()) {
        planned->second.uses += 1;
        return;
    }
    const auto archive = archive_of(key);
    if (!archive) return;
    std::optional<ArchiveReader::Stored> stored;
    try {
        stored = archive->stored(member);
    } catch (const GameError&) {
    }
    if (!stored) return;  // missing, sealed otherwise or cut: its reading says so
    // Made only once the sealed bytes are in hand, so a member that could not be fetched leaves no
    // entry for `serves` to find.
    Entry& e = entries_[id];
    e.uses = 1;
    account_.planned.push_back({kind, key, member});
    // The task keeps references to the entry and the password. Map nodes do not move when others
    // are inserted, and `taken` erases an entry only after `ready` saw its task done.
    e.task = pool_.add([&e, kind, m = std::move(*stored), &password = passwords_[key]](WorkerPool::Task& task) mutable {
        try {
            Bytes plain = ArchiveReader::open(std::move(m), password);
            switch (kind) {
                case Kind::bytes: e.bytes = std::move(plain); break;
                case Kind::picture: {
                    const std::size_t size = picture_size(plain);
                    // The room is claimed before decoding, and `held` is set only once it is
                    // granted, so `taken` gives back exactly what was claimed.
                    if (!task.hold(size)) throw MediaError("the read-ahead ended");
                    e.held = size;
                    e.picture = decode_image(plain, on_worker);
                    break;
                }
                case Kind::sound: e.sound = std::make_shared<Sound>(plain, on_worker); break;
            }
        } catch (...) {
            // The reason is dropped here, since the caller's own reading will meet it again.
            e.failed = true;
        }
    });
}

std::optional<Bytes> ReadAhead::peek(const std::string& key, const std::string& member) {
    // Uncounted and without `taken`: the uses stay as they were and the caller gets a copy.
    const auto e = ready(Kind::bytes, key, member, false);
    if (!e) return std::nullopt;
    return (*e)->second.bytes;
}

std::optional<ReadAhead::Entries::iterator> ReadAhead::ready(Kind kind, const std::string& key,
                                                             const std::string& member, bool counted) {
    const auto e = entries_.find({kind, key, member});
    if (e == entries_.end()) {
        if (counted && !planning_ && !pool_.ended()) account_.unplanned.push_back({kind, key, member});
        return std::nullopt;
    }
    for (;;) {
        const auto state = pool_.wait_for(e->second.task, kListen);
        if (state == WorkerPool::State::done) break;
        // The entry stays in the map, so its uses still count as untaken.
        if (state == WorkerPool::State::dropped) return std::nullopt;
        // A close is heard as often as the game heard it decoding alone.
        media::quit_if_pending();
    }
    if (e->second.failed) {
        end();
        return std::nullopt;
    }
    return e;
}

void ReadAhead::taken(Entries::iterator e) {
    account_.taken += 1;
    // Planned twice, the first take leaves 1 and returns; the second reaches 0, gives the room
    // back and makes the iterator invalid.
    if (--e->second.uses > 0) return;
    pool_.give_back(e->second.held);
    entries_.erase(e);
}

// The takers, as the read-ahead's friend.
struct ReadAheadTakers {
    template <class Result, class Take>
    static Result take(ReadAhead::Kind kind, const std::string& key, const std::string& member, Take what) {
        if (!g_in_force) return Result{};
        ReadAhead& r = *g_in_force;
        const auto e = r.ready(kind, key, member, true);
        if (!e) return Result{};
        // The result has to be drawn out first, because `taken` may erase the entry it comes from.
        Result result = what((*e)->second);
        r.taken(*e);
        return result;
    }

    static std::shared_ptr<ArchiveReader> archive(const std::string& key) {
        if (!g_in_force) return nullptr;
        ReadAhead& r = *g_in_force;
        const auto open = r.archives_.find(key);
        if (open != r.archives_.end() && open->second) return open->second;
        if (!r.planning_ && !r.pool_.ended())
            r.account_.unplanned.push_back({ReadAhead::Kind::bytes, "source", key + ".zip"});
        return nullptr;
    }

    // Asks only whether an entry remains, without waiting: the answer turns false after the last
    // take.
    static bool serves(const std::string& key, const std::string& member) {
        if (!g_in_force) return false;
        for (const auto kind : {ReadAhead::Kind::bytes, ReadAhead::Kind::picture, ReadAhead::Kind::sound})
            if (g_in_force->entries_.count({kind, key, member})) return true;
        return false;
    }
};

namespace read_ahead {

std::optional<Bytes> bytes(const std::string& key, const std::string& member) {
    // `uses` still includes this take, so the bytes are copied while another is to come and moved
    // out on the last.
    return ReadAheadTakers::take<std::optional<Bytes>>(
        ReadAhead::Kind::bytes, key, member, [](auto& e) { return e.uses > 1 ? e.bytes : std::move(e.bytes); });
}

Surface picture(const std::string& key, const std::string& member) {
    return ReadAheadTakers::take<Surface>(ReadAhead::Kind::picture, key, member, [](auto& e) { return e.picture; });
}

std::shared_ptr<Sound> sound(const std::string& key, const std::string& member) {
    return ReadAheadTakers::take<std::shared_ptr<Sound>>(ReadAhead::Kind::sound, key, member,
                                                         [](auto& e) { return e.sound; });
}

std::shared_ptr<ArchiveReader> archive(const std::string& key) { return ReadAheadTakers::archive(key); }

bool serves(const std::string& key, const std::string& member) { return ReadAheadTakers::serves(key, member); }

}  // namespace read_ahead

}  // namespace osk

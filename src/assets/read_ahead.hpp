// Start-up's reads done ahead. The game's construction plans the members it
// is about to read, in the order it reads them; worker threads derive each
// one's keys, open it and decode it (a picture, a sound), each member once
// however often it is planned, while the main thread goes on as it would
// without them and takes each result where it reads the member
// (`read_ahead::bytes`, `picture`, `sound`, `archive`), waiting for it while
// it listens for a close of the window. The inner archives are opened once,
// by the main thread, which alone touches a reader or the window.
//
// Nothing is told early: a member that cannot be planned, read or decoded is
// left to its reading, which meets the failure where the game meets it
// today, with the workers ended first, so that start-up reports the same
// error, with the same words, at the same point. While a read-ahead is in
// force, what the libraries write on standard error goes nowhere
// (`media::StderrSink`).
#pragma once

#include "core/media.hpp"
#include "core/worker_pool.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace osk {

class ArchiveReader;

class ReadAhead {
public:
    enum class Kind { bytes, picture, sound };
    struct Read {
        Kind kind;
        std::string key, member;  // the inner archive's key, its member
        bool operator==(const Read&) const = default;
    };
    // What a read-ahead came to, for the tests and the benchmark: the reads
    // it planned, in order, each once; the takes of them and the planned
    // takes never made; the reads and archive openings the game made
    // meanwhile that it had not planned (an opening as a read of "source").
    struct Account {
        std::vector<Read> planned;
        std::size_t taken = 0, untaken = 0;
        std::vector<Read> unplanned;
    };
    // The decoded pictures held at once, beyond the one the main thread
    // waits for.
    static constexpr std::size_t held_at_once = 32u << 20;

    // In force from here until it is destroyed; one at a time.
    ReadAhead();
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Derives the keys of the openings of these inner archives at once; each
    // is opened as a read of it is first planned.
    void open_archives(const std::vector<std::string>& keys);
    // Plans a read of a member of the inner archive of `key`: its work
    // begins as soon as a worker is free. A read planned again is made once
    // and taken as often as planned.
    void plan(Kind kind, const std::string& key, const std::string& member);
    // The bytes of a planned read, for planning what they name: waited for,
    // and left for their taker; none where they could not be read.
    std::optional<Bytes> peek(const std::string& key, const std::string& member);
    // Ends the work: what is begun is finished, the rest dropped, and
    // standard error given back. What is done can still be taken.
    void end();
    // How many worker threads it runs on.
    std::size_t threads() const { return pool_.threads(); }
    // The bytes a decoded picture takes at most, as its PNG header tells;
    // none where it is no PNG (its decoding fails at once).
    static std::size_t picture_size(const Bytes& png);

    // The account of the last read-ahead destroyed.
    static Account last_account();

private:
    friend struct ReadAheadTakers;
    struct Entry {
        std::size_t task = 0;
        int uses = 0;  // takes planned and not yet made
        // Filled by its worker; read once its task is done.
        bool failed = false;
        Bytes bytes;
        Surface picture;
        std::shared_ptr<Sound> sound;
        std::size_t held = 0;
    };
    using Entries = std::map<std::tuple<Kind, std::string, std::string>, Entry>;
    std::shared_ptr<ArchiveReader> archive_of(const std::string& key);
    // The entry of a planned read once its work is done, waited for; none
    // where it was not planned, was dropped, or failed (the work is then
    // ended, so that its reading meets the failure alone).
    std::optional<Entries::iterator> ready(Kind kind, const std::string& key, const std::string& member, bool counted);
    // One take of a ready entry made: the last gives back what it held.
    void taken(Entries::iterator e);

    Account account_;
    std::map<std::string, std::string> passwords_;
    std::map<std::string, std::shared_ptr<ArchiveReader>> archives_;
    Entries entries_;
    bool planning_ = false;  // its own reads are no one's takes
    WorkerPool pool_;
    media::StderrSink sink_;
};

// The game's readers take start-up's reads here. Each gives nothing where
// no read-ahead is in force, it did not plan the read, or the read failed:
// the caller then reads the member itself, as it does without one.
namespace read_ahead {

std::optional<Bytes> bytes(const std::string& key, const std::string& member);
// The picture as the decoder gives it, shared by every take of it: a
// taker copies or cuts it, and changes nothing of it that it does not set
// back.
Surface picture(const std::string& key, const std::string& member);
std::shared_ptr<Sound> sound(const std::string& key, const std::string& member);
// The reader of an inner archive it opened.
std::shared_ptr<ArchiveReader> archive(const std::string& key);
// Whether it makes a read of this member: no keys need deriving for it.
bool serves(const std::string& key, const std::string& member);

}  // namespace read_ahead

}  // namespace osk

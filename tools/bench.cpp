// The game's benchmark. Each figure is measured beside its floor in the same
// run: start-up, from the exec of a fresh process to the first title frame
// shown, against decoding what start-up decodes on one thread and against
// everything it cannot avoid (a fresh process of its own, exec'd and timed
// as start-up is, that shows the window and, on a pool of worker threads as
// the game's read-ahead, derives as many keys, decrypts as many bytes and
// decodes the same, keeping it), archive reading
// against the raw cipher and MAC, a frame of the town and frames of a cave
// floor (enemies chasing, every overlay at once, the special attack) each
// against a bare loop blitting the same pictures, each stage of a floor's
// generation and each frame of a floor's creation against the length of a
// frame, the builder's check of the sample world with a long chain of story
// steps against a short one, and the peak memory at the title and in the
// town. Every run of a
// scenario is a fresh child process (start-up and peak memory are only
// honest in one), and the figures printed are medians over the runs; a
// ratio below 1 is shown with why it can be. Nothing here asserts a time:
// the program always ends with status 0 when the game could be run.
//
//   oskelvane_bench [runs] [scenario...]   from the build folder (it reads
//                                          source.zip); all scenarios unless named
//
// A scenario is one function returning its measures; add one to `kScenarios`
// and its figures to `kFigures`.
#include "actors/enemy.hpp"
#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "assets/passwords.hpp"
#include "assets/read_ahead.hpp"
#include "assets/winzip_aes.hpp"
#include "combat/trans_effect.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/globals.hpp"
#include "core/random.hpp"
#include "core/rect.hpp"
#include "core/worker_pool.hpp"
#include "field/event.hpp"
#include "game/main.hpp"
#include "packer.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace osk::bench {
namespace {

// One figure of one run, beside its floor (NaN where it has none).
struct Measure {
    std::string figure;
    double value = 0;
    double floor = NAN;
};
using Measures = std::vector<Measure>;

double seconds(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double wall_now() { return seconds(CLOCK_MONOTONIC); }
double cpu_now() { return seconds(CLOCK_PROCESS_CPUTIME_ID); }

// When the parent was about to exec this child, on the same clock as
// `wall_now` (which every process of the machine shares).
constexpr const char* kExecAt = "OSKELVANE_BENCH_EXEC_AT";
double exec_at() {
    const char* at = std::getenv(kExecAt);
    if (!at) throw GameError("BenchError", std::string(kExecAt) + " is not set: run the benchmark without --child");
    return std::strtod(at, nullptr);
}

// The process's peak resident memory so far, in MB.
double peak_mb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return NAN;
}

// ---- Driving the game, as a player would: keys into the queue, one frame
// at a time.

void press(Main& game, FrameClock& clock, SDL_Keycode k) {
    media::push_key(k, true);
    media::push_key(k, false);
    game.frame(clock);
}

// From the title into the town: a new game, its opening paged through.
void enter_town(Main& game, FrameClock& clock) {
    press(game, clock, SDLK_z);
    for (int i = 0; i < 20000 && game_state != FIELD; ++i) {
        if (game_state == TALK && game.msgwnd->is_visible) press(game, clock, SDLK_z);
        else game.frame(clock);
    }
    if (game_state != FIELD)
        throw GameError("BenchError", "the new game did not reach the town (state " + std::to_string(game_state) + ")");
}

// ---- Start-up: from the exec of a fresh process to the first title frame
// shown, against decoding the same pictures, sounds and font once from
// memory on one thread, and against the floor of all that start-up cannot
// avoid: a fresh process of its own (the `start-up-floor` run, just after
// this one), exec'd and timed as start-up is, that shows the window and, on
// a pool of as many worker threads as the game's read-ahead with the same
// budget, derives as many keys as the game's reads derived, decrypts as many
// bytes and decodes the same pictures, sounds and font, the main thread
// converting each picture to the screen's format as it comes and keeping
// everything, as the game keeps what it loads; and does nothing else.

// What start-up decodes, each once, in the order its read-ahead planned it:
// the pictures and sounds, and the font, which the read-ahead reads but the
// message engine opens.
enum class Block : uint8_t { picture, sound, font, rest };
struct Decodable {
    std::vector<std::pair<Block, Bytes>> members;
};

Decodable startup_bytes(const std::vector<ReadAhead::Read>& planned) {
    Decodable d;
    for (const ReadAhead::Read& r : planned) {
        if (r.kind == ReadAhead::Kind::picture) d.members.emplace_back(Block::picture, read_member(r.key, r.member));
        if (r.kind == ReadAhead::Kind::sound) d.members.emplace_back(Block::sound, read_member(r.key, r.member));
        if (r.kind == ReadAhead::Kind::bytes && r.key == "data" && r.member == "ipag.ttf")
            d.members.emplace_back(Block::font, read_member(r.key, r.member));
    }
    return d;
}

// What a member decodes to, kept: a picture in the screen's format, a
// sound, the font at the size the game writes in.
struct Kept {
    std::vector<Surface> pictures;
    std::vector<std::unique_ptr<Sound>> sounds;
    std::vector<std::unique_ptr<Font>> fonts;
};

// Decodes them one after another, as start-up would on one thread.
Kept decode(const Decodable& d) {
    Kept kept;
    for (const auto& [kind, b] : d.members) {
        switch (kind) {
            case Block::picture: kept.pictures.push_back(convert_display(decode_image(b).get())); break;
            case Block::sound: kept.sounds.push_back(std::make_unique<Sound>(b)); break;
            case Block::font:
                kept.fonts.push_back(
                    std::make_unique<Font>(std::make_shared<const Bytes>(b), MessageEngine::FONT_WIDTH));
                break;
            case Block::rest: break;
        }
    }
    return kept;
}

// What the start-up run leaves its floor's run, in the file named by
// kFloorPlan: the number of keys the game's reads derived, then blocks of
// what start-up decodes in its order, each sealed as the archive seals a
// member (AES-256 in counter mode, then ten bytes of HMAC-SHA1 over the
// ciphertext), the last of them as many bytes as the game decrypted beyond
// what it decodes (its inner archives and tables), which the floor decrypts
// and drops.
constexpr const char* kFloorPlan = "OSKELVANE_BENCH_FLOOR_PLAN";
constexpr std::size_t kCodeSize = 10;

std::string plan_path() {
    const char* path = std::getenv(kFloorPlan);
    if (!path)
        throw GameError("BenchError", std::string(kFloorPlan) + " is not set: run the benchmark without --child");
    return path;
}

// The plan's one key, for its cipher and its code alike: what is timed is
// the work, not the secret.
const uint8_t* plan_key() {
    static const auto key = [] {
        std::array<uint8_t, 32> k{};
        for (std::size_t i = 0; i < k.size(); ++i) k[i] = static_cast<uint8_t>(i * 37 + 11);
        return k;
    }();
    return key.data();
}

// AES-256 in counter mode over `n` bytes where they lie: sealing and
// opening are the same. The library's own counter mode: no slower than the
// game's, as a floor's part must be.
void ctr(uint8_t* data, std::size_t n) {
    static const uint8_t iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    const bool done = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, plan_key(), iv) == 1 &&
                      EVP_EncryptUpdate(ctx, data, &len, data, static_cast<int>(n)) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!done) throw GameError("BenchError", "the cipher failed");
}

// The code of `n` bytes: the first ten bytes of their HMAC-SHA1.
std::array<uint8_t, kCodeSize> code(const uint8_t* data, std::size_t n) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha1(), plan_key(), 32, data, n, mac, &len) || len < kCodeSize)
        throw GameError("BenchError", "the code failed");
    std::array<uint8_t, kCodeSize> out{};
    std::copy_n(mac, kCodeSize, out.begin());
    return out;
}

void write_plan(const std::string& path, const winzip_aes::Tally& reads, const Decodable& d) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto put = [&](uint64_t v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
    put(reads.keys);
    std::size_t sealed = 0;
    const auto block = [&](Block kind, Bytes b) {
        sealed += b.size();
        ctr(b.data(), b.size());
        const auto c = code(b.data(), b.size());
        b.insert(b.end(), c.begin(), c.end());
        out.put(static_cast<char>(kind));
        put(b.size());
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    for (const auto& [kind, b] : d.members) block(kind, b);
    block(Block::rest, Bytes(reads.bytes > sealed ? reads.bytes - sealed : 0));
    out.close();
    if (!out) throw GameError("BenchError", path + ": the floor's plan could not be written");
}

// The plan mapped, as the game maps its archive: its blocks point into it.
struct Plan {
    std::shared_ptr<const void> map;
    std::size_t keys = 0;
    std::vector<std::tuple<Block, const uint8_t*, std::size_t>> blocks;
};

Plan read_plan(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) throw GameError("BenchError", path + ": no floor's plan");
    const auto size = static_cast<std::size_t>(st.st_size);
    void* at = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (at == MAP_FAILED) throw GameError("BenchError", path + ": the floor's plan cannot be mapped");
    Plan plan;
    plan.map = std::shared_ptr<const void>(at, [size](const void* m) { ::munmap(const_cast<void*>(m), size); });
    const auto* p = static_cast<const uint8_t*>(at);
    const uint8_t* end = p + size;
    const auto take = [&](std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n) throw GameError("BenchError", path + ": the floor's plan is cut");
        const uint8_t* was = p;
        p += n;
        return was;
    };
    const auto number = [&] {
        uint64_t v = 0;
        std::memcpy(&v, take(sizeof v), sizeof v);
        return static_cast<std::size_t>(v);
    };
    plan.keys = number();
    while (p != end) {
        const auto kind = static_cast<Block>(*take(1));
        const std::size_t n = number();
        if (n < kCodeSize)
            throw GameError("BenchError", path + ": a block of the floor's plan is shorter than its code");
        plan.blocks.emplace_back(kind, take(n), n);
    }
    return plan;
}

// A block opened as the game opens a member: its bytes copied out of the
// mapped file, their code checked, then decrypted where they lie.
Bytes open_block(const uint8_t* at, std::size_t n) {
    Bytes b(at, at + n - kCodeSize);
    const auto c = code(b.data(), b.size());
    if (!std::equal(c.begin(), c.end(), at + n - kCodeSize))
        throw GameError("BenchError", "a block of the floor's plan has the wrong code");
    ctr(b.data(), b.size());
    return b;
}

Measures startup() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    game.frame(clock);
    const double launch = wall_now() - exec_at();
    const winzip_aes::Tally reads = winzip_aes::tally();
    const ReadAhead::Account account = ReadAhead::last_account();

    // The first floor: the same bytes read beforehand, only the decoding timed.
    const Decodable bytes = startup_bytes(account.planned);
    const double f0 = wall_now();
    const Kept kept = decode(bytes);
    const double decoding = wall_now() - f0;
    // The second floor is the next run's, from the plan left for it.
    write_plan(plan_path(), reads, bytes);
    return {{"start-up", launch, decoding},
            {"start-up, all", launch},
            {"keys derived", static_cast<double>(reads.keys)},
            {"MB decrypted", static_cast<double>(reads.bytes) / 1e6},
            {"reads unplanned", static_cast<double>(account.unplanned.size())}};
}

// The processor time of the calling thread, in nanoseconds.
long long thread_ns() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// Adds the thread's processor time that `part` takes to `into`.
template <class Part>
auto timed(std::atomic<long long>& into, Part part) {
    const long long t0 = thread_ns();
    struct Add {
        std::atomic<long long>& into;
        long long t0;
        ~Add() { into += thread_ns() - t0; }
    } add{into, t0};
    return part();
}

// The floor of all start-up cannot avoid, in parts: the exec and the
// process's start (its libraries loaded), the window shown, and the work on
// the pool, whose keys, cipher and decoding are shown as the processor time
// the threads spent on each.
Measures startup_floor() {
    const double entered = wall_now();
    const Plan plan = read_plan(plan_path());
    media::start();
    media::open_window(ALLSCR_SIZE.first, ALLSCR_SIZE.second, "Oskelvane");
    media::present();
    const double shown = wall_now();

    std::atomic<long long> keys_ns{0}, cipher_ns{0}, decode_ns{0};
    const std::string password = member_password("data");
    // A derivation as an opening makes one: an AES-256 member's salt, with
    // the archives' password.
    const auto derive = [&](std::size_t i) {
        timed(keys_ns, [&] {
            Bytes head(winzip_aes::head_size(3)), out(winzip_aes::keys_size(3));
            std::memcpy(head.data(), &i, std::min(sizeof i, head.size()));
            winzip_aes::derive(head.data(), 3, password, out.data());
        });
    };
    struct Result {
        Bytes bytes;
        Surface picture;
        std::unique_ptr<Sound> sound;
        std::size_t held = 0;
    };
    std::deque<Result> results(plan.blocks.size());
    Kept kept;
    std::size_t threads = 0;
    {
        WorkerPool pool(ArchiveReader::deriving_threads, ReadAhead::held_at_once);
        threads = pool.threads();
        // The keys the game derived beyond one for each block: its inner
        // archives' and its tables', which it derives first.
        const std::size_t extra = plan.keys > plan.blocks.size() ? plan.keys - plan.blocks.size() : 0;
        for (std::size_t k = 0; k < extra; ++k) pool.add([&, k](WorkerPool::Task&) { derive(plan.blocks.size() + k); });
        const std::size_t first = extra;
        for (std::size_t i = 0; i < plan.blocks.size(); ++i)
            pool.add([&, i](WorkerPool::Task& task) {
                const auto& [kind, at, n] = plan.blocks[i];
                Result& r = results[i];
                derive(i);
                Bytes b = timed(cipher_ns, [&] { return open_block(at, n); });
                timed(decode_ns, [&] {
                    switch (kind) {
                        case Block::picture:
                            r.held = ReadAhead::picture_size(b);
                            if (task.hold(r.held)) r.picture = decode_image(b, on_worker);
                            break;
                        case Block::sound: r.sound = std::make_unique<Sound>(b, on_worker); break;
                        case Block::font: r.bytes = std::move(b); break;
                        case Block::rest: break;
                    }
                });
            });
        for (std::size_t i = 0; i < plan.blocks.size(); ++i) {
            while (pool.wait_for(first + i, std::chrono::microseconds(1000)) == WorkerPool::State::waiting) {
            }
            Result& r = results[i];
            timed(decode_ns, [&] {
                if (r.picture) kept.pictures.push_back(convert_display(r.picture.get()));
                r.picture.reset();
                pool.give_back(r.held);
                if (r.sound) kept.sounds.push_back(std::move(r.sound));
                if (!r.bytes.empty())
                    kept.fonts.push_back(std::make_unique<Font>(std::make_shared<const Bytes>(std::move(r.bytes)),
                                                                MessageEngine::FONT_WIDTH));
            });
        }
        pool.end();
    }
    if (kept.fonts.empty()) throw GameError("BenchError", "the floor's plan has no font");
    const double worked = wall_now();
    const double start = exec_at();
    return {{"floor", worked - start},
            {"floor, exec", entered - start},
            {"floor, window", shown - entered},
            {"floor, work", worked - shown},
            {"floor, keys", static_cast<double>(keys_ns.load()) * 1e-9},
            {"floor, cipher", static_cast<double>(cipher_ns.load()) * 1e-9},
            {"floor, decode", static_cast<double>(decode_ns.load()) * 1e-9},
            {"floor, threads", static_cast<double>(threads)}};
}

// ---- Archive reading: big members through the game's path (each read opens
// its inner archive afresh), against AES-256-CTR and HMAC-SHA1 over as many
// bytes as the reader decrypts.

double raw_cipher_seconds(std::size_t bytes) {
    std::vector<unsigned char> in(bytes), out(bytes + 32);
    unsigned char key[32], iv[16], mac_key[32], mac[EVP_MAX_MD_SIZE];
    RAND_bytes(in.data(), static_cast<int>(std::min<std::size_t>(bytes, 1 << 20)));
    RAND_bytes(key, sizeof key);
    RAND_bytes(iv, sizeof iv);
    RAND_bytes(mac_key, sizeof mac_key);
    const double t0 = wall_now();
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_ctr(), nullptr, key, iv);
    int n = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(bytes));
    EVP_EncryptFinal_ex(ctx, out.data() + n, &n);
    EVP_CIPHER_CTX_free(ctx);
    unsigned int mac_len = 0;
    HMAC(EVP_sha1(), mac_key, sizeof mac_key, out.data(), bytes, mac, &mac_len);
    return wall_now() - t0;
}

// A member of an inner archive.
struct Member {
    std::string key, file;
};

Measures archive() {
    open_all_sources("source.zip");
    // The largest members: their reading is bound by the bytes, where a small
    // member's is bound by deriving its keys (which start-up shows).
    const Member big[] = {
        {"animation", "special_attack.png"}, {"animation", "special_attack2.png"}, {"animation", "item_attack.png"}};
    // Every byte the reader decrypts counts: the inner archive's, opened
    // afresh for each read, and the member's. One read beforehand takes the
    // libraries' first-use costs out of the timing.
    std::size_t bytes = 0;
    for (const Member& m : big)
        bytes += all_sources().read(std::string(m.key) + ".zip").size() + read_member(m.key, m.file).size();
    const double t0 = wall_now();
    for (const Member& m : big) read_member(m.key, m.file);
    const double game = wall_now() - t0;
    const double raw = raw_cipher_seconds(bytes);
    const double mb = static_cast<double>(bytes) / 1e6;
    return {{"archive", mb / game, mb / raw}};
}

// ---- Frames of the game against a bare loop blitting the same tiles and
// sprites into the same window. Both run at the game's 60 frames a second;
// only processor time counts.

constexpr int kFrames = 180;

// Frames of the game at 60 a second until `n` of them have counted, at most
// `limit` in all: `drive` runs before each (the player's keys), `counts`
// says, after it, whether the frame is timed, and `after` runs after each
// timed frame. The processor time of a timed frame in ms.
double game_ms(Main& game, FrameClock& clock, int n, const std::function<void()>& drive = {},
               const std::function<bool()>& counts = {}, const std::function<void()>& after = {}, int limit = 3000) {
    double cpu = 0;
    int counted = 0;
    for (int i = 0; counted < n; ++i) {
        if (i == limit)
            throw GameError("BenchError", "only " + std::to_string(counted) + " of " + std::to_string(n) +
                                              " frames counted in " + std::to_string(limit) + " (state " +
                                              std::to_string(game_state) + ")");
        if (drive) drive();
        const bool timed = !counts || counts();
        clock.wait_frame(60);
        const double c0 = cpu_now();
        game.frame(clock);
        if (!timed) continue;
        cpu += cpu_now() - c0;
        counted += 1;
        if (after) after();
    }
    return cpu / n * 1e3;
}

struct Blit {
    SDL_Surface* s;
    int x, y;
};
using Blits = std::vector<Blit>;

// The play view's terrain: the tiles under the camera.
void add_terrain(Blits& blits, const Map& map, std::pair<int, int> offset) {
    const auto [ox, oy] = offset;
    const int sx = floor_div(ox, GS), sy = floor_div(oy, GS);
    for (int y = sy; y < sy + SCR_RECT.height / GS + 1; ++y)
        for (int x = sx; x < sx + SCR_RECT.width / GS + 1; ++x)
            blits.push_back(
                {Map::images.at(static_cast<std::size_t>(map.chip_at(x, y))).get(), x * GS - ox, y * GS - oy});
}

// Figures where they stand on the map: events or characters.
template <class Figures>
void add_figures(Blits& blits, const Figures& figures, std::pair<int, int> offset) {
    for (const auto& f : figures)
        blits.push_back({f->image.get(), f->rect.left - offset.first, f->rect.top - offset.second});
}

// A sprite group's members, in screen pixels.
void add_group(Blits& blits, const SpriteGroup& group) {
    for (const auto& s : group.sprites()) blits.push_back({s->image.get(), s->rect.left, s->rect.top});
}

// The bare loop: frame i blits `frames[i % size]`, presents, and drains the
// events. The processor time of a frame in ms.
double bare_ms(Main& game, FrameClock& clock, const std::vector<Blits>& frames) {
    double bare = 0;
    for (int i = 0; i < kFrames; ++i) {
        clock.wait_frame(60);
        const double c0 = cpu_now();
        for (const Blit& b : frames[static_cast<std::size_t>(i) % frames.size()]) blit(game.screen, b.s, b.x, b.y);
        media::present();
        SDL_Event e;
        while (media::poll_event(e)) {
        }
        bare += cpu_now() - c0;
    }
    return bare / kFrames * 1e3;
}

// ---- A town frame (update, render, present): the player standing in the
// town, against its tiles, events and characters.

Measures town_frame() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    game.frame(clock);
    enter_town(game, clock);
    game_ms(game, clock, 60);
    const double cpu = game_ms(game, clock, kFrames);

    const Map& map = *game.map;
    const auto offset = Main::calc_offset(*game.player);
    Blits blits;
    add_terrain(blits, map, offset);
    add_figures(blits, map.events, offset);
    add_figures(blits, map.charas, offset);
    return {{"town frame", cpu, bare_ms(game, clock, {blits})}};
}

// ---- The dungeon: a generated floor of the cave with 30 enemies that have
// noticed the player, standing on the walkable cells nearest to it.

constexpr int kChasers = 30;
// Enough hit points on both sides that nobody falls while the frames run.
constexpr double kTough = 1e6;

void enter_cave(Main& game, FrameClock& clock) {
    rng().seed(17);
    game.frame(clock);
    enter_town(game, clock);
    game.dungeon->begin("cave", 3, {0, 0}, *game.player);
    for (int i = 0; i < 400 && game_state == DUNGEON_CREATE; ++i) game.frame(clock);
    if (game_state != DUNGEON_FIELD && game_state != DUNGEON_MESSAGE)
        throw GameError("BenchError",
                        "the cave's first floor was not reached (state " + std::to_string(game_state) + ")");

    Dungeon& d = *game.dungeon;
    Player& p = *game.player;
    p.status[HP] = kTough;
    p.status[STOMACH] = 100;
    // The floor's own enemies give the 30 their kinds; they leave the floor.
    std::vector<std::shared_ptr<Enemy>> kinds;
    for (const auto& c : d.charas)
        if (auto e = std::dynamic_pointer_cast<Enemy>(c)) kinds.push_back(e);
    if (kinds.empty()) throw GameError("BenchError", "cave.evt: the first floor has no enemy");
    d.charas.resize(1);
    d.exist_charas = {d.charas.front()};
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < d.row; ++y)
        for (int x = 0; x < d.col; ++x)
            if (std::max(std::abs(x - p.x), std::abs(y - p.y)) >= 2 && d.walkable_chip(x, y) && !d.get_event(x, y))
                cells.emplace_back(x, y);
    const auto far = [&](std::pair<int, int> c) {
        return (c.first - p.x) * (c.first - p.x) + (c.second - p.y) * (c.second - p.y);
    };
    std::stable_sort(cells.begin(), cells.end(), [&](auto a, auto b) { return far(a) < far(b); });
    if (cells.size() < static_cast<std::size_t>(kChasers))
        throw GameError("BenchError", "the cave's floor has only " + std::to_string(cells.size()) + " free cells");
    for (int i = 0; i < kChasers; ++i) {
        const Enemy& kind = *kinds[static_cast<std::size_t>(i) % kinds.size()];
        Status status = kind.status;
        status[HP] = kTough;
        auto e = std::make_shared<Enemy>(kind.name, cells[static_cast<std::size_t>(i)], DOWN, MOVE, d, status,
                                         kind.atcptns, 0);
        e->player_find = true;
        d.charas.push_back(e);
        d.exist_charas.push_back(e);
    }
}

// What one frame showed on the play view: the floor as the dungeon draws it
// (the tiles, the overlays, the events and the figures), the animations and
// bullets, and what the state draws over them.
Blits shown_blits(const Main& game) {
    const auto offset = Main::calc_offset(*game.player);
    Blits blits;
    add_terrain(blits, *game.dungeon, offset);
    add_group(blits, game.effects);
    add_figures(blits, game.dungeon->events, offset);
    add_figures(blits, game.dungeon->exist_charas, offset);
    add_group(blits, game.all);
    add_group(blits, game.bullets);
    const auto over = [&](const Surface& s, const Rectangle& r) {
        blits.push_back({s.get(), r.left - offset.first, r.top - offset.second});
    };
    if (game_state == SPECIAL_ATTACK) blits.push_back({game.psa->image.get(), 0, 0});
    if (game_state == AVOID) over(game.rcvavoid->image, game.rcvavoid->rect);
    if (game_state == DUNGEON_DAMAGE) over(game.damage->image, game.damage->rect);
    return blits;
}

bool on_the_floor() { return game_state == DUNGEON_FIELD || game_state == DUNGEON_MESSAGE; }

// Timed frames of a floor, each beside the bare loop of what it showed.
Measure floor_frames(const char* figure, Main& game, FrameClock& clock, const std::function<void()>& drive = {},
                     const std::function<bool()>& counts = {}) {
    std::vector<Blits> shown;
    const double cpu = game_ms(game, clock, kFrames, drive, counts, [&] { shown.push_back(shown_blits(game)); });
    return {figure, cpu, bare_ms(game, clock, shown)};
}

// The player swings at whatever is in front whenever it may: each swing is
// a turn, and every turn the enemies close in, strike and cast.
Measures chase_frame() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    enter_cave(game, clock);
    const auto swing = [&] {
        if (on_the_floor() && !game.player->moving && game.player->a_tern == 0) {
            media::push_key(SDLK_z, true);
            media::push_key(SDLK_z, false);
        }
    };
    game_ms(game, clock, 60, swing);
    return {floor_frames("chase frame", game, clock, swing)};
}

// Every overlay at once over the floor with its chasers: the enemy-near
// warning the dungeon raises itself, a story's overlay, the magic wind-up's
// darkening and the flash of the avoid window and the traps. The player
// stands still.
Measures overlay_frame() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    enter_cave(game, clock);
    game_ms(game, clock, 10);
    if (!game.dungeon->effect) throw GameError("BenchError", "no enemy-near warning over the floor");
    spawn<TransEffect>(StoryOverlay{11}, 120);  // a story's fog
    spawn<TransEffect>(OverlayName(7), 200);    // the darkening of a magic wind-up
    spawn<TransEffect>(OverlayName(0), 90);     // the flash
    game_ms(game, clock, 60);
    const Measure m = floor_frames("overlay frame", game, clock);
    if (game.effects.size() < 4) throw GameError("BenchError", "an overlay went while the frames ran");
    return {m};
}

// The special attack again and again (Shift and x), only its frames timed:
// the floor and the full-view picture at its opacity over it.
Measures special_frame() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    enter_cave(game, clock);
    int shift_frames = 0;
    const auto attack = [&] {
        if (!on_the_floor() || game.player->moving || game.player->a_tern != 0) {
            shift_frames = 0;
            return;
        }
        // Shift held for a frame before the x, as fingers do.
        if (shift_frames == 0) media::push_key(SDLK_LSHIFT, true);
        if (++shift_frames == 2) {
            game.player->status[STOMACH] = 100;
            media::push_key(SDLK_x, true);
            media::push_key(SDLK_x, false);
            media::push_key(SDLK_LSHIFT, false);
            shift_frames = 0;
        }
    };
    const auto in_attack = [] { return game_state == SPECIAL_ATTACK; };
    game_ms(game, clock, 30, attack, in_attack);
    return {floor_frames("special frame", game, clock, attack, in_attack)};
}

// ---- Floor generation: each stage of the cave's terrain, one call each,
// over many floors, against the 16.7 ms of a frame.

Measures generation() {
    open_all_sources("source.zip");
    Main game;
    rng().seed(23);
    Dungeon& d = *game.dungeon;
    constexpr int kFloors = 20, kStages = 23;
    std::vector<double> stage(kStages, 0);
    double all = 0;
    for (int f = 0; f < kFloors; ++f) {
        d.prepare("cave", 32, 32);
        for (int s = 0; s < kStages; ++s) {
            d.num = s;
            const double c0 = cpu_now();
            d.make_map();
            const double t = cpu_now() - c0;
            stage[static_cast<std::size_t>(s)] += t;
            all += t;
        }
    }
    const double frame_ms = 1e3 / 60;
    const double worst = *std::max_element(stage.begin(), stage.end()) / kFloors * 1e3;
    return {{"gen, worst", worst, frame_ms}, {"gen, mean", all / (kFloors * kStages) * 1e3, frame_ms}};
}

// ---- Floor creation: every frame in the creating state, whole (the step,
// the drawing and the present), over generated floors of the cave one after
// another and then its fixed hall, against the 16.7 ms of a frame. The worst
// single frame is what a player would see stutter.

Measures creation() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    rng().seed(29);
    game.frame(clock);
    enter_town(game, clock);
    Dungeon& d = *game.dungeon;
    Player& p = *game.player;
    double worst = 0, all = 0;
    int frames = 0;
    const auto build = [&](const char* floor) {
        for (int i = 0; game_state == DUNGEON_CREATE; ++i) {
            if (i == 400)
                throw GameError("BenchError", std::string(floor) + " was still being created after 400 frames");
            clock.wait_frame(60);
            const double c0 = cpu_now();
            game.frame(clock);
            const double t = cpu_now() - c0;
            worst = std::max(worst, t);
            all += t;
            frames += 1;
        }
    };
    // The move itself is timed as a frame of the creation too: the frame of
    // the answer that takes it reads the destination's map file.
    const auto move = [&](const auto& take) {
        const double c0 = cpu_now();
        take();
        const double t = cpu_now() - c0;
        worst = std::max(worst, t);
        all += t;
        frames += 1;
    };
    move([&] { d.begin("cave", 3, {0, 0}, p); });
    build("the cave's first floor");
    for (int f = 0; f < 8; ++f) {
        move([&] { d.next_floor(p); });
        build("a further floor of the cave");
    }
    move([&] { d.begin("cave_altar", -3, {9, 13}, p); });
    build("the sealed hall");
    const double frame_ms = 1e3 / 60;
    return {{"create, worst", worst * 1e3, frame_ms}, {"create, mean", all / frames * 1e3, frame_ms}};
}

// ---- The builder: the check of the sample world (check_world, the program
// the build runs on every world), with a chain of story steps added to its
// first town, 240 of them against 20: each a story event of its own step on
// one cell of the plaza, counting, whose story is one pause, so that the
// search of where play goes meets every step from 1 on. The check's time
// should grow with the places and steps it reaches, not with their square.

// The CPU seconds of a run of `argv` in a process of its own, its children's
// threads included; NaN when it fails.
double cpu_of(const std::vector<std::string>& argv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage used{};
    if (pid < 0 || wait4(pid, &status, 0, &used) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return NAN;
    const auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return secs(used.ru_utime) + secs(used.ru_stime);
}

Measures builder() {
    char work[] = "/tmp/oskelvane_builder.XXXXXX";
    if (!mkdtemp(work)) throw GameError("BenchError", "no folder for the worlds");
    const std::filesystem::path root = work;
    open_all_sources("source.zip");
    packer::unpack_tree(root / "sample");
    const Bytes town = read_member("data", "field1.evt");
    const auto check = [&](int steps) {
        const std::filesystem::path chain = root / ("chain" + std::to_string(steps));
        std::filesystem::create_directories(chain / "data");
        std::ofstream events(chain / "data" / "field1.evt", std::ios::binary);
        events.write(reinterpret_cast<const char*>(town.data()), static_cast<std::streamsize>(town.size()));
        for (int step = 1; step <= steps; ++step) events << "TALK,12,12,69,chain,-1," << step << ",1,1,0\n";
        events.close();
        std::ofstream(chain / "data" / "chain.dat") << "WAIT,1\n";
        const std::filesystem::path zip = root / ("chain" + std::to_string(steps) + ".zip");
        packer::pack_tree(zip, {root / "sample", chain});
        return cpu_of({"./check_world", zip.string(), "field", "field1", "village", "--", "cave", "--", "cave_altar"});
    };
    const double short_chain = check(20), long_chain = check(240);
    std::filesystem::remove_all(root);
    if (std::isnan(short_chain) || std::isnan(long_chain))
        throw GameError("BenchError", "check_world refused a world with a chain of story steps");
    return {{"builder", long_chain, short_chain}};
}

// ---- Peak memory: at the first title frame, and after a while in the town.

Measures memory() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    game.frame(clock);
    const double title = peak_mb();
    enter_town(game, clock);
    for (int i = 0; i < 120; ++i) game.frame(clock);
    return {{"memory, title", title}, {"memory, town", peak_mb()}};
}

// ---- The table of scenarios and figures.

struct Scenario {
    const char* name;
    bool real_window;  // under the X display when there is one, else the dummy driver
    Measures (*run)();
    // A scenario run just after each run of this one, in a process of its
    // own, whose figure "floor" is the floor of this run's figures that end
    // in ", all" (and whose other figures join this run's); none where null.
    const char* paired = nullptr;
    // Run only as another's pair.
    bool pair_only = false;
};

const Scenario kScenarios[] = {
    {"start-up-floor", true, startup_floor, nullptr, true},
    {"start-up", true, startup, "start-up-floor"},
    {"archive", false, archive},
    {"town-frame", true, town_frame},
    {"chase-frame", true, chase_frame},
    {"overlay-frame", true, overlay_frame},
    {"special-frame", true, special_frame},
    {"generation", false, generation},
    {"creation", true, creation},
    {"builder", false, builder},
    {"memory", true, memory},
};

// How a figure reads and what it should reach: on its ratio to the floor, or
// on its own value where it has no floor; a figure with no target (NaN) is
// shown for what it explains. Where a figure has a floor, `under` says why
// its ratio can come out below 1, shown beside the ratio when it does, with
// the ratios of the fastest and the slowest runs where the floor is work
// timed in the run (not a rate or a length to stay within).
struct Figure {
    const char* name;
    const char* unit;
    bool on_ratio;
    bool at_most;
    double target;
    const char* under = nullptr;
    bool timed_floor = true;
    // Its floor bounds it in every run: a run whose ratio is below 1 is a
    // fault of the floor, and the target is not met.
    bool bounded = false;
};

// Why a ratio below 1 of a figure timed against a bare loop can be.
constexpr const char* kBareLoop =
    "the bare loop blits whole tiles past the play view's edges, which the game clips away, "
    "and the two run one after the other";
constexpr const char* kFrameShare = "a share of the 16.7 ms a frame lasts";

const Figure kFigures[] = {
    {"start-up", "s", true, true, 1.5, "start-up decodes on its read-ahead's worker threads, its floor on one"},
    {"start-up, all", "s", true, true, 1.25, nullptr, true, true},
    {"floor, exec", "s", false, true, NAN},
    {"floor, window", "s", false, true, NAN},
    {"floor, work", "s", false, true, NAN},
    {"floor, keys", "s CPU", false, true, NAN},
    {"floor, cipher", "s CPU", false, true, NAN},
    {"floor, decode", "s CPU", false, true, NAN},
    {"floor, threads", "", false, true, NAN},
    {"keys derived", "", false, true, NAN},
    {"MB decrypted", "MB", false, true, NAN},
    {"reads unplanned", "", false, true, 0},
    {"archive", "MB/s", true, false, 0.5, "a share of the raw cipher's rate, the most reading can reach", false},
    {"town frame", "ms CPU", true, true, 1.5, kBareLoop},
    {"chase frame", "ms CPU", true, true, 1.5, kBareLoop},
    {"overlay frame", "ms CPU", true, true, 1.5, kBareLoop},
    {"special frame", "ms CPU", true, true, 1.5, kBareLoop},
    {"gen, worst", "ms CPU", true, true, 0.1, kFrameShare, false},
    {"gen, mean", "ms CPU", true, true, 0.1, kFrameShare, false},
    {"create, worst", "ms CPU", true, true, 0.25, kFrameShare, false},
    {"create, mean", "ms CPU", true, true, 0.1, kFrameShare, false},
    {"builder", "s CPU", true, true, 2.0,
     "the two checks run one after the other: a machine busier during the short chain's lifts its floor"},
    {"memory, title", "MB", false, true, 128},
    {"memory, town", "MB", false, true, 128},
};

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

int child(const std::string& name) {
    for (const Scenario& s : kScenarios) {
        if (name != s.name) continue;
        try {
            for (const Measure& m : s.run()) std::printf("%s\t%.9g\t%.9g\n", m.figure.c_str(), m.value, m.floor);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", s.name, e.what());
            std::_Exit(1);
        }
        std::fflush(stdout);
        std::_Exit(0);  // no teardown: the next run is a new process
    }
    std::fprintf(stderr, "no scenario \"%s\"\n", name.c_str());
    return 1;
}

// One run of a scenario in a child process, its measures read back.
Measures run_child(const Scenario& s, bool x_display) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        setenv("SDL_VIDEODRIVER", s.real_window && x_display ? "x11" : "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char at[40];
        std::snprintf(at, sizeof at, "%.9f", wall_now());
        setenv(kExecAt, at, 1);
        execl("/proc/self/exe", "oskelvane_bench", "--child", s.name, static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the %s run failed\n", s.name);
        return {};
    }
    Measures ms;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        Measure m;
        const auto a = line.find('\t'), b = line.rfind('\t');
        if (a == std::string::npos || a == b) continue;
        m.figure = line.substr(0, a);
        m.value = std::stod(line.substr(a + 1, b - a - 1));
        m.floor = std::stod(line.substr(b + 1));
        ms.push_back(m);
    }
    return ms;
}

int bench(int runs, const std::set<std::string>& only) {
    const bool x_display = std::getenv("DISPLAY") != nullptr;
    // Where the start-up runs leave their floors' plans.
    char work[] = "/tmp/oskelvane_bench.XXXXXX";
    if (!mkdtemp(work)) {
        std::perror("oskelvane_bench: a folder for the floor's plan");
        return 1;
    }
    const std::string plan = std::string(work) + "/floor_plan";
    setenv(kFloorPlan, plan.c_str(), 1);
    std::printf("%d runs of each scenario; real window: %s\n", runs,
                x_display ? (std::string("X display ") + std::getenv("DISPLAY")).c_str() : "none (dummy driver)");
    std::fflush(stdout);
    std::map<std::string, std::vector<Measure>> by_figure;
    for (const Scenario& s : kScenarios) {
        if (s.pair_only || (!only.empty() && !only.contains(s.name))) continue;
        const Scenario* pair = nullptr;
        for (const Scenario& p : kScenarios)
            if (s.paired && std::strcmp(p.name, s.paired) == 0) pair = &p;
        // A paired scenario's runs alternate with its pair's, after a first
        // run of it that is not counted and leaves the pair its plan: each
        // run is followed by two runs of the pair, and the lowest floor of
        // those and the last run of the pair before it counts, as a load
        // that comes and goes only ever lifts one.
        const auto floor_of = [](const Measures& ms) {
            const auto f = std::find_if(ms.begin(), ms.end(), [](const Measure& m) { return m.figure == "floor"; });
            return f == ms.end() ? INFINITY : f->value;
        };
        Measures before;
        if (pair && !run_child(s, x_display).empty()) before = run_child(*pair, x_display);
        for (int r = 0; r < runs; ++r) {
            Measures ms = run_child(s, x_display);
            if (pair && !ms.empty()) {
                Measures lower = std::move(before);
                for (int again = 0; again < 2; ++again) {
                    before = run_child(*pair, x_display);
                    if (floor_of(before) < floor_of(lower)) lower = before;
                }
                const auto floor =
                    std::find_if(lower.begin(), lower.end(), [](const Measure& m) { return m.figure == "floor"; });
                if (floor != lower.end()) {  // else this run's ", all" figures have no floor
                    for (Measure& m : ms)
                        if (m.figure.ends_with(", all")) m.floor = floor->value;
                    lower.erase(floor);
                    ms.insert(ms.end(), lower.begin(), lower.end());
                }
            }
            for (const Measure& m : ms) by_figure[m.figure].push_back(m);
        }
        std::fprintf(stderr, "  %s: done\n", s.name);
    }
    std::printf("%-14s %12s %12s %8s %8s  %s\n", "figure", "median", "floor", "ratio", "target", "unit");
    for (const Figure& f : kFigures) {
        const auto& ms = by_figure[f.name];
        if (ms.empty() && !only.empty()) continue;
        std::vector<double> values, floors, ratios;
        for (const Measure& m : ms) {
            values.push_back(m.value);
            if (!std::isnan(m.floor)) {
                floors.push_back(m.floor);
                ratios.push_back(m.value / m.floor);
            }
        }
        const double v = median(values);
        const double shown = f.on_ratio ? median(ratios) : v;
        const bool floor_above = f.bounded && std::any_of(ratios.begin(), ratios.end(), [](double r) { return r < 1; });
        const bool met = !floor_above && (std::isnan(f.target) || (f.at_most ? shown <= f.target : shown >= f.target));
        char floor_text[32] = "-", ratio_text[32] = "-", target_text[32];
        if (!floors.empty()) std::snprintf(floor_text, sizeof floor_text, "%.3f", median(floors));
        if (!ratios.empty()) std::snprintf(ratio_text, sizeof ratio_text, "%.2fx", median(ratios));
        if (std::isnan(f.target)) std::snprintf(target_text, sizeof target_text, "-");
        else
            std::snprintf(target_text, sizeof target_text, f.on_ratio ? "%s%gx" : "%s%g",
                          f.at_most ? "<=" : ">=", f.target);
        std::string note = ms.empty() ? "  (no run succeeded)" : met ? "" : "  (not met)";
        if (f.bounded && !ratios.empty()) {
            // Every run's ratio counts, not the median's alone.
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            char spread[96];
            std::snprintf(spread, sizeof spread, "  (runs %.2fx to %.2fx%s)", *low, *high,
                          floor_above ? "; a floor above its figure is a fault of the floor" : "");
            note += spread;
        } else if (!ratios.empty() && median(ratios) < 1) {
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            char spread[64] = "";
            if (f.timed_floor) std::snprintf(spread, sizeof spread, "; runs %.2fx to %.2fx", *low, *high);
            note += std::string("  (below 1: ") + (f.under ? f.under : "no reason known") + spread + ")";
        }
        std::printf("%-14s %12.3f %12s %8s %8s  %s%s\n", f.name, v, floor_text, ratio_text, target_text, f.unit,
                    note.c_str());
    }
    std::remove(plan.c_str());
    rmdir(work);
    return 0;
}

}  // namespace
}  // namespace osk::bench

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return osk::bench::child(argv[2]);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
    return osk::bench::bench(runs, std::set<std::string>(argv + std::min(argc, 2), argv + argc));
}

// The game's benchmark. Each figure is measured beside its floor in the same
// process: start-up against decoding what start-up decodes, archive reading
// against the raw cipher and MAC, a town frame against a bare blit loop, and
// the peak memory at the title and in the town. Every run of a scenario is
// a fresh child process (start-up and peak memory are only honest in one),
// and the figures printed are medians over the runs. Nothing here asserts a
// time: the program always ends with status 0 when the game could be run.
//
//   oskelvane_bench [runs]        from the build folder (it reads source.zip)
//
// A scenario is one function returning its measures; add one to `kScenarios`
// and its figures to `kFigures`.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "assets/archive.hpp"
#include "assets/lines.hpp"
#include "core/defs.hpp"
#include "core/error.hpp"
#include "core/rect.hpp"
#include "field/event.hpp"
#include "core/globals.hpp"
#include "game/main.hpp"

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
        if (game_state == TALK && game.msgwnd->is_visible)
            press(game, clock, SDLK_z);
        else
            game.frame(clock);
    }
    if (game_state != FIELD) throw GameError("BenchError", "the new game did not reach the town (state " + std::to_string(game_state) + ")");
}

// ---- Start-up: launch to the first drawn title frame, against decoding the
// same pictures, sounds and font once from memory.

struct Member {
    std::string key, file;
    bool operator<(const Member& o) const { return std::tie(key, file) < std::tie(o.key, o.file); }
};

// What start-up decodes, each once: the tables' pictures and sounds, the
// sheets the game names itself, and the font.
std::set<Member> startup_pictures() {
    std::set<Member> out;
    const auto data = open_inner("data");
    for (const Row& r : table_rows(data->read("charachip.dat"), "charachip.dat"))
        out.insert({"charachip", r.text(1) + ".png"});
    for (const char* name : {"human", "dragon"}) out.insert({"charachip", std::string(name) + ".png"});
    for (const Row& r : table_rows(data->read("mapchip.dat"), "mapchip.dat"))
        out.insert({"mapchip", r.text(1) + ".png"});
    out.insert({"mapchip", "money.png"});
    for (const std::string& name : text_lines(data->read("charaimages.dat"), "charaimages.dat"))
        out.insert({"charaimage", name + ".png"});
    for (const Row& r : table_rows(data->read("effect.dat"), "effect.dat")) out.insert({"effect", r.text(1) + ".png"});
    for (const char* f : {"title.png", "oskelvane.png", "cursor2.png", "bullet.png"}) out.insert({"data", f});
    for (const char* f : {"poison.png", "poisoned.png", "blind.png", "blinded.png", "bind.png", "host.png",
                          "hosted.png", "cold.png", "colded.png", "curse.png", "cursed.png", "magic_attack.png",
                          "magic_receive.png", "damage.png", "miss.png", "punch.png", "bite.png",
                          "special_attack.png", "special_attack2.png", "item_attack.png"})
        out.insert({"animation", f});
    return out;
}

std::vector<std::string> startup_sounds() {
    std::vector<std::string> out;
    for (const Row& r : table_rows(read_member("data", "sound.dat"), "sound.dat")) out.push_back(r.text(1));
    return out;
}

Measures startup() {
    const double t0 = wall_now();
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    game.frame(clock);
    const double launch = wall_now() - t0;

    // The floor: the same bytes read beforehand, only the decoding timed.
    std::vector<Bytes> pictures;
    for (const Member& m : startup_pictures()) pictures.push_back(read_member(m.key, m.file));
    std::vector<Bytes> sounds;
    {
        const auto se = open_inner("se");
        for (const std::string& f : startup_sounds()) sounds.push_back(se->read(f));
    }
    auto font = std::make_shared<const Bytes>(read_member("data", "ipag.ttf"));
    const double f0 = wall_now();
    for (const Bytes& b : pictures) convert_display(decode_image(b).get());
    for (const Bytes& b : sounds) {
        Sound s(b);
    }
    Font f(font, MessageEngine::FONT_WIDTH);
    const double decode = wall_now() - f0;
    return {{"start-up", launch, decode}};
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

Measures archive() {
    open_all_sources("source.zip");
    // The largest members: their reading is bound by the bytes, where a small
    // member's is bound by deriving its keys (which start-up shows).
    const Member big[] = {{"animation", "special_attack.png"},
                          {"animation", "special_attack2.png"},
                          {"animation", "item_attack.png"}};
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

// ---- A town frame's processor time (update, render, present), against a
// bare loop blitting the same tiles and sprites into the same window. Both
// run at the game's 60 frames a second; only processor time counts.

constexpr int kFrames = 180;

Measures town_frame() {
    open_all_sources("source.zip");
    Main game;
    FrameClock clock;
    game.frame(clock);
    enter_town(game, clock);
    for (int i = 0; i < 60; ++i) {
        clock.wait_frame(60);
        game.frame(clock);
    }
    double cpu = 0;
    for (int i = 0; i < kFrames; ++i) {
        clock.wait_frame(60);
        const double c0 = cpu_now();
        game.frame(clock);
        cpu += cpu_now() - c0;
    }

    // The same blits as the play view: the tiles under the camera, then
    // every event and character where it stands.
    const Map& map = *game.map;
    const auto [ox, oy] = Main::calc_offset(*game.player);
    struct Blit {
        SDL_Surface* s;
        int x, y;
    };
    std::vector<Blit> blits;
    const int sx = floor_div(ox, GS), sy = floor_div(oy, GS);
    for (int y = sy; y < sy + SCR_RECT.height / GS + 1; ++y)
        for (int x = sx; x < sx + SCR_RECT.width / GS + 1; ++x)
            blits.push_back({Map::images.at(static_cast<std::size_t>(map.chip_at(x, y))).get(), x * GS - ox, y * GS - oy});
    for (const auto& e : map.events) blits.push_back({e->image.get(), e->rect.left - ox, e->rect.top - oy});
    for (const auto& c : map.charas) blits.push_back({c->image.get(), c->rect.left - ox, c->rect.top - oy});
    double bare = 0;
    for (int i = 0; i < kFrames; ++i) {
        clock.wait_frame(60);
        const double c0 = cpu_now();
        for (const Blit& b : blits) blit(game.screen, b.s, b.x, b.y);
        media::present();
        SDL_Event e;
        while (media::poll_event(e)) {
        }
        bare += cpu_now() - c0;
    }
    return {{"town frame", cpu / kFrames * 1e3, bare / kFrames * 1e3}};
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
};

const Scenario kScenarios[] = {
    {"start-up", true, startup},
    {"archive", false, archive},
    {"town-frame", true, town_frame},
    {"memory", true, memory},
};

// How a figure reads and what it should reach: on its ratio to the floor, or
// on its own value where it has no floor.
struct Figure {
    const char* name;
    const char* unit;
    bool on_ratio;
    bool at_most;
    double target;
};

const Figure kFigures[] = {
    {"start-up", "s", true, true, 2.0},
    {"archive", "MB/s", true, false, 0.5},
    {"town frame", "ms CPU", true, true, 1.5},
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

int bench(int runs) {
    const bool x_display = std::getenv("DISPLAY") != nullptr;
    std::printf("%d runs of each scenario; real window: %s\n", runs,
                x_display ? (std::string("X display ") + std::getenv("DISPLAY")).c_str() : "none (dummy driver)");
    std::fflush(stdout);
    std::map<std::string, std::vector<Measure>> by_figure;
    for (const Scenario& s : kScenarios) {
        for (int r = 0; r < runs; ++r)
            for (const Measure& m : run_child(s, x_display)) by_figure[m.figure].push_back(m);
        std::fprintf(stderr, "  %s: done\n", s.name);
    }
    std::printf("%-14s %12s %12s %8s %8s  %s\n", "figure", "median", "floor", "ratio", "target", "unit");
    for (const Figure& f : kFigures) {
        const auto& ms = by_figure[f.name];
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
        const bool met = f.at_most ? shown <= f.target : shown >= f.target;
        char floor_text[32] = "-", ratio_text[32] = "-", target_text[32];
        if (!floors.empty()) std::snprintf(floor_text, sizeof floor_text, "%.3f", median(floors));
        if (!ratios.empty()) std::snprintf(ratio_text, sizeof ratio_text, "%.2fx", median(ratios));
        std::snprintf(target_text, sizeof target_text, f.on_ratio ? "%s%gx" : "%s%g", f.at_most ? "<=" : ">=",
                      f.target);
        std::printf("%-14s %12.3f %12s %8s %8s  %s%s\n", f.name, v, floor_text, ratio_text, target_text, f.unit,
                    ms.empty() ? "  (no run succeeded)" : met ? "" : "  (not met)");
    }
    return 0;
}

}  // namespace
}  // namespace osk::bench

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return osk::bench::child(argv[2]);
    const int runs = argc >= 2 ? std::max(1, std::atoi(argv[1])) : 5;
    return osk::bench::bench(runs);
}

/*
 * Gives tests temporary directories, fixture archives, generated sounds and pictures, and a way to
 * run a program and collect its result. A FixtureArchive gathers loose files in its own temporary
 * tree, and open packs them, applies the requested damage and makes the result the game's source.
 * Pictures are encoded through a temporary file, and a child program's output is captured the same
 * way, so both are read back before their directory is removed.
 */
#include "support.hpp"

#include "assets/archive.hpp"
#include "assets/passwords.hpp"

#include <SDL_image.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace osk::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    // The process id separates test processes running side by side, the atomic counter the
    // directories within one. Anything left under the same name by an earlier process is removed
    // first.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() / ("osk-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // must not leave a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempDir::write(const std::string& relative, const std::vector<unsigned char>& bytes) const {
    fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempDir::write(const std::string& relative, const std::string& text) const {
    write(relative, std::vector<unsigned char>(text.begin(), text.end()));
}

FixtureArchive::FixtureArchive() = default;

// The key becomes a directory of the tree, which the packer turns into the inner archive key.zip.
void FixtureArchive::add(const std::string& key, const std::string& member, const std::vector<unsigned char>& bytes) {
    dir_.write("tree/" + key + "/" + member, bytes);
}

void FixtureArchive::add(const std::string& key, const std::string& member, const std::string& text) {
    dir_.write("tree/" + key + "/" + member, text);
}

// The sample stays the open source after this, until open switches to the fixture.
void FixtureArchive::add_sample_world() {
    open_all_sources(OSK_SOURCE_ZIP);
    packer::unpack_tree(dir_ / "tree");
}

// Only noted here and applied by each open to a freshly packed archive. Name a member once: a
// second flip of the same bit would restore it.
void FixtureArchive::damage(const std::string& key, const std::string& member) { damaged_.emplace_back(key, member); }

namespace {

// Flips the last stored byte of `member` in an archive the packer wrote,
// found by its local header.
void flip_last_stored_byte(std::vector<unsigned char>& zip, const std::string& member) {
    // Reads a little-endian number, highest byte first from the end: 50 4b 03 04 gives 0x04034b50.
    // A read past the end throws through at.
    const auto le = [&](std::size_t at, int bytes) {
        std::size_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | zip.at(at + static_cast<std::size_t>(i));
        return v;
    };
    // Walks from one local header to the next and stops at the first other signature. A header has
    // 30 fixed bytes, then the name, the extra field and the data: at offset 0, with an 8-byte
    // name, no extra field and 100 stored bytes, data starts at 38 and the next header at 138.
    // This relies on the stored size being in the local header.
    for (std::size_t at = 0; at + 30 <= zip.size() && le(at, 4) == 0x04034b50;) {
        const std::size_t stored = le(at + 18, 4), name_size = le(at + 26, 2);
        const std::size_t data = at + 30 + name_size + le(at + 28, 2);
        const auto name = zip.begin() + static_cast<std::ptrdiff_t>(at + 30);
        // An empty member has no byte to flip, so it is passed over and the search ends in the
        // exception.
        if (std::string(name, name + static_cast<std::ptrdiff_t>(name_size)) == member && stored > 0) {
            zip.at(data + stored - 1) ^= 0x01;
            return;
        }
        at = data + stored;
    }
    throw std::runtime_error("no member " + member + " to damage");
}

}  // namespace

void FixtureArchive::open() {
    packer::pack_tree(zip_path(), {dir_ / "tree"});
    if (!damaged_.empty()) {
        packer::Members inner;
        {
            // The inner block closes the reader before the same path is written again.
            const auto packed = ArchiveReader::open_file(zip_path().string(), "source");
            for (const std::string& name : packed->names()) inner[name] = packed->read(name);
        }
        // The damage goes into the inner archive, and the outer one is then written anew around
        // it, so the fault shows only when the member itself is read. An unknown key throws from
        // at.
        for (const auto& [key, member] : damaged_) flip_last_stored_byte(inner.at(key + ".zip"), member);
        packer::write_archive(zip_path(), inner, member_password("source"));
    }
    open_all_sources(zip_path().string());
}

std::vector<unsigned char> wav(int samples) {
    std::vector<unsigned char> w = {'R',  'I',  'F', 'F', 0, 0, 0,  0, 'W', 'A', 'V',  'E',  'f', 'm',
                                    't',  ' ',  16,  0,   0, 0, 1,  0, 1,   0,   0x22, 0x56, 0,   0,
                                    0x44, 0xac, 0,   0,   2, 0, 16, 0, 'd', 'a', 't',  'a'};
    // Two bytes a sample, and the RIFF size counts everything after its own field: 10 samples give
    // data 20, riff 56 and a file of 64 bytes.
    const uint32_t data = static_cast<uint32_t>(2 * samples), riff = data + 36;
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<unsigned char>(data >> (8 * i)));
    // Fills the four zero bytes left at offset 4 of the header, lowest byte first.
    for (int i = 0; i < 4; ++i) w[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(riff >> (8 * i));
    w.resize(w.size() + data, 0);
    return w;
}

std::vector<unsigned char> png(int w, int h, const std::function<SDL_Color(int, int)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            SDL_Color c = paint(x, y);
            // Rows are pitch bytes apart, which may be more than 4 * w. RGBA32 names the byte
            // order in memory, so the four writes below hold on either endianness.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + 4 * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    auto bytes = png_of(s);
    SDL_FreeSurface(s);
    return bytes;
}

std::vector<unsigned char> png_of(SDL_Surface* s) {
    TempDir tmp;
    fs::path file = tmp / "p.png";
    if (IMG_SavePNG(s, file.c_str()) != 0) throw std::runtime_error(IMG_GetError());
    // The bytes are read before tmp goes out of scope and deletes the file.
    return packer::read_file(file);
}

// A file that cannot be opened gives an empty string, not an error.
static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Starts argv[0] as a path, without a PATH search, and waits for its end. A close_after of zero or
// less waits without limit; otherwise the program gets SIGTERM once that many seconds have passed.
RunResult run(const std::vector<std::string>& argv, const fs::path& cwd, const std::vector<std::string>& env,
              Output output, double close_after) {
    TempDir logs;
    const fs::path out = logs / "out", err = logs / "err";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Standard input is empty, so a program that reads it meets the end of file instead of waiting
    // on a terminal.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    int pipe_ends[2] = {-1, -1};
    if (output == Output::ClosedPipe) {
        if (pipe(pipe_ends) != 0) throw std::runtime_error("cannot make a pipe");
        close(pipe_ends[0]);  // the reader is gone before the program starts
        // File actions run in the child in the order added: the pipe end must be copied to 1 and 2
        // before it is closed.
        posix_spawn_file_actions_adddup2(&fa, pipe_ends[1], 1);
        posix_spawn_file_actions_adddup2(&fa, pipe_ends[1], 2);
        posix_spawn_file_actions_addclose(&fa, pipe_ends[1]);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // Added after the opens, so the log paths are not resolved against the child's directory.
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    // Every signal at its default and none blocked, whatever this process has.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    // Ignored signals survive exec: if this process ignored SIGPIPE, a child writing to the closed
    // pipe would get an error instead of the signal.
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    // Without these flags the two sets above would have no effect.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // An entry without "=" is its own name. So "A=1" in env replaces an inherited A, while a bare
    // "A" removes it.
    const auto name_of = [](const std::string& e) { return e.substr(0, e.find('=')); };
    std::vector<std::string> envs;
    for (char** e = environ; *e; ++e) {
        const std::string inherited = *e;
        const bool changed =
            std::any_of(env.begin(), env.end(), [&](const std::string& c) { return name_of(c) == name_of(inherited); });
        if (!changed) envs.push_back(inherited);
    }
    for (const std::string& c : env)
        if (c.find('=') != std::string::npos) envs.push_back(c);
    // These pointers refer to the strings in argv and envs, so neither may change before the
    // spawn. Both lists must end in null.
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (auto& e : envs) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &fa, &attr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    // The child has its own copies; this process gives up its end even when the spawn failed.
    if (pipe_ends[1] >= 0) close(pipe_ends[1]);
    if (rc != 0) throw std::runtime_error("cannot start " + argv[0]);
    RunResult r;
    int status = 0;
    if (close_after > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(close_after);
        pid_t done = 0;
        // With WNOHANG, zero means still running. A program that ends by itself in time is reaped
        // here and closed stays false.
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            r.closed = true;
            kill(pid, SIGTERM);
            // A program deaf to the close is not waited on for ever.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done == 0) kill(pid, SIGKILL);
        }
        // Reaps the program after SIGKILL; one already reaped above must not be waited for again.
        if (done == 0) waitpid(pid, &status, 0);
    } else {
        waitpid(pid, &status, 0);
    }
    // Exit code 3 gives status 3 and signal 0; death by SIGKILL gives status -1 and signal 9.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    if (output == Output::Kept) {
        r.out = slurp(out);
        r.err = slurp(err);
    }
    return r;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no empty line: "a\nb\n" gives two lines, "a\n\nb" three and empty text
    // none.
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace osk::test

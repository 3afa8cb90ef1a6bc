// Helpers the tests share: temporary folders, fixture archives, pictures
// made in memory and running the game's program.
#pragma once

#include "core/media.hpp"
#include "packer.hpp"

#include <SDL.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace osk::test {

// A fresh folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Writes a file below the folder, making folders as needed.
    void write(const std::string& relative, const std::vector<unsigned char>& bytes) const;
    void write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// A fixture world: files under <root>/<archive key>/, packed into source.zip
// in the same folder and opened as the game's outer archive.
class FixtureArchive {
public:
    FixtureArchive();
    void add(const std::string& key, const std::string& member, const std::vector<unsigned char>& bytes);
    void add(const std::string& key, const std::string& member, const std::string& text);
    // Every member of the sample world that the build packs, for the test
    // to change some of them after.
    void add_sample_world();
    // Seals a member added so that it is damaged: one byte of its stored
    // bytes flipped as it is packed, the last of its authentication code,
    // so that it is found and taken out whole and fails only as it is
    // opened ("damaged: wrong authentication code").
    void damage(const std::string& key, const std::string& member);
    // Packs what was added and opens it as all_sources.
    void open();
    std::filesystem::path zip_path() const { return dir_ / "source.zip"; }
    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::vector<std::pair<std::string, std::string>> damaged_;
};

// A 16-bit mono 22050 Hz WAV of `samples` silent samples.
std::vector<unsigned char> wav(int samples = 100);

// A PNG of w by h whose pixels `paint` gives (RGBA).
std::vector<unsigned char> png(int w, int h, const std::function<SDL_Color(int x, int y)>& paint);
// A PNG of a surface, in the surface's own format (RGB, RGBA or indexed).
std::vector<unsigned char> png_of(SDL_Surface* s);

// Where the program's standard output and error go.
enum class Output {
    Kept,        // into files, read back as `out` and `err`
    ClosedPipe,  // both into a pipe whose reader has gone (`program 2>&1 | head -1` once head has ended)
};
struct RunResult {
    int status = -1;      // exit status, or -1 when the program did not exit normally
    int signal = 0;       // the signal that ended it, if one did
    bool closed = false;  // it still ran after `close_after` seconds and was sent the close then
    std::string out, err;
};
// Runs a program with arguments in a working folder, with the caller's
// environment changed by `env` ("NAME=value" sets a variable, "NAME" alone
// removes it), started as a shell starts it (every signal at its default),
// and collects what it printed. With `close_after` seconds, a program still
// running then is sent SIGTERM, which SDL turns into the window's close.
RunResult run(const std::vector<std::string>& argv, const std::filesystem::path& cwd,
              const std::vector<std::string>& env = {}, Output output = Output::Kept, double close_after = 0);

std::vector<std::string> lines_of(const std::string& text);

}  // namespace osk::test

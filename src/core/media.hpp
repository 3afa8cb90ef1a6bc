// The thin layer over SDL2, SDL2_image, SDL2_ttf and SDL2_mixer that the game
// draws, plays and reads keys through. Surfaces, fonts, sounds and music are
// owned handles; fonts and music keep the bytes they stream from alive.
#pragma once

#include "core/rect.hpp"

#include <SDL.h>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;
struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace osk {

using Bytes = std::vector<uint8_t>;

struct Color {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Color&) const = default;
};

// A surface owned by everything that holds it.
using Surface = std::shared_ptr<SDL_Surface>;
// Takes ownership of a surface SDL made (null stays null).
Surface own(SDL_Surface* s);

namespace media {

// Starts video, fonts and images; opens audio apart, and where no audio
// device opens the game goes on silently. Where no display answers and SDL
// comes up on a driver that shows no window ("offscreen", "dummy"), it
// throws a MediaError saying how to give one, unless SDL_VIDEODRIVER asked
// for that driver.
void start();
// Starts without a display or a sound device (SDL's dummy drivers) and opens
// the game's window, hidden, so that pictures convert to the screen's format:
// how the tests, the soak and the builder's check run the game.
void start_headless();
// Shuts everything down. Handles released afterwards are left to the process.
void end();
bool running();
bool audio_open();

// Opens the game's window and gives its surface: the screen.
SDL_Surface* open_window(int width, int height, const std::string& caption);
void set_icon(const Surface& icon);
SDL_Surface* screen();
SDL_Window* window();
void present();

// Next event, with repeated key-downs of a held key dropped (one event per
// press). Key events also update the held-key table below.
bool poll_event(SDL_Event& event);
// Puts an event on the queue, as if the player had made it.
void push_event(const SDL_Event& event);
void push_key(SDL_Keycode key, bool down);
// Held keys and modifiers as the events delivered so far leave them.
bool key_held(SDL_Keycode key);
bool shift_held();
bool ctrl_held();
// The Shift and Ctrl state, either side.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
};
Modifiers modifiers();
void release_all_keys();

// Whether the player has asked to close the game (the window's close, or
// SIGTERM, which SDL turns into the same event): the event stays queued.
bool quit_pending();
// Ends the process on the player's request, at once: closes the window and
// exits with status 0 without running static destructors or waiting for the
// sound device.
[[noreturn]] void quit();
// `quit` when a close is pending. Start-up asks after each picture and
// sound it decodes, between its loaders and between its steps, so that a
// close is heard before the frame loop runs.
void quit_if_pending();

// While a sink is in force, what the libraries write on standard error goes
// nowhere: decoders on worker threads write there only as a picture fails
// or warns, and the main thread's decoding keeps nothing meanwhile. Where
// a decode of the main thread fails then, the sink is ended and the decode
// run once more, so that its error keeps the words the libraries wrote for
// it alone. One sink at a time, made and ended by the main thread.
class StderrSink {
public:
    // `end_writers` stops the threads that write there: it runs first as
    // the sink ends.
    explicit StderrSink(std::function<void()> end_writers);
    ~StderrSink() { end(); }
    StderrSink(const StderrSink&) = delete;
    StderrSink& operator=(const StderrSink&) = delete;
    // Ends the writers, then gives standard error back; once.
    void end();

private:
    std::function<void()> end_writers_;
    int saved_ = -1;
    bool in_force_ = false;
};

}  // namespace media

// Made on a worker thread while a StderrSink is in force: what the decoder
// writes on standard error is not kept, and its error is told without it.
struct OnWorker {};
inline constexpr OnWorker on_worker{};

// Surfaces.
Surface blank_surface(int width, int height);  // screen format, black
void blit(SDL_Surface* dst, SDL_Surface* src, int x, int y);
void blit(SDL_Surface* dst, SDL_Surface* src, int x, int y, const Rectangle& area);
void fill(SDL_Surface* s, Color c);
void fill_rect(SDL_Surface* s, Color c, const Rectangle& r);
Color get_at(SDL_Surface* s, int x, int y);

// Confines every blit and fill on a surface to an area while it lives, or
// until `release`; without an area it confines nothing.
class ClipTo {
public:
    ClipTo(SDL_Surface* s, const Rectangle* area);
    ~ClipTo() { release(); }
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;
    void release();

private:
    SDL_Surface* surface_ = nullptr;
};
void set_colorkey(SDL_Surface* s, Color c);  // with run-length acceleration
bool has_colorkey(SDL_Surface* s);
void set_alpha(SDL_Surface* s, double alpha);  // clamped to 0..255, cut to a whole step
Surface convert_display(SDL_Surface* s);       // a copy in the screen's format
// A left-right mirrored copy, with the same colour key.
Surface mirror_surface(SDL_Surface* s);
// Decodes a picture held in memory; a rejection throws ImageDecodeError with
// the decoder's text.
Surface decode_image(const Bytes& bytes);
Surface decode_image(const Bytes& bytes, OnWorker);

class Font {
public:
    // Opens a TrueType font from its bytes, which it keeps while open.
    Font(std::shared_ptr<const Bytes> bytes, int size);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    // The text antialiased on a transparent background; null for "".
    Surface render(const std::string& text, Color c) const;
    TTF_Font* handle() const { return font_; }

private:
    std::shared_ptr<const Bytes> bytes_;
    TTF_Font* font_ = nullptr;
};

class Sound {
public:
    // Decodes a sound file held in memory; with no audio device it is read
    // as a WAV file and stays silent.
    explicit Sound(const Bytes& bytes);
    // The same from a WAV file only: another kind throws a MediaError.
    Sound(const Bytes& bytes, OnWorker);
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    void set_volume(double v);  // 0 to 1
    double volume() const { return volume_; }
    void play();  // once, on a free channel, and counted
    // How many times the game has played the sound since it was loaded,
    // heard or not (no free channel, no device): what the game did, as the
    // mixer's channels cannot tell once a short sound has ended.
    long long plays() const { return plays_; }
    // The mixer's channels playing the sound now.
    int playing_channels() const;

private:
    Mix_Chunk* chunk_ = nullptr;
    double volume_ = 1.0;
    long long plays_ = 0;
};

class Music {
public:
    // An MP3 held in memory; the bytes live as long as the music.
    explicit Music(std::shared_ptr<const Bytes> bytes);
    ~Music();
    Music(const Music&) = delete;
    Music& operator=(const Music&) = delete;
    void play_loop();
    static void stop();
    // The one piece of music the mixer holds: loading the next frees this
    // one first. Empty bytes hand the mixer nothing.
    static void play_held(std::shared_ptr<const Bytes> bytes);
    static void free_held();

private:
    std::shared_ptr<const Bytes> bytes_;
    Mix_Music* music_ = nullptr;
};

}  // namespace osk

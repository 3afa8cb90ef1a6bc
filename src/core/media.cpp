#include "core/media.hpp"

#include "core/defs.hpp"
#include "core/error.hpp"

#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_opengl.h>
#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_set>

namespace osk {

namespace {

bool g_running = false;
bool g_audio = false;
SDL_Window* g_window = nullptr;
std::unordered_set<SDL_Keycode> g_held;

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Where standard error really goes while it is sent elsewhere (into a
// decode's keeping or into the sink): the copy of it made as it was first
// sent away, or -1 while it goes there itself. What must reach the player
// whatever is in force, the loss of the display, is written there.
int g_real_stderr = -1;

// Sends standard error to `fd`; a copy of where it went, or -1 where none
// could be made (it is left as it is then).
int send_stderr_to(int fd) {
    std::fflush(stderr);
    const int saved = dup(2);
    if (saved < 0) return -1;
    dup2(fd, 2);
    if (g_real_stderr < 0) g_real_stderr = saved;
    return saved;
}

// Standard error back where `saved` says, once.
void give_stderr_back(int& saved) {
    if (saved < 0) return;
    std::fflush(stderr);
    dup2(saved, 2);
    if (g_real_stderr == saved) g_real_stderr = -1;
    close(saved);
    saved = -1;
}

// While it lives, what the decoding libraries write on standard error (libpng
// prints its complaint there before it gives up) is kept, so that a failed
// decode is told on one line, by the game.
class KeptStderr {
public:
    KeptStderr() {
        file_ = std::tmpfile();
        if (file_) saved_ = send_stderr_to(fileno(file_));
    }
    // Keeping nothing: standard error is left where it goes.
    explicit KeptStderr(OnWorker) {}
    ~KeptStderr() {
        give_stderr_back(saved_);
        if (file_) std::fclose(file_);
    }
    KeptStderr(const KeptStderr&) = delete;
    KeptStderr& operator=(const KeptStderr&) = delete;
    // The decoder's error followed by what was kept, all on one line.
    std::string with_kept(const std::string& error) {
        give_stderr_back(saved_);
        std::string kept;
        if (file_) {
            std::rewind(file_);
            for (int c; (c = std::fgetc(file_)) != EOF;) kept += c == '\n' || c == '\r' ? ' ' : static_cast<char>(c);
        }
        while (!kept.empty() && kept.back() == ' ') kept.pop_back();
        return kept.empty() ? error : error + " (" + kept + ")";
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

media::StderrSink* g_sink = nullptr;

// Runs `attempt` with what the libraries write on standard error kept for
// its error. While a sink is in force nothing is kept, and an attempt that
// fails is run once more with its words kept, the sink ended first.
template <class Attempt>
auto with_kept_stderr(Attempt attempt) {
    if (g_sink) {
        try {
            KeptStderr unkept(on_worker);
            return attempt(unkept);
        } catch (const GameError&) {
            g_sink->end();
        }
    }
    KeptStderr kept;
    return attempt(kept);
}

// How the window's surface reaches the display. SDL presents it through
// OpenGL where it can; with a software rasteriser behind OpenGL (llvmpipe and
// its kin, as under Xvfb or in a virtual machine) that costs several times
// the game's own drawing in processor time and some 90 MB, where the plain
// framebuffer costs neither. Which OpenGL the display has is asked in a
// child process, so the game's own process never loads a software driver;
// the child runs while the media layer starts.
enum ProbeExit { HARDWARE_GL = 0, SOFTWARE_GL = 1, NO_GL = 2 };

pid_t g_probe = -1;
bool g_presentation_settled = false;

bool software_renderer(const std::string& renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR", "lavapipe"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

// The drivers that show no window. SDL comes up on one of them when no
// display answers (no DISPLAY, or one naming no running X server).
bool windowless(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Whether the caller named the driver in SDL_VIDEODRIVER, alone or in a
// list of drivers to try.
bool asked_for(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked || !driver) return false;
    const std::string list = asked;
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t to = std::min(list.find(',', from), list.size());
        if (SDL_strcasecmp(list.substr(from, to - from).c_str(), driver) == 0) return true;
        from = to + 1;
    }
    return false;
}

// Wayland answers only through a socket: one handed over (WAYLAND_SOCKET),
// one named by its path (WAYLAND_DISPLAY), or one in the folder of a
// session's sockets (XDG_RUNTIME_DIR), without which its library says on
// standard error that there is none as SDL tries it. Where the caller named
// no driver and none of the three is there, SDL is handed its own drivers
// in their order, Wayland left out, until it has started: true then.
bool leave_out_wayland() {
    if (SDL_getenv("SDL_VIDEODRIVER") || SDL_GetHint(SDL_HINT_VIDEODRIVER)) return false;
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char* display = SDL_getenv("WAYLAND_DISPLAY");
    if ((runtime && runtime[0] == '/') || SDL_getenv("WAYLAND_SOCKET") || (display && display[0] == '/')) return false;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (!driver || SDL_strcasecmp(driver, "wayland") == 0) continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(driver);
    }
    return !drivers.empty() && SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str()) == SDL_TRUE;
}

std::string no_display_message(const std::string& driver) {
    return "no display to show the game on: start it on a desktop, or set DISPLAY to a running X server (SDL "
           "found none and came up on its \"" +
           driver + "\" driver, which shows no window)";
}

[[noreturn]] void probe_gl() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(NO_GL);
    // No display: the game refuses to start, and this answer is not wanted.
    if (windowless(SDL_GetCurrentVideoDriver())) _exit(NO_GL);
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = w ? SDL_GL_CreateContext(w) : nullptr;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* renderer = context && get_string ? get_string(GL_RENDERER) : nullptr;
    if (!renderer) _exit(NO_GL);
    _exit(software_renderer(reinterpret_cast<const char*>(renderer)) ? SOFTWARE_GL : HARDWARE_GL);
}

// Whether an X server without direct rendering is the display: its OpenGL
// can only be a software rasteriser (Xvfb, a remote or virtual display).
// Direct rendering is DRI2 or DRI3, or NVIDIA's own GLX.
bool x_display_without_direct_rendering(const char* driver) {
    if (driver && SDL_strcasecmp(driver, "x11") != 0) return false;
    if (!SDL_getenv("DISPLAY")) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool direct = false;
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        int opcode = 0, event = 0, error = 0;
        direct = direct || XQueryExtension(display, name, &opcode, &event, &error);
    }
    XCloseDisplay(display);
    return !direct;
}

// Starts the question, unless the answer is known without it: a driver
// without OpenGL, an X server that renders nothing directly, or the
// player's own choice of the hint.
void start_presentation_probe() {
    if (g_presentation_settled || g_probe > 0) return;
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    if (SDL_getenv("SDL_FRAMEBUFFER_ACCELERATION") ||
        (driver && (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0))) {
        g_presentation_settled = true;
        return;
    }
    if (x_display_without_direct_rendering(driver)) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        g_presentation_settled = true;
        return;
    }
    std::fflush(nullptr);
    g_probe = fork();
    if (g_probe == 0) probe_gl();
    if (g_probe < 0) g_presentation_settled = true;  // no answer: SDL's own choice
}

// The question withdrawn: the child ended and reaped.
void end_presentation_probe() {
    if (g_probe <= 0) return;
    kill(g_probe, SIGKILL);
    waitpid(g_probe, nullptr, 0);
    g_probe = -1;
}

// Waits for the answer (a few seconds at most) and, unless the display has a
// real GPU behind OpenGL, presents through the plain framebuffer. The window
// is open meanwhile: a close of it ends the game here.
void settle_presentation() {
    if (g_presentation_settled) return;
    g_presentation_settled = true;
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; (done = waitpid(g_probe, &status, WNOHANG)) == 0 && waited < 3000; ++waited) {
        if (media::quit_pending()) {
            end_presentation_probe();
            media::quit();
        }
        SDL_Delay(1);
    }
    if (done == 0) end_presentation_probe();
    g_probe = -1;
    const bool hardware = done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == HARDWARE_GL;
    if (!hardware) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// The display gone under the game: its X server stopped or the connection
// to it broke (Xlib's fatal I/O error), or a request refused, as every
// request on the game's window is once something destroyed it. Xlib's own
// handlers print their lines and call exit, whose handlers would run while
// start-up's workers still decode. The game says what happened in one line
// of its own, on the real standard error whatever is in force, and ends at
// once with status 1, as a close ends it with 0. Called on the thread that
// met the loss in an Xlib call, which never returns to it.
[[noreturn]] void display_lost(const std::string& what) {
    // The presentation's question, in its child: no answer, and no word.
    if (g_probe == 0) _exit(NO_GL);
    const std::string line = "MediaError: " + what + "\n";
    std::fflush(stdout);
    const int fd = g_real_stderr >= 0 ? g_real_stderr : 2;
    for (std::size_t at = 0; at < line.size();) {
        const ssize_t n = ::write(fd, line.data() + at, line.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += static_cast<std::size_t>(n);
    }
    std::_Exit(1);
}

std::string x_server_of(Display* display) {
    const char* name = display ? DisplayString(display) : nullptr;
    return "X server " + std::string(name && name[0] ? name : "(unnamed)");
}

int on_x_connection_broken(Display* display) {
    display_lost("the display was lost: the connection to " + x_server_of(display) + " broke");
}

int on_x_request_refused(Display* display, XErrorEvent* error) {
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    // A window or a drawable unknown, in the core protocol's words or an
    // extension's (GLXBadDrawable): the game has only the one.
    if (error->error_code == BadWindow || error->error_code == BadDrawable || std::strstr(text, "BadWindow") ||
        std::strstr(text, "BadDrawable"))
        display_lost("the display was lost: the game's window on " + x_server_of(display) + " is gone (" + text + ")");
    display_lost(x_server_of(display) + " refused a request of the game: " + text + " (request " +
                 std::to_string(error->request_code) + "." + std::to_string(error->minor_code) + ")");
}

// The game's own handlers of a lost display, set before anything connects
// to an X server: SDL's handler of refused requests, set as it starts its
// X11 driver, hands them on to the one it found, this one.
void hear_display_loss() {
    XSetIOErrorHandler(on_x_connection_broken);
    XSetErrorHandler(on_x_request_refused);
}

}  // namespace

Surface own(SDL_Surface* s) {
    return Surface(s, [](SDL_Surface* p) {
        // After the media layer ends, the process reclaims what is left.
        if (p && g_running) SDL_FreeSurface(p);
    });
}

namespace media {

void start_headless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // No window, so no player to close it: SIGINT and SIGTERM end such a run
    // as they end any program, never as a close that exits with status 0.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    start();
    open_window(ALLSCR_SIZE.first, ALLSCR_SIZE.second, "Oskelvane");
}

void start() {
    if (g_running) return;
    hear_display_loss();
    // Before the presentation's question, whose child starts SDL too.
    const bool own_list = leave_out_wayland();
    start_presentation_probe();
    const bool started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    const char* driver = started ? SDL_GetCurrentVideoDriver() : nullptr;
    const bool asked = !own_list && asked_for(driver);
    if (own_list) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) throw MediaError(sdl_error("SDL_Init"));
    // Where no display answers, SDL comes up on a driver that shows nothing:
    // the game would run unseen until killed. Only a caller who asked for
    // such a driver gets it.
    if (windowless(driver) && !asked) {
        const std::string name = driver;
        end_presentation_probe();
        SDL_Quit();
        throw MediaError(no_display_message(name));
    }
    if (TTF_Init() != 0) throw MediaError(sdl_error("TTF_Init"));
    IMG_Init(IMG_INIT_PNG);
    g_running = true;
    g_audio = false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
            Mix_Init(MIX_INIT_MP3);
            Mix_AllocateChannels(16);
            g_audio = true;
        } else {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    g_held.clear();
}

void end() {
    if (!g_running) return;
    if (g_audio) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        Mix_CloseAudio();
        Mix_Quit();
    }
    g_audio = false;
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    g_running = false;
}

bool running() { return g_running; }
bool audio_open() { return g_audio; }

SDL_Surface* open_window(int width, int height, const std::string& caption) {
    if (!g_running) throw MediaError("open_window: the media layer is not started");
    if (!g_window) {
        g_window =
            SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
        if (!g_window) throw MediaError(sdl_error("SDL_CreateWindow"));
        // The presentation is chosen with the window's first surface: the
        // window itself is made while the question is still out.
        settle_presentation();
    } else {
        SDL_SetWindowTitle(g_window, caption.c_str());
        SDL_SetWindowSize(g_window, width, height);
    }
    SDL_Surface* s = SDL_GetWindowSurface(g_window);
    if (!s) throw MediaError(sdl_error("SDL_GetWindowSurface"));
    return s;
}

void set_icon(const Surface& icon) {
    if (g_window && icon) SDL_SetWindowIcon(g_window, icon.get());
}

SDL_Surface* screen() {
    if (!g_window) throw MediaError("no window is open");
    SDL_Surface* s = SDL_GetWindowSurface(g_window);
    if (!s) throw MediaError(sdl_error("SDL_GetWindowSurface"));
    return s;
}

SDL_Window* window() { return g_window; }

void present() {
    if (g_window) SDL_UpdateWindowSurface(g_window);
}

bool poll_event(SDL_Event& event) {
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN) {
            if (event.key.repeat != 0) continue;
            g_held.insert(event.key.keysym.sym);
        } else if (event.type == SDL_KEYUP) {
            g_held.erase(event.key.keysym.sym);
        }
        return true;
    }
    return false;
}

void push_event(const SDL_Event& event) {
    SDL_Event e = event;
    if (SDL_PushEvent(&e) < 0) throw MediaError(sdl_error("SDL_PushEvent"));
}

void push_key(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.windowID = g_window ? SDL_GetWindowID(g_window) : 0;
    push_event(e);
}

bool key_held(SDL_Keycode key) { return g_held.count(key) != 0; }
bool shift_held() { return key_held(SDLK_LSHIFT) || key_held(SDLK_RSHIFT); }
bool ctrl_held() { return key_held(SDLK_LCTRL) || key_held(SDLK_RCTRL); }
Modifiers modifiers() { return Modifiers{shift_held(), ctrl_held()}; }
void release_all_keys() { g_held.clear(); }

bool quit_pending() {
    if (!g_running) return false;
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

void quit_if_pending() {
    if (quit_pending()) quit();
}

void quit() {
    // The window goes at once. The audio device is left to the system as the
    // process ends: closing it waits for the mixer's thread and for the
    // device to play out what it holds, which kept the closed game alive.
    if (g_window) SDL_DestroyWindow(g_window);
    g_window = nullptr;
    if (g_running) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

StderrSink::StderrSink(std::function<void()> end_writers) : end_writers_(std::move(end_writers)) {
    if (g_sink) throw MediaError("standard error already goes to a sink");
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        saved_ = send_stderr_to(nowhere);
        close(nowhere);
    }
    in_force_ = true;
    g_sink = this;
}

void StderrSink::end() {
    if (!in_force_) return;
    in_force_ = false;
    if (end_writers_) end_writers_();
    give_stderr_back(saved_);
    g_sink = nullptr;
}

}  // namespace media

Surface blank_surface(int width, int height) {
    SDL_Surface* scr = media::screen();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, scr->format->BitsPerPixel, scr->format->format);
    if (!s) throw MediaError(sdl_error("SDL_CreateRGBSurfaceWithFormat"));
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    return own(s);
}

void blit(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
    if (!dst || !src) return;
    SDL_Rect d{x, y, 0, 0};
    if (SDL_BlitSurface(src, nullptr, dst, &d) != 0) throw MediaError(sdl_error("SDL_BlitSurface"));
}

void blit(SDL_Surface* dst, SDL_Surface* src, int x, int y, const Rectangle& area) {
    if (!dst || !src) return;
    SDL_Rect a{area.left, area.top, area.width, area.height};
    SDL_Rect d{x, y, 0, 0};
    if (SDL_BlitSurface(src, &a, dst, &d) != 0) throw MediaError(sdl_error("SDL_BlitSurface"));
}

void fill(SDL_Surface* s, Color c) { SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b)); }

void fill_rect(SDL_Surface* s, Color c, const Rectangle& r) {
    if (r.width <= 0 || r.height <= 0) return;
    SDL_Rect rr{r.left, r.top, r.width, r.height};
    SDL_FillRect(s, &rr, SDL_MapRGB(s->format, c.r, c.g, c.b));
}

Color get_at(SDL_Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h)
        throw RangeError("get_at: (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the surface");
    if (SDL_LockSurface(s) != 0) throw MediaError(sdl_error("SDL_LockSurface"));
    const int bpp = s->format->BytesPerPixel;
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * bpp;
    uint32_t v = 0;
    switch (bpp) {
        case 1: v = *p; break;
        case 2: v = *reinterpret_cast<const uint16_t*>(p); break;
        case 3:
            v = SDL_BYTEORDER == SDL_BIG_ENDIAN ? (p[0] << 16 | p[1] << 8 | p[2]) : (p[0] | p[1] << 8 | p[2] << 16);
            break;
        default: v = *reinterpret_cast<const uint32_t*>(p); break;
    }
    SDL_UnlockSurface(s);
    Color c;
    SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
    return c;
}

ClipTo::ClipTo(SDL_Surface* s, const Rectangle* area) {
    if (!s || !area) return;
    const SDL_Rect r{area->left, area->top, area->width, area->height};
    SDL_SetClipRect(s, &r);
    surface_ = s;
}

void ClipTo::release() {
    if (surface_) SDL_SetClipRect(surface_, nullptr);
    surface_ = nullptr;
}

void set_colorkey(SDL_Surface* s, Color c) {
    SDL_SetColorKey(s, SDL_TRUE, SDL_MapRGB(s->format, c.r, c.g, c.b));
    SDL_SetSurfaceRLE(s, 1);
}

bool has_colorkey(SDL_Surface* s) { return SDL_HasColorKey(s) == SDL_TRUE; }

void set_alpha(SDL_Surface* s, double alpha) {
    double a = std::clamp(alpha, 0.0, 255.0);
    if (std::isnan(alpha)) a = 255.0;
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(s, static_cast<uint8_t>(a));  // whole steps, cut toward zero
}

Surface convert_display(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurface(s, media::screen()->format, 0);
    if (!c) throw MediaError(sdl_error("SDL_ConvertSurface"));
    return own(c);
}

Surface mirror_surface(SDL_Surface* s) {
    SDL_Surface* m = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, s->format->BitsPerPixel, s->format->format);
    if (!m) throw MediaError(sdl_error("SDL_CreateRGBSurfaceWithFormat"));
    Surface out = own(m);
    if (SDL_LockSurface(s) != 0) throw MediaError(sdl_error("SDL_LockSurface"));
    const int bpp = s->format->BytesPerPixel;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* src = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        uint8_t* dst = static_cast<uint8_t*>(m->pixels) + y * m->pitch;
        for (int x = 0; x < s->w; ++x)
            std::memcpy(dst + (s->w - 1 - x) * bpp, src + x * bpp, static_cast<std::size_t>(bpp));
    }
    SDL_UnlockSurface(s);
    uint32_t key = 0;
    if (SDL_GetColorKey(s, &key) == 0) {
        SDL_SetColorKey(m, SDL_TRUE, key);
        SDL_SetSurfaceRLE(m, 1);
    }
    return out;
}

namespace {

SDL_RWops* memory_stream(const Bytes& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw MediaError(sdl_error("SDL_RWFromConstMem"));
    return rw;
}

SDL_Surface* decoded(const Bytes& bytes, KeptStderr& kept) {
    SDL_RWops* rw = memory_stream(bytes);
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) throw ImageDecodeError(kept.with_kept(IMG_GetError()));
    return s;
}

}  // namespace

Surface decode_image(const Bytes& bytes) {
    return own(with_kept_stderr([&](KeptStderr& kept) { return decoded(bytes, kept); }));
}

Surface decode_image(const Bytes& bytes, OnWorker) {
    KeptStderr unkept(on_worker);
    return own(decoded(bytes, unkept));
}

Font::Font(std::shared_ptr<const Bytes> bytes, int size) : bytes_(std::move(bytes)) {
    font_ = with_kept_stderr([&](KeptStderr& kept) {
        TTF_Font* font = TTF_OpenFontRW(memory_stream(*bytes_), 1, size);
        if (!font) throw MediaError(kept.with_kept(sdl_error("TTF_OpenFontRW")));
        return font;
    });
}

Font::~Font() {
    if (font_ && g_running) TTF_CloseFont(font_);
}

Surface Font::render(const std::string& text, Color c) const {
    if (text.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{c.r, c.g, c.b, 255});
    if (!s) throw MediaError(sdl_error("TTF_RenderUTF8_Blended"));
    return own(s);
}

namespace {

// The mixer's chunk of a sound file, or none without an audio device: the
// sound is silent, yet read all the same, so that a damaged sound is found
// without a device too. The game's sounds are WAV files.
Mix_Chunk* sound_chunk(const Bytes& bytes, KeptStderr& kept) {
    SDL_RWops* rw = memory_stream(bytes);
    if (!g_audio) {
        SDL_AudioSpec spec;
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length))
            throw MediaError(kept.with_kept(sdl_error("SDL_LoadWAV_RW") + " (no audio device: read as WAV)"));
        SDL_FreeWAV(samples);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) throw MediaError(kept.with_kept(sdl_error("Mix_LoadWAV_RW")));
    return chunk;
}

}  // namespace

Sound::Sound(const Bytes& bytes) {
    chunk_ = with_kept_stderr([&](KeptStderr& kept) { return sound_chunk(bytes, kept); });
}

Sound::Sound(const Bytes& bytes, OnWorker) {
    // Another kind would go through the mixer's music decoders, which are
    // not for worker threads.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "RIFF", 4) != 0) throw MediaError("not a WAV file");
    KeptStderr unkept(on_worker);
    chunk_ = sound_chunk(bytes, unkept);
}

Sound::~Sound() {
    if (chunk_ && g_running && g_audio) Mix_FreeChunk(chunk_);
}

void Sound::set_volume(double v) {
    volume_ = std::clamp(v, 0.0, 1.0);
    if (chunk_) Mix_VolumeChunk(chunk_, static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

void Sound::play() {
    ++plays_;
    if (chunk_) Mix_PlayChannel(-1, chunk_, 0);  // no free channel: not heard
}

int Sound::playing_channels() const {
    if (!chunk_) return 0;
    int n = 0;
    int channels = Mix_AllocateChannels(-1);
    for (int c = 0; c < channels; ++c)
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk_) ++n;
    return n;
}

Music::Music(std::shared_ptr<const Bytes> bytes) : bytes_(std::move(bytes)) {
    if (!g_audio) return;
    music_ = with_kept_stderr([&](KeptStderr& kept) {
        Mix_Music* music = Mix_LoadMUS_RW(memory_stream(*bytes_), 1);
        if (!music) throw MediaError(kept.with_kept(sdl_error("Mix_LoadMUS_RW")));
        return music;
    });
}

Music::~Music() {
    // Freeing stops the music first when it is the one playing.
    if (music_ && g_running && g_audio) Mix_FreeMusic(music_);
}

void Music::play_loop() {
    if (music_) Mix_PlayMusic(music_, -1);
}

void Music::stop() {
    if (g_audio) Mix_HaltMusic();
}

namespace {
std::unique_ptr<Music>& held_music() {
    static std::unique_ptr<Music> music;
    return music;
}
}  // namespace

void Music::play_held(std::shared_ptr<const Bytes> bytes) {
    free_held();
    if (!bytes || bytes->empty()) return;
    held_music() = std::make_unique<Music>(std::move(bytes));
    held_music()->play_loop();
}

void Music::free_held() {
    stop();
    held_music().reset();
}

}  // namespace osk

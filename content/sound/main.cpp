// Synthesises every sound effect of the sample world:
//   make_sounds OUT_DIR
// writes OUT_DIR/se/<name>.wav, 16-bit mono PCM at 22050 Hz, for each recipe.
// The output is the same, byte for byte, on every run.
#include "sounds.hpp"
#include "synth.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds OUT_DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / "se";
        std::filesystem::create_directories(dir);
        for (const auto& r : sfx::recipes()) {
            sfx::Samples s = r.make();
            const double len = sfx::seconds_of(s);
            if (len < 0.05 || len > 0.8)
                throw std::runtime_error(std::string(r.name) + ": length " + std::to_string(len) + " s");
            sfx::finish(s, r.peak_db);
            sfx::write_file((dir / (std::string(r.name) + ".wav")).string(), sfx::wav_bytes(s));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}

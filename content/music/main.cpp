// make_music SCORE_DIR OUT_DIR
// Renders every score "<tune>.txt" of SCORE_DIR to OUT_DIR/<tune>.wav
// (44100 Hz, 16-bit stereo), one pass of the tune's loop each.
#include "render.hpp"
#include "score.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Exit codes are 2 for a wrong argument count, 1 for a failure while working and 0 for success.
// The first bad score ends the run, and tunes written before it stay in the output directory.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_music SCORE_DIR OUT_DIR\n");
        return 2;
    }
    try {
        const fs::path scores = argv[1];
        const fs::path out = argv[2];
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(scores))
            if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
        // Directory iteration has no promised order, so sorting fixes both the build order and
        // which bad score is reported first.
        std::sort(files.begin(), files.end());
        if (files.empty()) throw std::runtime_error("no scores in " + scores.string());
        // Created after the empty check, so a wrong SCORE_DIR leaves no new output directory
        // behind.
        fs::create_directories(out);
        for (const auto& f : files) {
            // Binary mode passes any carriage returns through; parse_score trims them from the
            // line ends.
            std::ifstream in(f, std::ios::binary);
            if (!in) throw std::runtime_error("cannot read " + f.string());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const music::Score score = music::parse_score(text, f.filename().string());
            const auto bytes = music::wav_bytes(music::render(score));
            const fs::path wav = out / (f.stem().string() + ".wav");
            std::ofstream o(wav, std::ios::binary | std::ios::trunc);
            o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!o) throw std::runtime_error("cannot write " + wav.string());
            // The bar count divides evenly, because parse_score builds total_ticks from whole bars
            // of bar_ticks().
            std::printf("make_music: %s  %.1f s  %zu bars\n", wav.filename().string().c_str(), score.seconds(),
                        static_cast<size_t>(score.total_ticks / score.bar_ticks()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_music: %s\n", e.what());
        return 1;
    }
    return 0;
}

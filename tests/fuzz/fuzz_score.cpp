// The music builder's score texts. Its own error is the refusal of a score.
#include "score.hpp"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        music::parse_score(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    } catch (const music::ScoreError&) {
    }
    return 0;
}

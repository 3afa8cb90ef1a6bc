#include "core/random.hpp"

#include <string>

#include "core/error.hpp"

namespace osk {

Random::Random() {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    engine_.seed(seq);
}

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::seed(uint64_t s) { engine_.seed(s); }

int Random::randint(int a, int b) {
    if (a > b)
        throw RangeError("randint: empty range [" + std::to_string(a) + ", " + std::to_string(b) + "]");
    return std::uniform_int_distribution<int>(a, b)(engine_);
}

double Random::random() {
    // 53 random bits: never 1.0.
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

double Random::uniform(double a, double b) { return a + (b - a) * random(); }

Random& rng() {
    static Random r;
    return r;
}

}  // namespace osk

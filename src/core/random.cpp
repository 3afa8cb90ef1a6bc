/*
 * Hands out random numbers from a 64-bit Mersenne Twister, unless draws decided in advance are
 * waiting. randint and random look at the queue first, and take checks the draw's kind before they
 * check its range. While a queued draw answers, the engine does not advance, so its own sequence
 * is unchanged.
 */
#include "core/random.hpp"

#include "core/error.hpp"

#include <string>

namespace osk {

Random::Random() {
    std::random_device rd;
    std::seed_seq seq{rd(), rd(), rd(), rd()};
    engine_.seed(seq);
}

Random::Random(uint64_t seed) : engine_(seed) {}

void Random::seed(uint64_t s) {
    engine_.seed(s);
    queued_.clear();
}

void Random::queue(std::initializer_list<double> values) {
    for (const double v : values) queued_.push_back({Kind::ANY, v});
}

void Random::queue(std::initializer_list<Draw> draws) { queued_.insert(queued_.end(), draws.begin(), draws.end()); }

double Random::take(Kind kind) {
    // The draw leaves the queue before any check, so one that is refused with an error is still
    // used up.
    const Draw d = queued_.front();
    queued_.pop_front();
    if (d.kind != Kind::ANY && d.kind != kind)
        throw RangeError(std::string("the decided draw ") + std::to_string(d.value) + " is " +
                         (d.kind == Kind::INTEGER ? "a whole number of a range" : "a number in [0, 1)") +
                         ", the draw asked for the other kind");
    return d.value;
}

int Random::randint(int a, int b) {
    if (a > b) throw RangeError("randint: empty range [" + std::to_string(a) + ", " + std::to_string(b) + "]");
    if (!queued_.empty()) {
        const double v = take(Kind::INTEGER);
        if (v != static_cast<double>(static_cast<int>(v)) || v < a || v > b)
            throw RangeError("randint: the queued draw " + std::to_string(v) + " is not in [" + std::to_string(a) +
                             ", " + std::to_string(b) + "]");
        return static_cast<int>(v);
    }
    return std::uniform_int_distribution<int>(a, b)(engine_);
}

double Random::random() {
    if (!queued_.empty()) {
        const double v = take(Kind::REAL);
        // Written as a negation so that NaN, which fails such comparisons, is refused too.
        if (!(v >= 0 && v < 1)) throw RangeError("random: the queued draw " + std::to_string(v) + " is not in [0, 1)");
        return v;
    }
    // 53 random bits: never 1.0.
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

// Uses up one draw of random: with 0.25 queued, uniform(2, 6) gives 3.
double Random::uniform(double a, double b) { return a + (b - a) * random(); }

Random& rng() {
    static Random r;
    return r;
}

}  // namespace osk

// The game's one source of random numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <random>

namespace osk {

class Random {
public:
    // The kinds of draw: a whole number of a range, a number in [0, 1).
    enum class Kind { ANY, INTEGER, REAL };
    struct Draw {
        Kind kind;
        double value;
    };

    Random();  // seeded from the operating system
    explicit Random(uint64_t seed);
    void seed(uint64_t s);
    int randint(int a, int b);           // uniform in [a, b]; a > b is an error
    double random();                     // uniform in [0, 1)
    double uniform(double a, double b);  // a + (b - a) * random()
    // Draws decided in advance: the next draws take these values in order
    // before the engine is asked again (randint a whole number of its range,
    // random a number in [0, 1)). Seeding forgets the ones not yet taken.
    void queue(std::initializer_list<double> values);
    // The same, each draw of a set kind: a draw of the other kind is an error.
    void queue(std::initializer_list<Draw> draws);
    // How many decided draws are still to be taken.
    std::size_t queued() const { return queued_.size(); }

private:
    // The next decided draw, of the kind asked for.
    double take(Kind kind);

    std::mt19937_64 engine_;
    std::deque<Draw> queued_;
};

// The process-wide generator.
Random& rng();

}  // namespace osk

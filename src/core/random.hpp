// The game's one source of random numbers.
#pragma once

#include <cstdint>
#include <random>

namespace osk {

class Random {
public:
    Random();                       // seeded from the operating system
    explicit Random(uint64_t seed);
    void seed(uint64_t s);
    int randint(int a, int b);      // uniform in [a, b]; a > b is an error
    double random();                // uniform in [0, 1)
    double uniform(double a, double b);  // a + (b - a) * random()

private:
    std::mt19937_64 engine_;
};

// The process-wide generator.
Random& rng();

}  // namespace osk

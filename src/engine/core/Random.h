#pragma once
// The shared random generator. Integers are drawn from [a, b) (b excluded); floats from [a, b]
// (both ends included). The sequence depends only on the seed, on every platform.

#include <cstdint>
#include <string_view>

namespace eng {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // An integer in [a, b); returns a when b <= a.
    int range(int a, int b);
    // A float in [a, b], both ends included.
    float range(float a, float b);
    // A float in [0, 1].
    float value();
    uint32_t next32();

private:
    uint64_t seed_ = 1;
    uint64_t state_[2] = {0, 0};
};

// A seed drawn from a text (FNV-1a; never 0): an object's path gives it a stream of its own that does
// not move when other objects are added.
uint64_t textSeed(std::string_view text);

} // namespace eng

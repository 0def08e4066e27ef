/*
 * Expands a seed into 128 bits of state, steps that state once per 32-bit draw and maps the draws
 * to integers and floats; textSeed hashes a text into a seed.
 */
#include "engine/core/Random.h"

namespace eng {

static uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Random::setSeed(uint64_t seed) {
    seed_ = seed;
    uint64_t x = seed;
    // Each call advances x, so the two words come from different inputs and cannot both be 0, a
    // state the generator would never leave.
    state_[0] = splitmix(x);
    state_[1] = splitmix(x);
}

// xoroshiro128+: small, fast and the same everywhere (std distributions differ between libraries).
uint32_t Random::next32() {
    uint64_t s0 = state_[0], s1 = state_[1];
    uint64_t result = s0 + s1;
    s1 ^= s0;
    state_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    state_[1] = (s1 << 37) | (s1 >> 27);
    return uint32_t(result >> 32);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    // Rejection sampling keeps every value equally likely.
    uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // For a span of 10 the limit is 4294967290, so the top six draws are repeated; with a = 5, a
    // draw of 23 gives 8.
    uint64_t r;
    do
        r = next32();
    while (r >= limit);
    return int(int64_t(a) + int64_t(r % span));
}

float Random::value() {
    // Dividing by 2^32 - 1 lets the largest draw give exactly 1.
    return float(double(next32()) / 4294967295.0);
}

float Random::range(float a, float b) {
    return a + (b - a) * value();
}

} // namespace eng

namespace eng {

uint64_t textSeed(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h ? h : 1;
}

} // namespace eng

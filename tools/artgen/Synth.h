#pragma once
// Small building blocks for synthesised sound effects: a buffer of samples, oscillators driven by a
// pitch curve, envelopes, filters and a repeatable noise source.

#include <cstdint>
#include <functional>
#include <vector>

namespace artgen {

using Samples = std::vector<float>;

// Repeatable white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    float next();

private:
    uint32_t state_;
};

// A signal as a function of time in seconds.
using Signal = std::function<float(float)>;
// A signal that holds `v` at all times (a fixed pitch or cutoff).
Signal constant(float v);

Samples render(float seconds, const Signal& s);
// Adds `b` into `a` from `at` seconds on (growing `a` when needed).
void mixInto(Samples& a, const Samples& b, float at = 0, float gain = 1);

// Phase-accumulating oscillators whose frequency (Hz) may change over time.
enum class Wave { Sine, Triangle, Saw, Square };
Samples tone(float seconds, Wave wave, const Signal& frequency, const Signal& amplitude);
Samples noise(float seconds, uint32_t seed, const Signal& amplitude);

// Attack, hold and exponential release envelope, 0..1.
Signal envelope(float attack, float hold, float release);
// Piecewise linear through (time, value) points.
Signal line(std::vector<std::pair<float, float>> points);

// State-variable filters (resonance q ≈ 0.5 … 8).
void lowPass(Samples& s, const Signal& cutoff, float q = 0.7f);
void highPass(Samples& s, const Signal& cutoff, float q = 0.7f);
void bandPass(Samples& s, const Signal& centre, float q = 1.5f);

// Scales to a peak of `peak` and (unless it loops) fades the first and last few milliseconds to avoid
// clicks.
void finish(Samples& s, float peak = 0.85f, bool fadeEdges = true);
// Crossfades the end into the start, for a sound that loops without a seam.
void makeLoop(Samples& s, float fadeSeconds);

} // namespace artgen

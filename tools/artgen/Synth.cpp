/*
 * Builds sounds as float buffers at one fixed sample rate. Signals, functions of time in seconds,
 * steer pitch, loudness and cutoff and are called once per sample. A buffer from an oscillator or
 * noise source is filtered in place, mixed with others and scaled last, since mixing adds without
 * limiting and can pass 1.
 */
#include "Synth.h"

#include "Sounds.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {
constexpr float kTwoPi = 6.28318531f;
constexpr float kRate = float(kSampleRate);

enum class Band { Low, High, Pass };

// Two running states, carried from sample to sample, yield all three outputs. They restart at zero
// on each call, so filter a sound whole, not in pieces.
void svf(Samples& s, const Signal& cutoff, float q, Band band) {
    float low = 0, bandState = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float fc = std::clamp(cutoff(float(i) / kRate), 20.0f, kRate * 0.45f);
        float f = 2 * std::sin(3.14159265f * fc / kRate);
        float high = s[i] - low - bandState / q;
        bandState += f * high;
        low += f * bandState;
        s[i] = band == Band::Low ? low : band == Band::High ? high : bandState;
    }
}
} // namespace

float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 to just under 2, hence [-1,
    // 1).
    return float(state_ >> 8) / float(1u << 23) - 1.0f;
}

Signal constant(float v) {
    return [v](float) { return v; };
}

Samples render(float seconds, const Signal& s) {
    Samples out(size_t(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = s(float(i) / kRate);
    return out;
}

void mixInto(Samples& a, const Samples& b, float at, float gain) {
    size_t start = size_t(std::max(0.0f, at) * kRate);
    if (a.size() < start + b.size()) a.resize(start + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i)
        a[start + i] += b[i] * gain;
}

Samples tone(float seconds, Wave wave, const Signal& frequency, const Signal& amplitude) {
    Samples out(size_t(seconds * kRate));
    float phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        float t = float(i) / kRate;
        // Summing cycles, rather than multiplying frequency by time, keeps the wave continuous
        // while the pitch moves.
        phase += frequency(t) / kRate;
        phase -= std::floor(phase);
        float v = 0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(kTwoPi * phase);
            break;
        case Wave::Triangle:
            v = 4 * std::abs(phase - 0.5f) - 1;
            break;
        case Wave::Saw:
            v = 2 * phase - 1;
            break;
        case Wave::Square:
            v = phase < 0.5f ? 1.0f : -1.0f;
            break;
        }
        out[i] = v * amplitude(t);
    }
    return out;
}

Samples noise(float seconds, uint32_t seed, const Signal& amplitude) {
    Noise n(seed);
    Samples out(size_t(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = n.next() * amplitude(float(i) / kRate);
    return out;
}

Signal envelope(float attack, float hold, float release) {
    return [=](float t) {
        if (t < attack) return t / attack;
        if (t < attack + hold) return 1.0f;
        // `release` is a time constant, not a length: the level is still about 0.37 after that
        // many seconds.
        return std::exp(-(t - attack - hold) / release);
    };
}

// Needs at least one point, in ascending time. With {0, 120} and {0.25, 60}, t = 0.125 gives u =
// 0.5 and so 90.
Signal line(std::vector<std::pair<float, float>> p) {
    return [p](float t) {
        if (t <= p.front().first) return p.front().second;
        for (size_t i = 1; i < p.size(); ++i)
            if (t <= p[i].first) {
                float u = (t - p[i - 1].first) / (p[i].first - p[i - 1].first);
                return p[i - 1].second + (p[i].second - p[i - 1].second) * u;
            }
        return p.back().second;
    };
}

void lowPass(Samples& s, const Signal& cutoff, float q) {
    svf(s, cutoff, q, Band::Low);
}
void highPass(Samples& s, const Signal& cutoff, float q) {
    svf(s, cutoff, q, Band::High);
}
void bandPass(Samples& s, const Signal& centre, float q) {
    svf(s, centre, q, Band::Pass);
}

void finish(Samples& s, float peak, bool fadeEdges) {
    float top = 0;
    for (float v : s)
        top = std::max(top, std::abs(v));
    if (top > 0)
        for (float& v : s)
            v *= peak / top;
    if (!fadeEdges) return;
    // Normally 88 samples; the quarter cap keeps the two fades from overlapping in very short
    // sounds.
    size_t fade = std::min(s.size() / 4, size_t(0.004f * kRate));
    for (size_t i = 0; i < fade; ++i) {
        float k = float(i) / float(fade);
        s[i] *= k;
        s[s.size() - 1 - i] *= k;
    }
}

void makeLoop(Samples& s, float fadeSeconds) {
    size_t fade = std::min(s.size() / 3, size_t(fadeSeconds * kRate));
    // The tail is cut off and blended into the head: out[0] becomes the first cut sample, which
    // follows the last one kept, so the wrap is continuous.
    Samples out(s.begin(), s.end() - std::ptrdiff_t(fade));
    for (size_t i = 0; i < fade; ++i) {
        float k = float(i) / float(fade);
        out[i] = out[i] * k + s[s.size() - fade + i] * (1 - k);
    }
    s = std::move(out);
}

} // namespace artgen

// Ground tiles, 128 × 128 at 128 pixels per unit (one tile per unit), seamless in both directions.

#include "Art.h"

#include <cmath>
#include <cstdint>

namespace artgen {

namespace {

// A fixed sequence of positions, so the tiles are the same in every build.
struct Scatter {
    uint32_t state;
    float next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    }
};

void grass(Canvas& c) {
    c.clear(hex("#8fd16a"));
    Scatter s{7};
    for (int i = 0; i < 10; ++i)
        c.fillTiled(circle(s.next(0, 128), s.next(0, 128), s.next(10, 18)), hex("#99d874"));
    for (int i = 0; i < 28; ++i) {
        float x = s.next(0, 128), y = s.next(0, 128);
        Rgba blade = i % 3 ? hex("#6cc24a") : hex("#7ccb57");
        c.fillTiled(join(capsule(x, y, x - 2, y - 7, 1.3f), capsule(x + 3, y, x + 4, y - 6, 1.3f)), blade);
    }
    for (int i = 0; i < 3; ++i) {
        float x = s.next(0, 128), y = s.next(0, 128);
        c.fillTiled(circle(x, y, 2.2f), i % 2 ? hex("#ffffff") : hex("#ffe37b"));
    }
}

void water(Canvas& c) {
    c.clear(hex("#69b8f0"));
    Scatter s{11};
    for (int i = 0; i < 8; ++i)
        c.fillTiled(ellipse(s.next(0, 128), s.next(0, 128), s.next(14, 26), s.next(6, 10)), hex("#78c2f3"));
    for (int i = 0; i < 9; ++i) {
        float x = s.next(0, 128), y = s.next(0, 128);
        Shape wave = within(ringOf(circle(x, y + 6, 9), 1.4f), rect(x, y + 1, 9, 4));
        c.fillTiled(wave, hex("#b9e2fb"));
    }
}

void mud(Canvas& c) {
    c.clear(hex("#8b6a4b"));
    Scatter s{23};
    for (int i = 0; i < 7; ++i)
        c.fillTiled(ellipse(s.next(0, 128), s.next(0, 128), s.next(12, 24), s.next(7, 12)), hex("#7a5a3e"));
    for (int i = 0; i < 5; ++i) {
        float x = s.next(0, 128), y = s.next(0, 128);
        c.fillTiled(ellipse(x, y, 8, 4), hex("#6b4d34"));
        c.fillTiled(ellipse(x - 2, y - 1, 3, 1.2f), hex("#a88763"));
    }
}

void snow(Canvas& c) {
    c.clear(hex("#f2f7fb"));
    Scatter s{31};
    for (int i = 0; i < 8; ++i)
        c.fillTiled(ellipse(s.next(0, 128), s.next(0, 128), s.next(16, 28), s.next(6, 10)), hex("#e3edf6"));
    for (int i = 0; i < 14; ++i)
        c.fillTiled(circle(s.next(0, 128), s.next(0, 128), s.next(0.8f, 1.8f)), hex("#bcd4ea"));
}

} // namespace

void addGround(Recipes& out) {
    out.push_back({"ground_grass", 128, 128, 0.5f, 0.5f, 128, grass});
    out.push_back({"ground_water", 128, 128, 0.5f, 0.5f, 128, water});
    out.push_back({"ground_mud", 128, 128, 0.5f, 0.5f, 128, mud});
    out.push_back({"ground_snow", 128, 128, 0.5f, 0.5f, 128, snow});
}

} // namespace artgen

// Ground: tiles (128 × 128 at 128 pixels per unit, one tile per unit, seamless in both directions), and
// patches with soft ragged edges for regions of their own (mud, snow, a river strip that tiles along its
// length).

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

// A ragged edge: a shape's distance pushed in and out along its outline by a few waves, so regions
// never look cut with a ruler. `period` (pixels, 0: none) makes the wobble repeat along y, for strips
// that tile top to bottom.
Shape ragged(const Shape& a, float amount, float seed, float period = 0) {
    Shape r = a;
    r.box = {a.box.x0 - amount, a.box.y0 - amount, a.box.x1 + amount, a.box.y1 + amount};
    r.distance = [a, amount, seed, period](float x, float y) {
        const float k = period > 0 ? 6.2831853f / period : 0.045f;
        float w = std::sin(y * k * 2 + seed) * 0.5f + std::sin(y * k * 3 + x * 0.031f + seed * 1.7f) * 0.3f +
                  std::sin(x * 0.057f - y * (period > 0 ? k * 5 : 0.029f) + seed * 2.3f) * 0.2f;
        return a.distance(x, y) + w * amount;
    };
    return r;
}

// A mud patch for a region of its own: soft, ragged edges on a transparent ground, so the grass shows
// round it and it fades into the banks beside it.
void mudPatch(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Shape patch = ragged(rect(w / 2, h / 2, w / 2 - 26, h / 2 - 26, 60), 14, 1.3f);
    c.soft(patch, hex("#8b6a4b"), 18);
    Scatter s{41};
    for (int i = 0; i < 12; ++i)
        c.fill(within(ellipse(s.next(30, w - 30), s.next(30, h - 30), s.next(14, 30), s.next(8, 14)),
                      grow(patch, -20)),
               hex("#7a5a3e"));
    for (int i = 0; i < 9; ++i) {
        float x = s.next(40, w - 40), y = s.next(40, h - 40);
        c.fill(within(ellipse(x, y, 9, 4.5f), grow(patch, -24)), hex("#6b4d34"));
        c.fill(within(ellipse(x - 2, y - 1, 3.5f, 1.4f), grow(patch, -24)), hex("#a88763"));
    }
}

// A snowfield of its own, edged like the mud patch.
void snowPatch(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Shape patch = ragged(rect(w / 2, h / 2, w / 2 - 26, h / 2 - 26, 60), 14, 2.9f);
    c.soft(patch, hex("#f2f7fb"), 18);
    Scatter s{61};
    for (int i = 0; i < 12; ++i)
        c.fill(within(ellipse(s.next(30, w - 30), s.next(30, h - 30), s.next(16, 32), s.next(6, 11)),
                      grow(patch, -18)),
               hex("#e3edf6"));
    for (int i = 0; i < 30; ++i)
        c.fill(within(circle(s.next(30, w - 30), s.next(30, h - 30), s.next(0.8f, 1.8f)), grow(patch, -18)),
               hex("#bcd4ea"));
}

// A river strip that tiles top to bottom: water between two ragged, soft banks, transparent beyond
// them, so the plane can be wider than the river and hide the seams at its banks.
void riverStrip(Canvas& c) {
    const float w = float(c.width()), h = float(c.height());
    Shape band = ragged(rect(w / 2, h / 2, w / 2 - 30, h * 2), 12, 0.7f, h);
    c.soft(grow(band, 6), hex("#5f8f4a", 0.55f), 10); // the wet bank
    c.soft(band, hex("#69b8f0"), 8);
    Scatter s{53};
    for (int i = 0; i < 8; ++i)
        c.fillTiled(
            within(ellipse(s.next(0, w), s.next(0, h), s.next(14, 26), s.next(6, 10)), grow(band, -10)),
            hex("#78c2f3"));
    for (int i = 0; i < 9; ++i) {
        float x = s.next(40, w - 40), y = s.next(0, h);
        Shape wave = within(ringOf(circle(x, y + 6, 9), 1.4f), rect(x, y + 1, 9, 4));
        c.fillTiled(within(wave, grow(band, -12)), hex("#b9e2fb"));
    }
}

} // namespace

void addGround(Recipes& out) {
    out.push_back({"patch_mud", 256, 512, 0.5f, 0.5f, 128, mudPatch});
    out.push_back({"patch_snow", 512, 432, 0.5f, 0.5f, 128, snowPatch});
    out.push_back({"patch_river", 256, 256, 0.5f, 0.5f, 128, riverStrip});
    out.push_back({"ground_grass", 128, 128, 0.5f, 0.5f, 128, grass});
    out.push_back({"ground_water", 128, 128, 0.5f, 0.5f, 128, water});
    out.push_back({"ground_mud", 128, 128, 0.5f, 0.5f, 128, mud});
    out.push_back({"ground_snow", 128, 128, 0.5f, 0.5f, 128, snow});
}

} // namespace artgen

// Particles, 32 × 32 at 100 pixels per unit, pivot in the middle; emitters tint and scale them.

#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

// Draws small particle pictures from joined shapes and registers them with one common size and
// pivot. Splash, drip and fire share a teardrop: for size r its tip is 1.6r above y and its round
// bottom 1.4r below, so drop(16, 17, 8) runs from 4.2 to 28.2. Dust and smoke share one cloud and
// differ only in colour.
Shape drop(float x, float y, float r) {
    return join(circle(x, y + r * 0.4f, r),
                polygon({{x - r * 0.8f, y}, {x, y - r * 1.6f}, {x + r * 0.8f, y}}));
}

void puff(Canvas& c, const Rgba& fill, const Rgba& line) {
    Shape p = join(join(circle(12, 18, 8), circle(20, 15, 9)), circle(17, 21, 7));
    c.outlined(p, fill, line, 1.5f);
}

} // namespace

void addParticles(Recipes& out) {
    auto particle = [&](std::string name, std::function<void(Canvas&)> draw) {
        out.push_back({std::move(name), 32, 32, 0.5f, 0.5f, 100, std::move(draw)});
    };
    particle("particle_splash", [](Canvas& c) {
        c.outlined(drop(16, 17, 8), hex("#9fd3f5"), hex("#3f8fcf"), 1.5f);
        c.fill(circle(13, 18, 2.2f), hex("#ffffff", 0.8f));
    });
    particle("particle_drip",
             [](Canvas& c) { c.outlined(drop(16, 18, 5), hex("#9fd3f5"), hex("#3f8fcf"), 1.5f); });
    particle("particle_fire", [](Canvas& c) {
        c.outlined(drop(16, 18, 10), hex("#ff8a3d"), hex("#c2412f"), 1.5f);
        // The inner flame runs from 13 to 28, inside the outer one's 2 to 32.
        c.fill(drop(16, 21, 5), hex("#ffe37b"));
    });
    particle("particle_mud", [](Canvas& c) {
        c.outlined(join(circle(14, 17, 8), circle(20, 19, 6)), hex("#8b6a4b"), hex("#5a4130"), 1.5f);
    });
    particle("particle_dust", [](Canvas& c) { puff(c, hex("#efe2c4", 0.9f), hex("#c9b58f", 0.9f)); });
    particle("particle_smoke", [](Canvas& c) { puff(c, hex("#e6e8ec", 0.9f), hex("#a9afb8", 0.9f)); });
    particle("particle_snow", [](Canvas& c) {
        for (int i = 0; i < 3; ++i) {
            // Three bars 60 degrees apart give six arms; the dot painted after them covers the
            // crossing.
            float a = float(i) * 3.14159265f / 3;
            c.fill(capsule(16 - std::cos(a) * 11, 16 - std::sin(a) * 11, 16 + std::cos(a) * 11,
                           16 + std::sin(a) * 11, 1.6f),
                   hex("#ffffff"));
        }
        c.fill(circle(16, 16, 3), hex("#dcebf7"));
    });
    particle("particle_spark", [](Canvas& c) {
        // The glow goes first, or it would veil the white cross.
        c.soft(circle(16, 16, 14), hex("#fff3b0", 0.8f), 12);
        c.fill(join(rect(16, 16, 2, 12, 2), rect(16, 16, 12, 2, 2)), hex("#ffffff"));
    });
}

} // namespace artgen

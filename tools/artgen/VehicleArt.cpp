// What sheep ride and what the train runs past: the ferry and the hay cart, each in two pictures (the
// part behind the riders, with its deck or bed seen from above, and the side in front of their feet),
// the station and the tunnel hill, and the ground of rails and jetty planks. 100 pixels per unit; the
// ground tiles 128 per unit like the other tiles.

#include "Art.h"

namespace artgen {

namespace {

const Rgba kWood = hex("#b0733f"), kWoodLight = hex("#d9a066"), kWoodDark = hex("#8a5a35");

// Planks across a band, seen from above.
void planks(Canvas& c, const Shape& band, float x0, float x1, float step) {
    c.outlined(band, kWoodLight, ink(), kLine);
    for (float x = x0 + step; x < x1; x += step)
        c.fill(within(rect(x, 0, 1.2f, 1000), band), kWood);
}

// The ferry's back: rail posts with a rope, a pennant, and the deck below them (the pivot is the deck's
// far edge, 100 px from the top).
void ferryBack(Canvas& c) {
    planks(c, polygon({{30, 100}, {290, 100}, {312, 172}, {8, 172}}), 8, 312, 26);
    for (float x : {40.0f, 120.0f, 200.0f, 280.0f})
        c.outlined(rect(x, 76, 5, 26, 2), kWoodDark, ink(), kLine * 0.8f);
    c.outlined(capsule(40, 64, 280, 64, 3), hex("#e8d8b0"), ink(), 2);
    c.outlined(capsule(300, 10, 300, 100, 3), kWoodDark, ink(), kLine * 0.8f);
    c.outlined(polygon({{304, 14}, {304, 44}, {252, 29}}), hex("#d9503f"), ink(), kLine * 0.8f);
}

// The ferry's near side, in front of the riders' feet; its bottom is the water line.
void ferryFront(Canvas& c) {
    c.outlined(polygon({{4, 10}, {316, 10}, {300, 76}, {20, 76}}), kWood, ink(), kLine);
    c.fill(rect(160, 16, 150, 4), kWoodLight);
    for (float y : {36.0f, 56.0f})
        c.fill(capsule(22, y, 298, y, 1.2f), kWoodDark);
    for (float x : {70.0f, 160.0f, 250.0f})
        c.outlined(ellipse(x, 46, 14, 9), hex("#fbf6ec"), ink(), 2); // floats
    c.fill(rect(160, 76, 140, 2), hex("#69b8f0", 0.6f));
}

// The cart's bed with hay and its far side board; the pivot is the bed's far edge, 90 px from the top.
void cartBack(Canvas& c) {
    c.outlined(rect(130, 62, 118, 30, 4), kWood, ink(), kLine); // far side board
    for (float x : {40.0f, 90.0f, 140.0f, 190.0f})
        c.fill(capsule(x, 40, x, 84, 1.2f), kWoodDark);
    c.outlined(polygon({{18, 92}, {242, 92}, {254, 150}, {6, 150}}), hex("#e9c75a"), ink(), kLine); // hay
    for (float x = 20; x < 240; x += 18)
        c.fill(capsule(x, 100, x + 8, 140, 1.4f), hex("#d1a93c"));
    c.outlined(capsule(250, 120, 290, 150, 4), kWoodDark, ink(), kLine * 0.8f); // shaft
}

// The cart's near side board and its wheels; the bottom is the ground.
void cartFront(Canvas& c) {
    c.outlined(rect(130, 30, 124, 24, 4), kWood, ink(), kLine);
    c.fill(rect(130, 14, 120, 3), kWoodLight);
    for (float x : {62.0f, 198.0f}) {
        c.outlined(circle(x, 62, 30), kWoodDark, ink(), kLine);
        c.fill(ringOf(circle(x, 62, 22), 3), kWood);
        for (int k = 0; k < 4; ++k) {
            const float dx = k % 2 ? 0 : 21, dy = k % 2 ? 21 : 0;
            c.fill(capsule(x - dx, 62 - dy, x + dx, 62 + dy, 2), kWood);
        }
        c.outlined(circle(x, 62, 6), hex("#3d3d45"), ink(), 2);
    }
}

void station(Canvas& c) {
    c.outlined(rect(150, 210, 142, 22, 3), hex("#c9c0b0"), ink(), kLine); // platform
    c.outlined(rect(150, 140, 100, 58, 4), hex("#f0e3c6"), ink(), kLine);
    c.outlined(polygon({{36, 90}, {150, 30}, {264, 90}}), hex("#4c7fc9"), ink(), kLine); // roof
    c.outlined(circle(150, 66, 14), hex("#fbf6ec"), ink(), kLine);                       // clock
    c.fill(capsule(150, 66, 150, 56, 1.6f), ink());
    c.fill(capsule(150, 66, 158, 66, 1.6f), ink());
    c.outlined(join(rect(150, 172, 18, 26, 2), circle(150, 146, 18)), kWoodDark, ink(), kLine); // door
    for (float x : {90.0f, 210.0f})
        c.outlined(rect(x, 138, 20, 18, 3), hex("#9fd3f5"), ink(), kLine);
    c.outlined(capsule(280, 90, 280, 200, 3), hex("#6b6b6b"), ink(), 2); // lamp post
    c.outlined(circle(280, 86, 9), hex("#ffe37b"), ink(), 2);
}

// A grassy hill with the dark mouth of a tunnel; the bottom is the ground.
void tunnel(Canvas& c) {
    const Shape hill = join(ellipse(160, 200, 156, 150), ellipse(90, 190, 86, 110));
    c.outlined(within(hill, rect(160, 120, 160, 120)), hex("#7cc25a"), ink(), kLine);
    c.fill(within(ellipse(200, 110, 60, 40), hill), hex("#8fd16a"));
    const Shape mouth = join(rect(160, 212, 56, 28), circle(160, 184, 56));
    c.outlined(within(join(mouth, rect(160, 236, 56, 4)), rect(160, 120, 160, 120)), hex("#3a3430"),
               hex("#9a8f84"), 10);
}

// Two rails along x on sleepers, on gravel; seamless along x.
void rails(Canvas& c) {
    c.clear(hex("#b9ab97"));
    for (float x : {32.0f, 96.0f})
        c.fill(rect(x, 64, 10, 46, 2), hex("#8a5a35"));
    for (float y : {34.0f, 94.0f}) {
        c.fill(rect(64, y, 64, 4), hex("#6b6b74"));
        c.fill(rect(64, y - 2, 64, 1.2f), hex("#c4c4cc"));
    }
}

// Planks across the tile, as on a jetty or a footbridge.
void jetty(Canvas& c) {
    c.clear(kWoodLight);
    for (float x : {0.0f, 32.0f, 64.0f, 96.0f, 128.0f})
        c.fill(rect(x, 64, 1.6f, 64), kWoodDark);
    for (float x : {16.0f, 48.0f, 80.0f, 112.0f})
        for (float y : {18.0f, 110.0f})
            c.fill(circle(x, y, 2.2f), kWoodDark);
}

} // namespace

void addVehicles(Recipes& out) {
    out.push_back({"ferry_back", 320, 200, 0.5f, 0.5f, 100, ferryBack});
    out.push_back({"ferry_front", 320, 80, 0.5f, 0.0f, 100, ferryFront});
    out.push_back({"cart_back", 300, 160, 0.45f, 0.4375f, 100, cartBack});
    out.push_back({"cart_front", 260, 100, 0.5f, 0.08f, 100, cartFront});
    out.push_back({"station", 300, 236, 0.5f, 0.03f, 100, station});
    out.push_back({"tunnel", 320, 240, 0.5f, 0.0f, 100, tunnel});
    out.push_back({"ground_rails", 128, 128, 0.5f, 0.5f, 128, rails});
    out.push_back({"ground_planks", 128, 128, 0.5f, 0.5f, 128, jetty});
}

} // namespace artgen

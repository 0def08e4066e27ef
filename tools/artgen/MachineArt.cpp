// Things that move: the windmill (tower and wings apart, so the wings can turn), the boat and the
// train (engine, wagon and a wheel that can spin). 100 pixels per unit.

#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

// Paints the windmill, boat and train in layers, so a later part hides the edge of the one beneath
// it. The wings and the loose wheel are drawn around the centre of their own pictures and pivot
// there; the other pictures pivot near their bottom edge. addMachines only stores the drawing
// functions with their sizes and pivots. One wheel function serves the engine, the wagon and the
// loose wheel.
const float kPi = 3.14159265f;

void windmillTower(Canvas& c) {
    const Rgba wall = hex("#f0e3c6"), roof = hex("#b8503f");
    c.outlined(polygon({{50, 282}, {66, 76}, {126, 76}, {142, 282}}), wall, ink(), kLine);
    for (float y : {130.0f, 190.0f, 250.0f})
        c.fill(capsule(60, y, 132, y, 1.2f), hex("#d9c9a6"));
    c.outlined(polygon({{52, 84}, {96, 20}, {140, 84}}), roof, ink(), kLine);
    c.outlined(join(rect(96, 262, 18, 20, 2), circle(96, 244, 18)), hex("#8a5a35"), ink(), kLine); // door
    c.outlined(circle(96, 160, 12), hex("#9fd3f5"), ink(), kLine);                                 // window
    c.fill(join(rect(96, 160, 12, 1.5f), rect(96, 160, 1.5f, 12)), ink());
    // The hub is 214 pixels above the picture's bottom edge and the pivot 0.02 * 288 = 5.76, so
    // the wings' centre belongs about 2.08 units above the tower's pivot.
    c.outlined(circle(96, 74, 9), hex("#6b6b6b"), ink(), kLine); // where the wings turn
}

void windmillWings(Canvas& c) {
    const float cx = 128, cy = 128;
    for (int i = 0; i < 4; ++i) {
        float a = float(i) * kPi / 2 + kPi / 4;
        // (dx, dy) points along the spar and (-dy, dx) across it. The sail's centre is 70 along
        // and 12 across; with half-sizes 48 and 14 it spans 22 to 118 along and -2 to 26 across,
        // so the spar painted afterwards covers its inner edge.
        float dx = std::cos(a), dy = std::sin(a), deg = a * 180 / kPi;
        // A lattice sail beside its spar.
        float sx = cx + dx * 70 - dy * 12, sy = cy + dy * 70 + dx * 12;
        Shape sail = rect(sx, sy, 48, 14, 3, deg);
        c.outlined(sail, hex("#fbf6ec"), ink(), kLine);
        for (int k = -2; k <= 2; ++k) {
            float lx = sx + dx * float(k) * 18, ly = sy + dy * float(k) * 18;
            c.fill(within(capsule(lx - dy * 14, ly + dx * 14, lx + dy * 14, ly - dx * 14, 1.2f), sail),
                   hex("#c9b58f"));
        }
        c.outlined(capsule(cx, cy, cx + dx * 122, cy + dy * 122, 4), hex("#8a5a35"), ink(), kLine * 0.8f);
    }
    c.outlined(circle(cx, cy, 12), hex("#6b6b6b"), ink(), kLine);
    c.fill(circle(cx - 3, cy - 3, 3), hex("#ffffff", 0.5f));
}

void boat(Canvas& c) {
    c.outlined(capsule(128, 20, 128, 104, 3), hex("#8a5a35"), ink(), kLine * 0.8f); // mast
    c.outlined(polygon({{134, 24}, {134, 96}, {200, 96}}), hex("#fbf6ec"), ink(), kLine);
    // The triangle repeats the sail's corners to clip the stripe, so move both together.
    c.fill(within(rect(160, 80, 40, 6), polygon({{134, 24}, {134, 96}, {200, 96}})), hex("#d9503f"));
    c.outlined(polygon({{20, 104}, {236, 104}, {206, 150}, {50, 150}}), hex("#b0733f"), ink(), kLine);
    c.fill(rect(128, 112, 104, 4), hex("#d9a066"));
    for (float x : {80.0f, 128.0f, 176.0f})
        c.outlined(circle(x, 126, 7), hex("#9fd3f5"), ink(), 2);
}

void wheel(Canvas& c, float x, float y, float r) {
    c.outlined(circle(x, y, r), hex("#3d3d45"), ink(), kLine);
    c.fill(ringOf(circle(x, y, r - 4), 2), hex("#b8b8c4"));
    for (int i = 0; i < 3; ++i) {
        // Three bars through the centre, 60 degrees apart, make six spokes. Their ends are set 5
        // pixels in from the rim, so r must stay above 5.
        float a = float(i) * kPi / 3;
        c.fill(capsule(x - std::cos(a) * (r - 5), y - std::sin(a) * (r - 5), x + std::cos(a) * (r - 5),
                       y + std::sin(a) * (r - 5), 1.6f),
               hex("#b8b8c4"));
    }
    c.fill(circle(x, y, r * 0.22f), hex("#d9503f"));
}

void engine(Canvas& c) {
    const Rgba boiler = hex("#4caf6a"), cab = hex("#d9503f");
    c.outlined(polygon({{186, 70}, {208, 70}, {214, 40}, {180, 40}}), hex("#3d3d45"), ink(),
               kLine); // chimney
    c.outlined(rect(150, 110, 74, 34, 30), boiler, ink(), kLine);
    c.fill(rect(150, 96, 64, 5, 2), hex("#7fd39a"));
    c.outlined(circle(224, 110, 12), hex("#ffe37b"), ink(), kLine); // lamp
    c.outlined(rect(58, 96, 46, 52, 6), cab, ink(), kLine);
    c.outlined(rect(58, 46, 54, 8, 4), hex("#3d3d45"), ink(), kLine); // cab roof
    c.outlined(rect(58, 86, 22, 18, 4), hex("#9fd3f5"), ink(), kLine);
    c.outlined(rect(128, 150, 116, 10, 4), hex("#3d3d45"), ink(), kLine);
    c.outlined(polygon({{226, 144}, {250, 172}, {226, 172}}), hex("#d9503f"), ink(), kLine); // cow catcher
    // The wheels differ in size but touch one line: 166 + 22 = 170 + 18 = 188, which is where a
    // pivot of 0.02 falls in a 192-pixel picture.
    wheel(c, 56, 166, 22);
    wheel(c, 120, 170, 18);
    wheel(c, 176, 170, 18);
}

void wagon(Canvas& c) {
    c.outlined(rect(112, 84, 96, 42, 6), hex("#ffd25a"), ink(), kLine);
    // Whole-number steps are exact in float, so x reaches 184 and the fifth line is drawn.
    for (float x = 40; x <= 184; x += 36)
        c.fill(capsule(x, 50, x, 118, 1.5f), hex("#e3b13c"));
    c.outlined(rect(112, 130, 104, 8, 4), hex("#3d3d45"), ink(), kLine);
    wheel(c, 56, 142, 16);
    wheel(c, 168, 142, 16);
}

} // namespace

void addMachines(Recipes& out) {
    out.push_back({"windmill_tower", 192, 288, 0.5f, 0.02f, 100, windmillTower});
    out.push_back({"windmill_wings", 256, 256, 0.5f, 0.5f, 100, windmillWings});
    out.push_back({"boat", 256, 160, 0.5f, 0.1f, 100, boat});
    out.push_back({"train_engine", 256, 192, 0.5f, 0.02f, 100, engine});
    out.push_back({"train_wagon", 224, 160, 0.5f, 0.02f, 100, wagon});
    out.push_back({"train_wheel", 64, 64, 0.5f, 0.5f, 100, [](Canvas& c) { wheel(c, 32, 32, 27); }});
}

} // namespace artgen

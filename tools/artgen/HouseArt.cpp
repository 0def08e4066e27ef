// The barn seen inside: its doorway with the doors swung open, the warm dark barn behind, hay, a
// lantern and a hen. It sits over the barn's closed doors (same size and place), so the inside shows
// while the doors are open.

#include "Art.h"

namespace artgen {

namespace {

constexpr float kDoorX = 100, kDoorY = 48, kDoorHalf = 44; // the barn's doorway, in this picture

void barnInside(Canvas& c) {
    const Rgba trim = hex("#fbf6ec"), leaf = hex("#b8402f");
    // The doors, swung open to either side and seen edge-on a little.
    for (int side : {-1, 1}) {
        const float x0 = kDoorX + float(side) * kDoorHalf, x1 = x0 + float(side) * 26;
        Shape door = polygon({{x0, kDoorY - kDoorHalf},
                              {x1, kDoorY - kDoorHalf + 8},
                              {x1, kDoorY + kDoorHalf - 4},
                              {x0, kDoorY + kDoorHalf}});
        c.outlined(door, leaf, ink(), kLine);
        c.fill(within(capsule(x0, kDoorY - kDoorHalf + 6, x1, kDoorY + kDoorHalf - 6, 2.5f), door), trim);
    }
    // The dark inside, lighter towards the lantern.
    Shape way = rect(kDoorX, kDoorY, kDoorHalf, kDoorHalf, 2);
    c.outlined(way, hex("#4a2c22"), ink(), kLine);
    c.soft(within(circle(kDoorX + 18, kDoorY - 16, 40), way), hex("#8a5a34", 0.8f), 30);
    // Beams, a lantern and its glow.
    c.fill(within(rect(kDoorX, kDoorY - 30, kDoorHalf, 2.5f), way), hex("#2e1b15"));
    c.fill(within(rect(kDoorX - 22, kDoorY, 2.5f, kDoorHalf), way), hex("#2e1b15"));
    c.soft(circle(kDoorX + 18, kDoorY - 16, 14), hex("#ffd54a", 0.55f), 12);
    c.outlined(rect(kDoorX + 18, kDoorY - 16, 5, 7, 2), hex("#ffcf4a"), ink(), 2);
    // Hay bales on the floor, one on top.
    const Rgba hay = hex("#f3d36b"), hayLine = hex("#c9a13c");
    auto bale = [&](float x, float y, float hw, float hh) {
        Shape b = within(rect(x, y, hw, hh, 4), way);
        c.outlined(b, hay, ink(), 2.5f);
        for (float dy = -hh + 5; dy < hh - 2; dy += 6)
            c.fill(within(rect(x, y + dy, hw - 3, 0.8f), b), hayLine);
    };
    bale(kDoorX - 22, kDoorY + 32, 20, 12);
    bale(kDoorX + 20, kDoorY + 32, 20, 12);
    bale(kDoorX - 4, kDoorY + 12, 18, 10);
    // A hen on the top bale.
    c.outlined(ellipse(kDoorX - 6, kDoorY - 3, 11, 8), trim, ink(), 2.5f);
    c.outlined(circle(kDoorX + 4, kDoorY - 11, 5.5f), trim, ink(), 2.5f);
    c.fill(circle(kDoorX + 3, kDoorY - 18, 3), hex("#e8412f"));
    c.fill(polygon({{kDoorX + 9, kDoorY - 12}, {kDoorX + 14, kDoorY - 10}, {kDoorX + 9, kDoorY - 8}}),
           hex("#f5a623"));
    c.fill(circle(kDoorX + 5, kDoorY - 12, 1.2f), ink());
}

} // namespace

void addHouses(Recipes& out) {
    // Pivot at the doorway's bottom edge, 100 pixels per unit like the barn.
    out.push_back({"barn_inside", 200, 96, 0.5f, 4.0f / 96, 100, barnInside});
}

} // namespace artgen

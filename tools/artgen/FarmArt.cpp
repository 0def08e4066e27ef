// Farm props: fences, the pen and its gate, the barn, the shearing house, trees, bushes and flowers,
// fruit, a balloon and a paint bucket. Standing props have their pivot at the foot; 100 pixels per unit.

#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

const Rgba kWood = hex("#c98d4f");
const Rgba kWoodDark = hex("#a06a36");
const Rgba kGrass = hex("#8fd16a");
const Rgba kLeaf = hex("#5fb84a");
const Rgba kLeafLight = hex("#84d26a");
const Rgba kBark = hex("#8a5a35");

// The rectangle spans from top + 8 to the bottom, and a triangle fills the 8 pixels above as a
// point. They are joined before outlining so no line separates them.
void post(Canvas& c, float x, float top, float bottom, float halfWidth = 8) {
    Shape p = join(rect(x, (top + bottom) / 2 + 4, halfWidth, (bottom - top) / 2 - 4, 3),
                   polygon({{x - halfWidth, top + 8}, {x, top}, {x + halfWidth, top + 8}}));
    c.outlined(p, kWood, ink(), kLine);
    c.fill(capsule(x - 2, top + 14, x - 2, bottom - 8, 1.2f), kWoodDark);
}

// `y` is the rail's centre line; the rail reaches 6 pixels above and below it.
void rail(Canvas& c, float x0, float x1, float y) {
    c.outlined(rect((x0 + x1) / 2, y, (x1 - x0) / 2, 6, 3), kWood, ink(), kLine);
    c.fill(capsule(x0 + 10, y - 1, x1 - 30, y - 1, 1), kWoodDark);
}

// Rails go first so the posts stand in front. The rails end at x 10 and 246, exactly the outer
// sides of the end posts at 18 and 238 with half width 8.
void fence(Canvas& c) {
    rail(c, 10, 246, 38);
    rail(c, 10, 246, 64);
    for (float x : {18.0f, 128.0f, 238.0f})
        post(c, x, 12, 92);
}

void gate(Canvas& c, bool open) {
    post(c, 14, 10, 124, 10);
    post(c, 178, 10, 124, 10);
    if (!open) {
        // The closed frame spans x 24 to 168, which are the inner sides of the two posts. Moving a
        // post means changing the frame too.
        Shape frame = join(join(rect(96, 36, 72, 6, 3), rect(96, 96, 72, 6, 3)), capsule(30, 96, 162, 36, 5));
        // Everything is joined into one shape before outlining, so the crossing bars show no lines
        // between them.
        frame = join(frame, join(rect(30, 66, 6, 34, 3), rect(162, 66, 6, 34, 3)));
        c.outlined(frame, hex("#e8e2d4"), ink(), kLine);
        return;
    }
    // Swung open towards the viewer: the panel is seen edge-on, narrowed and leaning out.
    Shape panel = join(polygon({{26, 28}, {58, 40}, {58, 48}, {26, 36}}),
                       polygon({{26, 90}, {58, 106}, {58, 114}, {26, 98}}));
    // The rails slant down away from the hinge, and the lower one drops more (16 pixels against
    // 12), so the free end looks taller and nearer.
    panel = join(panel, join(capsule(28, 94, 56, 44, 4), rect(56, 77, 4, 35, 2)));
    c.outlined(panel, hex("#e8e2d4"), ink(), kLine);
}

// An enclosure seen from above at an angle: a grass patch with a fence all round and a gap in front.
void pen(Canvas& c) {
    c.outlined(rect(192, 140, 176, 92, 60), kGrass, ink(), kLine);
    for (int i = 0; i < 14; ++i) {
        // Multiplying and taking the remainder scatters the tufts without random numbers, so each
        // drawing is the same: i = 1 lands at (137, 133), i = 2 at (234, 186).
        float x = 40 + float((i * 97) % 300), y = 80 + float((i * 53) % 110);
        c.fill(capsule(x, y, x + 3, y - 8, 1.5f), hex("#6cc24a"));
    }
    Shape ring = ringOf(rect(192, 132, 176, 92, 60), 4);
    // Covers x 158 to 226 and y 184 to 244, which takes in the front run of both rails, at y 208
    // and 222, and leaves the back untouched.
    Shape gap = rect(192, 214, 34, 30);
    for (float dy : {-16.0f, -2.0f}) {
        // Cutting before outlining makes the outline run round the cut ends as well.
        Shape r = cut(shifted(ring, 0, dy), gap);
        c.outlined(r, kWood, ink(), 2.5f);
    }
    for (int i = 0; i < 16; ++i) {
        float a = float(i) / 16 * 6.2831853f;
        float x = 192 + std::cos(a) * 170, y = 126 + std::sin(a) * 90;
        // Leaves out posts standing in the entrance. The y test keeps the one at the back, which
        // has the same x; of the sixteen, just i = 4 at (192, 216) is skipped.
        if (std::abs(x - 192) < 40 && y > 180) continue;
        post(c, x, y - 26, y + 8, 5);
    }
    // The two entrance posts come last and cover the cut rail ends at x 158 and 226.
    post(c, 154, 200, 236, 6);
    post(c, 230, 200, 236, 6);
}

const Rgba kBarnTrim = hex("#fbf6ec");

// Passes the doors as a callback so they are painted at the right layer of the shared building,
// after walls and roof and before the strip at its foot.
void barn(Canvas& c) {
    barnBuilding(c, [](Canvas& k) {
        // The big doors with their white braces.
        Shape door = rect(128, 204, 44, 44, 2);
        k.outlined(door, hex("#b8402f"), ink(), kLine);
        // The braces run corner to corner and are clipped to the door so their round ends cannot
        // stick out.
        k.fill(within(join(capsule(86, 162, 170, 246, 3), capsule(170, 162, 86, 246, 3)), door), kBarnTrim);
        k.fill(ringOf(door, 3), kBarnTrim);
        // A thin upright line over the braces divides the one panel into two doors.
        k.fill(rect(128, 204, 1.5f, 44), ink());
    });
}

void shearingHouse(Canvas& c) {
    const Rgba wall = hex("#7fc7c4"), roof = hex("#416b8a");
    c.outlined(rect(96, 128, 70, 54, 4), wall, ink(), kLine);
    // The eaves reach 10 pixels past the wall on both sides, and the roof overlaps the wall's top
    // by 8 so no gap shows.
    c.outlined(polygon({{16, 82}, {96, 22}, {176, 82}}), roof, ink(), kLine);
    c.outlined(rect(96, 150, 26, 32, 10), hex("#3d4e5c"), ink(), kLine); // the way in
    // A sign with scissors.
    c.outlined(circle(96, 88, 17), hex("#fbf6ec"), ink(), kLine * 0.8f);
    // The finger rings are filled with the sign's own colour, so they read as holes; the blades
    // then cross above them.
    c.outlined(circle(88, 96, 5), hex("#fbf6ec"), ink(), 2);
    c.outlined(circle(104, 96, 5), hex("#fbf6ec"), ink(), 2);
    c.fill(join(capsule(91, 92, 104, 78, 1.8f), capsule(101, 92, 88, 78, 1.8f)), ink());
}

// Both tree variants share the trunk and crown, and the fruit is added last, so a change to the
// crown affects both sprites.
void roundTree(Canvas& c, bool fruit) {
    c.outlined(join(rect(96, 206, 14, 44, 5), polygon({{70, 250}, {96, 226}, {122, 250}})), kBark, ink(),
               kLine);
    // Each row is centre x, centre y and radius.
    const float puffs[][3] = {{96, 70, 52},  {56, 110, 42}, {136, 110, 42},
                              {96, 132, 46}, {70, 76, 36},  {124, 78, 36}};
    // Starts from the first puff, which the loop joins again; a union with itself changes nothing.
    Shape crown = circle(96, 70, 52);
    for (auto& p : puffs)
        crown = join(crown, circle(p[0], p[1], p[2]));
    c.outlined(crown, kLeaf, ink(), kLine);
    // Clipping to the crown keeps the highlight off the background, and it also fades towards the
    // crown's edge where that is nearer than the circle's own.
    c.soft(within(circle(74, 68, 34), crown), kLeafLight, 16);
    if (!fruit) return;
    const float apples[][2] = {{64, 96}, {112, 62}, {134, 118}, {92, 136}, {150, 90}, {46, 128}, {86, 84}};
    for (auto& a : apples) {
        c.outlined(circle(a[0], a[1], 9), hex("#e5483a"), ink(), 2);
        c.fill(circle(a[0] - 3, a[1] - 3, 2.5f), hex("#ffffff", 0.7f));
    }
}

void pineTree(Canvas& c) {
    c.outlined(rect(96, 226, 12, 26, 4), kBark, ink(), kLine);
    const Rgba pine = hex("#3f8f5a");
    for (int i = 0; i < 3; ++i) {
        // Each tier starts 52 pixels lower and is 20 wider per side: tops at 14, 66 and 118, bases
        // at 110, 162 and 214. Every lower tier is painted over the base of the one above.
        float top = 14 + float(i) * 52, half = 46 + float(i) * 20;
        c.outlined(polygon({{96 - half, top + 96}, {96, top}, {96 + half, top + 96}}), pine, ink(), kLine);
        c.fill(polygon({{96 - half * 0.5f, top + 60}, {96, top + 14}, {96 - 6, top + 60}}), hex("#5aa874"));
    }
}

void bush(Canvas& c) {
    const float puffs[][3] = {{40, 74, 28}, {72, 58, 34}, {104, 70, 30}, {60, 84, 26}, {90, 86, 24}};
    // The union must start from some shape, so it begins with the second puff, which the loop then
    // repeats harmlessly.
    Shape b = circle(72, 58, 34);
    for (auto& p : puffs)
        b = join(b, circle(p[0], p[1], p[2]));
    b = within(b, rect(72, 58, 70, 52));
    c.outlined(b, kLeaf, ink(), kLine);
    c.soft(within(circle(58, 50, 22), b), kLeafLight, 12);
}

// A tuft of grass with three flowers.
void flowers(Canvas& c) {
    // Blades left of x 46 lean left, the others right.
    for (float x : {22.0f, 34.0f, 46.0f, 58.0f, 70.0f})
        c.fill(capsule(x, 62, x + (x < 46 ? -4.0f : 4.0f), 42, 2), hex("#4fa83e"));
    const float heads[][2] = {{24, 30}, {48, 20}, {70, 32}};
    const char* colours[] = {"#ffffff", "#ffd54a", "#ef8ab6"};
    for (int i = 0; i < 3; ++i) {
        float x = heads[i][0], y = heads[i][1];
        c.fill(capsule(x, y, x + (i - 1) * 2.0f, 60, 1.5f), hex("#4fa83e"));
        Shape petals = circle(x, y - 6, 5);
        for (int k = 1; k < 5; ++k) {
            // Steps of a fifth of a turn. The petal above the centre is placed before the loop, so
            // four more complete the ring.
            float a = float(k) * 1.2566371f;
            petals = join(petals, circle(x + std::sin(a) * 6, y - std::cos(a) * 6, 5));
        }
        c.outlined(petals, hex(colours[i]), ink(), 1.5f);
        c.fill(circle(x, y, 3), hex("#f39a2b"));
    }
}

void apple(Canvas& c) {
    // Two overlapping circles joined into one shape give the dip at the top where the stem sits.
    c.outlined(join(circle(19, 28, 15), circle(29, 28, 15)), hex("#e5483a"), ink(), kLine);
    c.outlined(capsule(24, 14, 26, 4, 2), kBark, ink(), 1.5f);
    c.outlined(rect(33, 9, 7, 3.5f, 3.5f, -20), kLeaf, ink(), 1.5f);
    c.fill(circle(16, 22, 4), hex("#ffffff", 0.6f));
}

void pear(Canvas& c) {
    c.outlined(join(circle(24, 33, 13), circle(24, 18, 8)), hex("#c9dc5a"), ink(), kLine);
    c.outlined(capsule(24, 10, 27, 2, 2), kBark, ink(), 1.5f);
    c.fill(circle(19, 30, 3.5f), hex("#ffffff", 0.6f));
}

void balloon(Canvas& c) {
    // The knot is part of the balloon's shape, so one outline runs round both.
    c.outlined(join(ellipse(48, 50, 36, 42), polygon({{42, 90}, {48, 84}, {54, 90}})), hex("#ef5a6f"), ink(),
               kLine);
    c.soft(ellipse(34, 34, 12, 16), hex("#ffffff", 0.6f), 8);
    for (int i = 0; i < 6; ++i) {
        float y = 94 + float(i) * 8;
        // Each piece ends where the next begins: the first goes from x 45 to 51, the second from
        // 51 back to 45, down to y 142.
        c.fill(capsule(48 + (i % 2 ? 3.0f : -3.0f), y, 48 + (i % 2 ? -3.0f : 3.0f), y + 8, 1.2f), ink());
    }
}

void paintBucket(Canvas& c) {
    c.outlined(polygon({{10, 22}, {54, 22}, {48, 58}, {16, 58}}), hex("#b8c2cc"), ink(), kLine);
    // The paint surface is painted after the bucket so it covers the straight top edge.
    c.outlined(ellipse(32, 22, 22, 6), hex("#f06ab0"), ink(), kLine);
    c.outlined(join(circle(18, 32, 5), capsule(18, 26, 18, 34, 4)), hex("#f06ab0"), ink(), 2); // drip
    // Keeps the upper half of an elliptical ring; the clip ends at y 16, the ellipse's centre.
    c.fill(within(ringOf(ellipse(32, 16, 24, 16), 1.5f), rect(32, 8, 26, 8)), ink());          // handle
}

} // namespace

// Paints the barn's shell and calls `doorway` once, after the loft. It must hold a function, since
// calling an empty std::function throws.
void barnBuilding(Canvas& c, const std::function<void(Canvas&)>& doorway) {
    c.outlined(rect(128, 172, 96, 76, 4), hex("#d9503f"), ink(), kLine);
    // Plank lines at x 44 to 204, inside walls that span 32 to 224; the roof painted next covers
    // their upper ends.
    for (float x = 44; x < 220; x += 16)
        c.fill(capsule(x, 106, x, 240, 1), hex("#c2412f"));
    c.outlined(polygon({{14, 106}, {128, 24}, {242, 106}}), hex("#7d4a3a"), ink(), kLine);
    c.fill(ringOf(polygon({{30, 100}, {128, 32}, {226, 100}}), 3), hex("#93604e"));
    // Hay loft.
    c.outlined(rect(128, 92, 18, 16, 2), hex("#f3d36b"), ink(), kLine);
    c.fill(ringOf(rect(128, 92, 18, 16, 2), 2.5f), kBarnTrim);
    doorway(c);
    // Comes after the doorway so that the strip, from y 246 to 254, overlaps the foot of whatever
    // was painted there.
    c.fill(rect(128, 250, 100, 4, 2), hex("#9b9b9b"));
}

// Registers each prop with its picture size. The drawings use fixed pixel coordinates, so a
// changed size crops or pads the art instead of scaling it.
void addFarm(Recipes& out) {
    auto at = [&](std::string name, int w, int h, float py, std::function<void(Canvas&)> draw) {
        out.push_back({std::move(name), w, h, 0.5f, py, 100, std::move(draw)});
    };
    at("fence", 256, 96, 0.04f, fence);
    at("fence_post", 40, 112, 0.04f, [](Canvas& c) { post(c, 20, 6, 108, 9); });
    // Open and closed share one picture size, and their posts stand at the same place, so swapping
    // the sprites moves the panel alone.
    at("gate_closed", 192, 128, 0.03f, [](Canvas& c) { gate(c, false); });
    at("gate_open", 192, 128, 0.03f, [](Canvas& c) { gate(c, true); });
    at("pen", 384, 256, 0.5f, pen);
    at("barn", 256, 256, 0.02f, barn);
    at("shearing_house", 192, 192, 0.06f, shearingHouse);
    at("tree_round", 192, 256, 0.02f, [](Canvas& c) { roundTree(c, false); });
    at("tree_fruit", 192, 256, 0.02f, [](Canvas& c) { roundTree(c, true); });
    at("tree_pine", 192, 256, 0.02f, pineTree);
    at("bush", 144, 112, 0.04f, bush);
    at("flowers", 96, 64, 0.05f, flowers);
    at("fruit_apple", 48, 48, 0.5f, apple);
    at("fruit_pear", 48, 48, 0.5f, pear);
    at("balloon", 96, 144, 0.5f, balloon);
    at("paint_bucket", 64, 64, 0.06f, paintBucket);
}

} // namespace artgen

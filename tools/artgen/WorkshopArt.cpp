// The workshop's pieces: a scarecrow, paint puddles for the paint zones, the moving belt of the speed
// walk, and the tufts of wool that fly from the shearing house while it works.

#include "Art.h"

namespace artgen {

namespace {

const Rgba kStraw = hex("#f3cf5b"), kStrawDark = hex("#d5a838");

void scarecrow(Canvas& c) {
    const Rgba wood = hex("#9a6a43");
    c.outlined(join(rect(64, 130, 6, 60), rect(64, 92, 54, 5)), wood, ink(), kLine); // post and arm
    // Straw sticking out of the sleeves and the trouser legs.
    for (float s : {-1.0f, 1.0f}) {
        c.outlined(polygon({{64 + s * 46, 86}, {64 + s * 60, 80}, {64 + s * 58, 94}, {64 + s * 60, 104}}),
                   kStraw, ink(), 2);
    }
    c.outlined(polygon({{20, 82}, {108, 82}, {96, 104}, {88, 150}, {40, 150}, {32, 104}}), hex("#5c8fd6"),
               ink(),
               kLine);                                  // shirt
    c.fill(rect(52, 118, 7, 7, 1, 12), hex("#e8725a")); // patches
    c.fill(rect(80, 132, 6, 6, 1, -8), hex("#f2d35b"));
    c.outlined(polygon({{44, 150}, {84, 150}, {80, 176}, {48, 176}}), hex("#7a5a3a"), ink(), kLine);
    for (float x : {52.0f, 64.0f, 76.0f})
        c.outlined(polygon({{x - 4, 176}, {x + 4, 176}, {x, 188}}), kStraw, ink(), 1.5f);
    c.outlined(circle(64, 60, 22), hex("#f5e1b8"), ink(), kLine); // a sack for a head
    c.fill(circle(56, 58, 3), ink());
    c.fill(circle(72, 58, 3), ink());
    c.fill(within(ringOf(circle(64, 62, 10), 1.2f), rect(64, 70, 10, 4)), ink()); // a stitched smile
    c.outlined(join(ellipse(64, 40, 36, 7), polygon({{44, 40}, {50, 14}, {78, 14}, {84, 40}})), kStraw, ink(),
               kLine); // hat
    c.fill(rect(64, 34, 17, 3), hex("#e5483a"));
    c.fill(within(rect(64, 24, 14, 8), polygon({{50, 14}, {78, 14}, {80, 30}, {48, 30}})), kStrawDark);
}

// A splash of paint seen from above, to lie flat on the ground.
void puddle(Canvas& c, const Rgba& paint) {
    Shape p = join(ellipse(64, 64, 50, 42), circle(104, 40, 14));
    p = join(p, join(circle(24, 92, 12), circle(30, 30, 10)));
    p = join(p, circle(100, 100, 10));
    c.outlined(p, paint, mix(paint, ink(), 0.45f), kLine);
    c.soft(within(ellipse(48, 50, 24, 16), p), hex("#ffffff", 0.45f), 10);
    c.fill(circle(116, 18, 5), paint);
    c.fill(circle(12, 112, 4), paint);
}

// One unit of conveyor belt, seamless along its length; chevrons point the way it runs (up).
void belt(Canvas& c) {
    c.clear(hex("#5d6470"));
    c.fillTiled(rect(64, 64, 64, 2), hex("#4a505a"));
    for (float y : {16.0f, 80.0f}) {
        Shape v = polygon({{30, y + 30}, {64, y}, {98, y + 30}, {98, y + 46}, {64, y + 16}, {30, y + 46}});
        c.fillTiled(v, hex("#f3c94a"));
    }
    c.fill(rect(4, 64, 4, 64), hex("#3f444c"));
    c.fill(rect(124, 64, 4, 64), hex("#3f444c"));
}

// Tufts of fleece thrown up by the shearing, in two frames.
void tufts(Canvas& c, int frame) {
    const float spots[][3] = {{40, 70, 11}, {88, 52, 9}, {62, 30, 8}, {112, 80, 7}, {22, 40, 6}};
    for (int i = 0; i < 5; ++i) {
        float x = spots[i][0] + (frame ? 6.0f : -4.0f) * (i % 2 ? 1.0f : -1.0f);
        float y = spots[i][1] - (frame ? 10.0f : 0.0f) - float(i % 3) * 2;
        float r = spots[i][2];
        Shape t = join(circle(x, y, r),
                       join(circle(x + r * 0.8f, y + 2, r * 0.7f), circle(x - r * 0.7f, y + 3, r * 0.6f)));
        c.outlined(t, hex("#fbf8f1"), ink(), 2);
    }
    // The snip.
    const float sx = frame ? 70.0f : 58.0f;
    c.fill(join(capsule(sx - 8, 100, sx + 8, 88, 2), capsule(sx - 8, 88, sx + 8, 100, 2)), ink());
}

} // namespace

void addWorkshop(Recipes& out) {
    out.push_back({"scarecrow", 128, 192, 0.5f, 0.03f, 100, scarecrow});
    const std::pair<const char*, const char*> paints[] = {
        {"yellow", "#ffd23a"}, {"blue", "#3f8fe8"}, {"red", "#e8453c"}, {"white", "#fbf8f1"}};
    for (auto& [name, colour] : paints) {
        Rgba paint = hex(colour);
        out.push_back({std::string("paint_pool_") + name, 128, 128, 0.5f, 0.5f, 100,
                       [paint](Canvas& c) { puddle(c, paint); }});
    }
    out.push_back({"ground_belt", 128, 128, 0.5f, 0.5f, 128, belt});
    for (int i = 0; i < 2; ++i)
        out.push_back(
            {"wool_tufts_" + std::to_string(i), 128, 128, 0.5f, 0.5f, 100, [i](Canvas& c) { tufts(c, i); }});
}

} // namespace artgen

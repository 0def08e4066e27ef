// Sheep in layers: a body (legs and head, animated by the sheep's controller) and a fleece drawn over
// it in the sheep's wool colour (swapped by dyeing without touching the animation). Side view, facing
// right, 128 × 128 at 100 pixels per unit, feet on the pivot.

#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

const Rgba kFace = hex("#5b4a44");
const Rgba kLeg = hex("#4d3f3a");
const Rgba kFarLeg = hex("#3f3430");
const Rgba kEyeWhite = hex("#ffffff");
const Rgba kPupil = hex("#221a18");
const Rgba kBlush = hex("#f29aa5", 0.55f);

struct Wool {
    const char* name;
    Rgba fill;
    Rgba curl;
    float shine = 0.35f;
};
const Wool kWools[] = {
    {"white", hex("#f8f5ee"), hex("#dcd5c8")},  {"black", hex("#45403f"), hex("#2c2827"), 0.12f},
    {"pink", hex("#f8a9cb"), hex("#e07fa8")},   {"blue", hex("#5fb0f2"), hex("#3a88cf")},
    {"yellow", hex("#ffdc4f"), hex("#e3b52a")}, {"green", hex("#4fbf62"), hex("#35964a")},
    {"purple", hex("#b383ec"), hex("#8e5fd0")}, {"orange", hex("#ffa04a"), hex("#e07e26")},
    {"red", hex("#f2665e"), hex("#cf4038")},    {"teal", hex("#42c2b4"), hex("#23998c")},
};

// A leg from the hip to the foot, with a darker hoof.
void leg(Canvas& c, float hx, float hy, float fx, float fy, bool far) {
    Shape l = capsule(hx, hy, fx, fy, 5.2f);
    c.outlined(l, far ? kFarLeg : kLeg, ink(), kLine * 0.8f);
    c.fill(within(l, circle(fx, fy, 6)), hex("#2a2220"));
}

enum class Eyes { Open, Closed, Wide };

void head(Canvas& c, float x, float y, float tilt, Eyes eyes, bool mouthOpen) {
    // Ears first, so the head's outline sits over their roots.
    c.outlined(rect(x - 10, y - 9, 9, 4, 4, -25 + tilt), kFace, ink(), kLine * 0.8f);
    c.fill(rect(x - 10, y - 9, 5.5f, 2, 2, -25 + tilt), hex("#e9a0a8"));
    float sx = std::cos(tilt * 3.14159f / 180) * 10, sy = std::sin(tilt * 3.14159f / 180) * 10;
    Shape h = join(ellipse(x, y, 14, 12), ellipse(x + sx, y + 6 + sy, 9, 8));
    c.outlined(h, kFace, ink(), kLine);
    c.fill(circle(x + sx + 5, y + 4 + sy, 1.4f), kPupil); // nostril
    c.fill(circle(x + 7, y + 9, 3), kBlush);
    if (eyes == Eyes::Closed) {
        c.fill(capsule(x + 1, y - 2, x + 8, y - 1, 1.3f), kEyeWhite);
    } else {
        float r = eyes == Eyes::Wide ? 4.5f : 3.8f;
        c.fill(circle(x + 4, y - 3, r), kEyeWhite);
        c.fill(circle(x + 5, y - 3, r * 0.52f), kPupil);
        c.fill(circle(x + 5.8f, y - 4, r * 0.18f), kEyeWhite);
    }
    if (mouthOpen) c.outlined(ellipse(x + sx + 2, y + 12 + sy, 3, 2.4f), hex("#7a2f35"), ink(), 1);
}

// Legs at the four hips, each pushed forward by `swing` pixels and lifted by `lift`.
void legs(Canvas& c, const float swing[4], const float lift[4], float footY = 116) {
    const float hips[4] = {50, 90, 36, 76}; // far pair first, then near pair
    for (int i = 0; i < 4; ++i)
        leg(c, hips[i], 80, hips[i] + swing[i], footY - lift[i], i < 2);
}

void standing(Canvas& c) {
    const float swing[4] = {0, 0, 0, 0}, lift[4] = {0, 0, 0, 0};
    legs(c, swing, lift);
    head(c, 106, 50, 20, Eyes::Open, false);
}

void walking(Canvas& c, int frame) {
    float phase = float(frame) * 3.14159265f / 2;
    float s = std::sin(phase) * 8, up = std::max(0.0f, std::cos(phase)) * 5,
          down = std::max(0.0f, -std::cos(phase)) * 5;
    // Diagonal pairs move together, as a walking sheep's legs do.
    const float swing[4] = {-s, s, s, -s}, lift[4] = {down, up, up, down};
    legs(c, swing, lift);
    head(c, 106, 50 + (frame % 2 ? 1.5f : 0), 20, Eyes::Open, false);
}

void jumping(Canvas& c) {
    const float swing[4] = {-12, 12, -12, 12}, lift[4] = {10, 10, 10, 10};
    legs(c, swing, lift);
    head(c, 107, 46, 5, Eyes::Wide, false);
}

void eating(Canvas& c, int frame) {
    const float swing[4] = {0, 0, 0, 0}, lift[4] = {0, 0, 0, 0};
    // A tuft of grass under the nose.
    for (int i = 0; i < 5; ++i)
        c.outlined(capsule(104 + float(i) * 4, 118, 102 + float(i) * 5, 104 - float(i % 2) * 4, 1.6f),
                   hex("#6cc24a"), ink(), 1);
    legs(c, swing, lift);
    head(c, 104, frame == 0 ? 90 : 86, 70, Eyes::Closed, frame == 1);
}

void sleeping(Canvas& c) {
    // Folded legs show as hooves under the fleece.
    c.outlined(ellipse(44, 114, 9, 4), kLeg, ink(), kLine * 0.8f);
    c.outlined(ellipse(84, 114, 9, 4), kLeg, ink(), kLine * 0.8f);
    head(c, 106, 98, 25, Eyes::Closed, false);
    // Zz
    auto zed = [&](float x, float y, float s) {
        Shape z = join(join(capsule(x, y, x + s, y, 1.6f), capsule(x + s, y, x, y + s, 1.6f)),
                       capsule(x, y + s, x + s, y + s, 1.6f));
        c.outlined(z, hex("#ffffff"), ink(), 1.5f);
    };
    zed(108, 50, 9);
    zed(118, 34, 7);
}

void caught(Canvas& c) {
    const float swing[4] = {-6, 8, -10, 6}, lift[4] = {-4, -4, -4, -4};
    legs(c, swing, lift, 120);
    head(c, 104, 44, -10, Eyes::Wide, true);
}

// The fleece: a cloud of overlapping puffs with a forelock, a soft highlight and a few curls.
Shape fleece(float dy) {
    const float puffs[][3] = {{36, 60, 22}, {54, 48, 24}, {74, 50, 21}, {86, 63, 15},
                              {68, 72, 22}, {44, 76, 20}, {24, 70, 16}, {22, 54, 12}};
    Shape s = circle(puffs[0][0], puffs[0][1] + dy, puffs[0][2]);
    for (auto& p : puffs)
        s = join(s, circle(p[0], p[1] + dy, p[2]));
    return s;
}

void wool(Canvas& c, const Wool& w, float dy = 0) {
    Shape body = fleece(dy);
    c.outlined(body, w.fill, ink(), kLine);
    c.soft(within(circle(48, 46 + dy, 20), body), hex("#ffffff", w.shine), 10);
    const float curls[][2] = {{40, 66}, {58, 58}, {76, 66}, {52, 80}, {30, 60}, {68, 44}};
    for (auto& p : curls)
        c.fill(within(ringOf(circle(p[0], p[1] + dy, 4.5f), 0.9f), rect(p[0], p[1] + dy + 3, 6, 3)), w.curl);
}

} // namespace

void addSheep(Recipes& out) {
    auto sprite = [&](std::string name, std::function<void(Canvas&)> draw) {
        out.push_back({std::move(name), 128, 128, 0.5f, 0.06f, 100, std::move(draw)});
    };
    sprite("sheep_body_idle", standing);
    for (int i = 0; i < 4; ++i)
        sprite("sheep_body_walk_" + std::to_string(i), [i](Canvas& c) { walking(c, i); });
    sprite("sheep_body_jump", jumping);
    sprite("sheep_body_eat_0", [](Canvas& c) { eating(c, 0); });
    sprite("sheep_body_eat_1", [](Canvas& c) { eating(c, 1); });
    sprite("sheep_body_sleep", sleeping);
    sprite("sheep_body_catch", caught);
    for (const Wool& w : kWools) {
        sprite(std::string("wool_") + w.name, [&w](Canvas& c) { wool(c, w); });
        // A whole sheep in one picture, for props, the barn's display spots and icons.
        sprite(std::string("sheep_") + w.name, [&w](Canvas& c) {
            standing(c);
            wool(c, w);
        });
    }
}

} // namespace artgen

// The shepherd (128 × 176) and the wolf (160 × 128), side views facing right, feet on the pivot, at
// 100 pixels per unit. A left-facing character is the same sprite mirrored by a negative scale.

#include "Art.h"

#include <cmath>

namespace artgen {

namespace {

const float kPi = 3.14159265f;

// --- shepherd ---

const Rgba kSkin = hex("#f4c9a3");
const Rgba kShirt = hex("#4f8fd6");
const Rgba kTrousers = hex("#7a5636");
const Rgba kBoot = hex("#3b2a20");
const Rgba kHat = hex("#eec65d");
const Rgba kHatBand = hex("#d9503f");
const Rgba kStaff = hex("#b07a43");
const Rgba kHair = hex("#8a5a35");

// Draws the head around its centre (x, y), with the hat last so the brim covers the top of the
// face. Both the standing and the sitting figure use it, so a change here shows in every shepherd
// sprite.
void shepherdHead(Canvas& c, float x, float y, bool asleep) {
    c.outlined(circle(x, y, 16), kSkin, ink(), kLine);
    // Clipping to the same circle keeps the hair inside the head's outline.
    c.fill(within(circle(x, y, 16), rect(x - 12, y - 2, 6, 12)), kHair); // hair at the back
    c.outlined(circle(x + 15, y + 2, 4.5f), kSkin, ink(), kLine * 0.7f); // nose
    c.fill(circle(x + 8, y + 8, 3.4f), hex("#f29aa5", 0.6f));
    if (asleep) {
        c.fill(capsule(x + 4, y - 2, x + 10, y - 2, 1.3f), ink());
    } else {
        c.fill(circle(x + 7, y - 3, 2.6f), ink());
        c.fill(circle(x + 7.8f, y - 3.8f, 0.8f), hex("#ffffff"));
    }
    // Keeps the lower arc of a small ring: the ring's bottom is at y + 10 and the clip runs from y
    // + 6 to y + 12.
    c.fill(within(ringOf(circle(x + 6, y + 5, 5), 1.1f), rect(x + 6, y + 9, 6, 3)), ink()); // smile
    // Straw hat: brim and crown with a band.
    c.outlined(ellipse(x - 1, y - 12, 26, 6), kHat, ink(), kLine);
    // The crown ends at the brim's centre line, and the band painted next sits just inside its
    // lower edge.
    c.outlined(rect(x - 2, y - 22, 13, 10, 6), kHat, ink(), kLine);
    c.fill(rect(x - 2, y - 15, 13, 2.5f), kHatBand);
}

// Legs swing by `swing` pixels (front leg forward for positive values); the body bobs by `bob`.
void shepherdStanding(Canvas& c, float swing, float bob, float armSwing) {
    // The bob moves the hips but not the feet, so the legs stretch or shorten while the boots stay
    // on the ground.
    const float hipY = 116 + bob;
    auto legShape = [&](float hx, float fx, float fy) { return capsule(hx, hipY, fx, fy, 7); };
    // Back leg, back arm, body, front leg, head, front arm with the crook.
    c.outlined(legShape(58, 58 - swing, 164 - std::max(0.0f, -swing) * 0.5f), hex("#6a4a2e"), ink(), kLine);
    // The boot repeats the leg's foot position, so the two must change together. A foot lifts by
    // half its swing while it is the forward one: at swing -12 this leg's end goes from y 164 to
    // 158 and its boot from 168 to 162.
    c.outlined(ellipse(62 - swing, 168 - std::max(0.0f, -swing) * 0.5f, 10, 5), kBoot, ink(), kLine * 0.8f);
    // The far arm moves against `armSwing`: at -7.2 its hand is at x 67.2, ahead of the shoulder.
    c.outlined(capsule(60, 84 + bob, 60 - armSwing, 112 + bob, 5.5f), hex("#3f78bb"), ink(), kLine);
    c.outlined(rect(62, 98 + bob, 19, 26, 12), kShirt, ink(), kLine);
    c.fill(rect(62, 114 + bob, 19, 3), hex("#6a4a2e")); // belt
    // The near leg swings opposite to the far one and is painted after the shirt, so it overlaps
    // the body.
    c.outlined(legShape(66, 66 + swing, 164 - std::max(0.0f, swing) * 0.5f), kTrousers, ink(), kLine);
    c.outlined(ellipse(70 + swing, 168 - std::max(0.0f, swing) * 0.5f, 10, 5), kBoot, ink(), kLine * 0.8f);
    shepherdHead(c, 64, 58 + bob, false);
    // The crook, held in the front hand.
    float sx = 92 + armSwing * 0.4f;
    // The shaft bobs at the top but its foot stays at y 168. The hook is the upper half of a ring
    // centred 8 pixels left of the shaft, so its right side runs into the shaft.
    Shape staff = join(capsule(sx, 40 + bob, sx, 168, 3),
                       within(ringOf(circle(sx - 8, 40 + bob, 8), 3), rect(sx - 8, 34 + bob, 12, 8)));
    c.outlined(staff, kStaff, ink(), kLine * 0.8f);
    // Sleeve and hand are painted after the staff, and both take their x from `sx`, so the hand
    // stays on the staff as it sways.
    c.outlined(capsule(66, 86 + bob, sx - 2, 100 + bob, 5.5f), kShirt, ink(), kLine);
    c.outlined(circle(sx - 1, 100 + bob, 5), kSkin, ink(), kLine * 0.8f);
}

// All coordinates are fixed, and the order runs back to front: crook, legs, body, arm, head, then
// the two letters above.
void shepherdSitting(Canvas& c) {
    // Sitting on the ground, asleep, the crook lying beside.
    c.outlined(capsule(20, 166, 118, 150, 3), kStaff, ink(), kLine * 0.8f);
    c.outlined(capsule(62, 150, 96, 156, 7.5f), kTrousers, ink(), kLine);
    c.outlined(ellipse(102, 152, 6, 10), kBoot, ink(), kLine * 0.8f);
    c.outlined(rect(56, 134, 19, 22, 12), kShirt, ink(), kLine);
    c.outlined(capsule(62, 126, 84, 144, 5.5f), kShirt, ink(), kLine);
    shepherdHead(c, 60, 100, true);
    // The three strokes of the Z are joined before outlining, so one line runs round the whole
    // letter with none where strokes meet. The smaller Z below works the same way.
    c.outlined(join(join(capsule(88, 68, 98, 68, 1.8f), capsule(98, 68, 88, 78, 1.8f)),
                    capsule(88, 78, 98, 78, 1.8f)),
               hex("#ffffff"), ink(), 1.5f);
    c.outlined(join(join(capsule(102, 48, 110, 48, 1.5f), capsule(110, 48, 102, 56, 1.5f)),
                    capsule(102, 56, 110, 56, 1.5f)),
               hex("#ffffff"), ink(), 1.5f);
}

// --- wolf ---

const Rgba kFur = hex("#8e96a1");
// The darker fur marks what lies farther from the viewer, the two far legs and the rear ear, and
// also the sly half-lid.
const Rgba kFurDark = hex("#6c737d");
const Rgba kBelly = hex("#d9dde2");

enum class WolfFace { Calm, Sly, Startled, Grin };

// Face parts are placed by offsets from the head centre, turned by `tilt` degrees. Positive tilt
// lowers the nose: at tilt -20 the nose anchor (34, 8) lands about 4 pixels above the centre
// instead of 8 below.
void wolfHead(Canvas& c, float x, float y, float tilt, WolfFace face, bool earsBack) {
    float t = tilt * kPi / 180, ca = std::cos(t), sa = std::sin(t);
    auto at = [&](float dx, float dy) {
        return std::pair<float, float>{x + dx * ca - dy * sa, y + dx * sa + dy * ca};
    };
    // Ears.
    for (float ex : {-8.0f, 4.0f}) {
        auto [b0x, b0y] = at(ex - 6, -8);
        auto [b1x, b1y] = at(ex + 6, -10);
        // Laying the ears back moves the tips behind and lower. The ears are painted before the
        // head, which hides their bases.
        auto [tx, ty] = earsBack ? at(ex - 14, -18) : at(ex - 2, -28);
        c.outlined(polygon({{b0x, b0y}, {tx, ty}, {b1x, b1y}}), ex < 0 ? kFurDark : kFur, ink(),
                   kLine * 0.8f);
    }
    auto [sx, sy] = at(22, 6);
    auto [tipx, tipy] = at(34, 8);
    Shape snout = polygon({at(6, -4), at(32, 2), at(34, 12), at(8, 14)});
    // Circle and snout are joined so the outline runs round both without a line between them.
    Shape head = join(circle(x, y, 17), snout);
    c.outlined(head, kFur, ink(), kLine);
    // The pale area is the lower part of muzzle and cheek; the clip turns with the head so its
    // upper edge follows the snout.
    c.fill(within(join(circle(x + 6 * ca, y + 9, 10), snout), rect(sx, sy + 6, 24, 6, 0, tilt)), kBelly);
    c.fill(circle(tipx, tipy - 2, 4.5f), hex("#2a2426")); // nose
    auto [ex, ey] = at(8, -4);
    float r = face == WolfFace::Startled ? 5.5f : 4.5f;
    c.outlined(circle(ex, ey, r), hex("#ffd54a"), ink(), 1.5f);
    // The pupil scales with the eye: about 1.6 pixels when sly, 2.5 when calm and 3 when startled.
    c.fill(circle(ex + 1, ey, face == WolfFace::Sly ? r * 0.35f : r * 0.55f), ink());
    // Painted after the eye so it covers the upper part.
    if (face == WolfFace::Sly) c.fill(rect(ex, ey - r + 1.5f, r + 1.5f, 2.2f, 1, tilt), kFurDark); // half-lid
    if (face == WolfFace::Startled) {
        auto [mx, my] = at(22, 14);
        c.outlined(ellipse(mx, my, 6, 5), hex("#7a2f35"), ink(), 1.5f);
    }
    if (face == WolfFace::Grin) {
        auto [m0x, m0y] = at(12, 12);
        auto [m1x, m1y] = at(30, 11);
        c.fill(capsule(m0x, m0y, m1x, m1y, 1.4f), ink());
        auto [fx, fy] = at(26, 12);
        c.fill(polygon({{fx - 2, fy}, {fx + 2, fy}, {fx, fy + 4}}), hex("#ffffff"));
    }
}

// The defaults are the idle stance, and each pose overrides what differs. The head position is
// absolute and does not follow `bodyY`, so a lowered body needs a lowered head as well.
struct WolfPose {
    float bodyY = 70;
    float legReach = 46; // hip to foot
    // Indexed like `hips`: far rear, far front, near rear, near front. Positive moves the foot
    // forward.
    float swing[4] = {0, 0, 0, 0};
    float headX = 118, headY = 50, headTilt = 0;
    WolfFace face = WolfFace::Calm;
    bool earsBack = false;
    // Raises the tail's centre by this many pixels and is also taken from its angle in degrees.
    float tailLift = 0;
};

// Paints far legs, tail, body, near legs and head in that order, so each part overlaps those
// behind it.
void wolf(Canvas& c, const WolfPose& p) {
    const float hips[4] = {52, 96, 40, 86};
    auto legAt = [&](int i) {
        // The foot line is capped at y 120; the poses below all reach 116.
        float fy = std::min(120.0f, p.bodyY + p.legReach);
        c.outlined(capsule(hips[i], p.bodyY + 4, hips[i] + p.swing[i], fy, 5.5f), i < 2 ? kFurDark : kFur,
                   ink(), kLine * 0.8f);
    };
    legAt(0);
    legAt(1);
    // Bushy tail.
    c.outlined(rect(24, p.bodyY - 6 - p.tailLift, 20, 9, 9, -25 - p.tailLift), kFur, ink(), kLine);
    c.fill(rect(10, p.bodyY - 12 - p.tailLift * 1.5f, 7, 6, 6, -25 - p.tailLift), kBelly);
    Shape body = ellipse(70, p.bodyY, 40, 21);
    c.outlined(body, kFur, ink(), kLine);
    c.fill(within(ellipse(72, p.bodyY + 14, 30, 10), body), kBelly);
    legAt(2);
    legAt(3);
    wolfHead(c, p.headX, p.headY, p.headTilt, p.face, p.earsBack);
}

} // namespace

// Appends recipes without drawing anything. The drawing functions hold their frame number or pose
// by value, because they outlive the loop and this call.
void addCharacters(Recipes& out) {
    auto shepherd = [&](std::string name, std::function<void(Canvas&)> draw) {
        out.push_back({std::move(name), 128, 176, 0.5f, 0.03f, 100, std::move(draw)});
    };
    shepherd("shepherd_idle", [](Canvas& c) { shepherdStanding(c, 0, 0, 0); });
    for (int i = 0; i < 4; ++i)
        shepherd("shepherd_walk_" + std::to_string(i), [i](Canvas& c) {
            // The four frames give swings of 0, 12, 0 and -12. The body rises 2 pixels on the wide
            // steps, and the arms get -0.6 of the swing, moving against the legs.
            float s = std::sin(float(i) * kPi / 2) * 12;
            shepherdStanding(c, s, i % 2 ? -2.0f : 0.0f, -s * 0.6f);
        });
    shepherd("shepherd_sleep", shepherdSitting);

    auto wolfSprite = [&](std::string name, WolfPose p) {
        out.push_back({std::move(name), 160, 128, 0.5f, 0.06f, 100, [p](Canvas& c) { wolf(c, p); }});
    };
    WolfPose idle;
    wolfSprite("wolf_idle", idle);
    for (int i = 0; i < 2; ++i) {
        WolfPose w;
        float s = i == 0 ? 10.0f : -10.0f;
        // Diagonal pairs move together: in the first frame the far front and near rear feet go
        // forward by 10, and the second frame reverses this.
        float sw[4] = {-s, s, s, -s};
        std::copy(sw, sw + 4, w.swing);
        w.headY = 50 + float(i) * 2;
        w.face = WolfFace::Sly;
        wolfSprite("wolf_walk_" + std::to_string(i), w);
    }
    WolfPose hide;
    hide.bodyY = 90;
    // Body 90 plus reach 26 gives the same foot line, 116, as the idle 70 plus 46, so the wolf
    // crouches without sinking.
    hide.legReach = 26;
    hide.headX = 120;
    hide.headY = 80;
    hide.headTilt = 10;
    hide.face = WolfFace::Sly;
    hide.earsBack = true;
    hide.tailLift = -10;
    wolfSprite("wolf_hide", hide);
    WolfPose carry;
    carry.headTilt = -20;
    carry.headY = 44;
    carry.face = WolfFace::Grin;
    carry.tailLift = 12;
    float cs[4] = {12, -12, -12, 12};
    std::copy(cs, cs + 4, carry.swing);
    wolfSprite("wolf_carry", carry);
    WolfPose touched;
    touched.headTilt = -12;
    touched.headY = 44;
    touched.face = WolfFace::Startled;
    touched.tailLift = 20;
    // Both rear feet go back and both front feet forward, a splayed stance unlike the diagonal
    // steps of the walk.
    float ts[4] = {-14, 14, -16, 16};
    std::copy(ts, ts + 4, touched.swing);
    wolfSprite("wolf_touch", touched);
}

} // namespace artgen

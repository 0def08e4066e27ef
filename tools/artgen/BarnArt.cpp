// The barn that opens: the building with its doorway (dark inside, straw on the floor) and one door
// leaf, hinged on its left edge (pivot there), mirrored for the right leaf. A leaf squeezed towards its
// hinge reads as a door swinging open. 100 pixels per unit, like the other farm props.

#include "Art.h"

namespace artgen {

namespace {

const Rgba kRed = hex("#d9503f"), kRedDark = hex("#c2412f"), kTrim = hex("#fbf6ec"), kRoof = hex("#7d4a3a");

// Doorway: 88 × 88 pixels, its bottom edge on the barn's floor line (y 248 of 256).
constexpr float kDoorCx = 128, kDoorCy = 204, kDoorHalf = 44;

void openBarn(Canvas& c) {
    c.outlined(rect(128, 172, 96, 76, 4), kRed, ink(), kLine);
    for (float x = 44; x < 220; x += 16)
        c.fill(capsule(x, 106, x, 240, 1), kRedDark);
    c.outlined(polygon({{14, 106}, {128, 24}, {242, 106}}), kRoof, ink(), kLine);
    c.fill(ringOf(polygon({{30, 100}, {128, 32}, {226, 100}}), 3), hex("#93604e"));
    c.outlined(rect(128, 92, 18, 16, 2), hex("#f3d36b"), ink(), kLine);
    c.fill(ringOf(rect(128, 92, 18, 16, 2), 2.5f), kTrim);
    // The way in: warm dark inside, a beam, and straw heaped on the floor.
    Shape door = rect(kDoorCx, kDoorCy, kDoorHalf, kDoorHalf, 2);
    c.outlined(door, hex("#4a2e24"), ink(), kLine);
    c.fill(within(rect(128, 176, 44, 4), door), hex("#3a231c"));
    c.fill(within(join(ellipse(104, 250, 34, 14), ellipse(150, 252, 30, 12)), door), hex("#e9c45a"));
    for (float x : {92.0f, 108.0f, 124.0f, 140.0f, 156.0f})
        c.fill(within(capsule(x, 246, x + 6, 238, 1.2f), door), hex("#c99a35"));
    c.fill(ringOf(door, 3), kTrim);
    c.fill(rect(128, 250, 100, 4, 2), hex("#9b9b9b"));
}

// One leaf, 44 × 88 pixels plus its outline, hinge on the left.
void doorLeaf(Canvas& c) {
    Shape leaf = rect(25, 48, 22, 44, 2);
    c.outlined(leaf, hex("#b8402f"), ink(), kLine);
    c.fill(within(capsule(3, 4, 47, 92, 3), leaf), kTrim);
    c.fill(ringOf(leaf, 3), kTrim);
    c.fill(circle(40, 50, 3), ink()); // the handle, by the middle of the doorway
}

} // namespace

void addBarn(Recipes& out) {
    out.push_back({"barn_open", 256, 256, 0.5f, 0.02f, 100, openBarn});
    out.push_back({"barn_door", 50, 96, 3.0f / 50, 4.0f / 96, 100, doorLeaf});
}

} // namespace artgen

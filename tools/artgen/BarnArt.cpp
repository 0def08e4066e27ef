// The barn that opens: the building with its doorway (dark inside, straw on the floor) and one door
// leaf, hinged on its left edge (pivot there), mirrored for the right leaf. A leaf squeezed towards its
// hinge reads as a door swinging open. 100 pixels per unit, like the other farm props.

#include "Art.h"

namespace artgen {

namespace {

const Rgba kTrim = hex("#fbf6ec");

// Doorway: 88 × 88 pixels, its bottom edge on the barn's floor line (y 248 of 256).
constexpr float kDoorCx = 128, kDoorCy = 204, kDoorHalf = 44;

void openBarn(Canvas& c) {
    barnBuilding(c, [](Canvas& k) {
        // The way in: warm dark inside, a beam, and straw heaped on the floor.
        Shape door = rect(kDoorCx, kDoorCy, kDoorHalf, kDoorHalf, 2);
        k.outlined(door, hex("#4a2e24"), ink(), kLine);
        k.fill(within(rect(128, 176, 44, 4), door), hex("#3a231c"));
        k.fill(within(join(ellipse(104, 250, 34, 14), ellipse(150, 252, 30, 12)), door), hex("#e9c45a"));
        for (float x : {92.0f, 108.0f, 124.0f, 140.0f, 156.0f})
            k.fill(within(capsule(x, 246, x + 6, 238, 1.2f), door), hex("#c99a35"));
        k.fill(ringOf(door, 3), kTrim);
    });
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

// A character wading: the water around its legs, drawn over the lower body so the feet go under.
// 160 × 56 at 100 pixels per unit; the pivot is the water's surface.

#include "Art.h"

namespace artgen {

namespace {

void wadeLine(Canvas& c) {
    // The river's own blues (ground_water), so the patch melts into the water around it.
    const Shape pool = ellipse(80, 32, 70, 18);
    c.soft(pool, hex("#69b8f0"), 10);
    c.soft(within(ellipse(80, 36, 54, 12), grow(pool, -8)), hex("#78c2f3"), 6);
    // The surface where it meets the legs: a bright ripple, and two small wavelets at its sides.
    Shape front = within(ringOf(ellipse(80, 24, 40, 9), 1.8f), rect(80, 30, 42, 6));
    c.soft(front, hex("#e4f4fd"), 1.5f);
    c.soft(within(ringOf(ellipse(80, 24, 40, 9), 1.4f), rect(80, 18, 42, 6)), hex("#b9e2fb", 0.8f), 1.5f);
    for (float x : {34.0f, 126.0f}) {
        Shape wave = within(ringOf(circle(x, 34, 8), 1.4f), rect(x, 29, 8, 4));
        c.soft(wave, hex("#b9e2fb"), 1);
    }
}

} // namespace

void addWading(Recipes& out) {
    out.push_back({"wade_line", 160, 56, 0.5f, 0.5f, 100, wadeLine});
}

} // namespace artgen

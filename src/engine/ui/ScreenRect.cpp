/*
 * Publishes the placement fields of a UI object to the registry; the values are used by the UI
 * walk, which passes them to layoutRect.
 */
#include "engine/ui/ScreenRect.h"

namespace eng {

void ScreenRect::describe(ClassBuilder<ScreenRect>& c) {
    c.field("anchorMin", &ScreenRect::anchorMin,
            "parent fraction of the lower-left anchor; default [0.5, 0.5]");
    c.field("anchorMax", &ScreenRect::anchorMax,
            "parent fraction of the upper-right anchor; default [0.5, 0.5]");
    // A shorthand over the two fields: setting it writes both, reading it gives anchorMin alone.
    c.property<Vec2>(
        "anchor", [](const ScreenRect& r) { return r.anchorMin; },
        [](ScreenRect& r, Vec2 a) { r.setAnchor(a); }, true,
        "both anchors on one point, e.g. [1, 1] for the top-right corner");
    c.field("pivot", &ScreenRect::pivot, "own fraction placed by the position; default [0.5, 0.5]");
    c.field("size", &ScreenRect::size, "reference pixels added to the anchors' span; default [100, 100]");
}
ENG_REGISTER(ScreenRect)

} // namespace eng

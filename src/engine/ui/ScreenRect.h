#pragma once
// ScreenRect: where a screen UI object sits within its parent's rectangle (the canvas: the whole
// screen). Anchors are fractions of the parent: [0, 0] its bottom-left corner, [1, 1] its top-right;
// with both anchors on one point the object keeps its size and its offset from that point (a button
// held in a screen corner); with anchors apart it stretches with the parent.
//
// The object's local position (x, y) is the offset of its pivot from the anchors, in reference
// pixels; its local scale scales it (and its children) about its pivot. Rotation is ignored.
// An object under a canvas without a ScreenRect fills its parent.

#include "engine/core/Registry.h"

namespace eng {

class ScreenRect : public Behaviour {
public:
    Vec2 anchorMin{0.5f, 0.5f}; // parent fraction; default the centre
    Vec2 anchorMax{0.5f, 0.5f}; // parent fraction; default the centre
    Vec2 pivot{0.5f, 0.5f};     // own fraction that the position places; default the centre
    Vec2 size{100, 100};        // reference pixels, added to the anchors' span; default 100 x 100

    // Puts both anchors on one point of the parent (in level files: "anchor": [1, 1]).
    void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }

    static void describe(ClassBuilder<ScreenRect>& c);
};

} // namespace eng

#pragma once
// The ray the game casts for a tap: from the main camera through a screen point, against the default
// ray layers (trigger zones seen or not per the project's physics settings), keeping the first hit.

#include "engine/core/Behaviour.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Math.h"

#include <optional>

namespace eng {
class SceneObject;
}

struct PointerHit {
    eng::SceneObject* object = nullptr; // the body's object, or the collider's own without a body
    eng::Vec3 point{0};
    eng::Vec3 normal{0};
    float distance = 0;
};

// Casts the tap ray of `length` world units; with a debug colour, also records it for 20 seconds in
// the development view. Nothing when there is no main camera or nothing is hit.
std::optional<PointerHit> castPointerRay(eng::Behaviour& from, eng::Vec2 screen, float length,
                                         std::optional<eng::Color> debugColor = std::nullopt);

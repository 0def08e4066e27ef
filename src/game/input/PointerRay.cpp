#include "game/input/PointerRay.h"

// Filled in once the camera and physics layers are in: until then no tap hits anything.
std::optional<PointerHit> castPointerRay(eng::Behaviour&, eng::Vec2, float, std::optional<eng::Color>) {
    return std::nullopt;
}

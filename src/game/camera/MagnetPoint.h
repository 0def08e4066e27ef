#pragma once
// A point of interest that pulls the camera's aim while the aim is near it (see CameraManager).
// The magnet counts as in range while the distance from the aim to this object, minus `rayon`, is
// less than the camera's `_magnetArea`.

#include "engine/core/Registry.h"

class MagnetPoint : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<MagnetPoint>& c);

    float rayon = 1; // level data: radius of the magnet, world units; default 1
};

#pragma once
// Makes the camera on its own object sort transparent things by their distance from the camera's
// position (perspective sorting), so sprites standing side by side overlap by nearness, not depth.

#include "engine/core/Registry.h"

class ForceCamera : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ForceCamera>& c);

    // Sets the sort mode; logs an error when its object carries no camera.
    void onStart() override;
};

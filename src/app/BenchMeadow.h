#pragma once
// Builds the bench meadow (BenchLevel) into a fresh running scene of the game, with the game's own
// templates: the floor with its navigation areas and ground pictures, walls, the river current, the
// pens' send-to zones, the stop-follow zones, the camera rig, the touch dispatcher, the shepherd with a
// whistle of twenty places walking the circuit (BenchCircuit), the destination marker, and then the
// flock, which is added separately so that its memory can be measured on its own.

#include "app/BenchLevel.h"

#include <string>

namespace eng {
class Engine;
class Scene;
} // namespace eng

namespace app {

class BenchMeadow {
public:
    BenchMeadow(eng::Engine& engine, const BenchLevel& level) : engine_(engine), level_(level) {}

    // A new scene with everything but the sheep; "" or the error (a missing template, a nav mesh
    // that cannot be built).
    std::string build();
    // Builds one sheep out of sight and destroys it at the end of the next frame, so that the pictures,
    // sounds and controllers every sheep shares are loaded before the flock's memory is measured.
    std::string primeAssets();
    // Adds the level's sheep under "Flock"; "" or the error.
    std::string addFlock();

    eng::Scene& scene() const { return *scene_; }

private:
    eng::Engine& engine_;
    const BenchLevel& level_;
    eng::Scene* scene_ = nullptr;
};

} // namespace app

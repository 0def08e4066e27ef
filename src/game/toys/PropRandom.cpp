#include "game/toys/PropRandom.h"

#include "engine/core/SceneObject.h"

eng::Random propRandom(const eng::Behaviour& b) {
    // The path's own seed, mixed with the run's.
    return eng::Random(eng::textSeed(b.object().path()) ^ (b.random().seed() * 0x9e3779b97f4a7c15ull));
}

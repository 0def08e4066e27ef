#include "game/toys/PropRandom.h"

#include "engine/core/SceneObject.h"

eng::Random propRandom(const eng::Behaviour& b) {
    // FNV-1a of the path, mixed with the run's seed.
    uint64_t h = 1469598103934665603ull;
    for (char c : b.object().path())
        h = (h ^ uint8_t(c)) * 1099511628211ull;
    return eng::Random(h ^ (b.random().seed() * 0x9e3779b97f4a7c15ull));
}

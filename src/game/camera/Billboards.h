#pragma once
// The billboards' turn: once per frame, after every behaviour's late step, each enabled billboard
// (LookAtCamera) faces the camera and directional sprites mirror to their parent's facing. The main
// camera and its direction are looked up once for the pass, not once per billboard.
//
// The pass has two steps, so a large flock's billboards can be worked out on the engine's worker
// threads: first each billboard works out what it must write from the poses as they stand (reading
// only), then on the main thread, in the order they were enabled, each writes it. A billboard whose
// object or an ancestor of it was moved by an earlier one in the same pass (a billboard under a
// billboard, two on one object) works it out again then, so the result is the same as turning them one
// after another.

#include "engine/core/Math.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/SlotList.h"

#include <cstdint>
#include <vector>

namespace eng {
class Scene;
}
class LookAtCamera;

class Billboards : public eng::SceneSystem {
public:
    static Billboards* of(const eng::Scene& scene);

    void add(LookAtCamera& b);
    void remove(LookAtCamera& b);

    void afterLateSteps(eng::Scene& scene) override;

    // What one billboard will write, worked out from the poses at the start of the pass.
    struct Plan {
        bool skip = true;          // not turning in this pass
        uint64_t chainVersion = 0; // the pose versions of its object and every ancestor, summed
        bool rotate = false;       // set the local rotation to newRotation
        eng::Quat newRotation;
        float facing = 0;     // the new facing of a directional sprite; 0: unchanged
        bool rescale = false; // with it, set the local scale to newScale
        eng::Vec3 newScale{1};
    };
    // The camera's direction for this pass; valid while the pass runs.
    struct View {
        bool camera = false;
        eng::Vec3 forward{0};
        bool alone = true; // one thread: poses are read through their caches (see plan())
    };

private:
    // In the order they were enabled; those that left are holes until the end of the next pass.
    static size_t& slotOf(LookAtCamera& b);
    eng::SlotList<LookAtCamera, &Billboards::slotOf> list_;
    std::vector<Plan> plans_;
    static constexpr size_t kChunk = 32;
};

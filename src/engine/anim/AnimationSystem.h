#pragma once
// The scene's animation pass: after all frame steps (and before the late steps), every enabled
// animation controller and animation player advances by the frame time, writes its pose and fires its
// events. Parameters set and states played in a frame step are therefore seen in the same frame, and
// runs with the same frame times animate identically, on any number of threads.
//
// The pass has two steps. First every component listed when the pass begins is evaluated (time,
// transitions, events passed, pose sampled), on the engine's worker threads when it has some; then,
// on the main thread in the order they were enabled, each writes its pose and sends its events. So an
// event's message reaches a world in which the components before it have posed and the ones after it
// have not (as when each ran whole in turn), but what it asks of another component's animation (a
// state to play, a parameter) is taken up in the next pass; a component switched off before its turn
// writes nothing and sends nothing.
//
// Those that pose only in view (AnimationController::cullOffScreen) skip sampling and writing their
// pose while their object lies farther than kViewMargin outside the main camera's view, as it stood
// when the pass began.

#include "engine/core/SceneSystem.h"
#include "engine/core/SlotList.h"

#include <vector>

namespace eng {

class Animated;

class AnimationSystem : public SceneSystem {
public:
    void add(Animated& a);
    void remove(Animated& a);

    void afterFrameSteps(Scene& scene, float dt) override;
    static constexpr float kViewMargin = 3; // world units
    // After navigation agents have moved their objects, before sound.
    int order() const override { return 100; }

private:
    static size_t& slotOf(Animated& a);
    // In the order they were enabled; those that left are holes until the end of the next pass.
    SlotList<Animated, &AnimationSystem::slotOf> animated_;
    // This pass's components, with their place in animated_ (one that leaves and comes back during the
    // pass has a new place, and waits for the next pass).
    struct Running {
        Animated* animated;
        size_t slot;
    };
    std::vector<Running> pass_;
    // Components evaluated together by one thread.
    static constexpr size_t kChunk = 16;
};

} // namespace eng

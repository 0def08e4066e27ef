#pragma once
// The scene's animation pass: after all frame steps (and before the late steps), every enabled
// animation controller and animation player advances by the frame time, in the order they were enabled,
// writes its pose and fires its events. Parameters set and states played in a frame step are therefore
// seen in the same frame, and runs with the same frame times animate identically. Those that pose only
// in view (AnimationController::cullOffScreen) skip writing their pose while their object lies farther
// than kViewMargin outside the main camera's view.

#include "engine/core/SceneSystem.h"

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
    // In the order they were enabled; those that left are holes until the end of the next pass.
    std::vector<Animated*> animated_;
    size_t holes_ = 0;
};

} // namespace eng

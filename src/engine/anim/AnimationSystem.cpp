#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animated.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

namespace {
const SystemRegistrar animationSystem(100, [](Scene&) { return std::make_unique<AnimationSystem>(); });
} // namespace

void AnimationSystem::add(Animated& a) {
    if (a.animationSlot_) return;
    animated_.push_back(&a);
    a.animationSlot_ = animated_.size();
}

void AnimationSystem::remove(Animated& a) {
    // Left as a hole, in constant time (a flock's thousands leave together when a scene unloads, and a
    // pass may be running over the list); holes are dropped after the next pass.
    if (!a.animationSlot_) return;
    animated_[a.animationSlot_ - 1] = nullptr;
    a.animationSlot_ = 0;
    ++holes_;
}

void AnimationSystem::afterFrameSteps(Scene&, float dt) {
    // Components enabled by an event during this pass start animating next frame.
    const size_t n = animated_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animated* a = animated_[i]; a && a->isActiveAndEnabled()) a->animate(dt);
    if (!holes_) return;
    std::erase(animated_, nullptr);
    for (size_t i = 0; i < animated_.size(); ++i)
        animated_[i]->animationSlot_ = i + 1;
    holes_ = 0;
}

} // namespace eng

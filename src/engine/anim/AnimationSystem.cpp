#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animated.h"
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

namespace {
const SystemRegistrar animationSystem(100, [](Scene&) { return std::make_unique<AnimationSystem>(); });
} // namespace

void AnimationSystem::add(Animated& a) {
    Ref<Animated> r(&a);
    if (std::find(animated_.begin(), animated_.end(), r) == animated_.end()) animated_.push_back(r);
}

void AnimationSystem::remove(Animated& a) {
    // Left as an empty slot while a pass may be running over the list; dropped after it.
    for (auto& r : animated_)
        if (r == &a) r.reset();
}

void AnimationSystem::afterFrameSteps(Scene&, float dt) {
    // Components enabled by an event during this pass start animating next frame.
    const size_t n = animated_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animated* a = animated_[i].get(); a && a->isActiveAndEnabled()) a->animate(dt);
    std::erase_if(animated_, [](const Ref<Animated>& r) { return !r; });
}

} // namespace eng

#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animated.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace eng {

namespace {
const SystemRegistrar animationSystem(100, [](Scene&) { return std::make_unique<AnimationSystem>(); });
} // namespace

size_t& AnimationSystem::slotOf(Animated& a) {
    return a.animationSlot_;
}

void AnimationSystem::add(Animated& a) {
    animated_.add(a);
}

void AnimationSystem::remove(Animated& a) {
    animated_.remove(a);
}

void AnimationSystem::afterFrameSteps(Scene& scene, float dt) {
    // One view for the pass; what poses only in view is tested against it with a margin of a few units
    // (a sprite's size, and the camera moving after this pass).
    const Camera* camera = Camera::main(scene);
    const CameraView view = camera ? camera->view() : CameraView{};
    const float margin = view.unitsPerPixel() > 0 ? kViewMargin / view.unitsPerPixel() : 0.0f;
    // Nothing moves until every component is evaluated. On one thread culling reads world poses as
    // anyone does, bringing their caches up to date for later readers; beside other threads it reads
    // them without caching (the same figures to the bit, only not kept).
    Jobs& jobs = scene.engine().jobs();
    const bool alone = jobs.threads() == 1;
    auto outOfView = [&](const Animated& a) {
        if (!camera) return false;
        const SceneObject& o = a.object();
        const Vec3 s = view.worldToScreen(alone ? o.position() : o.positionWithoutCaching());
        return s.x < -margin || s.y < -margin || s.x > view.pixels.x + margin || s.y > view.pixels.y + margin;
    };
    // Components enabled by an event during this pass start animating next frame.
    const size_t n = animated_.size();
    pass_.clear();
    for (size_t i = 0; i < n; ++i)
        if (Animated* a = animated_[i]; a && a->isActiveAndEnabled()) pass_.push_back({a, i + 1});
    jobs.parallelFor(pass_.size(), kChunk, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            Animated* a = pass_[i].animated;
            a->outOfView_ = a->posesOnlyInView() && outOfView(*a);
            a->evaluate(dt);
        }
    });
    for (const Running& r : pass_) {
        // Destroying is deferred to the end of the frame, so the component is still there.
        Animated* a = r.animated;
        if (a->animationSlot_ == r.slot && a->isActiveAndEnabled())
            a->deliver();
        else
            a->dropPass();
    }
    animated_.compact();
}

} // namespace eng

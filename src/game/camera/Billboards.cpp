/*
 * Turns all listed billboards once per frame, after the late steps. With one thread each is
 * planned and written in turn; with more, plans are made in parallel and then written in list
 * order. plans_ is matched to list_ by index, so the list must keep its layout between the two
 * steps.
 */
#include "game/camera/Billboards.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/camera/LookAtCamera.h"

#include <algorithm>

namespace {
const eng::SystemRegistrar billboards(150, [](eng::Scene&) { return std::make_unique<Billboards>(); });
} // namespace

Billboards* Billboards::of(const eng::Scene& scene) {
    return scene.system<Billboards>();
}

size_t& Billboards::slotOf(LookAtCamera& b) {
    return b.billboardSlot_;
}

void Billboards::add(LookAtCamera& b) {
    list_.add(b);
}

void Billboards::remove(LookAtCamera& b) {
    list_.remove(b);
}

void Billboards::afterLateSteps(eng::Scene& scene) {
    if (list_.anyListed()) {
        View view;
        eng::Jobs& jobs = scene.engine().jobs();
        view.alone = jobs.threads() == 1;
        if (const eng::Camera* camera = eng::Camera::main(scene)) {
            view.camera = true;
            view.forward = camera->object().forward();
        }
        const size_t n = list_.size();
        auto turns = [&](const LookAtCamera* b) { return b && b->isActiveAndEnabled() && b->hasStarted(); };
        if (view.alone) {
            // One after another: each writes what it worked out at once.
            Plan plan;
            for (size_t i = 0; i < n; ++i)
                if (LookAtCamera* b = list_[i]; turns(b)) {
                    b->plan(view, plan);
                    b->carryOut(view, plan);
                }
        } else {
            // Writing poses is left to the second step: nothing moves while the plans are made.
            plans_.resize(n);
            // plans_ keeps its entries from earlier frames, so a billboard that is not turning
            // must have skip set explicitly, or an old plan would be carried out.
            jobs.parallelFor(n, kChunk, [&](size_t begin, size_t end) {
                for (size_t i = begin; i < end; ++i)
                    if (LookAtCamera* b = list_[i]; turns(b))
                        b->plan(view, plans_[i]);
                    else
                        plans_[i].skip = true;
            });
            for (size_t i = 0; i < n; ++i)
                if (LookAtCamera* b = list_[i]; b && !plans_[i].skip) b->carryOut(view, plans_[i]);
        }
    }
    // Closing the holes left by remove() shifts indices, so it waits until both steps are done.
    list_.compact();
}

/*
 * Parks suspended coroutines in three lists (frame, physics, parents waiting for a child) and
 * resumes them when their wait ends. An awaitable writes its condition into the promise and calls
 * enqueue, which files the handle under the owner that resume has set as current. When a queued
 * routine ends, finish destroys its frame and resumes the parent that awaited it. The lists own
 * the waiting frames, so code that takes an entry out must resume, requeue or destroy it.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

namespace {
// A little slack so that sums of frame times meet whole seconds on the frame they should.
constexpr double kTimeSlack = 1e-6;
} // namespace

// The child runs right here inside the parent's resume, so its waits are queued under the same
// owner. Clearing h_ first gives up the Routine's claim on the frame; otherwise its destructor
// would destroy the child while it is still queued.
bool Routine::await_suspend(Handle parent) {
    Handle child = h_;
    h_ = {};
    RoutineScheduler* s = parent.promise().scheduler;
    child.promise().scheduler = s;
    child.promise().parent = parent;
    child.resume();
    if (child.done()) {
        // Finished without waiting: the parent goes straight on.
        child.destroy();
        return false;
    }
    parent.promise().wait = WaitKind::Child;
    parent.promise().child = child;
    s->enqueue(parent);
    return true;
}

void wait::Seconds::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.wakeTime = p.scheduler->time().gameTime + seconds;
    p.waitFrame = p.scheduler->time().frameCount;
    p.scheduler->enqueue(h);
}

void wait::NextFrame::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::Frame;
    p.waitFrame = p.scheduler->time().frameCount;
    p.scheduler->enqueue(h);
}

void wait::PhysicsStep::await_suspend(Routine::Handle h) const {
    auto& p = h.promise();
    p.wait = WaitKind::Physics;
    p.scheduler->enqueue(h);
}

void wait::Until::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.until = std::move(done);
    p.waitFrame = p.scheduler->time().frameCount;
    p.scheduler->enqueue(h);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto* list : {&frameWaiters_, &physicsWaiters_, &children_})
        for (auto& e : *list)
            e.handle.destroy();
}

void RoutineScheduler::start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    h.promise().scheduler = this;
    resume(Entry{h, Ref<Behaviour>(&owner), owner.routineEpoch()});
}

void RoutineScheduler::enqueue(Routine::Handle h) {
    Entry e{h, currentOwner_, currentEpoch_};
    switch (h.promise().wait) {
    case WaitKind::Physics:
        physicsWaiters_.push_back(e);
        break;
    case WaitKind::Child:
        children_.push_back(e);
        break;
    default:
        frameWaiters_.push_back(e);
        break;
    }
}

// The epoch noted at start must still match, so an owner that lives on can still have its earlier
// routines dropped.
bool RoutineScheduler::ownerAlive(const Entry& e) const {
    Behaviour* b = e.owner.get();
    return b && b->routineEpoch() == e.epoch && !b->isBeingDestroyed();
}

void RoutineScheduler::resume(Entry e) {
    // Saved and restored because a running routine may start another one, which nests a second
    // resume; without this the outer routine's next wait would be filed under the wrong owner.
    Ref<Behaviour> savedOwner = currentOwner_;
    uint32_t savedEpoch = currentEpoch_;
    currentOwner_ = e.owner;
    currentEpoch_ = e.epoch;
    e.handle.promise().wait = WaitKind::None;
    e.handle.resume();
    currentOwner_ = savedOwner;
    currentEpoch_ = savedEpoch;
    if (e.handle.done()) finish(e);
}

void RoutineScheduler::finish(Entry e) {
    Routine::Handle parent = e.handle.promise().parent;
    e.handle.destroy();
    if (!parent) return;
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const Entry& c) { return c.handle == parent; });
    if (it == children_.end()) return;
    // Copied and erased before the resume, as the parent may await another child and push to
    // children_.
    Entry p = *it;
    children_.erase(it);
    p.handle.promise().child = {};
    if (ownerAlive(p))
        resume(p);
    else
        p.handle.destroy();
}

void RoutineScheduler::runPhysics() {
    std::vector<Entry> list;
    // Swapped out so that a routine awaiting another physics step lands in the fresh list and runs
    // in the next step, not again in this loop.
    list.swap(physicsWaiters_);
    for (auto& e : list) {
        if (!ownerAlive(e)) {
            e.handle.destroy();
            continue;
        }
        resume(e);
    }
}

void RoutineScheduler::runFrame() {
    std::vector<Entry> list;
    list.swap(frameWaiters_);
    const unsigned long long frame = time_.frameCount;
    for (auto& e : list) {
        if (!ownerAlive(e)) {
            e.handle.destroy();
            continue;
        }
        auto& p = e.handle.promise();
        // A wait begun in frame 10 is first considered in frame 11, even seconds(0). With wakeTime
        // 3.0, a gameTime of 2.9999995 passes too, since the slack brings it to 3.0000005.
        bool ready = frame > p.waitFrame;
        if (ready && p.wait == WaitKind::Seconds) ready = time_.gameTime + kTimeSlack >= p.wakeTime;
        if (ready && p.wait == WaitKind::Until) ready = p.until();
        if (ready)
            resume(e);
        else
            frameWaiters_.push_back(e);
    }
    // Parents whose owner went away: drop them (their children are dropped on their own).
    std::erase_if(children_, [this](Entry& e) {
        if (ownerAlive(e)) return false;
        e.handle.destroy();
        return true;
    });
}

} // namespace eng

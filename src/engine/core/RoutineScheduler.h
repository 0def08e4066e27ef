#pragma once
// Keeps the scene's waiting routines and resumes them at their moment of the frame.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <vector>

namespace eng {

class Behaviour;
struct Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Takes ownership and runs the routine until its first wait.
    void start(Behaviour& owner, Routine routine);
    // Resumes routines waiting for a physics step.
    void runPhysics();
    // Resumes routines waiting for a frame, for seconds or for a condition.
    void runFrame();
    size_t waitingCount() const { return frameWaiters_.size() + physicsWaiters_.size() + children_.size(); }

    const Time& time() const { return time_; }
    // Called by the awaitables: queue the suspended routine by its wait kind.
    void enqueue(Routine::Handle h);

private:
    struct Entry {
        Routine::Handle handle;
        Ref<Behaviour> owner;
        uint32_t epoch;
    };
    bool ownerAlive(const Entry& e) const;
    void resume(Entry e);
    void destroyChain(Routine::Handle h);
    void finish(Entry e);

    const Time& time_;
    std::vector<Entry> frameWaiters_;
    std::vector<Entry> physicsWaiters_;
    std::vector<Entry> children_; // parents waiting for a child routine
    // The entry being resumed: awaitables queue the handle under this owner.
    Ref<Behaviour> currentOwner_;
    uint32_t currentEpoch_ = 0;
};

} // namespace eng

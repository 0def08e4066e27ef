#pragma once
// Base of the components the scene's animation system advances: while enabled they are listed with
// the system, which runs them once per frame after the frame steps (see AnimationSystem.h) in two
// steps: evaluate() for all of them, on as many threads as the engine has, then deliver() for each in
// turn on the main thread.

#include "engine/core/Behaviour.h"

#include <memory>
#include <vector>

namespace eng {

struct AnimationEvent;

class Animated : public Behaviour {
public:
    // Advances by `dt` seconds of game time: time, transitions, the events passed (kept for deliver())
    // and the pose sampled. Runs beside other components' evaluate() on other threads, so it writes
    // nothing but this component's own state and logs nothing.
    virtual void evaluate(float dt) = 0;
    // On the main thread, after evaluate(): writes the pose, reports what is missing, sends the events.
    virtual void deliver() = 0;

    void onEnable() override;
    void onDisable() override;

    // Whether the pose may wait while the object is out of the main camera's view: time, transitions,
    // events and their sounds go on, and the pose is written again once the object is back in view.
    virtual bool posesOnlyInView() const { return false; }

protected:
    // Set before each pass, for those that pose only in view: the object is out of view now.
    bool outOfView_ = false;

    // The events evaluate() passed, in order, and what keeps the clips they live in alive until they are
    // sent (set only when there are events).
    std::vector<const AnimationEvent*> events_;
    std::shared_ptr<const void> eventsOwner_;

    // Sends each of events_ to this object (or the child its path names), in order, and forgets them;
    // stops when an event switches this component off. Events that are not required are skipped when
    // nothing there answers them.
    void sendEvents();
    // Forgets what evaluate() left for deliver() (the component left the pass before its turn).
    void dropPass() {
        events_.clear();
        eventsOwner_.reset();
    }

private:
    friend class AnimationSystem;
    size_t animationSlot_ = 0; // 1 + its index in the scene's animation list; 0: not listed
};

} // namespace eng

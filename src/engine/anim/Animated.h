#pragma once
// Base of the components the scene's animation system advances: while enabled they are listed with
// the system, which calls animate() once per frame after the frame steps (see AnimationSystem.h).

#include "engine/core/Behaviour.h"

#include <vector>

namespace eng {

struct AnimationEvent;

class Animated : public Behaviour {
public:
    // Advances by `dt` seconds of game time and writes the pose.
    virtual void animate(float dt) = 0;

    void onEnable() override;
    void onDisable() override;

    // Whether the pose may wait while the object is out of the main camera's view: time, transitions,
    // events and their sounds go on, and the pose is written again once the object is back in view.
    virtual bool posesOnlyInView() const { return false; }

protected:
    // Set before each pass, for those that pose only in view: the object is out of view now.
    bool outOfView_ = false;

    // Sends each event's message to this object (or the child its path names), in order; stops when an
    // event switches this component off. Events that are not required are skipped when nothing there
    // answers them.
    void sendEvents(const std::vector<const AnimationEvent*>& events);

private:
    friend class AnimationSystem;
    size_t animationSlot_ = 0; // 1 + its index in the scene's animation list; 0: not listed
};

} // namespace eng

#pragma once
// A tappable behaviour: the touch dispatcher calls OnTouch() when the pointer is pressed on its object
// (and OnRelease() on a release, for those registered for releases). It registers for presses while
// it is enabled. Subclasses that have their own enable or disable steps call these base steps too.
//
// Operations: OnTouch, OnRelease

#include "engine/core/Registry.h"

class Touchable : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<Touchable>& c);

    virtual void OnTouch() = 0;
    virtual void OnRelease() = 0;

    // Registers with the current dispatcher (none yet: not registered until enabled again).
    void onEnable() override;
    // Unregisters (also when the object is deactivated or destroyed).
    void onDisable() override;
};

#pragma once
// Passes a tap on: a tap on this object calls the touch operation of every tappable behaviour of each
// target object, in target order and in their order on the object, enabled or not.
//
// Targets must not lead back to this forwarder, directly or through other forwarders: such a cycle
// is refused when the level loads, and one made while playing is cut with an error line.
// Operations: OnTouch, OnRelease

#include "game/input/Touchable.h"

#include <vector>

class TouchRemoteNotification : public Touchable {
public:
    static void describe(eng::ClassBuilder<TouchRemoteNotification>& c);

    std::vector<eng::Ref<eng::SceneObject>> _targets; // level data: objects told of the tap; default none

    // Forwards the tap to the targets' tappables.
    void OnTouch() override;
    // Forwards the release the same way.
    void OnRelease() override;

    // The forwarders from this one back to itself ("A -> B -> A"), or "" when its targets lead to no
    // cycle.
    std::string cycle() const;

private:
    template <class Call> void forward(Call call);
    bool forwarding_ = false; // inside a forward: a tap that comes back here is a cycle
};

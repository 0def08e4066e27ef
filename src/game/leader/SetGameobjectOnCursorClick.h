#pragma once
// Moves an object to where the floor is tapped: on each press of the pointer whose first hit lies on
// the floor layer, ObjectToPosition goes to the hit point and, if asked, its first child gets the
// by-name message functionToCall. Meant to be extended: the start-up step, MoveToPosition and the
// frame step are overridable.
//
// Operations: MoveToPosition, MouseDown

#include "engine/core/Registry.h"

class SetGameobjectOnCursorClick : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SetGameobjectOnCursorClick>& c);

    eng::Ref<eng::SceneObject> ObjectToPosition; // level data: the object moved; default none
    bool CallFunctionOnObjectWhenMove = false;   // level data: message its first child; default false
    std::string functionToCall;                  // level data: that message; default ""
    std::string layersInclude;                   // level data: name of the floor layer; default ""
    int32_t maskFloor = -1;                      // state: that layer's index, looked up at start

    // Looks the floor layer up.
    void onStart() override;
    // Moves ObjectToPosition to `destination` (nothing without one) and sends the message if asked.
    virtual void MoveToPosition(eng::Vec3 destination);
    // A press this frame runs MouseDown.
    void onFrame() override;

    // Reach of the pointer ray, units.
    static constexpr float kRayLength = 100;

protected:
    // Casts the pointer ray; a first hit on the floor layer calls MoveToPosition with its point.
    void MouseDown();
};

#pragma once
// A springy rocking: a tap rocks `Target` about its local z axis with a damped oscillation of
// `elasticity` cycles per second that lasts `elasticity` seconds. The angle starts at 0, so there is
// no jump; the last angle stays until the next tap, which starts again from the rest angles.
// Operations: OnTouch, OnRelease, StartRotate, ComputeRotate

#include "game/input/Touchable.h"

class RotateTouch : public Touchable {
public:
    static void describe(eng::ClassBuilder<RotateTouch>& c);

    float elasticity = 2;              // level data: cycles per second and seconds; default 2
    float amplitude = 0;               // level data: peak angle, degrees; default 0
    eng::Ref<eng::SceneObject> Target; // level data: the rocked object; default this one
    bool SwitchEveryTouch = true;      // level data: flip the sign of amplitude on every tap; default true
    bool run = false;                  // state: a rotation is in progress
    float t = 0;                       // state: seconds since the rotation began
    eng::Vec3 positionInitial{0};      // state: the target's local Euler angles when enabled, degrees

    // Registers for touch; Target defaults to this object; reads the rest angles.
    void onEnable() override;
    // Advances a running rotation.
    void onFrame() override;
    // Starts a rotation (the sign flips first when SwitchEveryTouch).
    void OnTouch() override { StartRotate(); }
    // Does nothing.
    void OnRelease() override {}

private:
    void StartRotate();
    // Writes the target's local Euler angles for the field t.
    void ComputeRotate();
};

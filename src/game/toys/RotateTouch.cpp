/*
 * Rocks an object with a damped sine whenever it is tapped. Enabling fixes the rest angles, a tap
 * resets the clock t, and each frame while run is set writes the rest angles plus the current
 * swing, then moves t on.
 */
#include "game/toys/RotateTouch.h"

#include "engine/core/Time.h"

#include <cmath>

void RotateTouch::describe(eng::ClassBuilder<RotateTouch>& c) {
    c.base<Touchable>();
    c.field("elasticity", &RotateTouch::elasticity, "cycles per second and duration in seconds; default 2");
    c.field("amplitude", &RotateTouch::amplitude, "peak angle, degrees; default 0");
    c.field("Target", &RotateTouch::Target, "rocked object; default this one");
    c.field("SwitchEveryTouch", &RotateTouch::SwitchEveryTouch, "flip the sign on every tap; default true");
    c.state("run", &RotateTouch::run);
    c.state("t", &RotateTouch::t, "seconds");
    c.state("positionInitial", &RotateTouch::positionInitial, "degrees");
    c.op("StartRotate", &RotateTouch::StartRotate);
    c.op("ComputeRotate", &RotateTouch::ComputeRotate);
}
ENG_REGISTER(RotateTouch)

void RotateTouch::onEnable() {
    Touchable::onEnable();
    if (!Target) Target = &object();
    positionInitial = Target->localEulerAngles();
}

void RotateTouch::StartRotate() {
    run = true;
    t = 0;
    if (SwitchEveryTouch) amplitude = -amplitude;
}

void RotateTouch::onFrame() {
    if (!run) return;
    ComputeRotate();
    // Added after the write, so the first frame shows t = 0, which is the rest angles.
    t += time().frameTime;
    if (t >= elasticity) run = false;
}

void RotateTouch::ComputeRotate() {
    eng::SceneObject* target = Target.get();
    if (!target) return;
    // With elasticity 2 and amplitude 50, t = 0.125 gives sin = 1 and damping exp(-0.25) = 0.78,
    // so about 39 degrees.
    const float angle = amplitude * std::sin(6.2831855f * elasticity * t) * std::exp(-2 * t);
    target->setLocalEulerAngles(positionInitial + eng::Vec3(0, 0, angle));
}

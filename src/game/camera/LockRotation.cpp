/*
 * Compares the rotation with the one recorded a frame earlier and writes the recorded angle back
 * on locked axes that differ.
 */
#include "game/camera/LockRotation.h"

void LockRotation::describe(eng::ClassBuilder<LockRotation>& c) {
    c.field("_x", &LockRotation::_x, "lock the angle about x; default false");
    c.field("_y", &LockRotation::_y, "lock the angle about y; default false");
    c.field("_z", &LockRotation::_z, "lock the angle about z; default false");
    c.state("_lastRotation", &LockRotation::_lastRotation);
}
ENG_REGISTER(LockRotation)

void LockRotation::onStart() {
    _lastRotation = object().rotation();
}

void LockRotation::onFrame() {
    if (!eng::sameRotation(object().rotation(), _lastRotation)) {
        const eng::Vec3 recorded = eng::eulerFromQuat(_lastRotation);
        const bool locked[3] = {_x, _y, _z};
        for (int axis = 0; axis < 3; ++axis) {
            // Read afresh for each axis, since writing one angle can change how the rotation
            // splits into the others.
            eng::Vec3 now = object().eulerAngles();
            if (!locked[axis] || now[axis] == recorded[axis]) continue;
            now[axis] = recorded[axis];
            object().setEulerAngles(now);
        }
    }
    // Recorded after the restoring, so turns about free axes become part of the next reference.
    _lastRotation = object().rotation();
}

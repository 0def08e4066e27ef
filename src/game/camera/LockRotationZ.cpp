/*
 * Records the Euler angles once at start, then rebuilds the rotation every frame from that x and y
 * and the current z.
 */
#include "game/camera/LockRotationZ.h"

void LockRotationZ::describe(eng::ClassBuilder<LockRotationZ>& c) {
    c.state("_originalPosition", &LockRotationZ::_originalPosition);
}
ENG_REGISTER(LockRotationZ)

void LockRotationZ::onStart() {
    _originalPosition = object().eulerAngles();
}

void LockRotationZ::onFrame() {
    object().setEulerAngles({_originalPosition.x, _originalPosition.y, object().eulerAngles().z});
}

/*
 * Works in the late step, once the frame's updates have left their scales, and writes only when
 * the combined scale has drifted from the recorded one.
 */
#include "game/camera/LockScale.h"

void LockScale::describe(eng::ClassBuilder<LockScale>& c) {
    c.field("numberOfParentCheck", &LockScale::numberOfParentCheck,
            "ancestor levels taken into account; default 0");
    c.state("_scaleObj", &LockScale::_scaleObj);
}
ENG_REGISTER(LockScale)

void LockScale::onStart() {
    _scaleObj = object().localScale();
}

void LockScale::onLateFrame() {
    eng::Vec3 ancestors{1};
    eng::SceneObject* o = object().parent();
    for (int32_t level = 0; o && level < numberOfParentCheck; ++level, o = o->parent())
        ancestors *= o->localScale();
    const eng::Vec3 local = object().localScale();
    if (eng::sameVector(local * ancestors, _scaleObj)) return;
    eng::Vec3 fixed = local;
    // A recorded 2 under a parent scaled to 0.5 gives 4; the test for 0 avoids a division by zero.
    for (int axis = 0; axis < 3; ++axis)
        if (ancestors[axis] != 0) fixed[axis] = _scaleObj[axis] / ancestors[axis];
    object().setLocalScale(fixed);
}

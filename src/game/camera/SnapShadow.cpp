/*
 * Drops a ray from the owner to find the floor and poses a separate shadow object there. The first
 * start looks up the shared floor mask, then place() does all the work; later frames call it only
 * when the owner has moved. The hit decides between hiding the shadow and showing and posing it.
 */
#include "game/camera/SnapShadow.h"

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

void SnapShadow::describe(eng::ClassBuilder<SnapShadow>& c) {
    c.field("Shadow", &SnapShadow::Shadow, "the shadow object to place");
    c.field("offsetZ", &SnapShadow::offsetZ, "lift along the shadow's forward axis, units; default 0.01");
    c.field("Offset", &SnapShadow::Offset, "added to the owner's position for the ray's start; default 0");
    c.field("AffectOrientation", &SnapShadow::AffectOrientation, "follow the floor's slope; default true");
    c.state("lastPosition", &SnapShadow::lastPosition);
    c.state("hiddenByMe", &SnapShadow::hiddenByMe);
    c.property<int32_t>(
        "layerFloor", [](const SnapShadow&) { return layerFloor; }, nullptr, false,
        "mask of the \"Floor\" layer, shared; -1 until looked up");
}
ENG_REGISTER(SnapShadow)

void SnapShadow::onStart() {
    // Must come before place(): -1 cast to an unsigned mask would have every bit set, not just the
    // floor's.
    if (layerFloor == -1) {
        if (engine().settings().layer("Floor") < 0) log().error("No layer named Floor for the shadows");
        layerFloor = int32_t(eng::Physics::layerMask(scene(), "Floor"));
    }
    place();
}

void SnapShadow::onFrame() {
    if (!eng::sameVector(object().position(), lastPosition)) place();
}

void SnapShadow::place() {
    const eng::Vec3 owner = object().position();
    // Recorded before any early return, so a placement that fails is tried again only once the
    // owner moves.
    lastPosition = owner;
    eng::SceneObject* shadow = Shadow.get();
    if (!shadow) {
        if (!reportedNoShadow_) log().error("No Shadow on " + object().name());
        reportedNoShadow_ = true;
        return;
    }
    auto hit = eng::Physics::raycastDown(scene(), owner + Offset, kRayLength, uint32_t(layerFloor), ground_);
    if (!hit) {
        // An already inactive shadow is left unmarked, so one hidden by other code is not claimed
        // here.
        if (shadow->activeInHierarchy()) {
            shadow->setActive(false);
            hiddenByMe = true;
        }
        return;
    }
    // Shown again only when it was hidden here: other code may hide the shadow on purpose.
    if (hiddenByMe && !shadow->activeSelf()) shadow->setActive(true);
    hiddenByMe = false;
    // Placed in one change: the shadow sits below a moving sheep, and each change of pose tells the
    // objects below it.
    const eng::Vec3 ground{owner.x, hit->point.y, owner.z};
    if (AffectOrientation) {
        // The rotation is worked out again only for a new normal; the zero start value matches no
        // surface normal, so the first hit computes it.
        if (hit->normal != facingFor_) {
            facingFor_ = hit->normal;
            facing_ = eng::lookRotation(hit->normal, eng::kUp);
        }
        shadow->setPositionAndRotation(ground + facing_ * eng::kForward * offsetZ, facing_);
    } else {
        // Keeps the shadow's present rotation and lifts along that.
        shadow->setPosition(ground + shadow->forward() * offsetZ);
    }
}

#include "game/camera/LookAtCamera.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

void LookAtCamera::describe(eng::ClassBuilder<LookAtCamera>& c) {
    c.field("extendItForDirectionalSprites", &LookAtCamera::extendItForDirectionalSprites,
            "mirror the sprite when its parent turns; default false");
    c.state("originalScale", &LookAtCamera::originalScale);
    c.state("reverseScale", &LookAtCamera::reverseScale);
    c.state("previousDirection", &LookAtCamera::previousDirection);
    c.property<eng::Quat>(
        "cameraOrientation", [](const LookAtCamera&) { return cameraOrientation; }, nullptr, false,
        "shared by all billboards");
    c.property<bool>(
        "init", [](const LookAtCamera&) { return init; }, nullptr, false, "shared by all billboards");
    c.op("RefreshCameraOrientation", &LookAtCamera::refreshHere);
}
ENG_REGISTER(LookAtCamera)

void LookAtCamera::RefreshCameraOrientation(const eng::Scene& scene) {
    eng::Camera* camera = eng::Camera::main(scene);
    if (!camera) {
        scene.engine().log().error("No main camera for the billboards of " + scene.name());
        return;
    }
    cameraOrientation = camera->object().rotation();
    capturedFrom_ = camera;
    init = true;
}

void LookAtCamera::resetForTests() {
    cameraOrientation = eng::Quat(1, 0, 0, 0);
    init = false;
    capturedFrom_.reset();
}

void LookAtCamera::onStart() {
    originalScale = object().localScale();
    reverseScale = {-originalScale.x, originalScale.y, originalScale.z};
    if (!init || !capturedFrom_) RefreshCameraOrientation(scene());
}

void LookAtCamera::onEnable() {
    if (Billboards* b = Billboards::of(scene())) b->add(*this);
}

void LookAtCamera::onDisable() {
    if (Billboards* b = Billboards::of(scene())) b->remove(*this);
}

namespace {
// Every write to a pose bumps that object's version, so an unchanged sum means nothing on the way up
// from this object has moved.
uint64_t chainVersion(const eng::SceneObject& o) {
    uint64_t sum = 0;
    for (const eng::SceneObject* a = &o; a; a = a->parent())
        sum += a->poseVersion();
    return sum;
}
} // namespace

void LookAtCamera::plan(const Billboards::View& view, Billboards::Plan& p) const {
    const eng::SceneObject& o = object();
    const eng::SceneObject* parent = o.parent();
    p.skip = false;
    // Alone, the plan is carried out at once: nothing can move in between.
    p.chainVersion = view.alone ? 0 : chainVersion(o);
    // On one thread the parent's rotation is read as anyone does, bringing its cache up to date; beside
    // other threads it is worked out without caching (the same figures to the bit).
    const eng::Quat parentRotation = !parent      ? eng::Quat(1, 0, 0, 0)
                                     : view.alone ? parent->rotation()
                                                  : parent->rotationWithoutCaching();
    // What rotation() would answer, from the parent's rotation already at hand.
    const eng::Quat world = parent ? glm::normalize(parentRotation * o.localRotation()) : o.localRotation();
    p.rotate = !eng::sameRotation(world, cameraOrientation);
    // As setRotation() would have it: the camera's rotation seen from the parent.
    if (p.rotate)
        p.newRotation = parent ? glm::inverse(parentRotation) * cameraOrientation : cameraOrientation;
    p.facing = 0;
    p.rescale = false;
    if (!extendItForDirectionalSprites || !parent || !view.camera) return;
    const float d = glm::dot(view.forward, parentRotation * eng::kRight);
    const float facing = d > 0 ? 1.0f : -1.0f;
    if (facing == previousDirection) return;
    p.facing = facing;
    p.newScale = facing > 0 ? reverseScale : originalScale;
    p.rescale = !eng::sameVector(o.localScale(), p.newScale);
}

void LookAtCamera::carryOut(const Billboards::View& view, const Billboards::Plan& planned) {
    eng::SceneObject& o = object();
    eng::SceneObject* parent = o.parent();
    const Billboards::Plan* p = &planned;
    Billboards::Plan again;
    if (!view.alone && chainVersion(o) != p->chainVersion) {
        plan(view, again);
        p = &again;
    }
    if (p->rotate) o.setLocalRotation(p->newRotation);
    if (extendItForDirectionalSprites && !parent) {
        if (!reportedNoParent_) log().error("No parent to give a direction to " + o.name());
        reportedNoParent_ = true;
        return;
    }
    if (p->facing == 0) return;
    if (p->rescale) o.setLocalScale(p->newScale);
    previousDirection = p->facing;
}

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

void LookAtCamera::plan(const Billboards::View& view, Billboards::Plan& p) const {
    const eng::SceneObject& o = object();
    const eng::SceneObject* parent = o.parent();
    p.skip = false;
    p.parentRotation = parent ? parent->rotationWithoutCaching() : eng::Quat(1, 0, 0, 0);
    p.localRotation = o.localRotation();
    p.localScale = o.localScale();
    p.rotate = !eng::sameRotation(o.rotationWithoutCaching(), cameraOrientation);
    // As setRotation() would have it: the camera's rotation seen from the parent.
    if (p.rotate)
        p.newRotation = parent ? glm::inverse(p.parentRotation) * cameraOrientation : cameraOrientation;
    p.facing = 0;
    p.rescale = false;
    if (!extendItForDirectionalSprites || !parent || !view.camera) return;
    const float d = glm::dot(view.forward, p.parentRotation * eng::kRight);
    const float facing = d > 0 ? 1.0f : -1.0f;
    if (facing == previousDirection) return;
    p.facing = facing;
    p.newScale = facing > 0 ? reverseScale : originalScale;
    p.rescale = !eng::sameVector(p.localScale, p.newScale);
}

void LookAtCamera::carryOut(const Billboards::View& view, const Billboards::Plan& planned) {
    eng::SceneObject& o = object();
    eng::SceneObject* parent = o.parent();
    const Billboards::Plan* p = &planned;
    Billboards::Plan again;
    if ((parent ? parent->rotation() : eng::Quat(1, 0, 0, 0)) != p->parentRotation ||
        o.localRotation() != p->localRotation || o.localScale() != p->localScale) {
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

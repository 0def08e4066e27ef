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

void LookAtCamera::onLateFrame() {
    if (!eng::sameRotation(object().rotation(), cameraOrientation)) object().setRotation(cameraOrientation);
    if (!extendItForDirectionalSprites) return;
    eng::SceneObject* parent = object().parent();
    if (!parent) {
        if (!reportedNoParent_) log().error("No parent to give a direction to " + object().name());
        reportedNoParent_ = true;
        return;
    }
    eng::Camera* camera = eng::Camera::main(scene());
    if (!camera) return;
    const float d = glm::dot(camera->object().forward(), parent->right());
    const float facing = d > 0 ? 1.0f : -1.0f;
    if (facing == previousDirection) return;
    const eng::Vec3& wanted = facing > 0 ? reverseScale : originalScale;
    if (!eng::sameVector(object().localScale(), wanted)) object().setLocalScale(wanted);
    previousDirection = facing;
}

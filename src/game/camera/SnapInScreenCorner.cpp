/*
 * Places and scales its object against the main camera's view once per enabling; nothing follows
 * the camera or the screen size in between.
 */
#include "game/camera/SnapInScreenCorner.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace StudioWemble::Woolvale {

void SnapInScreenCorner::describe(eng::ClassBuilder<SnapInScreenCorner>& c) {
    // After the engine's own components, so the main camera is enabled when this one snaps.
    c.order(100);
    c.field("extX", &SnapInScreenCorner::extX, "unused");
    c.field("extY", &SnapInScreenCorner::extY, "unused");
}

void SnapInScreenCorner::onEnable() {
    eng::Camera* camera = eng::Camera::main(scene());
    if (!camera) {
        log().error("No main camera to snap " + object().name() + " to");
        return;
    }
    object().setPosition(
        camera->screenToWorldPoint({camera->pixelWidth(), camera->pixelHeight(), camera->nearClip}));
    // The forward axis is the object's own, so its rotation decides where these units lead.
    object().setPosition(object().position() + object().forward() * kDepth);
    // Replaces the old scale, so repeated enabling does not compound it: aspect 1.25 gives 2.5,
    // aspect 1.6 gives 3.2.
    object().setLocalScale(eng::Vec3(1) * 2.5f * (camera->aspect() / 1.25f));
}

} // namespace StudioWemble::Woolvale

ENG_REGISTER_AS(StudioWemble::Woolvale::SnapInScreenCorner, "SnapInScreenCorner")

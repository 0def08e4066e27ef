/*
 * Writes the transparency sort mode once, at start, and not again, so a later change of that mode
 * by other code stands.
 */
#include "game/camera/ForceCamera.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"

void ForceCamera::describe(eng::ClassBuilder<ForceCamera>&) {}
ENG_REGISTER(ForceCamera)

void ForceCamera::onStart() {
    auto* camera = object().getComponent<eng::Camera>();
    if (!camera) {
        log().error("No camera on " + object().name());
        return;
    }
    camera->transparencySortMode = eng::Camera::SortMode::Perspective;
}

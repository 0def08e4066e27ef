/*
 * Draws one frame of the current scene offscreen and saves it, handing each failure back as text
 * and an empty string on success.
 */
#include "engine/render/SoftwareScreenshots.h"

#include "engine/core/Engine.h"
#include "engine/render/OffscreenFrame.h"
#include "engine/render/RenderWorld.h"

#include <cmath>

namespace eng {

std::string SoftwareScreenshots::capture(Engine& engine, const std::string& file) {
    Scene* scene = engine.scene();
    if (!scene) return "screenshot: there is no scene to draw";
    RenderWorld* world = RenderWorld::of(*scene);
    if (!world) return "screenshot: the scene has no render world";
    Vec2 size = engine.input().screenSize;
    // Rounds to the nearest pixel, since a bare int cast would cut 719.9 down to 719.
    OffscreenFrame frame(int(std::lround(size.x)), int(std::lround(size.y)));
    if (!frame.valid()) return "screenshot: " + frame.error();
    world->drawInto(frame.device());
    std::string err = frame.savePng(file);
    return err.empty() ? err : "screenshot: " + err;
}

} // namespace eng

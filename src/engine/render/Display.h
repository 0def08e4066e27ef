#pragma once
// The game's window as the renderer sees it (Engine::service<Display>()). When one is installed, the
// scene draws into it at the end of every frame; headless runs have none.
// Install it as engine.setService<eng::Display>(window): the service is looked up by this type.

#include "engine/render/RenderDevice.h"

namespace eng {

class Engine;

class Display {
public:
    virtual ~Display() = default;
    // The device, with its viewport on the game's view.
    virtual RenderDevice& device() = 0;
    // Before the scene draws: clears the whole output and sets the viewport.
    virtual void beginFrame() = 0;
    // After the scene drew: draws the overlays (the debug overlay) and shows the frame.
    virtual void endFrame(Engine& engine) = 0;
};

} // namespace eng

#pragma once
// A scene system that draws over the world (the screen UI) implements this; the frame drawer calls
// every such system of the scene, in the scene's system order, after all cameras.

namespace eng {

class Scene;
class RenderDevice;

class FrameLayer {
public:
    virtual ~FrameLayer() = default;
    virtual void drawLayer(Scene& scene, RenderDevice& device) = 0;
};

} // namespace eng

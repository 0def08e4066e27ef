#pragma once
// Renderer: the base of everything drawn in the world (meshes, sprites, particles). While enabled and
// active it is listed in its scene's RenderWorld, which sorts and paints it for every camera whose
// culling mask has its object's layer.
//
// Drawing order: opaque things (render queue below 2500: ground, level geometry) first, by queue,
// sorting order, then farthest first; then transparent ones (sprites, particles, transparent
// meshes) by sorting order, then farthest first as the camera's transparency sort mode measures it.

#include "engine/core/Registry.h"

#include <cstdint>

namespace eng {

class FramePainter;
class RenderWorld;
struct CameraView;

class Renderer : public Behaviour {
public:
    int sortingOrder = 0; // drawing order among transparent things, lower first; default 0

    // 2000 for opaque ground and props, 3000 for transparent things.
    virtual int renderQueue() const { return 3000; }
    // The point whose distance orders this renderer among equals; default its object's position.
    virtual Vec3 sortPoint() const;
    // What it can show through `view`, asked before the frame is sorted: Nothing (it draws nothing at
    // all), Outside (all it would draw surely lies off the view; counted as culled), or Maybe. The
    // default is Maybe; overrides must never answer Nothing or Outside for something paint would show.
    enum class InView { Nothing, Outside, Maybe };
    virtual InView inView(const CameraView& view) const;
    // Draws itself through the painter (which projects through the current camera).
    virtual void paint(FramePainter& painter) = 0;

    void onEnable() override;
    void onDisable() override;

    static void describe(ClassBuilder<Renderer>& c);

private:
    friend class RenderWorld;
    int worldIndex_ = -1;
    uint64_t drawSeq_ = 0;
};

} // namespace eng

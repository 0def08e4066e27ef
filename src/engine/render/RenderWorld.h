#pragma once
// RenderWorld: the drawing system of a scene. It lists the scene's enabled cameras, renderers and
// particle emitters, advances the emitters in the draw phase, and draws the frame — world for every
// camera, debug lines in the development view, then the scene's screen layers — into a device.
//
// One code path for both targets: at the end of every frame it draws into the window when the game
// has one (Engine::service<Display>()); headless screenshots draw the same frame into an offscreen
// software renderer. It also points the input's world-to-screen hook at the main camera, sets the
// headless frame size from the project settings, and offers the screenshot service.

#include "engine/core/SceneSystem.h"
#include "engine/render/FramePainter.h"

#include <vector>

namespace eng {

class Camera;
class Engine;
class ParticleEmitter;
class Renderer;
class Scene;

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene& scene);
    ~RenderWorld() override;

    // The scene's render world (every scene has one).
    static RenderWorld* of(const Scene& scene);

    // --- lists kept by the components as they are enabled and disabled ---
    void addCamera(Camera* c);
    void removeCamera(Camera* c);
    void addRenderer(Renderer* r);
    void removeRenderer(Renderer* r);
    void addEmitter(ParticleEmitter* e);
    void removeEmitter(ParticleEmitter* e);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }
    // The first enabled camera whose object is tagged "MainCamera"; nullptr when none.
    Camera* mainCamera() const;

    // Draws the frame into `device` (its viewport size is the camera's pixel size).
    void drawInto(RenderDevice& device);
    // Counters of the last drawInto, summed over cameras.
    const FramePainter::Stats& lastStats() const { return stats_; }

    // Frame phase 6: advances the particle emitters by the frame time, then draws into the window.
    void draw(Scene& scene) override;
    int order() const override { return 100; }

private:
    void drawCamera(Camera& camera, RenderDevice& device);

    Scene& scene_;
    std::vector<Camera*> cameras_;
    // The main camera as last found, valid while no camera comes or goes and no tag changes (every
    // billboard asks for it every frame).
    mutable Camera* mainCamera_ = nullptr;
    mutable uint64_t mainCameraTags_ = ~0ull;
    std::vector<Renderer*> renderers_;
    std::vector<ParticleEmitter*> emitters_;
    uint64_t nextSeq_ = 1;
    FramePainter::Stats stats_;
    struct Item {
        int queue;
        int order;
        float distance;
        uint64_t seq;
        Renderer* renderer;
    };
    std::vector<Item> items_;
    unsigned frames_ = 0;
};

} // namespace eng

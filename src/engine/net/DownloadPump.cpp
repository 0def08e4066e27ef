// Delivers finished downloads once per frame, after the frame steps, so results never change in the
// middle of a frame's behaviour code.

#include "engine/core/Engine.h"
#include "engine/core/SceneSystem.h"
#include "engine/net/Downloads.h"

namespace eng {
namespace {

class DownloadPump : public SceneSystem {
public:
    void afterFrameSteps(Scene& scene, float) override {
        // Only when something has asked for downloads: the worker thread is made on first use.
        if (auto* d = scene.engine().service<Downloads>()) d->poll();
    }
    int order() const override { return -1000; }
};

SystemRegistrar registrar(-1000, [](Scene&) { return std::make_unique<DownloadPump>(); });

} // namespace
} // namespace eng

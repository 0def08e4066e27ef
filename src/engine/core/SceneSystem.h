#pragma once
// The seam where engine facilities (physics, navigation, drawing, sound) plug into a scene's frame.
// The engine makes one instance of every registered system for each scene it loads or creates.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // After the scene's objects exist and before any behaviour is created (the navigation mesh is
    // built here). Returns an error text to refuse the scene, "" to accept it.
    virtual std::string sceneLoaded(Scene&) { return {}; }
    // Frame phase 1, after behaviours' physics steps and routines: simulate dt, report events.
    virtual void physicsStep(Scene&, float /*dt*/) {}
    // Frame phase 4, after the frame steps (navigation agents advance).
    virtual void afterFrameSteps(Scene&, float /*dt*/) {}
    // Frame phase 5, after every behaviour's late step (billboards turn to the camera).
    virtual void afterLateSteps(Scene&) {}
    // Frame phase 6.
    virtual void draw(Scene&) {}
    // Order among systems in each phase (lower first).
    virtual int order() const { return 0; }
};

using SystemFactory = std::function<std::unique_ptr<SceneSystem>(Scene&)>;

// Process-wide list of system factories; facilities add theirs at static-initialisation time.
std::vector<std::pair<int, SystemFactory>>& systemFactories();

struct SystemRegistrar {
    SystemRegistrar(int order, SystemFactory f) { systemFactories().emplace_back(order, std::move(f)); }
};

} // namespace eng

/*
 * Keeps one scene's navigation mesh and the crowd that walks on it. Project settings are read at
 * construction and level settings are laid over them, and both must be in place before sceneLoaded
 * runs rebuild, which gathers surfaces and links, builds the mesh and re-places the agents. Each
 * frame then copies agent state in, advances the crowd in bounded steps and copies the outcome
 * back. The mesh, crowd and agent list are shared by all of these, so a rebuild has to refresh
 * them together.
 */
#include "engine/nav/NavigationWorld.h"

#include "engine/core/Text.h"

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavDebugDraw.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavLink.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavSurface.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr int kOrder = 10;
constexpr int kMostSteps = 4; // a longer frame loses the rest rather than stalling further

SystemRegistrar navigationSystem(kOrder, [](Scene& s) { return std::make_unique<NavigationWorld>(s); });

SceneSectionRegistrar navigationSection("navigation", [](Scene& s, const Json& j) -> std::string {
    NavigationWorld* w = s.system<NavigationWorld>();
    return w ? w->applyLevelSettings(j) : "navigation is not available";
});

// Before the scene begins, activity is not worked out yet: follow the objects' own flags up the chain.
bool activeInScene(const SceneObject& o) {
    // A running scene has its hierarchy flags computed. Before that, an object counts as active
    // when it and every ancestor are switched on themselves, so one inactive parent hides its
    // whole subtree.
    if (o.scene().running()) return o.activeInHierarchy();
    for (const SceneObject* p = &o; p; p = p->parent())
        if (!p->activeSelf()) return false;
    return true;
}

} // namespace

NavigationWorld::NavigationWorld(Scene& scene) : scene_(scene), crowd_(mesh_) {
    // A constructor cannot return an error, so a bad project setting is kept here and reported by
    // the first rebuild.
    settingsError_ = applyNavSettings(scene.engine().settings().section("navigation"), settings_,
                                      "project settings \"navigation\"");
}

NavigationWorld::~NavigationWorld() = default;

std::string NavigationWorld::applyLevelSettings(const Json& section) {
    return applyNavSettings(section, settings_, "");
}

void NavigationWorld::collectGeometry(NavGeometry& out) const {
    scene_.forEachObject([&](SceneObject& o) {
        if (o.isBeingDestroyed() || !activeInScene(o)) return;
        for (auto& b : o.behaviours()) {
            if (!b->enabled() || b->isBeingDestroyed()) continue;
            if (auto* s = dynamic_cast<NavSurface*>(b.get()))
                s->addTo(out);
            else if (auto* l = dynamic_cast<NavLink*>(b.get()))
                l->addTo(out);
        }
    });
}

// Refuses bad settings or placements before touching anything, so the earlier mesh and crowd stay
// as they were. Once building has started, crowd, outline and agents are refreshed even when it
// reports an error.
std::string NavigationWorld::rebuild() {
    if (!settingsError_.empty()) return settingsError_;
    std::string placement;
    scene_.forEachObject([&](SceneObject& o) {
        // The walk over objects cannot be stopped early, so later objects are skipped once a first
        // error is found.
        if (!placement.empty() || o.isBeingDestroyed() || !activeInScene(o)) return;
        for (auto& b : o.behaviours())
            if (auto* s = dynamic_cast<NavSurface*>(b.get()); s && b->enabled() && placement.empty())
                if (std::string e = s->checkPlacement(); !e.empty())
                    placement = "object " + quote(o.path()) + ": NavSurface: " + e;
    });
    if (!placement.empty()) return "navigation: " + placement;
    NavGeometry geometry;
    collectGeometry(geometry);
    std::string error = buildNavMesh(geometry, settings_, mesh_);
    crowd_.reset();
    outline_ = mesh_.outlines();
    for (NavAgent* a : agents_)
        a->meshRebuilt();
    return error.empty() ? error : "navigation: " + error;
}

std::string NavigationWorld::sceneLoaded(Scene&) {
    return rebuild();
}

int NavigationWorld::order() const {
    return kOrder;
}

void NavigationWorld::attach(NavAgent& agent) {
    agents_.push_back(&agent);
    agent.place();
}

void NavigationWorld::detach(NavAgent& agent) {
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavigationWorld::afterFrameSteps(Scene&, float dt) {
    for (NavAgent* a : agents_)
        a->syncIn();
    if (dt > 0 && crowd_.size() > 0) {
        // Long frames are split so the crowd never sees a step long enough to scatter it.
        const float most = settings_.maxAgentStep;
        // With a limit of 0.05, a dt of 0.1 gives 2 steps of 0.05. A dt of 1 asks for 20, is held
        // to 4, and the crowd advances 0.2. The small subtraction keeps a rounding error just
        // above a whole multiple from adding a step.
        const int steps = std::clamp(int(std::ceil(dt / most - 1e-4f)), 1, kMostSteps);
        const float step = std::min(dt / float(steps), most);
        for (int i = 0; i < steps; ++i) {
            for (NavAgent* a : agents_)
                a->steer(step);
            crowd_.update(step);
        }
    }
    // Runs even when the crowd did not move, and gets the whole frame time rather than the part
    // that was simulated.
    for (NavAgent* a : agents_)
        a->syncOut(dt);
    if (scene_.engine().developmentView) drawDebug();
}

void NavigationWorld::drawDebug() {
    DebugDraw& draw = scene_.engine().debugDraw();
    const double now = scene_.engine().time().gameTime;
    drawNavMesh(outline_, draw, now);
    for (NavAgent* a : agents_)
        drawNavPath(*a, draw, now);
}

} // namespace eng

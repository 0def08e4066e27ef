#pragma once
// The navigation of one scene: builds the navigation mesh when the scene loads, from the NavSurface
// and NavLink components of its active objects, answers nearest-point queries, and advances the
// NavAgents after the frame steps. Game code reaches it with scene.system<eng::NavigationWorld>().
//
// Settings: the "navigation" section of assets/project.json (see NavSettings.h), overridden key by
// key by a level file's top-level "navigation" section. A bad value refuses the level with an error.

#include "engine/core/Codec.h"
#include "engine/core/SceneSystem.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSettings.h"

#include <vector>

namespace eng {

class NavAgent;
struct NavGeometry;

class NavigationWorld : public SceneSystem {
public:
    explicit NavigationWorld(Scene& scene);
    ~NavigationWorld() override;

    // --- queries ---
    bool hasMesh() const { return !mesh_.empty(); }
    // Nearest mesh point within `maxDistance` of `position` among the areas of `areaMask`
    // (nav::kAllAreas = -1 for all). Not found (area mask 0) without a mesh or with nothing in reach.
    // `hint`: the polygon of an earlier answer for a point nearby (or 0), which makes asking again as
    // something walks about cheap.
    NavHit samplePosition(const Vec3& position, float maxDistance, int areaMask = -1,
                          dtPolyRef hint = 0) const {
        return mesh_.nearest(position, maxDistance, areaMask, hint);
    }
    const NavMesh& mesh() const { return mesh_; }
    const NavSettings& settings() const { return settings_; }

    // Builds the mesh again from the scene's current surfaces and links (for scenes made in code, or
    // after changing surfaces); every enabled agent is placed again. "" or an error.
    std::string rebuild();
    // Applies a level's "navigation" section over the project settings (before the mesh is built).
    std::string applyLevelSettings(const Json& section);
    // Fills `out` from the scene's active surfaces and links.
    void collectGeometry(NavGeometry& out) const;

    // --- SceneSystem ---
    std::string sceneLoaded(Scene& scene) override;
    void afterFrameSteps(Scene& scene, float dt) override;
    int order() const override; // after physics, so agents see where it moved things

    // --- for NavAgent ---
    void attach(NavAgent& agent);
    void detach(NavAgent& agent);
    NavCrowd& crowd() { return crowd_; }
    Scene& scene() const { return scene_; }

private:
    void drawDebug();

    Scene& scene_;
    NavSettings settings_;
    std::string settingsError_;
    NavMesh mesh_;
    NavCrowd crowd_;
    std::vector<NavAgent*> agents_; // enabled agents; each removes itself when disabled
    std::vector<NavMesh::Edge> outline_;
};

} // namespace eng

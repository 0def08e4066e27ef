// Nearest-point queries: area masks of the painted regions, the search radius, the mask filter, and
// scenes without walkable geometry.

#include "NavFixture.h"

#include "engine/nav/NavSurface.h"

using namespace navtest;
using eng::Vec3;

namespace {

// One query and the answer expected from it. Masks hold one bit per area number, 1 << area: ground
// 0 gives 1, snow 3 gives 8, water 5 gives 32 and mud 6 gives 64.
struct Sample {
    const char* where;
    Vec3 point;
    float radius;
    // -1 has every bit set and so lets any area through; 0 lets none through, even right on the
    // mesh.
    int mask; // filter
    bool found;
    // The single bit of the area that was hit, or 0 when nothing was found.
    int areaMask;
};

class NavQuery : public NavFixture {};

TEST_F(NavQuery, SamplesReadTheAreaOfTheRegionTheyFallIn) {
    load();
    // Several points come in pairs that differ in one value only. From z 12 the floor's edge at z
    // 10 is 2 units away, so a radius of 1 misses it and 3 reaches it. From the middle of the
    // water the snow is 16 units off, so asking for snow alone within 3 finds nothing.
    const Sample samples[] = {
        {"grass west", {-17, 0, 0}, 1, -1, true, 1},
        {"grass north of the regions", {0, 0, 8.5f}, 1, -1, true, 1},
        {"water", {-10, 0, 0}, 1, -1, true, 32},
        {"mud", {0, 0.2f, 0}, 1, -1, true, 64},
        {"snow", {10, 0, -3}, 1, -1, true, 8},
        {"beyond the edge, out of reach", {0, 0, 12}, 1, -1, false, 0},
        {"beyond the edge, within reach", {0, 0, 12}, 3, -1, true, 1},
        {"high above the mud", {0, 5, 0}, 3, -1, false, 0},
        {"between the level and the island", {0, 0, 20}, 3, -1, false, 0},
        {"water, asking for snow only", {-10, 0, 0}, 3, 8, false, 0},
        {"water, asking for ground only", {-10, 0, 0}, 5, 1, true, 1},
        {"water, asking for water or mud", {-10, 0, 0}, 1, 32 | 64, true, 32},
        {"mud, asking for nothing", {0, 0, 0}, 3, 0, false, 0},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.where);
        eng::NavHit hit = nav->samplePosition(s.point, s.radius, s.mask);
        EXPECT_EQ(hit.found, s.found);
        EXPECT_EQ(hit.areaMask, s.areaMask);
        if (hit.found) {
            // The distance is measured in all three dimensions, so height uses up the radius as
            // well.
            EXPECT_LE(glm::distance(hit.position, s.point), s.radius);
            // The floor lies at y 0; the tolerance allows for the small height error of a mesh
            // built from cells.
            EXPECT_NEAR(hit.position.y, 0, 0.05f);
        }
    }
    // Asking for ground from the middle of the water finds the nearest shore, 4 units away.
    EXPECT_NEAR(nav->samplePosition({-10, 0, 0}, 5, 1).distance, 4, 0.1f);
}

TEST_F(NavQuery, AHintPolygonNeverChangesTheAnswerWhereverItCameFrom) {
    load();
    // Inside regions, off the mesh, above it, and on the borders between regions (where a level
    // polygon's outline decides).
    const Vec3 points[] = {{-17, 0, 0},  {-10, 0, 0}, {-10, 0.2f, 0.5f},   {0, 0.2f, 0}, {10, 0, -3},
                           {0, 0, 8.5f}, {0, 0, 12},  {0, 1, 0},           {-6, 0, 0},   {-14, 0, 0},
                           {4, 0, 5},    {6, 0, -5},  {-4.001f, 0, 4.999f}};
    const int masks[] = {-1, 1, 32 | 64, 8};
    // With the polygons of all 13 points added there are 15 hints, so every point is asked with
    // hints from its own place, from far away and from other areas: 13 points x 4 masks x 15 hints
    // = 780 comparisons.
    std::vector<dtPolyRef> hints{0, 0xFFFFFFu}; // none, and one that names no polygon
    for (const Vec3& p : points)
        hints.push_back(nav->samplePosition(p, 3).polygon);
    for (const Vec3& p : points)
        for (int mask : masks)
            for (dtPolyRef hint : hints) {
                SCOPED_TRACE(testing::Message() << "point " << p.x << "," << p.y << "," << p.z << " mask "
                                                << mask << " hint " << hint);
                // The answer without a hint is the reference. Found, area, distance and position
                // must agree with it; the polygon number is not compared.
                const eng::NavHit plain = nav->samplePosition(p, 3, mask);
                const eng::NavHit hinted = nav->samplePosition(p, 3, mask, hint);
                EXPECT_EQ(hinted.found, plain.found);
                EXPECT_EQ(hinted.areaMask, plain.areaMask);
                EXPECT_NEAR(hinted.distance, plain.distance, 1e-3f);
                EXPECT_LT(glm::distance(hinted.position, plain.position), 1e-3f);
            }
}

TEST_F(NavQuery, LaterRegionsWinWhereTheyOverlapAndHolesStayHoles) {
    eng::Scene& scene = engine.newScene("overlap");
    // Adds a flat surface centred on x, reaching width / 2 to each side and z -5..5. The order of
    // the calls matters, since a later surface paints over an earlier one.
    auto surface = [&](const char* name, float x, float width, int area, bool walkable = true) {
        eng::SceneObject* o = scene.createObject(name);
        o->setPosition({x, 0, 0});
        auto* s = o->addComponent<eng::NavSurface>();
        s->size = {width, 0, 10};
        s->area = area;
        s->walkable = walkable;
    };
    surface("Ground", 0, 30, 0);
    surface("Water", -2, 8, 5); // x -6..2
    surface("Mud", 3, 6, 6);    // x 0..6, over the water's east end
    // Spans x 8..12. Being unwalkable, it cuts a hole in the ground rather than painting an area.
    surface("Pit", 10, 4, 0, false);
    nav = scene.system<eng::NavigationWorld>();
    // This scene is put together in code, so the mesh has to be built by hand once all surfaces
    // are in place.
    ASSERT_EQ(nav->rebuild(), "");
    const struct {
        float x;
        bool found;
        int mask;
    } cases[] = {{-10, true, 1}, {-4, true, 32}, {1, true, 64}, {5, true, 64}, {8, true, 1}, {10, false, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.x);
        eng::NavHit hit = nav->samplePosition({c.x, 0, 0}, 0.5f);
        EXPECT_EQ(hit.found, c.found);
        EXPECT_EQ(hit.areaMask, c.mask);
    }
}

// The only surface is an unwalkable box. Building from it counts as success with an empty result,
// so the error text stays empty and hasMesh() tells the difference.
TEST_F(NavQuery, ASceneWithoutWalkableGeometryHasNoMeshAndAnswersNone) {
    eng::Scene& scene = engine.newScene("bare");
    eng::SceneObject* rock = scene.createObject("Rock");
    auto* s = rock->addComponent<eng::NavSurface>();
    s->shape = eng::NavShape::Box;
    s->walkable = false;
    nav = scene.system<eng::NavigationWorld>();
    ASSERT_EQ(nav->rebuild(), "");
    EXPECT_FALSE(nav->hasMesh());
    eng::NavHit hit = nav->samplePosition({0, 0, 0}, 100);
    EXPECT_FALSE(hit.found);
    EXPECT_EQ(hit.areaMask, 0);

    eng::NavAgent* agent = addAgent({0, 0, 0});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->setDestination({5, 0, 0})); // kept for when a mesh appears
    play(0.5f);
    EXPECT_FALSE(agent->hasPath());
    // Infinity rather than 0, so an agent that cannot move is not mistaken for one that has
    // arrived.
    EXPECT_EQ(agent->remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(agent->areaMask(), 0);
    // Half a second is 30 frames, yet the error is logged once and not on every frame.
    EXPECT_EQ(
        engine.log().count(eng::LogLevel::Error, "NavAgent on \"Walker\": the scene has no navigation mesh"),
        1u);
}

} // namespace

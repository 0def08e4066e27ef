/*
 * Checks how physics components are read from level data, first for values that must be refused
 * and then for a level that must work. The refused cases go through the JSON loader in memory,
 * each wrapped in a one-object scene, and must yield a message and no scene. The working level
 * goes through a real file and becomes the engine's scene, which is then stepped and probed with
 * rays.
 */
#include "PhysicsFixture.h"

#include "engine/core/LevelLoader.h"

#include <fstream>

namespace physics_test {
namespace {

// One object "Thing" carrying the given components, as a scene file.
eng::Json sceneWith(const eng::Json& components, const eng::Json& extra = eng::Json::object()) {
    // Keys in extra land beside "name" and "components" on the object itself, and replace them if
    // they have the same name.
    eng::Json thing = {{"name", "Thing"}, {"components", components}};
    thing.update(extra);
    // Json::array keeps the list an array even though it holds a single object.
    return {{"name", "bad"}, {"objects", eng::Json::array({thing})}};
}

struct BadCase {
    const char* what;
    const char* components;
    // A part of the expected message, not the whole of it.
    const char* error;
};

// Each row breaks one rule. In the index case, three vertices allow indexes 0 to 2, so the 3 at
// triangles[2] is the first bad entry.
const BadCase kBad[] = {
    {"a negative radius", R"([{"type": "SphereCollider", "fields": {"radius": -1}}])",
     "radius must be 0 or more"},
    {"a negative capsule height", R"([{"type": "CapsuleCollider", "fields": {"height": -2}}])",
     "height must be 0 or more"},
    {"an unknown capsule direction", R"([{"type": "CapsuleCollider", "fields": {"direction": "W"}}])",
     "expected one of X Y Z (CapsuleCollider.Direction)"},
    {"a negative box size", R"([{"type": "BoxCollider", "fields": {"size": [1, -1, 1]}}])",
     "size must be 0 or more on every axis"},
    {"mass 0 on a dynamic body", R"([{"type": "PhysicsBody", "fields": {"mass": 0}}])",
     "mass must be above 0 on a dynamic body"},
    {"a negative drag", R"([{"type": "PhysicsBody", "fields": {"drag": -1}}])", "drag must be 0 or more"},
    {"an unfinished triangle",
     R"([{"type": "MeshCollider", "fields": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1]}}])",
     "three vertex indexes per triangle"},
    {"a vertex index out of range",
     R"([{"type": "MeshCollider", "fields": {"vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 3]}}])",
     "triangles[2]: vertex index 3 out of range"},
    {"an empty mesh", R"([{"type": "MeshCollider"}])", "needs vertices and triangles"},
    {"a flat box mesh", R"([{"type": "MeshCollider", "fields": {"shape": "Box", "size": [1, 0, 1]}}])",
     "a Box needs a size above 0"},
    {"a mesh on a dynamic body",
     R"([{"type": "PhysicsBody"}, {"type": "MeshCollider", "fields": {"shape": "Plane", "size": [4, 0, 4]}}])",
     "cannot belong to the dynamic PhysicsBody on \"Thing\""},
};

TEST_F(PhysicsTest, ABadPhysicsValueInALevelFileIsOneClearError) {
    for (const BadCase& c : kBad) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<eng::Scene> out;
        std::string error =
            eng::loadSceneJson(engine, sceneWith(eng::Json::parse(c.components)), "bad.json", out);
        // The message must lead a level's author to the place: the file label passed in and the
        // object's name.
        EXPECT_NE(error.find("bad.json: object \"Thing\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_FALSE(out);
    }
    std::unique_ptr<eng::Scene> out;
    std::string error = eng::loadSceneJson(
        engine, sceneWith(eng::Json::parse(R"([{"type": "SphereCollider"}])"), {{"layer", "NoSuchLayer"}}),
        "bad.json", out);
    EXPECT_NE(error.find("\"layer\": expected a layer name"), std::string::npos) << error;
    // The counterpart of two refused cases: mass 0 and a mesh are both accepted once the body is
    // kinematic.
    EXPECT_EQ(eng::loadSceneJson(engine,
                                 sceneWith(eng::Json::parse(R"([{"type": "PhysicsBody", "fields": {"mass": 0,
                                     "isKinematic": true}}, {"type": "MeshCollider", "fields": {"shape": "Plane"}}])")),
                                 "good.json", out),
              "");
}

TEST_F(PhysicsTest, ALevelFileBuildsFloorsZonesAndBodies) {
    // The layer needs its name before the load, since a level that uses an unknown layer name is
    // refused.
    engine.settings().setLayerName(10, "Floor");
    // Both Ground triangles are wound so that their normals point up. The Pond box spans y = 0 to
    // 1, right under the falling Sheep.
    const char* level = R"({
      "name": "pasture",
      "objects": [
        {"name": "Ground", "layer": "Floor", "components": [{"type": "MeshCollider", "fields": {
            "vertices": [[-10, 0, -10], [10, 0, -10], [10, 0, 10], [-10, 0, 10]], "triangles": [0, 2, 1, 0, 3, 2]}}]},
        {"name": "Pond", "position": [0, 0.5, 0], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 4]}}]},
        {"name": "Sheep", "position": [0, 3, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.5}},
            {"type": "PhysicsBody", "fields": {"mass": 30, "freezeRotationX": true, "freezeRotationZ": true,
                                                "velocity": [1, 0, 0]}}]},
        {"name": "Gate", "position": [5, 1, 0], "components": [
            {"type": "CapsuleCollider", "enabled": false, "fields": {"direction": "Z", "height": 3}}]}
      ]
    })";
    std::string file = ::testing::TempDir() + "pasture.json";
    // The temporary stream closes at the end of this statement, so the text is fully written
    // before the load reads it.
    std::ofstream(file) << level;
    ASSERT_EQ(engine.loadSceneNow(file), "");
    // The fixture's pointer still names the scene made in its constructor, so it is moved to the
    // loaded one before any lookup.
    scene = engine.scene();
    eng::SceneObject* sheep = scene->find("Sheep");
    auto* b = sheep->getComponent<eng::PhysicsBody>();
    EXPECT_EQ(b->mass(), 30);
    EXPECT_TRUE(b->freezeRotationX());
    // Read before any step, so this is still the velocity from the file.
    EXPECT_NEAR(b->velocity().x, 1, 1e-5f);
    EXPECT_TRUE(scene->find("Pond")->getComponent<eng::Collider>()->isTrigger());
    EXPECT_FALSE(scene->find("Gate")->getComponent<eng::Collider>()->inWorld());

    // 100 steps of 0.02 are 2 seconds; the 2.5 unit fall takes about 0.7.
    steps(100);
    // A ball of radius 0.5 rests with its centre at 0.5; a solid pond would have held it at 1.5.
    EXPECT_NEAR(sheep->position().y, 0.5f, 0.01f); // through the pond, onto the ground
    // At z = 1.2 the ray meets the capsule only if it lies along Z, where a height of 3 reaches
    // 1.5 from its centre.
    auto hit = eng::Physics::raycast(*scene, Vec3(5, 5, 1.2f), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Ground"); // the gate's capsule is switched off
    // No step runs between this switch and the next ray, so the ray itself must see the change.
    scene->find("Gate")->getComponent<eng::Collider>()->setEnabled(true);
    hit = eng::Physics::raycast(*scene, Vec3(5, 5, 1.2f), Vec3(0, -1, 0), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Gate");
}

} // namespace
} // namespace physics_test

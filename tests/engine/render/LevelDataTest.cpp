// Presentation components in level files: what loads, and the errors for what does not.

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/ScreenButton.h"
#include "engine/ui/ScreenRect.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
// Splices components, which must be the text of a JSON array, into the object "Thing" of a small
// scene and loads it. "Target" is there so that references by path have something to resolve to.
// The return value is the error text, empty on success, and the loaded scene arrives in out.
std::string load(Engine& engine, const std::string& components, std::unique_ptr<Scene>& out) {
    Json j = Json::parse(R"({"name": "t", "objects": [{"name": "Target"}, {"name": "Thing", "components": )" +
                         components + "}]}");
    return loadSceneJson(engine, j, "level.json", out);
}
} // namespace

TEST(PresentationLevelData, LoadsMaterialsMeshesAnchorsAndButtonCalls) {
    Engine engine;
    std::unique_ptr<Scene> s;
    // Comparing with the empty string prints the loader's message on failure, and the assert stops
    // the test before the scene pointer is used.
    ASSERT_EQ(load(engine, R"([
        {"type": "MeshRenderer", "fields": {"mesh": "Plane", "materials": [
            {"texture": "builtin/checker", "tiling": [4, 2], "offsets": {"_MainTex": [0.5, 0]}}]}},
        {"type": "ScreenRect", "fields": {"anchor": [1, 0], "size": [50, 20]}},
        {"type": "ScreenButton", "fields": {"onClick": [
            {"operation": "A"}, {"target": "Target", "operation": "B", "argument": 3},
            {"operation": "C", "argument": 0.5}, {"operation": "D", "argument": "x"},
            {"operation": "E", "argument": {"object": "Target"}}]}}])",
                   s),
              "");
    SceneObject* thing = s->find("Thing");
    auto* mesh = thing->getComponent<MeshRenderer>();
    ASSERT_EQ(mesh->materials.size(), 1u);
    EXPECT_EQ(mesh->materials[0].texture->name, "builtin/checker");
    EXPECT_EQ(mesh->materials[0].tiling, Vec2(4, 2));
    EXPECT_EQ(mesh->materials[0].textureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_EQ(mesh->mesh->name, "Plane");
    auto* rect = thing->getComponent<ScreenRect>();
    // The single "anchor" key sets both corners, so the minimum and the maximum must each be [1,
    // 0].
    EXPECT_EQ(rect->anchorMin, Vec2(1, 0));
    EXPECT_EQ(rect->anchorMax, Vec2(1, 0));
    auto& calls = thing->getComponent<ScreenButton>()->onClick;
    // The calls keep the order of the file, and the size is asserted first because the lines below
    // index up to 4.
    ASSERT_EQ(calls.size(), 5u);
    // Call A names no target, which must stay distinguishable from a target that was given and
    // resolved.
    EXPECT_FALSE(calls[0].target.wasSet());
    EXPECT_EQ(calls[1].target.get(), s->find("Target"));
    // std::get throws if the variant holds another type, so these lines pin the type as well as
    // the value: 3 loads as an int, 0.5 as a float, and an {"object": ...} argument as a reference
    // to the scene object.
    EXPECT_EQ(std::get<int>(calls[1].argument.value), 3);
    EXPECT_EQ(std::get<float>(calls[2].argument.value), 0.5f);
    EXPECT_EQ(std::get<std::string>(calls[3].argument.value), "x");
    EXPECT_EQ(std::get<Ref<SceneObject>>(calls[4].argument.value).get(), s->find("Target"));
}

TEST(PresentationLevelData, ABadValueGivesOneClearError) {
    // Each row holds one bad value and a fragment of the message it must produce, so the rest of
    // the wording may change freely.
    struct Case {
        std::string components, error;
    } cases[] = {
        {R"([{"type": "MeshRenderer", "fields": {"mesh": "Torus"}}])", "unknown mesh \"Torus\""},
        {R"([{"type": "MeshRenderer", "fields": {"materials": [{"textur": "grass"}]}}])",
         "unknown material key \"textur\""},
        {R"([{"type": "MeshRenderer", "fields": {"materials": ["stone"]}}])", "unknown material \"stone\""},
        {R"([{"type": "SpriteRenderer", "fields": {"sprite": "nosuch"}}])", "unknown texture \"nosuch\""},
        {R"([{"type": "ScreenButton", "fields": {"onClick": [{"operation": "A", "argument": [1, 2]}]}}])",
         "expected null, true/false, a number, a text"},
        {R"([{"type": "ScreenButton", "fields": {"onClick": [{"target": "Nobody", "operation": "A"}]}}])",
         "expected a path to an object of this file"},
        {R"([{"type": "Camera", "fields": {"clearMode": "Skybox"}}])",
         "expected one of SolidColor Nothing (Camera.ClearMode)"},
    };
    for (auto& c : cases) {
        // A new engine for each row keeps one failed load from influencing the next.
        Engine engine;
        std::unique_ptr<Scene> s;
        std::string err = load(engine, c.components, s);
        // A load that wrongly succeeds returns an empty string, in which neither fragment is
        // found, so it fails here too.
        EXPECT_NE(err.find(c.error), std::string::npos) << c.components << "\n -> " << err;
        EXPECT_NE(err.find("Thing"), std::string::npos) << "names the object: " << err;
    }
}

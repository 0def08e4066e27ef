// Navigation in level files and project settings: clear errors for bad values, and a level's own
// "navigation" section.

#include "NavFixture.h"

#include "engine/core/LevelLoader.h"
#include "engine/nav/NavSurface.h"

using namespace navtest;

namespace {

// Builds a level with one object, "Thing", that holds just the given component, so each error text
// can name the same object. A null navigation leaves the "navigation" key out and the project's
// settings stand alone; anything else goes in as given, even the bare number 5, which lets a case
// reach the check for a non-object.
eng::Json levelWith(const eng::Json& component, const eng::Json& navigation = nullptr) {
    eng::Json level = {{"objects", eng::Json::array({{{"name", "Thing"}, {"components", {component}}}})}};
    if (!navigation.is_null()) level["navigation"] = navigation;
    return level;
}

// A valid floor for cases whose fault lies elsewhere. No shape is given, so it is a plane, for
// which a y size of 0 is accepted. On an object at the origin it spans -10..10 in x and z.
const eng::Json kGround = {{"type", "NavSurface"}, {"fields", {{"size", {20, 0, 20}}}}};

// Returns the loader's message, which is empty when the level loads. The scene dies with this
// call, so only the text survives. The caller passes the engine in so that project settings loaded
// beforehand take part.
std::string loadError(eng::Engine& engine, const eng::Json& level) {
    std::unique_ptr<eng::Scene> scene;
    return eng::loadSceneJson(engine, level, "levels/test.json", scene);
}

TEST(NavLevelFile, BadValuesAreRefusedWithAClearError) {
    const struct {
        const char* what;
        eng::Json level;
        // The whole message, path included. Rewording an error, or adding a setting to the known
        // list, means changing the text here too.
        const char* error;
    } cases[] = {
        {"an area out of range", levelWith({{"type", "NavSurface"}, {"fields", {{"area", 20}}}}),
         "levels/test.json: object \"Thing\": component NavSurface: area: expected an area number 0..14, got "
         "20"},
        {"an unknown shape", levelWith({{"type", "NavSurface"}, {"fields", {{"shape", "Disc"}}}}),
         "levels/test.json: object \"Thing\": component NavSurface: field \"shape\": expected one of Plane "
         "Box "
         "Mesh (NavShape), got \"Disc\""},
        {"a flat box",
         levelWith({{"type", "NavSurface"}, {"fields", {{"shape", "Box"}, {"size", {4, 0, 4}}}}}),
         "levels/test.json: object \"Thing\": component NavSurface: size: a box needs x, y and z above 0 (at "
         "most 100000 units)"},
        {"a triangle pointing past the vertices",
         levelWith({{"type", "NavSurface"},
                    {"fields",
                     {{"shape", "Mesh"},
                      {"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}},
                      {"triangles", {0, 1, 3}}}}}),
         "levels/test.json: object \"Thing\": component NavSurface: triangles[2]: expected a vertex index "
         "0..2, got 3"},
        {"a negative agent speed", levelWith({{"type", "NavAgent"}, {"fields", {{"speed", -1}}}}),
         "levels/test.json: object \"Thing\": component NavAgent: speed: expected units/s of 0 or more, got "
         "-1"},
        {"an agent without a body", levelWith({{"type", "NavAgent"}, {"fields", {{"radius", 0}}}}),
         "levels/test.json: object \"Thing\": component NavAgent: radius: expected units above 0, got 0"},
        {"a link of area 15", levelWith({{"type", "NavLink"}, {"fields", {{"area", 15}}}}),
         "levels/test.json: object \"Thing\": component NavLink: area: expected an area number 0..14, got "
         "15"},
        {"a zero cell size", levelWith(kGround, {{"cellSize", 0}}),
         "levels/test.json: \"navigation\": \"cellSize\": expected a number in (0, 10], got 0"},
        {"a misspelt setting", levelWith(kGround, {{"cellsize", 0.1}}),
         "levels/test.json: \"navigation\": unknown setting \"cellsize\" (known: agentHeight, agentRadius, "
         "cellHeight, cellSize, maxAgentStep, maxClimb, maxEdgeLength, maxSlope, minRegionArea, "
         "snapDistance, "
         "maxSearchNodes)"},
        {"settings that are not an object", levelWith(kGround, 5),
         "levels/test.json: \"navigation\": expected an object of navigation settings, got 5"},
        // Sizes and places that once overflowed the grid's integer sizes.
        {"a huge plane", levelWith({{"type", "NavSurface"}, {"fields", {{"size", {3e9, 0, 3e9}}}}}),
         "levels/test.json: object \"Thing\": component NavSurface: size: a plane needs x and z above 0 "
         "(at most 100000 units)"},
        {"a surface far away",
         {{"objects",
           eng::Json::array({{{"name", "Thing"}, {"position", {4e12, 0, 0}}, {"components", {kGround}}}})}},
         "levels/test.json: navigation: object \"Thing\": NavSurface: position: the surface reaches beyond "
         "100000 units from the origin (the object's position and scale with the surface's center and size)"},
        {"a huge scale",
         {{"objects",
           eng::Json::array({{{"name", "Thing"}, {"scale", {1e30, 1, 1e30}}, {"components", {kGround}}}})}},
         "levels/test.json: navigation: object \"Thing\": NavSurface: position: the surface reaches beyond "
         "100000 units from the origin (the object's position and scale with the surface's center and size)"},
        {"far mesh vertices",
         levelWith({{"type", "NavSurface"},
                    {"fields",
                     {{"shape", "Mesh"},
                      {"vertices", {{0, 0, 0}, {1e20, 0, 0}, {0, 0, 1}}},
                      {"triangles", {0, 1, 2}}}}}),
         "levels/test.json: object \"Thing\": component NavSurface: vertices[1]: expected coordinates within "
         "100000 units"},
        {"tiny cells over a wide field",
         levelWith({{"type", "NavSurface"}, {"fields", {{"size", {90000, 0, 90000}}}}},
                   {{"cellSize", 0.001}}),
         "levels/test.json: navigation: the navigation mesh needs 8.1e+15 grid cells, more than one mesh "
         "holds; "
         "raise navigation.cellSize (now 0.001000)"},
        {"cells taller than the agents", levelWith(kGround, {{"cellHeight", 2}}),
         "levels/test.json: \"navigation\": \"cellHeight\" (2) must not exceed \"agentHeight\" (1)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine for each case, so that no settings or scene carry over from the one
        // before.
        eng::Engine engine;
        EXPECT_EQ(loadError(engine, c.level), c.error);
    }
}

// The level itself is valid, so the refusal can come only from the project's settings.
TEST(NavLevelFile, BadProjectSettingsRefuseEveryLevel) {
    eng::Engine engine;
    // Loading the settings accepts 95 without complaint. The range is checked when a level is
    // loaded, which is why the message below starts with the level's path.
    ASSERT_EQ(engine.settings().loadJson({{"navigation", {{"maxSlope", 95}}}}), "");
    EXPECT_EQ(loadError(engine, levelWith(kGround)), "levels/test.json: project settings \"navigation\": "
                                                     "\"maxSlope\": expected a number in [0, 89], got 95");
}

TEST(NavLevelFile, ALevelsOwnSettingsOverrideTheProjects) {
    // A wider agent radius keeps the mesh further from the edges of the same 20 x 20 floor.
    auto edgeOf = [](const eng::Json& navigation) {
        // Both runs start from a project radius of 0.2, so a difference between them can come only
        // from the level's own section.
        eng::Engine engine;
        EXPECT_EQ(engine.settings().loadJson({{"navigation", {{"agentRadius", 0.2}}}}), "");
        std::unique_ptr<eng::Scene> scene;
        EXPECT_EQ(eng::loadSceneJson(engine, levelWith(kGround, navigation), "levels/test.json", scene), "");
        // The query starts at z 15, beyond the floor's edge at z 10, so the nearest point lies on
        // the mesh's border and its z tells where the mesh ends.
        return scene->system<eng::NavigationWorld>()->samplePosition({0, 0, 15}, 10).position.z;
    };
    // The mesh stops about one agent radius short of the floor's edge: 10 - 0.2 = 9.8 with the
    // project's value and 10 - 1.5 = 8.5 with the level's. The bounds of 9.2 and 8.6 leave room
    // for rounding to grid cells and still keep the two results apart.
    const float project = edgeOf(nullptr), level = edgeOf({{"agentRadius", 1.5}});
    EXPECT_GT(project, 9.2f);
    EXPECT_LT(level, 8.6f);
}

} // namespace

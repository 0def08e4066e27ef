// `woolvale check`: a scene with one of each fault is reported line by line with file, object,
// component and field, the scene its launcher names is followed, and the exit status is 2; the shipped
// scenes are all sound (CI runs this over every file in levels/).

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

void write(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

TEST(CheckCommand, ReportsEachFaultOnItsOwnLineAndFollowsTheScenesALauncherNames) {
    auto dir = test::tempDir("check_faults");
    const std::string broken = (dir / "broken.json").string();
    write(broken, R"({"name": "broken", "objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    // A meadow of 10 x 10 with a pen of ten, two sheep of one name, a shepherd beyond the meadow's edge.
    write(dir / "faults.json", R"({"name": "faults", "objects": [
      {"name": "Ground", "layer": "Floor", "components": [
        {"type": "MeshCollider", "fields": {"shape": "Plane", "size": [20, 0, 20]}},
        {"type": "NavSurface", "fields": {"size": [10, 0, 10], "area": 0}}]},
      {"name": "Level", "components": [{"type": "VictoryManager"}]},
      {"name": "Pen", "template": "pen", "position": [0, 0, 2]},
      {"name": "Flock", "children": [
        {"name": "A", "template": "sheep", "position": [1, 0, -2]},
        {"name": "A", "template": "sheep", "position": [-1, 0, -2]}]},
      {"name": "Shepherd", "position": [8, 0, 0], "components": [{"type": "MoveCharacterOnClick"}]},
      {"name": "Pointer", "components": [{"type": "EnableGameObjects", "fields": {"myObj": ["Flock/A"]}}]},
      {"name": "Go", "components": [{"type": "LaunchLevel", "fields": {"levelToLauch": "no_such_level"}}]},
      {"name": "Go2", "components": [{"type": "LaunchLevel", "fields": {"levelToLauch": ")" +
                                   broken + R"("}}]}]})");
    std::string out;
    int status = test::runWoolvale(
        "check --root '" + test::sourceRoot().string() + "' '" + (dir / "faults.json").string() + "'", &out);
    EXPECT_EQ(status, 2) << out;
    const std::string f = (dir / "faults.json").string() + ": object ";
    for (
        const std::string& line : {
            f + R"("Pointer": component EnableGameObjects: field "myObj[0]": path "Flock/A" could mean 2 objects called "A")",
            f + R"("Go": component LaunchLevel: field "levelToLauch": scene "no_such_level" does not exist)",
            f + R"("Go2": component LaunchLevel: field "levelToLauch": scene ")" + broken +
                R"(" does not load)",
            broken + R"(: object "X": "components"[0]: unknown component type "Nope")",
            f + R"("Pen": component EnclosManager: field "max": needs 10 more sheep, but 2 can reach it (flock 2, barns 0))",
            f + R"("Pen/Entrance": component SheepGoToTarget: field "targetPosition": (0, 6.4) is off the navigation mesh)",
            f + R"("Shepherd": field "position": (8, 0) is off the navigation mesh ()",
            std::string("2 scenes checked, 7 problems"),
        })
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n--- in ---\n" << out;
}

TEST(CheckCommand, EveryShippedSceneAndEverySceneItLeadsToIsSound) {
    std::string out;
    int status = test::runWoolvale("check --root '" + test::sourceRoot().string() + "'", &out);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find(" 0 problems"), std::string::npos) << out;
}

} // namespace

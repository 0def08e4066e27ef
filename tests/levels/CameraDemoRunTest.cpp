// The camera demo scene through the real binary: the view follows the walking shepherd around the
// meadow and never shows ground beyond the limit corners, though the circuit runs close to every edge.

#include "engine/render/CameraView.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

using nlohmann::json;

const json& objectAt(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
        if (o["path"] == path) return o;
    static const json none;
    ADD_FAILURE() << "no object " << path;
    return none;
}

const json& fieldsOf(const json& object, const std::string& type) {
    for (const json& b : object["behaviours"])
        if (b["type"] == type) return b["fields"];
    static const json none;
    ADD_FAILURE() << "no " << type << " on " << object["path"];
    return none;
}

eng::Vec3 vec(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// Where the view ray through a screen corner meets the ground.
eng::Vec3 ground(const eng::CameraView& view, eng::Vec2 screen) {
    eng::Vec3 p = view.screenToWorld({screen.x, screen.y, view.nearClip});
    eng::Vec3 f = view.forward();
    return p + f * (-p.y / f.y);
}

} // namespace

TEST(CameraDemoRun, TheViewFollowsTheShepherdAndStaysInsideTheLimitsAllRoundTheCircuit) {
    auto dir = test::tempDir("camera-demo");
    std::string times;
    for (int i = 1; i <= 80; ++i)
        times += (i > 1 ? "," : "") + std::to_string(i * 0.5);
    std::string out;
    const std::string root = test::sourceRoot().string();
    int status = test::runWoolvale("run --root '" + root + "' --scene camera_demo --seconds 40 --dump-at " +
                                       times + " --dump '" + (dir / "dump.json").string() + "' --log '" +
                                       (dir / "log.txt").string() + "'",
                                   &out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(test::readFile(dir / "log.txt").find(" error "), std::string::npos)
        << test::readFile(dir / "log.txt");

    json dumps = json::parse(test::readFile(dir / "dump.json"))["dumps"];
    ASSERT_EQ(dumps.size(), 80u);
    const eng::Vec3 low = vec(objectAt(dumps[0], "LimitBottomLeft")["position"]);
    const eng::Vec3 high = vec(objectAt(dumps[0], "LimitTopRight")["position"]);
    // How close the view came to each edge: left, bottom, right, top.
    float closest[4] = {1e9f, 1e9f, 1e9f, 1e9f};
    float farthestFromStart = 0;
    const eng::Vec3 start = vec(objectAt(dumps[0], "Camera")["position"]);
    for (const json& dump : dumps) {
        const json& cam = objectAt(dump, "Camera");
        const json& camera = fieldsOf(cam, "Camera");
        eng::CameraView view;
        view.position = vec(cam["position"]);
        view.rotation = eng::quatFromEuler(vec(cam["rotation"]));
        view.orthographicSize = camera["orthographicSize"].get<float>();
        view.pixels = {camera["pixelWidth"].get<float>(), camera["pixelHeight"].get<float>()};
        view.nearClip = camera["nearClip"].get<float>();
        const eng::Vec3 bl = ground(view, {0, 0}), tr = ground(view, view.pixels);
        const float margins[4] = {bl.x - low.x, bl.z - low.z, high.x - tr.x, high.z - tr.z};
        for (int side = 0; side < 4; ++side) {
            EXPECT_GT(margins[side], 0) << "side " << side << " crossed at " << dump["time"];
            closest[side] = std::min(closest[side], margins[side]);
        }
        EXPECT_NEAR(view.position.y, start.y, 1e-4f) << "the camera keeps its height";
        farthestFromStart = std::max(farthestFromStart, glm::distance(view.position, start));

        // Away from the edges the shepherd never gets farther from the aim than the leash (and the
        // step it takes after the camera's in the same frame).
        const eng::Vec3 aim = vec(objectAt(dump, "Camera/Aim")["position"]);
        const eng::Vec3 shepherd = vec(objectAt(dump, "Shepherd")["position"]);
        const float leash = fieldsOf(cam, "CameraManager")["_radiusMaxFollow"].get<float>();
        if (*std::min_element(margins, margins + 4) > 0.5f) {
            EXPECT_LE(glm::distance(aim, shepherd), leash + 0.05f) << dump["time"];
        }
    }
    for (int side = 0; side < 4; ++side)
        EXPECT_LT(closest[side], 0.3f) << "the circuit brings the view up to side " << side;
    EXPECT_GT(farthestFromStart, 10) << "the camera travels with the shepherd";
}

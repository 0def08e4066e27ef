// The sandbox meadow played headless through the real binary: a tap makes a sheep jump, a drag across
// the flock forms a chain, and the chain wades through the river and drips afterwards.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Finds the first behaviour of the given type, or null if the object has none. The pointer leads
// into the JSON passed in, so that must outlive it.
const json* behaviour(const json& object, const std::string& type) {
    for (auto& b : object["behaviours"])
        if (b["type"] == type) return &b;
    return nullptr;
}

// A view of one moment of the run. It holds only a reference, so it is cheap to make but must not
// outlive the JSON behind it.
struct Dump {
    const json& d;
    const json* object(const std::string& path) const {
        for (auto& o : d["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    // A missing object records a test failure and the test goes on; a missing behaviour gives the
    // same empty object with no failure of its own. That object is static, so the returned
    // reference stays valid.
    const json& fields(const std::string& path, const std::string& type) const {
        const json* o = object(path);
        EXPECT_NE(o, nullptr) << path;
        static const json none = json::object();
        const json* b = o ? behaviour(*o, type) : nullptr;
        return b ? (*b)["fields"] : none;
    }
    std::vector<const json*> sheep() const {
        std::vector<const json*> out;
        for (auto& o : d["objects"])
            if (behaviour(o, "Sheep")) out.push_back(&o);
        return out;
    }
    bool emitting(const std::string& path) const {
        // A missing emitter or field counts as not emitting.
        return fields(path, "ParticleEmitter").value("emitting", false);
    }
};

class Sandbox : public ::testing::Test {
protected:
    // Plays the scene once for the whole suite; the tests only read the shared results, so their
    // order doesn't matter.
    static void SetUpTestSuite() {
        auto dir = test::tempDir("sandbox");
        const std::string root = test::sourceRoot().string();
        std::string out;
        status = test::runWoolvale("run --root '" + root + "' --scene sandbox --seconds 10 --input '" + root +
                                       "/tests/levels/sandbox_drag.json' --dump-at 0.5,4,8.5,9.5 --dump '" +
                                       (dir / "dump.json").string() + "' --log '" +
                                       (dir / "log.txt").string() + "'",
                                   &out);
        output = out;
        log = test::readFile(dir / "log.txt");
        // After a failed run `dumps` stays null, so each test asserts on `status` before it calls
        // at().
        if (status == 0) dumps = json::parse(test::readFile(dir / "dump.json"))["dumps"];
    }
    // The index follows the times given to --dump-at: 0 is 0.5 s, 1 is 4 s, 2 is 8.5 s and 3 is
    // 9.5 s.
    static Dump at(size_t i) { return Dump{dumps[i]}; }

    static inline int status = -1;
    static inline std::string output, log;
    static inline json dumps;
};

TEST_F(Sandbox, RunsWithoutErrors) {
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(log.find(" error "), std::string::npos) << log;
}

TEST_F(Sandbox, ATappedSheepJumps) {
    ASSERT_EQ(status, 0) << output;
    // The hit is logged at 0.2 s and the first dump is at 0.5 s, so the sheep must be off the
    // ground 0.3 s after the tap.
    EXPECT_NE(log.find("0.2000 info Hit Sheep20"), std::string::npos) << log;
    const json* sheep = at(0).object("Flock/Sheep20");
    ASSERT_NE(sheep, nullptr);
    EXPECT_GT((*sheep)["position"][1].get<float>(), 0.3f);
}

TEST_F(Sandbox, ADragAcrossTheFlockLinesSheepUpAtConsecutivePlaces) {
    ASSERT_EQ(status, 0) << output;
    const Dump d = at(1);
    const json& whistle = d.fields("Shepherd/Wisthle", "Whistle");
    const json& pool = whistle["SheepBySpot"];
    size_t chained = 0;
    // Counts the filled places from the front up to the first null. The sheep at index 2, say,
    // must follow Place2.
    while (chained < pool.size() && !pool[chained].is_null()) {
        const json& sheep = d.fields(pool[chained].get<std::string>(), "Sheep");
        EXPECT_EQ(sheep["_st"], "Follow") << pool[chained];
        EXPECT_EQ(sheep["targetToFollow"], "Shepherd/Wisthle/Place" + std::to_string(chained));
        ++chained;
    }
    EXPECT_GE(chained, 3u) << pool;
    // With places 0, 1 and 3 filled, the count stops at 2, so a total of 3 fails here and the loop
    // below fails at index 3.
    EXPECT_EQ(whistle["currentSheepAttach"], chained) << "no gaps in the chain";
    for (size_t i = chained; i < pool.size(); ++i)
        EXPECT_TRUE(pool[i].is_null());
    // The marker went to the end of the drag, where the shepherd has arrived by now.
    const json& end = d.fields("Shepherd", "MoveCharacterOnClick")["lastDestination"];
    const json* marker = d.object("Marker");
    ASSERT_NE(marker, nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((*marker)["position"][i].get<float>(), end[i].get<float>(), 0.01f);
    EXPECT_EQ(d.fields("Marker", "AnimationController")["state"], "Arrived");
}

TEST_F(Sandbox, TheChainSplashesThroughTheRiverAndDripsAfterwards) {
    ASSERT_EQ(status, 0) << output;
    int wading = 0, dripping = 0;
    // The pointers lead into the static `dumps`, not into the temporary Dump, so they stay valid
    // through the loop.
    for (const json* s : at(2).sheep()) {
        const std::string path = (*s)["path"];
        if (behaviour(*s, "Sheep")->at("fields")["currentLayer"] == 32) {
            ++wading;
            EXPECT_TRUE(at(2).emitting(path + "/FX/Splash")) << path;
        }
    }
    for (const json* s : at(3).sheep()) {
        const std::string path = (*s)["path"];
        // Picks the sheep whose first effect is their own Drip object, then checks that its
        // emitter really runs.
        if (behaviour(*s, "Sheep")->at("fields")["fxObj"][0] == path + "/FX/Drip") {
            ++dripping;
            EXPECT_TRUE(at(3).emitting(path + "/FX/Drip")) << path;
        }
    }
    // The checks inside the loops pass if no sheep matches, so these minimum counts make sure that
    // some did.
    EXPECT_GE(wading, 2);
    EXPECT_GE(dripping, 1);
    EXPECT_NE(log.find("info Display Water FX"), std::string::npos) << "the shepherd waded too";
}

} // namespace

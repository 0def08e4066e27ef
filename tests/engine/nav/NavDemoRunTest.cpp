// The navigation demo level played headless through the real executable: the shepherd walks to its
// destination across the pond, the mud and the snow, and the dump shows the ground under it change.

#include "engine/core/Codec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(NavDemoRun, TheShepherdWalksAcrossEveryAreaToItsDestination) {
    const std::string root = WOOLVALE_SOURCE_ROOT;
    const std::filesystem::path dump = std::filesystem::path(testing::TempDir()) / "nav_demo_dump.json";
    std::string times;
    for (int i = 1; i <= 56; ++i)
        times += (i > 1 ? "," : "") + std::to_string(i * 0.25);
    const std::string command =
        std::string("\"") + WOOLVALE_BINARY + "\" --root \"" + root + "\" run --scene \"" + root +
        "/levels/nav_demo.json\" --seconds 14 --dump-at " + times + " --dump \"" + dump.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream in(dump);
    const eng::Json j = eng::Json::parse(in);
    std::vector<int> grounds; // area masks under the shepherd, repeats dropped
    eng::Json last;
    for (const auto& entry : j["dumps"])
        for (const auto& o : entry["objects"]) {
            if (o["path"] != "Shepherd") continue;
            const eng::Json& agent = o["behaviours"][0];
            ASSERT_EQ(agent["type"], "NavAgent");
            const int mask = agent["fields"]["areaMask"].get<int>();
            if (grounds.empty() || grounds.back() != mask) grounds.push_back(mask);
            last = o;
        }
    EXPECT_EQ(grounds, (std::vector<int>{1, 32, 1, 64, 1, 8, 1}));
    ASSERT_TRUE(last.is_object());
    const eng::Json& fields = last["behaviours"][0]["fields"];
    EXPECT_EQ(fields["remainingDistance"].get<float>(), 0.0f);
    EXPECT_FALSE(fields["hasPath"].get<bool>());
    EXPECT_EQ(fields["pathStatus"], "Complete");
    const auto& p = last["position"];
    EXPECT_NEAR(p[0].get<float>(), 17, 0.1f);
    EXPECT_NEAR(p[2].get<float>(), 0, 0.1f);
    std::filesystem::remove(dump);
}

} // namespace

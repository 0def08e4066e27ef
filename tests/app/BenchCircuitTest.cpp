// The debug behaviour that walks the bench's shepherd round its circuit, played headless through the
// real binary: the shepherd passes the corners in order, lap after lap, without ever stopping.

#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

using nlohmann::json;

TEST(BenchCircuit, WalksTheCornersInOrderRoundAndRoundWithoutStopping) {
    const auto dir = test::tempDir("bench_circuit");
    const std::string root = test::sourceRoot().string();
    std::string times;
    for (int i = 1; i <= 100; ++i)
        times += (i > 1 ? "," : "") + std::to_string(i * 0.25);
    std::string out;
    const int status = test::runWoolvale("run --root '" + root + "' --scene '" + root +
                                             "/tests/app/bench_circuit.json' --seconds 25 --dump-at " +
                                             times + " --dump '" + (dir / "dump.json").string() + "'",
                                         &out);
    ASSERT_EQ(status, 0) << out;
    const json dumps = json::parse(test::readFile(dir / "dump.json"))["dumps"];
    ASSERT_EQ(dumps.size(), 100u);

    const float corners[3][2] = {{0, 0}, {8, 0}, {8, 8}};
    std::vector<int> visits; // corners passed within reach, in order, each once in a row
    float lastX = -1, lastZ = -1;
    int laps = 0;
    for (const json& d : dumps) {
        for (const json& o : d["objects"]) {
            if (o["path"] != "Shepherd") continue;
            const float x = o["position"][0], z = o["position"][2];
            // 0.25 s at 3 units/s is 0.75 units; it slows for sharp corners but never stands.
            EXPECT_GT(std::hypot(x - lastX, z - lastZ), 0.1f) << "stood still at t=" << d["time"];
            lastX = x;
            lastZ = z;
            for (int c = 0; c < 3; ++c)
                if (std::hypot(x - corners[c][0], z - corners[c][1]) < 1.6f &&
                    (visits.empty() || visits.back() != c))
                    visits.push_back(c);
            for (const json& b : o["behaviours"])
                if (b["type"] == "BenchCircuit") laps = b["fields"]["laps"];
        }
    }
    ASSERT_GE(visits.size(), 7u); // 25 s at 3 units/s is more than two laps of 27 units
    for (size_t i = 0; i < visits.size(); ++i)
        EXPECT_EQ(visits[i], int(i % 3)) << "visit " << i;
    EXPECT_GE(laps, 2);
}

} // namespace

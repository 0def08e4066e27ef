// Runs levels/physics_demo.json through the real `woolvale run` and reads its log.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The log's texts without their time stamps ("0.4833 info Hoop trigger enter Ball" -> "Hoop trigger enter
// Ball").
std::vector<std::string> runDemo(double seconds) {
    std::string log = ::testing::TempDir() + "physics_demo.log";
    std::remove(log.c_str());
    std::string cmd = std::string("\"") + WOOLVALE_BINARY + "\" run --scene \"" + WOOLVALE_SOURCE_ROOT +
                      "/levels/physics_demo.json\" --seconds " + std::to_string(seconds) + " --log \"" + log +
                      "\"";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (size_t info = line.find(" info "); info != std::string::npos)
            lines.push_back(line.substr(info + 6));
    return lines;
}

// True when `wanted` appear in `lines` in this order (other lines may come between).
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    auto at = lines.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, lines.end(), w);
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

bool anyStartsWith(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(PhysicsDemoLevel, RunsHeadlessWithTheExpectedEnterStayAndExitLines) {
    std::vector<std::string> lines = runDemo(2.5);
    // The ball falls through the hoop onto the floor; both sides hear of each moment.
    EXPECT_TRUE(inOrder(lines, {"Hoop trigger enter Ball", "Ball trigger enter Hoop",
                                "Hoop trigger stay Ball", "Ball trigger stay Hoop", "Hoop trigger exit Ball",
                                "Ball trigger exit Hoop", "Ball contact stay Floor"}));
    EXPECT_TRUE(anyStartsWith(lines, "Ball contact begin Floor at 8.")); // sqrt(2 g 3.5) = 8.3 units/s
    // The crate rests in the pen; the pen is switched off and on around it: no exit, a second enter.
    EXPECT_TRUE(inOrder(lines, {"Pen trigger enter Crate", "Pen trigger stay Crate", "Pen disabled",
                                "Pen enabled", "Pen trigger enter Crate"}));
    EXPECT_FALSE(anyStartsWith(lines, "Pen trigger exit"));
    EXPECT_FALSE(anyStartsWith(lines, "Hoop trigger enter Floor")); // static against static never meets
}

} // namespace

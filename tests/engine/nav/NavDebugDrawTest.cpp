// The development view shows the mesh coloured by area and the agents' paths; otherwise nothing.

#include "NavFixture.h"

#include "engine/nav/NavDebugDraw.h"

using namespace navtest;

namespace {

class NavDebugDrawing : public NavFixture {};

TEST_F(NavDebugDrawing, TheDevelopmentViewShowsAreasAndPathsForOneFrame) {
    load();
    eng::NavAgent* agent = addAgent({-16, 0, -8});
    agent->setDestination({16, 0, -8});
    engine.frame(kFrame);
    EXPECT_TRUE(engine.debugDraw().lines().empty());

    engine.developmentView = true;
    engine.frame(kFrame);
    // Lines are handed over for this frame's drawing and gone at its end, so they never pile up.
    EXPECT_TRUE(engine.debugDraw().lines().empty());
    nav->afterFrameSteps(*engine.scene(), 0);
    const auto& lines = engine.debugDraw().lines();
    auto count = [&](eng::Color c) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const eng::DebugLine& l) { return l.color == c; });
    };
    for (int area : {0, 3, 5, 6}) {
        SCOPED_TRACE(area);
        EXPECT_GT(count(eng::navAreaColor(area)), 3);
    }
    EXPECT_EQ(count(eng::colors::yellow), long(agent->corners().size()) - 1);
    EXPECT_GE(agent->corners().size(), 2u);
}

} // namespace

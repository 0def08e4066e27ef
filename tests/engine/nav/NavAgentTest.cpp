// Agents walking the regions level: arrival and stopping, speed changes, enabling and disabling,
// chasing a moving goal, and moves made by others.

#include "NavFixture.h"

#include <cmath>
#include <limits>

using namespace navtest;
using eng::Vec3;

namespace {

// The answer of remainingDistance() while there is no path to measure.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class NavAgentWalk : public NavFixture {
protected:
    // The level is loaded before each test body, so the tests can place agents at once.
    void SetUp() override {
        NavFixture::SetUp();
        load();
    }
};

// The four cases pair two stopping distances with braking on and off. The agent must come to rest
// at the same distance from the goal whichever way it slows down.
TEST_F(NavAgentWalk, StopsAtItsStoppingDistanceWithOrWithoutBraking) {
    const struct {
        float stopping;
        bool braking;
    } cases[] = {{0, true}, {0, false}, {2, true}, {2, false}};
    const Vec3 goal{16, 0, 3};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "stopping " << c.stopping << (c.braking ? ", braking" : ", halting"));
        // The callback sets the fields of the agent as part of adding it, before any destination
        // is given.
        eng::NavAgent* agent = addAgent({-16, 0, -2}, [&](eng::NavAgent& a) {
            a.stoppingDistance = c.stopping;
            a.autoBraking = c.braking;
        });
        ASSERT_TRUE(agent->setDestination(goal));
        EXPECT_TRUE(agent->hasPath());
        // Nothing stands between start and goal, so the path is as long as the straight line,
        // about 32.4 units.
        EXPECT_NEAR(agent->remainingDistance(), glm::distance(Vec3(-16, 0, -2), goal), 0.05f);
        // The velocity is also zero before the agent has set off, so the wait asks for a place
        // past the middle as well.
        ASSERT_TRUE(
            playUntil(20, [&] { return agent->velocity() == Vec3(0) && agent->object().position().x > 0; }));
        play(1); // and it stays put
        const Vec3 at = agent->object().position();
        EXPECT_NEAR(glm::distance(at, goal), c.stopping, 0.05f);
        EXPECT_NEAR(agent->remainingDistance(), c.stopping, 0.05f);
        EXPECT_LT(agent->remainingDistance(), c.stopping + 0.1f);
        EXPECT_EQ(agent->hasPath(), c.stopping > 0); // standing short of the end still follows its path
        EXPECT_NEAR(at.y, 0, 0.05f);
        agent->object().destroy();
        // Runs a frame after the destroy so that the next case starts without the old agent in its
        // way.
        engine.frame(kFrame);
    }
}

// Callers read a distance of 0 as "arrived", so every state without a measured path has to answer
// infinity: no destination yet, a refused one, and a disabled agent.
TEST_F(NavAgentWalk, RemainingDistanceNeverReadsAFalseZero) {
    eng::NavAgent* agent = addAgent({-16, 0, 0});
    EXPECT_EQ(agent->remainingDistance(), kInfinity); // nothing asked yet
    EXPECT_FALSE(agent->setDestination({0, 0, 60}));  // nowhere near the mesh
    EXPECT_EQ(agent->remainingDistance(), kInfinity);
    agent->setDestination({-15, 0, 0});
    // The goal is 1 unit away, and the distance must be right before the first frame has moved the
    // agent.
    EXPECT_GT(agent->remainingDistance(), 0.9f); // asked, not walked yet
    play(2);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    agent->setEnabled(false);
    EXPECT_EQ(agent->remainingDistance(), kInfinity);
}

TEST_F(NavAgentWalk, ADestinationOffTheMeshIsMovedOntoItAndReachedThere) {
    const struct {
        const char* what;
        Vec3 asked;
    } cases[] = {{"above the mud", {0, 2, -3}},
                 {"beyond the south edge", {-8, 0, -12}},
                 {"inside the fence", {2, 0.5f, 7}}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::NavAgent* agent = addAgent({-16, 0, -8});
        ASSERT_TRUE(agent->setDestination(c.asked));
        const Vec3 snapped = agent->destination();
        // destination() gives back the snapped point, the same one samplePosition finds within 5
        // units, and not the point that was asked for.
        EXPECT_LT(glm::distance(snapped, nav->samplePosition(c.asked, 5).position), 0.01f);
        ASSERT_TRUE(playUntil(15, [&] { return agent->remainingDistance() == 0; }));
        // So an arrival read as "the destination lies within 0.1 of the position" happens.
        EXPECT_LT(glm::distance(agent->destination(), agent->object().position()), 0.01f);
        agent->object().destroy();
        engine.frame(kFrame);
    }
}

TEST_F(NavAgentWalk, AnUnreachableGoalEndsWhereTheMeshComesClosest) {
    eng::NavAgent* agent = addAgent({0, 0, -8});
    // A goal that cannot be reached is still accepted. The caller learns of it from the path
    // status, not from this result.
    ASSERT_TRUE(agent->setDestination({0, 0, 29})); // on the island, which no walk reaches
    EXPECT_EQ(agent->pathStatus(), eng::NavPathStatus::Partial);
    EXPECT_LT(agent->pathEndPosition().z, 10);
    ASSERT_TRUE(playUntil(15, [&] { return !agent->hasPath(); }));
    // 0 means the end of the path, and this path is partial. Code that must know whether the goal
    // itself was reached has to look at pathStatus() too.
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vec3 at = agent->object().position();
    EXPECT_GT(at.z, 9);
    EXPECT_FALSE(nav->samplePosition(at + Vec3(0, 0, 0.3f), 0.1f).found); // nothing lies closer to the island
    EXPECT_NEAR(agent->destination().z, 29, 0.5f);                        // it still reads what was asked
}

TEST_F(NavAgentWalk, AChangedSpeedTakesEffect) {
    eng::NavAgent* agent = addAgent({-18, 0, -3}, [](eng::NavAgent& a) { a.speed = 2; });
    agent->setDestination({18, 0, -3});
    // Measures along x alone, which is enough because start and goal share the same z. Each
    // measurement follows a second of play that lets the agent get up to speed.
    auto covered = [&](float seconds) {
        const float from = agent->object().position().x;
        play(seconds);
        return agent->object().position().x - from;
    };
    play(1);
    EXPECT_NEAR(covered(1), 2, 0.05f);
    agent->speed = 5;
    play(1);
    EXPECT_NEAR(covered(1), 5, 0.05f);
    EXPECT_NEAR(glm::length(agent->velocity()), 5, 0.01f);
}

TEST_F(NavAgentWalk, DisablingAndEnablingKeepsTheAgentOnTheMesh) {
    eng::NavAgent* agent = addAgent({-16, 0, 0});
    agent->setDestination({16, 0, 0});
    play(1);
    // Disabling takes the agent off the mesh and drops its path, but the destination can still be
    // read.
    agent->setEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_NEAR(agent->destination().x, 16, 0.01f); // kept while disabled
    // Something else carries the object off the mesh in the meantime.
    agent->object().setPosition({-3, 1.5f, 11});
    play(0.5f);
    // An exact comparison: a disabled agent must not write to the position of its object at all.
    EXPECT_EQ(agent->object().position(), Vec3(-3, 1.5f, 11));
    agent->setEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    const Vec3 at = agent->object().position();
    EXPECT_LT(glm::distance(at, nav->samplePosition({-3, 1.5f, 11}, 5).position),
              0.01f);               // the nearest mesh point
    // Keeping the old destination readable does not mean walking to it again; setDestination has
    // to be called after enabling.
    EXPECT_FALSE(agent->hasPath()); // it waits for a new destination
    agent->setDestination({16, 0, 0});
    ASSERT_TRUE(playUntil(15, [&] { return agent->remainingDistance() < 0.1f; }));
    EXPECT_LT(glm::distance(agent->object().position(), Vec3(16, 0, 0)), 0.1f);
}

TEST_F(NavAgentWalk, ARetargetedAgentFollowsAMovingGoal) {
    // The goal circles the fence, so the chase has to go around it; re-targeted every frame.
    for (bool avoidance : {false, true}) {
        SCOPED_TRACE(avoidance ? "with avoidance" : "without avoidance");
        eng::NavAgent* agent =
            addAgent({-16, 0, -8}, [&](eng::NavAgent& a) { a.obstacleAvoidance = avoidance; });
        auto goalAt = [&](double t) {
            // A quarter radian per second makes 7.5 radians in the 30 seconds, a little over one
            // full round.
            const float u = float(t) * 0.25f;
            return Vec3(8 * std::cos(u), 0,
                        7 + 2.5f * std::sin(u)); // 2 units/s, passing both sides of the fence
        };
        float worst = 0;
        const double start = engine.time().gameTime;
        play(30, [&] {
            const double t = engine.time().gameTime - start;
            agent->setDestination(goalAt(t));
            // The first 15 seconds are for catching up. After that the largest gap counts, so a
            // single lapse fails the test.
            if (t > 15) worst = std::max(worst, glm::distance(agent->object().position(), goalAt(t)));
        });
        EXPECT_LT(worst, 0.6f);
        // Some goals on the round may be answered with a partial path, so anything but Invalid
        // will do.
        EXPECT_NE(agent->pathStatus(), eng::NavPathStatus::Invalid);
        agent->object().destroy();
        engine.frame(kFrame);
    }
}

TEST_F(NavAgentWalk, AnAgentThatArrivedWalksToANearNewGoalAtItsOwnPace) {
    // A new goal near the old one moves the end of the path instead of planning afresh; an agent
    // that stands at its end has to walk there all the same (a wolf leaving its hiding place).
    eng::NavAgent* agent = addAgent({-16, 0, -2}, [](eng::NavAgent& a) { a.speed = 2; });
    ASSERT_TRUE(agent->setDestination({-14, 0, -2}));
    ASSERT_TRUE(playUntil(5, [&] { return agent->remainingDistance() == 0; }));
    play(0.5f);
    const Vec3 from = agent->object().position();
    // The new goal is about 1.6 units from where the agent stands, close enough to the old one to
    // take the shortcut described above.
    ASSERT_TRUE(agent->setDestination(from + Vec3(1.5f, 0, 0.5f)));
    engine.frame(kFrame);
    // At a speed of 2 one frame covers at most 2 * kFrame; the rest is slack for rounding.
    EXPECT_LT(glm::distance(agent->object().position(), from), 2 * kFrame + 1e-3f) << "no jump to the end";
    ASSERT_TRUE(playUntil(3, [&] { return agent->remainingDistance() == 0; }));
    EXPECT_LT(glm::distance(agent->object().position(), from + Vec3(1.5f, 0, 0.5f)), 0.05f);
}

TEST_F(NavAgentWalk, AnAgentMovedByOthersWalksOnFromWhereItWasPut) {
    const struct {
        const char* what;
        Vec3 move; // a push: by this much; a teleport: to there
        bool teleport;
        bool autoRepath;
        bool walksOn;
    } cases[] = {
        {"a small push, sideways", {0.3f, 0, 0.5f}, false, false, true},
        {"a small push, backwards", {-0.6f, 0, 0}, false, false, true},
        {"a teleport, re-planning", {4, 0, -8}, true, true, true},
        {"a teleport, not re-planning", {4, 0, -8}, true, false, false},
    };
    const Vec3 goal{16, 0, 0};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        eng::NavAgent* agent = addAgent({-16, 0, 0}, [&](eng::NavAgent& a) { a.autoRepath = c.autoRepath; });
        agent->setDestination(goal);
        play(1);
        // A push is added to the place reached after one second, while a teleport names the place
        // itself.
        const Vec3 to = c.teleport ? c.move : agent->object().position() + c.move;
        agent->object().setPosition(to);
        engine.frame(kFrame);
        EXPECT_LT(flatDistance(agent->object().position(), to), 0.1f); // it carries on from there
        // Of the four cases only the teleport without re-planning loses the path. The check after
        // 12 more seconds confirms that this agent never reaches the goal and the other three do.
        EXPECT_EQ(agent->hasPath(), c.walksOn);
        play(12);
        EXPECT_EQ(glm::distance(agent->object().position(), goal) < 0.1f, c.walksOn);
        agent->object().destroy();
        engine.frame(kFrame);
    }
}

// The object's height over the mesh is kept apart from the agent's own position: the object stays
// at 0.8 while nextPosition() stays at 0, and walking goes on underneath.
TEST_F(NavAgentWalk, AHeightAddedByOthersIsKeptWhileItWalks) {
    eng::NavAgent* agent = addAgent({-16, 0, 0});
    agent->setDestination({16, 0, 0});
    play(1);
    const Vec3 before = agent->object().position();
    agent->object().setPosition(before + Vec3(0, 0.8f, 0)); // a jump
    play(0.5f);
    EXPECT_NEAR(agent->object().position().y, 0.8f, 0.01f);
    EXPECT_GT(agent->object().position().x, before.x + 1);
    EXPECT_NEAR(agent->nextPosition().y, 0, 0.01f); // the agent itself stays on the surface
}

TEST_F(NavAgentWalk, ALongFrameMovesAgentsNoFurtherThanTheStepLimit) {
    std::vector<eng::NavAgent*> herd;
    for (int i = 0; i < 6; ++i) {
        // Starts the agents 0.3 units apart, so they crowd each other when the long frame comes.
        herd.push_back(addAgent({-16 + 0.3f * float(i), 0, 0.2f * float(i % 2)}));
        herd.back()->setDestination({16, 0, 0});
    }
    play(1);
    std::vector<Vec3> before;
    for (auto* a : herd)
        before.push_back(a->object().position());
    engine.frame(2.0f); // a stall
    // The bound is the way covered in four steps of the longest allowed length, plus a little
    // slack. It depends on the settings and not on the 2 seconds of the stall.
    const float most = herd[0]->speed * 4 * nav->settings().maxAgentStep + 0.05f;
    for (size_t i = 0; i < herd.size(); ++i) {
        EXPECT_LE(glm::distance(herd[i]->object().position(), before[i]), most);
        // Nobody may be pushed off the mesh by the long frame either.
        EXPECT_TRUE(nav->samplePosition(herd[i]->object().position(), 0.05f).found);
    }
}

TEST_F(NavAgentWalk, PositionAndRotationUpdatesCanBeSwitchedOff) {
    const struct {
        bool position, rotation;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << ", rotation " << c.rotation);
        eng::NavAgent* agent = addAgent({-16, 0, 0}, [&](eng::NavAgent& a) {
            a.updatePosition = c.position;
            a.updateRotation = c.rotation;
        });
        agent->setDestination({16, 0, 0});
        play(2);
        const eng::SceneObject& o = agent->object();
        // With both updates off the object stays at -16, so the walk can be seen in nextPosition()
        // alone.
        EXPECT_GT(agent->nextPosition().x, -10); // the simulation walks either way
        // Compares two bools, so the case with the update off must leave the object behind just as
        // surely as the other must move it.
        EXPECT_EQ(o.position().x > -10, c.position);
        // Walking along +x turns the object to face +x (a heading of 90 degrees).
        EXPECT_EQ(glm::distance(o.forward(), Vec3(1, 0, 0)) < 0.01f, c.rotation);
        agent->object().destroy();
        engine.frame(kFrame);
    }
}

TEST_F(NavAgentWalk, ItWalksAroundBlockingScenery) {
    eng::NavAgent* agent = addAgent({0, 0, 5});
    agent->setDestination({0, 0, 9});
    const auto& corners = agent->corners();
    ASSERT_GE(corners.size(), 3u); // around an end of the fence, not through it
    // The straight line is 4 units long, so more than 8 left to walk shows that the path makes a
    // detour.
    EXPECT_GT(agent->remainingDistance(), 8);
    ASSERT_TRUE(playUntil(10, [&] { return agent->remainingDistance() == 0; }));
    EXPECT_LT(glm::distance(agent->object().position(), Vec3(0, 0, 9)), 0.1f);
}

// The same kind of fixture on the "links" level, where start and goal are joined by links and not
// by walkable ground.
class NavAgentLinks : public NavFixture {
protected:
    void SetUp() override {
        NavFixture::SetUp();
        load("links");
    }
};

TEST_F(NavAgentLinks, AgentsCrossLinksOnlyWhenAllowed) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed ? "crossing allowed" : "crossing not allowed");
        eng::NavAgent* agent =
            addAgent({-8, 0, 0}, [&](eng::NavAgent& a) { a.autoTraverseOffMeshLink = allowed; });
        agent->setDestination({8, -1, 1});
        // The switch already matters while planning: without it the path ends on the near side of
        // the link.
        EXPECT_EQ(agent->pathStatus(), allowed ? eng::NavPathStatus::Complete : eng::NavPathStatus::Partial);
        // Losing the path ends both cases, whether the agent has reached the goal or the end of a
        // partial path.
        ASSERT_TRUE(playUntil(15, [&] { return !agent->hasPath(); }));
        const Vec3 at = agent->object().position();
        EXPECT_EQ(glm::distance(at, Vec3(8, -1, 1)) < 0.1f, allowed);
        // The goal lies at a height of -1, so being below -0.9 shows that the agent came down
        // across the link.
        EXPECT_EQ(at.y < -0.9f, allowed);
        agent->object().destroy();
        engine.frame(kFrame);
    }
}

} // namespace

namespace {

TEST_F(NavAgentWalk, AnAgentCarriedOffTheMeshRejoinsWhenBroughtBack) {
    eng::NavAgent* agent = addAgent({-16, 0, 0});
    agent->setDestination({16, 0, 0});
    play(1);
    agent->object().setPosition({0, 0, 60}); // far from any mesh
    play(0.5f);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->object().position(), Vec3(0, 0, 60)); // left where it was put
    // No new destination is given after this. The agent finds the mesh again by itself and walks
    // on to the goal it was given at the start.
    agent->object().setPosition({-5, 0, -8});
    play(0.1f);
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(playUntil(10, [&] { return agent->remainingDistance() == 0; }));
    EXPECT_LT(glm::distance(agent->object().position(), Vec3(16, 0, 0)), 0.1f);
    // The agent was off the mesh for half a second of frames, yet the error may appear once only,
    // so that the log is not flooded.
    EXPECT_EQ(engine.log().count(eng::LogLevel::Error,
                                 "NavAgent on \"Walker\": no navigation mesh within 5 units of (0, 0, 60)"),
              1u);
}

TEST_F(NavAgentWalk, AgentsKeepTheirPathsWhenTheCrowdGrowsOrTheMeshIsRebuilt) {
    std::vector<eng::NavAgent*> herd;
    // Adds 40 agents in four lines of ten, 0.9 units apart, and sends each one 24 units along x.
    auto addRow = [&](float z) {
        for (int i = 0; i < 40; ++i) {
            herd.push_back(addAgent({-18 + 0.9f * float(i % 10), 0, z + 0.9f * float(i / 10)},
                                    [](eng::NavAgent& a) { a.obstacleAvoidance = false; }));
            herd.back()->setDestination(herd.back()->object().position() + Vec3(24, 0, 0));
        }
    };
    addRow(-9.5f);
    play(0.5f);
    addRow(-5.5f); // past the crowd's first size
    addRow(1.5f);
    play(0.5f);
    // An empty string means that the rebuild went well. The agents are in the middle of their walk
    // at this point and get no new destination afterwards.
    ASSERT_EQ(nav->rebuild(), "");
    for (auto* a : herd)
        EXPECT_TRUE(a->hasPath());
    play(12);
    for (auto* a : herd)
        EXPECT_EQ(a->remainingDistance(), 0.0f);
}

} // namespace

namespace {

// Notes where its object stands during the frame step and the late step.
class PhaseProbe : public eng::Behaviour {
public:
    Vec3 atFrame{0}, atLate{0};
    void onFrame() override { atFrame = object().position(); }
    void onLateFrame() override { atLate = object().position(); }
};

TEST_F(NavAgentWalk, AgentsMoveAfterTheFrameStepsAndBeforeTheLateSteps) {
    eng::NavAgent* agent = addAgent({-16, 0, 0});
    auto* probe = agent->object().addComponent<PhaseProbe>();
    agent->setDestination({16, 0, 0});
    play(1);
    engine.frame(kFrame);
    // Both places are noted within the same frame, so their difference is one frame's walk. It
    // would be 0 if the agents moved before the frame steps or after the late ones. The second of
    // play before it brings the agent to full speed.
    EXPECT_NEAR(probe->atLate.x - probe->atFrame.x, agent->speed * kFrame, 1e-3f);
}

TEST_F(NavAgentWalk, WarpMovesTheAgentAndKeepsItsDestination) {
    eng::NavAgent* agent = addAgent({-16, 0, 0});
    agent->setDestination({16, 0, 0});
    play(1);
    EXPECT_FALSE(agent->warp({0, 0, 40})); // no mesh there: nothing changes
    EXPECT_TRUE(agent->hasPath());
    // The point is 0.5 above the ground, and the agent lands on the mesh at a height of 0.
    ASSERT_TRUE(agent->warp({10, 0.5f, -8}));
    EXPECT_LT(glm::distance(agent->object().position(), Vec3(10, 0, -8)), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    // The distance is measured from the new place without a frame in between: 6 along x and 8
    // along z make 10.
    EXPECT_NEAR(agent->remainingDistance(), glm::distance(Vec3(10, 0, -8), Vec3(16, 0, 0)), 0.05f);
    agent->setEnabled(false);
    EXPECT_FALSE(agent->warp({0, 0, 0})); // only enabled agents warp
}

} // namespace

// Many trigger colliders on one object: every pair reaches the object's listeners once, and a listener
// added by a callback hears the pairs delivered after it within the same step.

#include "PhysicsFixture.h"

#include <algorithm>

namespace physics_test {
namespace {

// On its first enter, adds a Recorder named "Late" to its own object.
class AddsARecorder : public eng::Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(eng::Collider&) override {
        if (added) return;
        added = true;
        auto* late = object().addComponent<Recorder>();
        late->log = log;
        late->name = "Late";
    }
    bool added = false;
};

TEST_F(PhysicsTest, EveryTriggerOfAnObjectWithManyReachesItsListenersOnce) {
    constexpr int kTriggers = 60;
    auto* zone = make("Zone", Vec3(0));
    for (int i = 0; i < kTriggers; ++i)
        box(zone, Vec3(2), true);
    record(zone, "Zone");
    zone->addComponent<AddsARecorder>()->log = &events;
    auto* ballObject = ball("Ball", Vec3(0.5f, 0, 0));
    body(ballObject, 1, false);

    const auto lines = steps();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone enter Ball"), kTriggers);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Late enter Ball"), kTriggers - 1)
        << "the listener added by the first enter hears every later one";
    const auto next = steps();
    EXPECT_EQ(std::count(next.begin(), next.end(), "Zone stay Ball"), kTriggers);
    EXPECT_EQ(std::count(next.begin(), next.end(), "Late stay Ball"), kTriggers);
}

} // namespace
} // namespace physics_test
